/*
 * Sorts what a path leads to by a stat that follows links, and opens only a regular file for
 * reading. lookAt asks the system and kindOfMode names the mode; kindAt, refusal and absence all
 * go through it. openForReading checks the path first, opens without blocking, asks again of the
 * open descriptor, then clears the non-blocking flag and hands the descriptor to QFile.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace platform {

namespace {

// A stat that follows links never reports a link itself; character and block devices are both
// `device`, and any mode not matched here is `other`.
RegularFile::Kind kindOfMode(mode_t mode) {
    using Kind = RegularFile::Kind;
    if (S_ISREG(mode)) return Kind::regular;
    if (S_ISDIR(mode)) return Kind::folder;
    if (S_ISFIFO(mode)) return Kind::namedPipe;
    if (S_ISSOCK(mode)) return Kind::socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::device;
    return Kind::other;
}

// Fills only the outputs given, leaves the reason empty when `error` is 0, and always returns
// false so that a caller can return it directly.
bool fails(RegularFile::Kind found, int error, RegularFile::Kind* kind, QString* reason) {
    if (kind) *kind = found;
    if (reason) *reason = error ? qt_error_string(error) : QString();
    return false;
}

// What is at the path; for `missing` and `unknown`, the system's error
// number.
RegularFile::Kind lookAt(const QString& path, int& error) {
    using Kind = RegularFile::Kind;
    error = 0;
    if (path.isEmpty()) {
        error = ENOENT;
        return Kind::missing;
    }
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return kindOfMode(status.st_mode);
    if (errno == ENOENT || errno == ENOTDIR) {
        error = errno;
        return Kind::missing;
    }
    // A folder on the way that may not be searched, a chain of links that
    // goes round: something may be there, and the system says why it
    // cannot be reached.
    error = errno;
    return Kind::unknown;
}

}  // namespace

RegularFile::Kind RegularFile::kindAt(const QString& path) {
    int error = 0;
    return lookAt(path, error);
}

bool RegularFile::openForReading(QFile& file, const QString& path, Kind* kind, QString* error) {
    const Kind before = kindAt(path);
    // `unknown` is let through: the open that follows then gives the system's own reason, such as
    // Permission denied.
    if (before != Kind::regular && before != Kind::unknown) return fails(before, 0, kind, error);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int saved = errno;
        // A file removed between the stat and the open is told as missing; any other failure keeps
        // the kind seen before, with the open's error.
        return fails(saved == ENOENT ? Kind::missing : before, saved, kind, error);
    }
    struct stat status {};
    // What was opened is asked again, so a pipe or folder put at the path after the stat is
    // refused; a failed fstat counts as `unknown` and is refused too.
    const Kind opened = ::fstat(fd, &status) == 0 ? kindOfMode(status.st_mode) : Kind::unknown;
    if (opened != Kind::regular) {
        ::close(fd);
        return fails(opened, 0, kind, error);
    }
    // A regular file's reads never wait; without the flag they behave as
    // every other reader of the file expects.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (kind) *kind = Kind::regular;
        if (error) *error = file.errorString();
        return false;
    }
    if (kind) *kind = Kind::regular;
    if (error) error->clear();
    return true;
}

std::optional<QString> RegularFile::refusal(const QString& path) {
    QString what;
    int error = 0;
    // A missing file is no refusal; absence reports it.
    switch (lookAt(path, error)) {
        case Kind::regular:
        case Kind::missing:
            return std::nullopt;
        case Kind::unknown:
            return unreadable(path, qt_error_string(error));
        case Kind::folder:
            what = QStringLiteral("a folder");
            break;
        case Kind::namedPipe:
            what = QStringLiteral("a named pipe");
            break;
        case Kind::socket:
            what = QStringLiteral("a socket");
            break;
        case Kind::device:
            what = QStringLiteral("a device");
            break;
        case Kind::other:
            break;
    }
    // For "/tmp/pipe.srt" holding a named pipe the text is "\"pipe.srt\" is a named pipe, not a
    // regular file."; for `other` it is "\"pipe.srt\" is not a regular file."
    const QString name = "\"" + QFileInfo(path).fileName() + "\"";
    if (what.isEmpty()) return name + QStringLiteral(" is not a regular file.");
    return name + " is " + what + ", not a regular file.";
}

std::optional<QString> RegularFile::absence(const QString& path) {
    int error = 0;
    // Only `missing` gives text, with ENOENT or ENOTDIR from lookAt (ENOENT for an empty path);
    // `unknown` gives none.
    if (lookAt(path, error) != Kind::missing) return std::nullopt;
    return unreadable(path, qt_error_string(error));
}

QString RegularFile::unreadable(const QString& path, const QString& reason) {
    return "\"" + QFileInfo(path).fileName() + QStringLiteral("\" cannot be read: ") + reason +
           u'.';
}

}  // namespace platform
