#include "imagesubs/FullTemporaryDisk.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>

#include "platform/TemporaryFolder.h"

namespace {

// Less room than this, and a tool that failed to write its file is taken to
// have found its disk full.
constexpr qint64 kRoomForAFile = 64 * 1024;

}  // namespace

bool saysDiskFull(const std::optional<QString>& words) {
    if (!words) return false;
    // The system's words for ENOSPC, and the beginning that tools which
    // word it themselves share with them.
    return words->contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) ||
           words->contains(QStringLiteral("No space left"));
}

bool diskIsFull(const QString& path) {
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < kRoomForAFile;
}

QString diskFullText(const QString& path, const QString& what) {
    QString privateFolder = platform::TemporaryFolder::path();
    if (privateFolder.endsWith(u'/')) privateFolder.chop(1);
    const QString own = QFileInfo(path).absolutePath();
    const bool inside =
        !privateFolder.isEmpty() && (own == privateFolder || own.startsWith(privateFolder + u'/'));
    const QString start = QStringLiteral("The temporary folder \"");
    if (!inside)
        return start + own + QStringLiteral("\" is full: ") + what +
               QStringLiteral(" could not be written.");
    // The private folder is made inside the one the user set.
    return start + QFileInfo(privateFolder).absolutePath() + QStringLiteral("\" is full: ") + what +
           QStringLiteral(" could not be written in \"") + privateFolder + QStringLiteral("\".");
}
