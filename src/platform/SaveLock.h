#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/SaveWait.h"

class QLockFile;

namespace platform {

// Keeps the saves of one file apart: while one Quillmar process (or one
// thread of this one) holds the lock, reading the file, merging into it and
// writing it, no other one does. The lock is a file beside the saved one,
// "<file>.save.lock", naming the process that holds it; it is held from the
// making of this object to its end.
//
// The wait for it is the save's (SaveWait): a waiter looks again every few
// milliseconds, at uneven moments, so that one of several has the lock soon
// after it is freed. A lock whose process is gone (killed, crashed) is taken
// over at once. One that a live process of this machine has held for over a
// minute is not taken over, as two saves would then write at once: that
// process is stuck, and the save fails at once, naming it, so that the user
// can end it. Anything but a file in the lock's place fails the save at once,
// as what it is. Where no lock file can be made (the folder is missing, full
// or read-only), the save goes on without one: it then meets the same cause
// itself and tells it.
class SaveLock {
  public:
    enum class State {
        Held,      // the lock is held
        Busy,      // another save held it for the whole wait
        Stuck,     // a live process has held it for over a minute
        NotAFile,  // something else is in the lock's place
        Stopped,   // the save was told to end
        NotMade,   // no lock file can be made beside the file
    };

    SaveLock(const QString& file, SaveWait& wait);
    // With a wait of its own, of this bound.
    SaveLock(const QString& file, std::chrono::milliseconds waitLimit);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }

    // Why the save cannot go on, as the end of a sentence that names the
    // file: "another Quillmar was saving it and did not finish within 5
    // seconds". None while the save goes on (Held, NotMade).
    std::optional<QString> failure() const;

    static QString lockFileOf(const QString& file);

    // How long a save waits for another one unless told otherwise.
    static constexpr std::chrono::milliseconds kWaitLimit = SaveWait::kBound;

    // Threads of this process that save one file (internal).
    struct InProcess;

  private:
    void take(const QString& file, SaveWait& wait);
    bool takeInProcess(SaveWait& wait);
    // Fails the save when anything but a file is in the lock's place.
    bool notAFile();
    // Whether to look again; else the state and the reason are set.
    bool waitFor(SaveWait& wait);
    void fail(State state, QString reason);
    void failBusy(SaveWait::Verdict verdict, const SaveWait& wait);

    std::unique_ptr<SaveWait> ownWait_;
    QString lockPath_;
    State state_ = State::NotMade;
    QString reason_;
    std::shared_ptr<InProcess> inProcess_;
    bool inProcessHeld_ = false;
    std::unique_ptr<QLockFile> lockFile_;
};

}  // namespace platform
