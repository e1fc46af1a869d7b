#pragma once

// The shapes of SubRip time lines, written as patterns apart from the
// reader's own tests, for the fuzz targets to check the reader against.
#include <QRegularExpression>
#include <QString>

namespace srtshapes {

// Blanks as the reader counts them where it looks for a time or a number:
// tab, the Unicode space separators and the format characters (direction
// marks, zero-width spaces, a byte-order mark).
#define SRTSHAPES_BLANK "[\\t\\p{Zs}\\p{Cf}]"
// Nothing after an end time, or a blank and settings words ("X1:100").
#define SRTSHAPES_SETTINGS \
    "(?:" SRTSHAPES_BLANK "++(?:[A-Za-z][A-Za-z0-9_\\-]*+:[^\\t\\p{Zs}\\p{Cf}]*+)?+)*+$"

// Where a time line stands, a line is one when the start side of its first
// arrow is a time (digit groups with ":" between them, signs, a fraction
// and blanks round the separators allowed) and nothing else, or its end side
// (up to a second arrow) is a time followed by settings only.
inline bool holdsATime(const QString& line) {
    static const QString time =
        QStringLiteral(SRTSHAPES_BLANK "*[-+]?[0-9]+(?:" SRTSHAPES_BLANK "*:" SRTSHAPES_BLANK
                                       "*[-+]?[0-9]+)+(?:" SRTSHAPES_BLANK "*[,.]" SRTSHAPES_BLANK
                                       "*[-+]?[0-9]+)?");
    static const QRegularExpression start(u'^' + time + QStringLiteral(SRTSHAPES_BLANK "*$"));
    static const QRegularExpression end(u'^' + time + QStringLiteral(SRTSHAPES_SETTINGS));
    const qsizetype arrow = line.indexOf(QLatin1String("-->"));
    if (arrow < 0) return false;
    QString after = line.mid(arrow + 3);
    if (const qsizetype next = after.indexOf(QLatin1String("-->")); next >= 0)
        after = after.left(next);
    return start.match(line.left(arrow)).hasMatch() || end.match(after).hasMatch();
}

// Under text, a line is one when both sides are times of hours, minutes and
// seconds, or minutes and seconds (two digits each) with a fraction, in
// digits; after two times of hours, minutes, seconds and a fraction anything
// may follow a blank, after a shorter one only settings.
inline bool hasFullShape(const QString& line) {
    static const QString mark = QStringLiteral(SRTSHAPES_BLANK "*[-+]?");
    static const QString whole = QStringLiteral("[0-9]+:[0-9]+:[0-9]+[,.][0-9]+");
    static const QString any =
        QStringLiteral("(?:[0-9]+:[0-9]+:[0-9]+(?:[,.][0-9]+)?|[0-9]{2}:[0-9]{2}[,.][0-9]+)");
    static const QString arrow = QStringLiteral(SRTSHAPES_BLANK "*-->");
    static const QRegularExpression wholeShape(u'^' + mark + whole + arrow + mark + whole +
                                               QStringLiteral("(?:" SRTSHAPES_BLANK ".*)?$"));
    static const QRegularExpression anyShape(u'^' + mark + any + arrow + mark + any +
                                             QStringLiteral(SRTSHAPES_SETTINGS));
    return wholeShape.match(line).hasMatch() || anyShape.match(line).hasMatch();
}

// A cue number: digits alone, after a "#" or before a point, blanks round it.
inline bool isNumber(const QString& line) {
    static const QRegularExpression number(
        QStringLiteral("^" SRTSHAPES_BLANK "*+(?:[0-9]++\\.?+|#[0-9]++)" SRTSHAPES_BLANK "*+$"));
    return number.match(line).hasMatch();
}

#undef SRTSHAPES_SETTINGS
#undef SRTSHAPES_BLANK

}  // namespace srtshapes
