#include "platform/FileWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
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

bool isFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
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
    if (::fsync(fd) == 0) return std::nullopt;
    // Devices and some file systems cannot be synced; that is no failure of
    // the write.
    if (errno == EINVAL) return std::nullopt;
    return reason(errno);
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
