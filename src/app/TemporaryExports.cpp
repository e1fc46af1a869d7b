/*
 * Clears leftover temporary exports from a folder. A file is removed only if its name matches the
 * export pattern, it is a regular file rather than a link, and it was last modified before the
 * cutoff. removeStale applies this to the temporary folder with a cutoff of one day ago, and each
 * call returns how many files it removed.
 */
#include "app/TemporaryExports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/TemporaryFolder.h"

bool TemporaryExports::isExportName(const QString& name) {
    // The number has no leading zero and one to six digits: "quillmarExport.42.srt" matches, while
    // "quillmarExport.07.ass" and "quillmarExport.42.txt" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^quillmarExport\\.[1-9][0-9]{0,5}\\.(srt|ass)$"));
    return pattern.match(name).hasMatch();
}

int TemporaryExports::removeChangedBefore(const QString& folder, const QDateTime& cutoff) {
    // An empty path would make QDir list the current directory instead.
    if (folder.isEmpty()) return 0;
    const QDir dir(folder);
    const qint64 limit = cutoff.toSecsSinceEpoch();
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::NoSymLinks)) {
        if (!isExportName(name)) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // Asked of the entry itself: a link of that name is left alone.
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // Compared in whole seconds; a file changed exactly at the cutoff is kept.
        if (info.st_mtime >= limit) continue;
        if (::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

int TemporaryExports::removeStale() {
    return removeChangedBefore(platform::TemporaryFolder::path(),
                               QDateTime::currentDateTimeUtc().addDays(-1));
}
