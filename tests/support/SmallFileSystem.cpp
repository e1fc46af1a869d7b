/*
 * Mounts a tmpfs of a given size on a folder and later changes it by remounting it in place, with
 * a new size option, the read-only flag, or both, always with nosuid and nodev. fill() uses up the
 * space, and the destructor detaches the mount.
 */
#include "support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

QByteArray sizeOption(qint64 bytes) {
    return "size=" + QByteArray::number(bytes);
}

}  // namespace

SmallFileSystem::SmallFileSystem(QString folder, qint64 bytes) : folder_(std::move(folder)) {
    QDir().mkpath(folder_);
    const QByteArray where = QFile::encodeName(folder_);
    const QByteArray options = sizeOption(bytes);
    mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
    if (!mounted_) error_ = QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallFileSystem::remount(unsigned long flags, qint64 bytes) {
    if (!mounted_) return false;
    // A size of 0 passes no options, so the size stays as it was. Without MS_RDONLY, a remount
    // makes the file system writable again.
    const QByteArray options = bytes > 0 ? sizeOption(bytes) : QByteArray();
    return ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                   MS_REMOUNT | MS_NOSUID | MS_NODEV | flags,
                   options.isEmpty() ? nullptr : options.constData()) == 0;
}

bool SmallFileSystem::resize(qint64 bytes) {
    return remount(0, bytes);
}

bool SmallFileSystem::makeReadOnly() {
    return remount(MS_RDONLY, 0);
}

bool SmallFileSystem::fill() {
    const QByteArray file = QFile::encodeName(folder_ + QStringLiteral("/filler"));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Starting from 64 KiB, each ENOSPC halves the size: 65536, 32768, down to 1, and then 0 ends
    // the loop with true. Any other error leaves size above 0, and the call returns false.
    const QByteArray block(64 * 1024, '\0');
    qsizetype size = block.size();
    // Smaller and smaller writes take the last pages too.
    while (size > 0) {
        if (::write(fd, block.constData(), size_t(size)) < 0) {
            if (errno != ENOSPC) break;
            size /= 2;
        }
    }
    ::close(fd);
    return size == 0;
}

}  // namespace testsupport
