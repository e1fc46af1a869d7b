#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "platform/ChildProcess.h"

namespace platform {

// What one save may wait for the saves of other Quillmars (and of other
// threads of this one) across every file it writes under their locks: the
// Preferences OK writes up to three files, one after the other, under one
// bound. The wait goes on while the locks it meets change hands, so saves
// that each take milliseconds never fail for one another; it ends in failure
// once one holder has kept a lock for the whole bound, and from then on the
// save waits for no lock again. It ends at once when the flag is set or the
// program's work off the main thread is being stopped (Quit, a signal). A
// chain of other saves that never ends is waited for a minute at most.
// Used by one thread at a time.
class SaveWait {
  public:
    // What a holder may keep a lock for, unless told otherwise.
    static constexpr std::chrono::milliseconds kBound{5000};
    // The most one save waits in all.
    static constexpr std::chrono::minutes kLongest{1};

    enum class Verdict {
        Wait,          // look again soon
        HeldTooLong,   // one holder kept it for the whole bound
        TooLongInAll,  // others kept taking it for kLongest
    };

    explicit SaveWait(std::chrono::milliseconds bound = kBound, CancellationFlag stop = {});

    std::chrono::milliseconds bound() const { return bound_; }

    // The save is to end now, without its write.
    bool stopped() const;

    // One more look at a lock held by `holder` (any text that changes
    // whenever the lock changes hands): whether to go on waiting.
    Verdict meet(const QString& holder);
    // The lock was had: the next one's holder is waited for anew.
    void tookLock();

  private:
    using Clock = std::chrono::steady_clock;

    std::chrono::milliseconds bound_;
    CancellationFlag stop_;
    std::optional<Clock::time_point> began_;
    QString holder_;
    Clock::time_point since_{};
    std::optional<Verdict> spent_;
};

}  // namespace platform
