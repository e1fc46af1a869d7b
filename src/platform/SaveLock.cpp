#include "platform/SaveLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "platform/FileWrites.h"

namespace platform {

struct SaveLock::InProcess {
    std::mutex mutex;
    std::condition_variable freed;
    bool held = false;
    // One more at each holding, which tells one holder from the next.
    std::uint64_t holding = 0;
};

namespace {

// A lock this old whose process still runs belongs to a save that is stuck
// (a save takes milliseconds). Qt takes no lock over while its process
// holds it; by age, only one whose process it cannot look at.
constexpr std::chrono::minutes kStuckAfter{1};

std::shared_ptr<SaveLock::InProcess> inProcessOf(const QString& lockFile) {
    static std::mutex guard;
    static QHash<QString, std::shared_ptr<SaveLock::InProcess>> all;
    std::lock_guard lock(guard);
    auto& inProcess = all[lockFile];
    if (!inProcess) inProcess = std::make_shared<SaveLock::InProcess>();
    return inProcess;
}

// Between two looks at a held lock: short, and uneven, so that waiters that
// began together do not all try again at one moment.
std::chrono::milliseconds pause() {
    thread_local std::minstd_rand random(
        std::uint_fast32_t(::getpid()) ^
        std::uint_fast32_t(std::hash<std::thread::id>()(std::this_thread::get_id())) ^
        std::uint_fast32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::chrono::milliseconds(4 + random() % 16);
}

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(double(duration.count()) / 1000.0);
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISLNK(mode)) return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("not a file");
}

// The name of a process's program, as its command line starts; its short
// name where that cannot be read; empty when neither can.
QString programOf(qint64 pid) {
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (commandLine.open(QIODevice::ReadOnly)) {
        const QByteArray first = commandLine.readAll().split('\0').value(0);
        if (!first.isEmpty()) return QFileInfo(QFile::decodeName(first)).fileName();
    }
    QFile shortName(QStringLiteral("/proc/%1/comm").arg(pid));
    if (shortName.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(shortName.readAll().trimmed());
    return {};
}

bool runs(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

QString SaveLock::lockFileOf(const QString& file) {
    return file + QStringLiteral(".save.lock");
}

SaveLock::SaveLock(const QString& file, SaveWait& wait) {
    take(file, wait);
}

SaveLock::SaveLock(const QString& file, std::chrono::milliseconds waitLimit)
    : ownWait_(std::make_unique<SaveWait>(waitLimit)) {
    take(file, *ownWait_);
}

void SaveLock::take(const QString& file, SaveWait& wait) {
    // One name for one file, however the path is written.
    lockPath_ = lockFileOf(QFileInfo(file).absoluteFilePath());
    inProcess_ = inProcessOf(lockPath_);
    if (!takeInProcess(wait) || notAFile()) return;
    lockFile_ = std::make_unique<QLockFile>(lockPath_);
    lockFile_->setStaleLockTime(int(std::chrono::milliseconds(kStuckAfter).count()));
    for (;;) {
        if (lockFile_->tryLock(0)) {
            state_ = State::Held;
            wait.tookLock();
            return;
        }
        if (notAFile()) return;
        if (lockFile_->error() != QLockFile::LockFailedError) {
            state_ = State::NotMade;
            return;
        }
        if (!waitFor(wait)) return;
        std::this_thread::sleep_for(pause());
    }
}

bool SaveLock::takeInProcess(SaveWait& wait) {
    std::unique_lock lock(inProcess_->mutex);
    while (inProcess_->held) {
        if (wait.stopped()) {
            fail(State::Stopped, QStringLiteral("Quillmar is quitting"));
            return false;
        }
        const auto verdict =
            wait.meet(QStringLiteral("this process ") + QString::number(inProcess_->holding));
        if (verdict != SaveWait::Verdict::Wait) {
            failBusy(verdict, wait);
            return false;
        }
        inProcess_->freed.wait_for(lock, pause());
    }
    inProcess_->held = true;
    ++inProcess_->holding;
    inProcessHeld_ = true;
    return true;
}

bool SaveLock::notAFile() {
    struct stat status {};
    const QByteArray path = QFile::encodeName(lockPath_);
    if (::lstat(path.constData(), &status) != 0 || S_ISREG(status.st_mode)) return false;
    QString reason = "its lock \"" + lockPath_ + "\" is " + kindOf(status.st_mode) +
                     QStringLiteral(", not a file");
    // What the system says when it is opened as the file it should be; a
    // device is not opened.
    if (!S_ISCHR(status.st_mode) && !S_ISBLK(status.st_mode)) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else
            reason += ": " + FileWrites::reason(errno);
    }
    fail(State::NotAFile, reason);
    return true;
}

bool SaveLock::waitFor(SaveWait& wait) {
    qint64 pid = 0;
    QString host;
    QString application;
    const bool known = lockFile_->getLockInfo(&pid, &host, &application);
    struct stat status {};
    const bool there = ::lstat(QFile::encodeName(lockPath_).constData(), &status) == 0;
    const bool ours = known && (host.isEmpty() || host == QSysInfo::machineHostName());
    if (there && ours && runs(pid)) {
        const auto age = std::chrono::seconds(::time(nullptr) - status.st_mtim.tv_sec);
        if (age > kStuckAfter) {
            QString program = programOf(pid);
            if (program.isEmpty()) program = application;
            const QString process = program.isEmpty()
                                        ? QStringLiteral("process %1").arg(pid)
                                        : QStringLiteral("process %1 (%2)").arg(pid).arg(program);
            fail(State::Stuck,
                 "another Quillmar, " + process +
                     QStringLiteral(", has held its lock for over a minute: it may have "
                                    "stopped answering, and ending it lets the save go on"));
            return false;
        }
    }
    if (wait.stopped()) {
        fail(State::Stopped, QStringLiteral("Quillmar is quitting"));
        return false;
    }
    // A new lock file, or another process's, is another holder.
    const QString holder = there ? QStringLiteral("%1 %2 %3.%4")
                                       .arg(pid)
                                       .arg(status.st_ino)
                                       .arg(status.st_mtim.tv_sec)
                                       .arg(status.st_mtim.tv_nsec)
                                 : QString();
    const SaveWait::Verdict verdict = wait.meet(holder);
    if (verdict == SaveWait::Verdict::Wait) return true;
    failBusy(verdict, wait);
    return false;
}

void SaveLock::failBusy(SaveWait::Verdict verdict, const SaveWait& wait) {
    if (verdict == SaveWait::Verdict::TooLongInAll)
        fail(State::Busy, QStringLiteral("other Quillmars kept saving it, one after another, "
                                         "for over a minute"));
    else
        fail(State::Busy, QStringLiteral("another Quillmar was saving it and did not finish "
                                         "within %1 seconds")
                              .arg(seconds(wait.bound())));
}

void SaveLock::fail(State state, QString reason) {
    state_ = state;
    reason_ = std::move(reason);
}

SaveLock::~SaveLock() {
    // The file goes before the next save of this process may start.
    if (state_ == State::Held) lockFile_->unlock();
    lockFile_.reset();
    if (!inProcessHeld_) return;
    {
        std::lock_guard lock(inProcess_->mutex);
        inProcess_->held = false;
    }
    inProcess_->freed.notify_all();
}

std::optional<QString> SaveLock::failure() const {
    if (state_ == State::Held || state_ == State::NotMade) return std::nullopt;
    return reason_;
}

}  // namespace platform
