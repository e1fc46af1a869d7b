#include "common/VobSubPartner.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace VobSubPartner {

QString plainPictureFileOf(const QString& indexPath) {
    const QString suffix = QFileInfo(indexPath).suffix();
    const QString stem =
        suffix.isEmpty() ? indexPath : indexPath.left(indexPath.size() - suffix.size() - 1);
    return stem + QStringLiteral(".sub");
}

namespace {

// The first entry of the index's folder named as its picture file whose
// kind `wanted` accepts (looked at, never opened); the plain name first.
std::optional<QString> firstNamedAsPictureFile(const QString& indexPath, QDir::Filters kinds,
                                               bool (*wanted)(const QFileInfo&)) {
    const QString plain = plainPictureFileOf(indexPath);
    if (wanted(QFileInfo(plain))) return plain;
    const QFileInfo index(indexPath);
    const QDir folder = index.dir();
    const QStringList entries = folder.entryList(kinds | QDir::Hidden, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry == index.fileName()) continue;
        const QFileInfo info(entry);
        if (info.completeBaseName() != index.completeBaseName() ||
            info.suffix().compare(QLatin1String("sub"), Qt::CaseInsensitive) != 0)
            continue;
        const QString path = folder.filePath(entry);
        if (wanted(QFileInfo(path))) return path;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> pictureFileOf(const QString& indexPath) {
    // Without QDir::System: a pipe of that name would hold a reader for ever.
    return firstNamedAsPictureFile(indexPath, QDir::Files,
                                   [](const QFileInfo& info) { return info.isFile(); });
}

std::optional<QString> nonFileNamedAsPictureFileOf(const QString& indexPath) {
    return firstNamedAsPictureFile(
        indexPath, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
        [](const QFileInfo& info) { return info.exists() && !info.isFile(); });
}

}  // namespace VobSubPartner
