#include "document/HeaderlessScript.h"

#include <algorithm>

#include "common/TimeTexts.h"
#include "document/SRTFormat.h"
#include "document/ScriptInfo.h"

namespace {

// A header or anything like one: such a file is no header-less script.
bool beginsWithBracket(const QString& line) {
    const auto first = std::find_if(line.cbegin(), line.cend(),
                                    [](QChar c) { return !c.isSpace() && c != QChar(0xFEFF); });
    return first != line.cend() && *first == u'[';
}

// The fields after "Dialogue:" begin with SSA's "Marked=".
bool isMarked(const QString& line) {
    const QString body = line.mid(line.indexOf(u':') + 1).trimmed();
    return body.startsWith(QLatin1String("Marked="), Qt::CaseInsensitive);
}

bool timesRead(const QString& formatLine, const QString& line) {
    const auto fields = ASSFormat::eventFields(formatLine, line);
    if (!fields) return false;
    for (const char* name : {"Start", "End"}) {
        const auto time = fields->constFind(QLatin1String(name));
        if (time == fields->cend() ||
            !doubleTimeFromStringTime(ASSFormat::eventTimeText(*time)).has_value())
            return false;
    }
    return true;
}

// The section name a line holds with one of its brackets missing (blanks
// and a byte-order mark around it allowed), or none.
QString bareSectionName(const QString& line) {
    QString core = line.trimmed();
    if (core.startsWith(QChar(0xFEFF))) core = core.mid(1).trimmed();
    const bool opened = core.startsWith(u'[');
    const bool closed = core.endsWith(u']');
    if (opened && closed) return {};
    if (opened) core = core.mid(1);
    if (closed) core.chop(1);
    static const QStringList names{"Script Info", "V4+ Styles", "V4 Styles", "Events"};
    for (const QString& name : names)
        if (core.trimmed().compare(name, Qt::CaseInsensitive) == 0) return name;
    return {};
}

}  // namespace

std::optional<QStringList> HeaderlessScript::withBareHeaders(const QStringList& lines,
                                                             QStringList& repaired) {
    std::optional<QStringList> result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = bareSectionName(lines[i]);
        if (name.isEmpty()) continue;
        if (!result) result = lines;
        (*result)[i] = u'[' + name + u']';
        repaired.append(lines[i]);
    }
    return result;
}

QString HeaderlessScript::ssaEventFormatLine() {
    return QStringLiteral(
        "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text");
}

std::optional<ASSFormat::Sections> HeaderlessScript::sectionsOf(const QStringList& lines,
                                                                QString* refusal,
                                                                QStringList* shortLines) {
    if (std::any_of(lines.cbegin(), lines.cend(), beginsWithBracket)) return std::nullopt;
    QStringList info, styles, events;
    QString styleFormat, eventFormat, waitingFormat;
    bool marked = false;
    for (const QString& line : lines) {
        const QString keyword = ASSFormat::recordKeyword(line);
        if (keyword == u"Format") {
            waitingFormat = line;
        } else if (keyword == u"Style") {
            if (styleFormat.isNull()) styleFormat = waitingFormat;
            waitingFormat = QString();
            styles.append(line);
        } else if (ASSFormat::isEventKeyword(keyword)) {
            if (eventFormat.isNull()) eventFormat = waitingFormat;
            waitingFormat = QString();
            if (keyword == u"Dialogue" && isMarked(line)) marked = true;
            events.append(line);
        } else if (ASSFormat::isCommentLine(line)) {
            // A note among the events stays there.
            (events.isEmpty() ? info : events).append(line);
        } else if (SRTFormat::isTimeLine(line, true)) {
            return std::nullopt;  // an SRT or WebVTT file, whatever its texts quote
        } else {
            info.append(line);
        }
    }
    const bool ssa = marked || ScriptInfo::read(info)
                                       .value(QStringLiteral("ScriptType"))
                                       .trimmed()
                                       .compare(QLatin1String("v4.00"), Qt::CaseInsensitive) == 0;
    if (eventFormat.isNull())
        eventFormat = ssa ? ssaEventFormatLine() : ASSFormat::eventFormatLine();
    const auto isDialogue = [](const QString& line) {
        return ASSFormat::recordKeyword(line) == u"Dialogue";
    };
    if (std::none_of(events.cbegin(), events.cend(), isDialogue)) return std::nullopt;
    // The usual Format line is the file's own when most of its event lines
    // hold its fields: the few short of one (a hand edit, an empty text
    // without its last comma) are kept as read, as in a script with headers.
    // Where most do not (a media framework's test file of six-field lines),
    // each text would be read as another field: no script.
    QStringList lacking;
    for (const QString& line : events) {
        const auto counts = ASSFormat::fieldCounts(eventFormat, line);
        if (counts && counts->held < counts->named) lacking.append(line);
    }
    const qsizetype records =
        std::count_if(events.cbegin(), events.cend(),
                      [](const QString& line) { return !ASSFormat::isCommentLine(line); });
    if (!lacking.isEmpty() && lacking.size() * 2 >= records) {
        if (refusal)
            *refusal = QStringLiteral("It has no section headers, and ") +
                       ASSFormat::lackingFields(eventFormat, lacking.front());
        return std::nullopt;
    }
    const bool anyReads = std::any_of(events.cbegin(), events.cend(), [&](const QString& line) {
        return isDialogue(line) && timesRead(eventFormat, line);
    });
    if (!anyReads) return std::nullopt;

    ASSFormat::Sections sections;
    sections.scriptInfo = info;
    if (!styles.isEmpty()) {
        QStringList block{ssa ? QStringLiteral("[V4 Styles]") : QStringLiteral("[V4+ Styles]")};
        if (!styleFormat.isNull()) block.append(styleFormat);
        sections.styles = QList<QStringList>{block + styles};
    }
    sections.events.append(QStringList{QStringLiteral("[Events]"), eventFormat} + events);
    if (shortLines) *shortLines = lacking;
    return sections;
}
