#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <mutex>

class QLockFile;

namespace platform {

// Keeps the saves of one file apart: while one Quillmar process (or one
// thread of this one) holds the lock, reading the file, merging into it and
// writing it, no other one does. The lock is a file beside the saved one,
// "<file>.save.lock", naming the process that holds it; it is held from the
// making of this object to its end.
//
// The wait for it is bounded. A lock whose process is gone (killed, crashed)
// is taken over at once; one whose process still runs is waited for up to
// the limit, and taken over only once it is older than a minute, when its
// holder can only be stuck. Where no lock file can be made (the folder is
// missing, full or read-only), the save goes on without one: it then meets
// the same cause itself and tells it.
class SaveLock {
  public:
    enum class State {
        Held,     // the lock is held
        Busy,     // another save held it for the whole wait
        NotMade,  // no lock file can be made beside the file
    };

    SaveLock(const QString& file, std::chrono::milliseconds waitLimit);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }

    // Why the save could not go on while Busy, as the end of a sentence that
    // names the file: "another Quillmar was saving it and did not finish
    // within 5 seconds".
    QString busyReason() const;

    static QString lockFileOf(const QString& file);

    // How long a save waits for another one unless told otherwise.
    static constexpr std::chrono::milliseconds kWaitLimit{5000};

  private:
    std::chrono::milliseconds waitLimit_;
    State state_ = State::NotMade;
    // Saves of one file within this process wait here first: the lock file
    // tells processes apart, not threads.
    std::shared_ptr<std::timed_mutex> inProcess_;
    bool inProcessHeld_ = false;
    std::unique_ptr<QLockFile> lockFile_;
};

}  // namespace platform
