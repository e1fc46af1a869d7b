#include "support/Unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

// The "nobody" of most systems; any id without rights would do.
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

}  // namespace

Unprivileged::Unprivileged() {
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    // The group first: without root the group can no longer change.
    if (::setegid(kGroup) != 0 || ::seteuid(kUser) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::setegid(0);
        return;
    }
    switched_ = true;
    active_ = true;
}

Unprivileged::~Unprivileged() {
    if (!switched_) return;
    // Root's rights come back with its user id.
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
}

bool Unprivileged::reachable(const QString& path) {
    QString folder = QFileInfo(path).absoluteFilePath();
    while (!folder.isEmpty()) {
        struct stat info {};
        const QByteArray native = QFile::encodeName(folder);
        if (::stat(native.constData(), &info) != 0) return false;
        if ((info.st_mode & S_IXOTH) == 0 &&
            ::chmod(native.constData(), (info.st_mode & 07777) | S_IXOTH) != 0)
            return false;
        if (folder == QStringLiteral("/")) break;
        folder = QFileInfo(folder).absolutePath();
    }
    return true;
}

}  // namespace testsupport
