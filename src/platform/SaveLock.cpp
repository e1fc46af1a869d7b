#include "platform/SaveLock.h"

#include <QFileInfo>
#include <QHash>
#include <QLockFile>

namespace platform {

namespace {

// A lock older than this whose process still runs belongs to a save that is
// stuck (a save takes milliseconds): it is taken over.
constexpr std::chrono::minutes kStaleAfter{1};

std::shared_ptr<std::timed_mutex> inProcessMutexOf(const QString& lockFile) {
    static std::mutex guard;
    static QHash<QString, std::shared_ptr<std::timed_mutex>> mutexes;
    std::lock_guard lock(guard);
    auto& mutex = mutexes[lockFile];
    if (!mutex) mutex = std::make_shared<std::timed_mutex>();
    return mutex;
}

}  // namespace

QString SaveLock::lockFileOf(const QString& file) {
    return file + QStringLiteral(".save.lock");
}

SaveLock::SaveLock(const QString& file, std::chrono::milliseconds waitLimit)
    : waitLimit_(waitLimit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + waitLimit;
    // One name for one file, however the path is written.
    const QString lockFile = lockFileOf(QFileInfo(file).absoluteFilePath());
    inProcess_ = inProcessMutexOf(lockFile);
    inProcessHeld_ = inProcess_->try_lock_until(end);
    if (!inProcessHeld_) {
        state_ = State::Busy;
        return;
    }
    lockFile_ = std::make_unique<QLockFile>(lockFile);
    lockFile_->setStaleLockTime(int(std::chrono::milliseconds(kStaleAfter).count()));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (lockFile_->tryLock(int(std::max<qint64>(left.count(), 0)))) {
        state_ = State::Held;
        return;
    }
    state_ = lockFile_->error() == QLockFile::LockFailedError ? State::Busy : State::NotMade;
}

SaveLock::~SaveLock() {
    // The file goes before the next save of this process may start.
    if (state_ == State::Held) lockFile_->unlock();
    lockFile_.reset();
    if (inProcessHeld_) inProcess_->unlock();
}

QString SaveLock::busyReason() const {
    return QStringLiteral("another Quillmar was saving it and did not finish within %1 seconds")
        .arg(double(waitLimit_.count()) / 1000.0);
}

}  // namespace platform
