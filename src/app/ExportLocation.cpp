#include "app/ExportLocation.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <climits>

QString exportPathForChoice(const QString& chosenPath, subtitleTypes exportType) {
    const QString type = exportType.rawValue();
    if (QFileInfo(chosenPath).suffix().toLower() == type) return chosenPath;
    return chosenPath + "." + type;
}

qint64 fileNameLimitIn(const QString& folder) {
    const long limit =
        folder.isEmpty() ? -1 : ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qint64(limit) : qint64(NAME_MAX);
}

QString exportNameThatFits(const QString& exportName, const QString& folder) {
    const qint64 limit = fileNameLimitIn(folder);
    const auto bytes = [](const QString& text) { return QFile::encodeName(text).size(); };
    if (bytes(exportName) <= limit) return exportName;
    const qsizetype split = exportName.lastIndexOf(QStringLiteral(".export."));
    if (split < 0) return exportName;
    const QString kept = exportName.mid(split);
    const qint64 room = limit - bytes(kept);
    // Whole characters go, as the user sees them: an accent stays with its
    // letter and no character is cut in its bytes.
    QString base = exportName.left(split);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, base);
    characters.toEnd();
    while (bytes(base) > room && characters.toPreviousBoundary() >= 0)
        base.truncate(characters.position());
    // A cut that ends in a point or a blank would leave an odd name.
    while (!base.isEmpty() && (base.back() == u'.' || base.back().isSpace())) base.chop(1);
    return base + kept;
}
