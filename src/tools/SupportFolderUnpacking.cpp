#include "tools/SupportFolderUnpacking.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "platform/FileWrites.h"

namespace {

// unzip's exit status for a disk that filled up while it wrote.
constexpr int kUnzipDiskFull = 50;

QString unzipFailure(const ToolRunResult& run, const ToolRunLimits& limits) {
    if (!run.started) return QStringLiteral("unzip could not be started");
    if (run.timedOut())
        return QStringLiteral("unzip did not finish within %1 seconds")
            .arg(double(limits.timeLimit.value_or(std::chrono::milliseconds(0)).count()) / 1000.0);
    if (run.cancelled()) return QStringLiteral("unzip was stopped");
    if (run.exitStatus == kUnzipDiskFull) return platform::FileWrites::reason(ENOSPC);
    // unzip's last words name the file and say why.
    const QString said = run.text().value_or(QString()).trimmed();
    if (!said.isEmpty()) return said.section(u'\n', -1).simplified();
    if (run.exitStatus >= 0)
        return QStringLiteral("unzip ended with status %1").arg(run.exitStatus);
    return QStringLiteral("unzip was ended by a signal");
}

// The entry's bytes reach the disk before it gets its name: after a power
// loss no entry stands under its name with part of them.
std::optional<QString> moveTo(const QString& from, const QString& to) {
    if (auto failure = platform::FileWrites::syncTree(from)) return failure;
    const QByteArray target = QFile::encodeName(to);
    if (std::rename(QFile::encodeName(from).constData(), target.constData()) == 0)
        return std::nullopt;
    const int error = errno;
    // Another start setting the same folder up put the entry in place
    // meanwhile: it is present, and this copy is not needed.
    struct stat there {};
    const bool takenBy =
        error == ENOTEMPTY || error == EEXIST || error == EISDIR || error == ENOTDIR;
    if (takenBy && ::lstat(target.constData(), &there) == 0) return std::nullopt;
    return platform::FileWrites::reason(error);
}

}  // namespace

SupportFolderUnpacking::SupportFolderUnpacking(QString engine, QString folderName, QString archive,
                                               Runner run, ToolRunLimits limits)
    : engine_(std::move(engine)),
      folderName_(std::move(folderName)),
      archive_(std::move(archive)),
      run_(std::move(run)),
      limits_(std::move(limits)) {
    while (engine_.endsWith(u'/')) engine_.chop(1);
}

QString SupportFolderUnpacking::stagingPrefix() {
    return QStringLiteral(".unpacking-");
}

std::optional<QString> SupportFolderUnpacking::unpack(const QList<Entry>& entries) {
    removeLeftovers();
    // Named after this process, so that a later start can tell a folder
    // whose run was killed from one still being filled.
    QByteArray pattern = QFile::encodeName(engine_ + u'/' + stagingPrefix() +
                                           QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) return platform::FileWrites::reason(errno);
    const QString staging = QFile::decodeName(pattern);

    std::optional<QString> first;
    for (const Entry& entry : entries) {
        const auto failure = unpackEntry(staging, entry);
        if (failure && !first) first = failure;
        // What a failed run left goes at once: the next entry may fit.
        QDir(staging + u'/' + folderName_).removeRecursively();
        // An unzip that hung would hang again; a stopped one was asked to.
        if (stopTrying_) break;
    }
    QDir(staging).removeRecursively();
    return first;
}

std::optional<QString> SupportFolderUnpacking::unpackEntry(const QString& staging,
                                                           const Entry& entry) {
    const ToolRunResult run = run_(
        QStringLiteral("unzip"),
        {QStringLiteral("-uoq"), archive_, entry.pattern, QStringLiteral("-d"), staging}, limits_);
    if (!run.succeeded()) {
        stopTrying_ = run.timedOut() || run.cancelled();
        return unzipFailure(run, limits_);
    }
    const QString staged = staging + u'/' + folderName_ + u'/' + entry.name;
    const QString target = engine_ + u'/' + entry.name;
    if (!entry.intoExistingFolder) {
        // An archive without the entry leaves it missing.
        if (!QFileInfo::exists(staged)) return std::nullopt;
        return moveTo(staged, target);
    }
    const QStringList files =
        QDir(staged).entryList({QStringLiteral("*.traineddata")}, QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        if (QFileInfo::exists(target + u'/' + file)) continue;
        if (auto failure = moveTo(staged + u'/' + file, target + u'/' + file)) return failure;
    }
    return std::nullopt;
}

void SupportFolderUnpacking::removeLeftovers() const {
    const QStringList found = QDir(engine_).entryList(
        {stagingPrefix() + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : found) {
        bool number = false;
        const qint64 pid = name.mid(stagingPrefix().size()).section(u'-', 0, 0).toLongLong(&number);
        if (!number || pid <= 0) continue;
        const bool ended = pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (ended) QDir(engine_ + u'/' + name).removeRecursively();
    }
}
