#pragma once

#include <QString>

namespace testsupport {

// A file system of its own, in memory (tmpfs), mounted on a folder for the
// life of the object: for tests of a disk that fills up or is read-only,
// which no permission bit stands in for when the tests run as root. Mounting
// needs that right (root, outside a container that withholds it); where it
// is missing, mounted() is false and the test skips.
class SmallFileSystem {
  public:
    SmallFileSystem(QString folder, qint64 bytes);
    ~SmallFileSystem();  // unmounted, also while files in it are open
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted.
    QString error() const { return error_; }

    // Another size, keeping what it holds.
    bool resize(qint64 bytes);
    // Takes every byte left with a file named "filler".
    bool fill();
    bool makeReadOnly();

  private:
    bool remount(unsigned long flags, qint64 bytes);

    QString folder_;
    bool mounted_ = false;
    QString error_;
};

}  // namespace testsupport
