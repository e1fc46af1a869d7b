// How the document's ASS text is written: event and style lines, the
// header up to the events' Format line, and the guards that keep a text's
// blanks through the trimming reader.
#include <algorithm>
#include <limits>

#include "common/TimeTexts.h"
#include "document/ASSFormat.h"
#include "document/ScriptInfo.h"
#include "document/TextLines.h"
#include "formatting/SCStyle.h"

namespace {

// An event's Style, Name and Effect cannot hold a comma: the writer's Format
// line ends with Text, so only Text keeps the rest of the line.
QString withoutCommas(const QString& value, bool& replaced) {
    if (!value.contains(u',')) return value;
    replaced = true;
    QString safe = value;
    safe.replace(u',', u';');
    return safe;
}

// The guard "{}" is written at an end only where the reader needs it there:
// before white space, which the reading trims, or before a literal "{}" that
// the reader would otherwise take for a guard.
bool needsFrontGuard(QStringView text) {
    if (text.isEmpty()) return false;
    if (text.front().isSpace()) return true;
    return text.size() > 2 && text.startsWith(u"{}") &&
           (text[2].isSpace() || text.mid(2).startsWith(u"{}"));
}

bool needsBackGuard(QStringView text) {
    if (text.isEmpty()) return false;
    if (text.back().isSpace()) return true;
    const qsizetype n = text.size();
    return n > 2 && text.endsWith(u"{}") &&
           (text[n - 3].isSpace() || text.left(n - 2).endsWith(u"{}"));
}

}  // namespace

QString ASSFormat::escapeLineBreaks(const QString& value) {
    using textlines::isLineBreak;
    qsizetype first = 0;
    while (first < value.size() && !isLineBreak(value[first])) ++first;
    if (first == value.size()) return value;  // the usual case: nothing to do
    QString escaped = value.left(first);
    for (qsizetype i = first; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (!isLineBreak(u)) {
            escaped.append(value[i]);
            continue;
        }
        escaped.append(QLatin1String("\\N"));
        if (u == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;  // CR LF is one
    }
    return escaped;
}

const QStringList& ASSFormat::eventFieldNames() {
    static const QStringList names{"Layer",   "Start",   "End",     "Style",  "Name",
                                   "MarginL", "MarginR", "MarginV", "Effect", "Text"};
    return names;
}

// Reading trims every field, so a text that begins or ends with white space
// (a cue of blanks, a last line of blanks) is written between two empty
// override blocks, which show nothing and which the reader takes off again.
// A text that itself begins or ends with such a block next to white space or
// another block gets one more, so that it reads back as itself.
QString ASSFormat::withBlankGuards(const QString& text) {
    // Line breaks alone are written as "\N" marks, which the reader keeps.
    if (!text.isEmpty() &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\n'; }))
        return text;
    const bool front = needsFrontGuard(text), back = needsBackGuard(text);
    if (!front && !back) return text;
    QString guarded = text;
    if (front) guarded.prepend(QLatin1String("{}"));
    if (back) guarded.append(QLatin1String("{}"));
    return guarded;
}

QString ASSFormat::withoutBlankGuards(const QString& text) {
    QString plain = text;
    if (plain.size() > 2 && plain.startsWith(QLatin1String("{}")) &&
        needsFrontGuard(QStringView(plain).mid(2)))
        plain.remove(0, 2);
    if (plain.size() > 2 && plain.endsWith(QLatin1String("{}")) &&
        needsBackGuard(QStringView(plain).chopped(2)))
        plain.chop(2);
    return plain;
}

QString ASSFormat::eventFormatLine() {
    return QStringLiteral("Format: ") + eventFieldNames().join(QStringLiteral(", "));
}

QString ASSFormat::dialogueLine(const AssEvent& event) {
    QString text;
    appendDialogue(text, event);
    text.chop(1);
    return text;
}

bool ASSFormat::appendDialogue(QString& text, const AssEvent& event) {
    return appendEvent(text, u"Dialogue: ", event, withBlankGuards(event.text));
}

bool ASSFormat::appendOtherEvent(QString& text, const AssOtherEvent& other) {
    if (!other.event) {
        text += other.line;
        text += u'\n';
        return false;
    }
    const QString prefix = other.keyword + QLatin1String(": ");
    if (other.event->start >= 0 && other.event->end >= 0)
        return appendEvent(text, prefix, *other.event, other.event->text);
    AssEvent atZero = *other.event;
    atZero.start = std::max(atZero.start, 0.0);
    atZero.end = std::max(atZero.end, 0.0);
    return appendEvent(text, prefix, atZero, atZero.text);
}

bool ASSFormat::appendEvent(QString& text, QStringView prefix, const AssEvent& event,
                            const QString& eventText) {
    // Pieces are appended one by one into the document: a large export
    // writes this for every line.
    bool commasReplaced = false;
    text += prefix;
    text += QString::number(event.layer);
    for (const QString& field :
         {assTimeStringFromDoubleTime(event.start), assTimeStringFromDoubleTime(event.end),
          escapeLineBreaks(withoutCommas(event.style, commasReplaced)),
          escapeLineBreaks(withoutCommas(event.name, commasReplaced)),
          QString::number(event.marginL), QString::number(event.marginR),
          QString::number(event.marginV),
          escapeLineBreaks(withoutCommas(event.effect, commasReplaced)),
          escapeLineBreaks(eventText)}) {
        text += u',';
        text += field;
    }
    text += u'\n';
    return commasReplaced;
}

QString ASSFormat::headerText(const ScriptInfo& scriptInfo, const QStringList& styleLines,
                              const QList<AssStyleComment>& styleComments,
                              const QStringList& commentsLeftOut) {
    QString text = QStringLiteral("[Script Info]\n");
    text += scriptInfo.writtenText(commentsLeftOut);

    text += QStringLiteral("\n[V4+ Styles]\n");
    text += SCStyle::assStyleFormatString() + u'\n';
    // Each comment line before the style it stood before, the rest after
    // the last.
    auto comment = styleComments.cbegin();
    const auto appendCommentsBefore = [&](qsizetype style) {
        for (; comment != styleComments.cend() && comment->stylesBefore <= style; ++comment)
            if (!commentsLeftOut.contains(comment->line)) text += comment->line + u'\n';
    };
    for (qsizetype i = 0; i < styleLines.size(); ++i) {
        appendCommentsBefore(i);
        text += escapeLineBreaks(styleLines[i]) + u'\n';
    }
    appendCommentsBefore(std::numeric_limits<qsizetype>::max());

    text += QStringLiteral("\n[Events]\n");
    text += eventFormatLine() + u'\n';
    return text;
}

void ASSFormat::appendKeptSections(QString& text, const QStringList& sections) {
    for (const QString& section : sections) {
        text += u'\n';
        text += section;
        text += u'\n';
    }
}

QString ASSFormat::documentText(const AssDocument& document) {
    QString text = headerText(document.scriptInfo, document.styleLines, document.styleComments);
    text.reserve(text.size() + qsizetype(document.events.size()) * 96);
    auto other = document.otherEvents.cbegin();
    const auto othersEnd = document.otherEvents.cend();
    for (std::size_t i = 0; i < document.events.size(); ++i) {
        for (; other != othersEnd && std::size_t(other->linesBefore) <= i; ++other)
            appendOtherEvent(text, *other);
        appendDialogue(text, document.events[i]);
    }
    for (; other != othersEnd; ++other) appendOtherEvent(text, *other);
    appendKeptSections(text, document.keptSections);
    return text;
}
