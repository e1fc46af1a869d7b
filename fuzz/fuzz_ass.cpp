// ASS and SSA sections, script information, style lines and event lines. No
// event line's text is read as another field: a line is read only where it
// holds every field its Format line names, and one that does not is kept as
// it stands. What is read is written again and read back: every written
// style and event (a dialogue line without text too) must give back each of
// its fields as written, and every other event (a comment, a comment line, a
// line of a kind the reader does not know, kept as it stands) must come back
// in its place as it was written, and never as a dialogue line. The script
// information comes back in its order with its comment lines, and the
// comment lines among the styles in their places. Every record
// is written in the usual "Key: value" form, each section once, under
// "ScriptType: v4.00+"; the script written twice, one after the other, reads
// as every style once and every event twice; written without its section
// headers, or with its events header without brackets, it reads as the
// same styles and events.
#include "FuzzSupport.h"
#include "common/TimeTexts.h"
#include "document/ASSFormat.h"
#include "document/HeaderlessScript.h"
#include "document/SRTFormat.h"
#include "formatting/SCStyle.h"
#include "formatting/StyleLineReader.h"

namespace {

// A style's values as the writer gives them, one per field.
QStringList fieldsOf(const QString& styleLine) {
    return styleLine.mid(QStringLiteral("Style: ").size()).split(u',');
}

std::optional<QVariantMap> readStyle(const QString& format, const QString& line,
                                     const QString& header) {
    return StyleLineReader::read(format, line, header,
                                 [](const QString&) { return QVariant(QString()); });
}

// The style line a style with these values writes.
QString writtenStyle(const QVariantMap& values) {
    SCStyle style;
    style.setValuesForKeysWithDictionary(values);
    style.initializeColorProperties();
    return style.assStyleString();
}

qint64 integerOf(const QString& text) {
    return text.toLongLong();
}

void checkEvent(const AssEvent& written, const QHash<QString, QString>& read) {
    const auto same = [&](const char* name, const QString& value) {
        if (read.value(QLatin1String(name)) != value) fuzzsupport::fail(name);
    };
    const auto withoutCommas = [](QString value) { return value.replace(u',', u';'); };
    same("Layer", QString::number(written.layer));
    same("Start", assTimeStringFromDoubleTime(written.start));
    same("End", assTimeStringFromDoubleTime(written.end));
    same("Style", withoutCommas(written.style));
    same("Name", withoutCommas(written.name));
    same("MarginL", QString::number(written.marginL));
    same("MarginR", QString::number(written.marginR));
    same("MarginV", QString::number(written.marginV));
    same("Effect", withoutCommas(written.effect));
    same("Text", written.text);
}

// An other event comes back as it was written: one with fields with the
// same keyword and fields under the writer's Format line, one kept as read
// as the same line.
void checkOtherEvent(const AssOtherEvent& written, const QString& format, const QString& line) {
    // The load tries every event line as a dialogue line first. (A dialogue
    // line kept as it stands, short of the fields of its own Format line,
    // may hold those of the one the writer writes.)
    if (const auto fields = ASSFormat::eventFields(format, line);
        fields && !fields->value(QStringLiteral("Text")).isEmpty() &&
        written.keyword != u"Dialogue")
        fuzzsupport::fail("an other event reads back as a dialogue line");
    if (!written.event) {
        if (line != written.line) fuzzsupport::fail("an event kept as read is written otherwise");
        return;
    }
    const auto read = ASSFormat::otherEvent(format, line);
    if (!read || !read->event) fuzzsupport::fail("a written other event does not read");
    QString first, again;
    ASSFormat::appendOtherEvent(first, written);
    ASSFormat::appendOtherEvent(again, *read);
    if (read->keyword != written.keyword || again != first)
        fuzzsupport::fail("an other event reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = SRTFormat::linesOfFileText(fuzzsupport::textOf(data, size));
    QString header;
    const auto script = ASSFormat::read(lines, header);
    if (!script) return 0;
    AssDocument document{script->scriptInfo, {}, {}, script->keptSections};
    document.styleComments = script->styleComments;
    // A style line that does not read gives a style of the defaults, as in
    // the document.
    for (qsizetype i = 0; i < script->styleLines.size(); ++i) {
        const auto values =
            readStyle(script->styleFormats[i], script->styleLines[i], script->styleHeaders[i]);
        document.styleLines.append(values ? writtenStyle(*values) : SCStyle().assStyleString());
    }
    for (qsizetype i = 0; i < script->eventLines.size(); ++i) {
        const QString& event = script->eventLines[i];
        const QString& format = script->eventFormats[i];
        auto fields = ASSFormat::eventFields(format, event);
        // A line short of a field its Format line names is never read as
        // fields: its text would land in another one. It is kept as it
        // stands, as is a line of a kind the reader does not know.
        const auto counts = ASSFormat::fieldCounts(format, event);
        const QString keyword = ASSFormat::recordKeyword(event);
        if (counts && counts->held < counts->named) {
            const auto other = ASSFormat::otherEvent(format, event);
            if (fields || (keyword != u"Format" && (!other || other->event)))
                fuzzsupport::fail("a line short of fields is read as fields");
        }
        if (!ASSFormat::isEventKeyword(keyword) && keyword != u"Format" &&
            !ASSFormat::isCommentLine(event) && !keyword.isEmpty()) {
            const auto other = ASSFormat::otherEvent(format, event);
            if (!other || other->event || other->line != event)
                fuzzsupport::fail("a line of an unknown kind is not kept as it stands");
        }
        // A dialogue line, with or without text, is a line, as the document
        // reads it; one whose times do not read is left out, as there.
        const auto time = [&fields](const char* name) {
            return doubleTimeFromStringTime(
                ASSFormat::eventTimeText(fields->value(QLatin1String(name))));
        };
        if (fields && (!time("Start") || !time("End"))) continue;
        if (!fields) {
            if (auto other = ASSFormat::otherEvent(format, event)) {
                other->linesBefore = qsizetype(document.events.size());
                document.otherEvents.push_back(std::move(*other));
            }
            continue;
        }
        AssEvent record;
        record.layer = integerOf(fields->value(QStringLiteral("Layer")));
        record.start = *time("Start");
        record.end = *time("End");
        record.style = fields->value(QStringLiteral("Style"));
        record.name = fields->value(QStringLiteral("Name"));
        record.marginL = integerOf(fields->value(QStringLiteral("MarginL")));
        record.marginR = integerOf(fields->value(QStringLiteral("MarginR")));
        record.marginV = integerOf(fields->value(QStringLiteral("MarginV")));
        record.effect = fields->value(QStringLiteral("Effect"));
        record.text = fields->value(QStringLiteral("Text"));
        document.events.push_back(record);
    }
    const QString written = ASSFormat::documentText(document);
    // Whatever form the file had ("Key:value", "Dialogue:0,…", a comment
    // before a Format line), the writer writes the usual one; comment lines
    // of the script information are written as they were read.
    const QStringList infoLines = SRTFormat::linesOfFileText(document.scriptInfo.writtenText());
    const auto amongTheStyles = [&document](const QString& line) {
        return std::any_of(document.styleComments.cbegin(), document.styleComments.cend(),
                           [&line](const AssStyleComment& c) { return c.line == line; });
    };
    for (const QString& line : SRTFormat::linesOfFileText(written)) {
        if (ASSFormat::isSectionHeader(line) || line.startsWith(u"Style: ") ||
            line.startsWith(u"Format: ") ||
            (ASSFormat::isCommentLine(line) && (infoLines.contains(line) || amongTheStyles(line))))
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || line.mid(colon, 2) != u": ")
            if (!document.keptSections.join(u'\n').contains(line) &&
                std::none_of(
                    document.otherEvents.cbegin(), document.otherEvents.cend(),
                    [&line](const AssOtherEvent& e) { return !e.event && e.line == line; }))
                fuzzsupport::fail("a line is not written as \"Key: value\"");
    }
    QString again;
    const auto reread = ASSFormat::read(SRTFormat::linesOfFileText(written), again);
    if (!reread) fuzzsupport::fail("a written script does not read");
    if (reread->keptSections != script->keptSections) fuzzsupport::fail("kept sections changed");
    // The script type is ASS's, whatever the script said; the entries and
    // comment lines come back in their order.
    QMap<QString, QString> info = script->scriptInfo.dictionary();
    info.insert(QStringLiteral("ScriptType"), QStringLiteral("v4.00+"));
    if (reread->scriptInfo.dictionary() != info) fuzzsupport::fail("script information changed");
    if (reread->scriptInfo.writtenText() != document.scriptInfo.writtenText())
        fuzzsupport::fail("script information reads back in another order or form");
    if (reread->scriptInfo.comments().size() != script->scriptInfo.comments().size())
        fuzzsupport::fail("a comment line of the script information is lost");
    const QStringList writtenLines = SRTFormat::linesOfFileText(written);
    for (const char* known : {"[Script Info]", "[V4+ Styles]", "[Events]"})
        if (writtenLines.count(QLatin1String(known)) != 1)
            fuzzsupport::fail("a section written twice");

    if (reread->styleLines.size() != document.styleLines.size())
        fuzzsupport::fail("a written style is not read");
    if (reread->styleComments != document.styleComments)
        fuzzsupport::fail("a comment line among the styles moves or changes");
    for (qsizetype i = 0; i < reread->styleLines.size(); ++i) {
        const QString& line = document.styleLines[i];
        const QStringList fields = fieldsOf(line);
        if (fields.size() != SCStyle::assOrderedStyleKeys().size())
            fuzzsupport::fail("a style line has a field too many or too few");
        const auto values =
            readStyle(reread->styleFormats[i], reread->styleLines[i], reread->styleHeaders[i]);
        if (!values) fuzzsupport::fail("a written style line does not read");
        for (qsizetype k = 0; k < fields.size(); ++k)
            if (values->value(SCStyle::assOrderedStyleKeys()[k]).toString() != fields[k])
                fuzzsupport::fail("a style field reads back otherwise");
        if (writtenStyle(*values) != line) fuzzsupport::fail("a style is written otherwise");
    }

    if (reread->eventLines.size() !=
        qsizetype(document.events.size() + document.otherEvents.size()))
        fuzzsupport::fail("a written event is not read");
    // The lines in the order written: each other event before the event at
    // its place, the rest after the last.
    auto other = document.otherEvents.cbegin();
    std::size_t event = 0;
    for (qsizetype i = 0; i < reread->eventLines.size(); ++i) {
        const QString& line = reread->eventLines[i];
        const QString& format = reread->eventFormats[i];
        if (other != document.otherEvents.cend() &&
            (event == document.events.size() || std::size_t(other->linesBefore) <= event)) {
            checkOtherEvent(*other++, format, line);
            continue;
        }
        const auto fields = ASSFormat::eventFields(format, line);
        if (!fields) fuzzsupport::fail("a written event line does not read");
        checkEvent(document.events[event++], *fields);
    }

    // Two scripts put one after the other, as a user merges them by hand.
    QString twiceHeader;
    const auto twice = ASSFormat::read(SRTFormat::linesOfFileText(written + written), twiceHeader);
    if (!twice) fuzzsupport::fail("a script written twice does not read");
    if (twice->styleLines != reread->styleLines ||
        twice->scriptInfo.dictionary() != reread->scriptInfo.dictionary() ||
        twice->scriptInfo.comments() !=
            reread->scriptInfo.comments() + reread->scriptInfo.comments())
        fuzzsupport::fail("a script written twice reads other styles or information");
    if (twice->eventLines != reread->eventLines + reread->eventLines)
        fuzzsupport::fail("a script written twice reads other events");

    // The same script without its section headers, as an old converter
    // writes it, reads as the same styles and dialogue lines, where nothing
    // else in it begins with "[", reads as a time line of SRT or names a
    // kind of record, and no event kept as read is a Style line (without
    // its section it would be one of the styles).
    QStringList bare;
    for (const QString& line : writtenLines)
        if (!ASSFormat::isSectionHeader(line)) bare.append(line);
    const QStringList records{"Style",   "Format", "Dialogue", "Comment",
                              "Picture", "Sound",  "Movie",    "Command"};
    const auto recordLike = [&records](const QString& key) {
        return records.contains(ASSFormat::recordKeyword(key + u':'));
    };
    const auto otherShape = [&records](const QString& line) {
        return line.trimmed().startsWith(u'[') ||
               (!records.contains(ASSFormat::recordKeyword(line)) &&
                !ASSFormat::isCommentLine(line) && SRTFormat::isTimeLine(line, true));
    };
    const QStringList keys = document.scriptInfo.dictionary().keys();
    // An event kept as it stands because it lacks a field would stop the
    // script from being read without headers.
    const auto styleKind = [](const AssOtherEvent& other) {
        return other.keyword == u"Style" ||
               (!other.event && ASSFormat::isEventKeyword(other.keyword));
    };
    if (document.keptSections.isEmpty() && !document.events.empty() &&
        std::none_of(document.otherEvents.cbegin(), document.otherEvents.cend(), styleKind) &&
        std::none_of(bare.cbegin(), bare.cend(), otherShape) &&
        std::none_of(keys.cbegin(), keys.cend(), recordLike)) {
        QString bareHeader;
        const auto headerless = ASSFormat::read(bare, bareHeader);
        if (!headerless || !headerless->headersMissing)
            fuzzsupport::fail("a script without its section headers does not read");
        const auto dialogueLines = [](const QStringList& events) {
            QStringList found;
            for (const QString& line : events)
                if (ASSFormat::recordKeyword(line) == u"Dialogue") found.append(line);
            return found;
        };
        if (headerless->styleLines != reread->styleLines ||
            dialogueLines(headerless->eventLines) != dialogueLines(reread->eventLines))
            fuzzsupport::fail("a script without its section headers reads other records");
    }

    // Its events header written without brackets, as a hand edit leaves it,
    // it reads as the same script, the header named as mended.
    QStringList unbracketed = writtenLines;
    unbracketed[unbracketed.indexOf(QStringLiteral("[Events]"))] = QStringLiteral("Events");
    QStringList bareLines;
    if (document.keptSections.isEmpty() &&
        HeaderlessScript::withBareHeaders(unbracketed, bareLines) && bareLines.size() == 1) {
        QString mendedHeader;
        const auto mended = ASSFormat::read(unbracketed, mendedHeader);
        if (!mended || mended->bareHeaders != QStringList{QStringLiteral("Events")})
            fuzzsupport::fail("a script whose events header has no brackets does not read");
        if (mended->styleLines != reread->styleLines || mended->eventLines != reread->eventLines ||
            mended->scriptInfo != reread->scriptInfo ||
            mended->styleComments != reread->styleComments)
            fuzzsupport::fail("a script whose events header has no brackets reads otherwise");
    }
    return 0;
}
