#pragma once

#include <QString>

namespace testsupport {

// For the life of the object, the process acts as a user without special
// rights, so that permission bits hold for it: the tests run as root, whom
// no folder's mode stops. The effective user and group of every thread
// change (the saved ones stay, and the destructor takes them back). Where
// the process is no root it already is such a user. active() is false when
// the change failed; error() says why.
class Unprivileged {
  public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    bool active() const { return active_; }
    QString error() const { return error_; }

    // Gives every folder from the root down to `path` (itself included)
    // search permission for others, so that the user reaches it; returns
    // false when one cannot be changed.
    static bool reachable(const QString& path);

  private:
    bool switched_ = false;
    bool active_ = false;
    QString error_;
};

}  // namespace testsupport
