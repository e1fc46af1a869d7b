/*
 * Times a save's lock waits: meet restarts a holder's clock whenever its text changes and keeps
 * the first failing verdict for good; tookLock resets it for the next lock.
 */
#include "platform/SaveWait.h"

#include <atomic>

#include "platform/OperationQueue.h"

namespace platform {

SaveWait::SaveWait(std::chrono::milliseconds bound, CancellationFlag stop)
    : bound_(bound), stop_(std::move(stop)) {}

bool SaveWait::stopped() const {
    return (stop_ && stop_->load()) || OperationQueue::stopping();
}

SaveWait::Verdict SaveWait::meet(const QString& holder) {
    if (spent_) return *spent_;
    const Clock::time_point now = Clock::now();
    if (!began_) began_ = now;
    if (holder != holder_ || since_ == Clock::time_point{}) {
        holder_ = holder;
        since_ = now;
    }
    // Checked first, so a holder kept for the whole bound reports HeldTooLong even once the minute
    // is also up.
    if (now - since_ >= bound_)
        spent_ = Verdict::HeldTooLong;
    else if (now - *began_ >= kLongest)
        spent_ = Verdict::TooLongInAll;
    return spent_.value_or(Verdict::Wait);
}

void SaveWait::tookLock() {
    holder_.clear();
    since_ = Clock::time_point{};
}

}  // namespace platform
