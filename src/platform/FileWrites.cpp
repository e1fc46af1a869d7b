#include "platform/FileWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex& overridesMutex() {
    static std::mutex m;
    return m;
}

FileWrites::Overrides& overrides() {
    static FileWrites::Overrides o;
    return o;
}

ssize_t systemWrite(int fd, const void* data, size_t size) {
    std::function<ssize_t(int, const void*, size_t)> call;
    {
        std::lock_guard lock(overridesMutex());
        call = overrides().write;
    }
    return call ? call(fd, data, size) : ::write(fd, data, size);
}

int systemSync(int fd) {
    std::function<int(int)> call;
    {
        std::lock_guard lock(overridesMutex());
        call = overrides().sync;
    }
    return call ? call(fd) : ::fsync(fd);
}

bool isFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder part of an absolute path, as the system reads it: no ".."
// is resolved by the text, since it may follow a link.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The path a chain of links ends in, each relative target read from its
// link's folder; the end need not exist. 0, or the system's error number
// (ELOOP for a chain that goes round).
int followLinks(const QByteArray& path, QByteArray& end) {
    end = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(end.constData(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) return 0;
        QByteArray target(qsizetype(PATH_MAX), '\0');
        const ssize_t size = ::readlink(end.constData(), target.data(), size_t(target.size()));
        if (size < 0) return errno;
        target.truncate(qsizetype(size));
        end = target.startsWith('/') ? target : folderOf(end) + '/' + target;
    }
    return ELOOP;
}

std::optional<QString> syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileWrites::reason(errno);
    std::optional<QString> failure = FileWrites::sync(fd);
    ::close(fd);
    return failure;
}

}  // namespace

std::optional<QString> FileWrites::writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = systemWrite(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return reason(errno);
        }
        // A write that takes nothing and gives no reason would repeat for
        // ever; the system's answer to the next byte is the reason.
        if (written == 0) return reason(ENOSPC);
        data += written;
        left -= written;
    }
    return std::nullopt;
}

std::optional<QString> FileWrites::sync(int fd) {
    if (systemSync(fd) == 0) return std::nullopt;
    // Devices and some file systems cannot be synced; that is no failure of
    // the write.
    if (errno == EINVAL) return std::nullopt;
    return reason(errno);
}

std::optional<QString> FileWrites::replaceWhole(const QString& file, QByteArrayView bytes) {
    // Through a link to the file it names, as QSaveFile does, also where
    // that file is yet to be made: the link stays a link.
    QByteArray native;
    if (const int error =
            followLinks(QFile::encodeName(QFileInfo(file).absoluteFilePath()), native))
        return reason(error);
    const QByteArray folder = folderOf(native);
    // A file the user may not change is not replaced either.
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0)
        return reason(errno);
    // Made as any new file is, within the user's mask; a name already taken
    // is drawn again.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/." + native.mid(folder.size() + 1) + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return reason(errno);
    }
    if (fd < 0) return reason(EEXIST);
    std::optional<QString> failure;
    struct stat old {};
    if (::stat(native.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        failure = reason(errno);
    if (!failure) failure = writeAll(fd, bytes);
    if (!failure) failure = sync(fd);
    if (::close(fd) != 0 && !failure) failure = reason(errno);
    if (!failure && ::rename(temporary.constData(), native.constData()) != 0)
        failure = reason(errno);
    if (failure) {
        ::unlink(temporary.constData());
        return failure;
    }
    // The new name is an entry of the folder: until the folder is on the
    // disk, a power loss can bring the old file back.
    return syncFolder(folder);
}

std::optional<QString> FileWrites::syncTree(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return reason(errno);
    // A link is a name, put on the disk with its folder.
    if (S_ISLNK(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) {
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            if (auto failure = syncTree(path + u'/' + entry)) return failure;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return reason(errno);
    std::optional<QString> failure = sync(fd);
    ::close(fd);
    return failure;
}

std::optional<QString> FileWrites::makeFolder(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString prefix;
    for (const QString& part : parts) {
        prefix += u'/' + part;
        const QByteArray native = QFile::encodeName(prefix);
        if (::mkdir(native.constData(), 0777) == 0) continue;
        const int error = errno;
        if (error == EEXIST) {
            if (isFolder(native)) continue;
            return reason(ENOTDIR);
        }
        // A folder that exists in a place where nothing may be made (a
        // read-only mount point) is fine as it is.
        if ((error == EROFS || error == EACCES || error == EPERM) && isFolder(native)) continue;
        return reason(error);
    }
    return std::nullopt;
}

std::optional<QString> FileWrites::whyNotReplaceable(const QString& file, qint64 size) {
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (const auto failure = makeFolder(folder)) return failure;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0)
        return reason(errno);
    // The last step, the rename, cannot put a file in a folder's place.
    if (info.isDir()) return reason(EISDIR);
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() +
                                           QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return reason(errno);
    std::optional<QString> failure =
        writeAll(fd, QByteArray(qsizetype(std::max<qint64>(size, 1)), '\n'));
    if (!failure) failure = sync(fd);
    ::close(fd);
    ::unlink(pattern.constData());
    return failure;
}

QString FileWrites::reason(int error) {
    char buffer[256];
    // The GNU form: the text may lie in the buffer or elsewhere.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

void FileWrites::setOverrides(const Overrides& replacement) {
    std::lock_guard lock(overridesMutex());
    overrides() = replacement;
}

}  // namespace platform
