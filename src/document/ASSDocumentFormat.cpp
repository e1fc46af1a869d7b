#include "document/ASSDocumentFormat.h"

#include <algorithm>
#include <atomic>

#include "common/HelperFunctions.h"
#include "document/ASSFormat.h"
#include "document/ParallelTextPieces.h"
#include "document/SCSubtitle.h"
#include "document/SRTFormat.h"
#include "document/SubtitleFileText.h"
#include "formatting/SCStyle.h"

namespace {

// A kept event that this write leaves out, known by its written line.
bool isLeftOut(const AssOtherEvent& event, const QStringList& leftOut) {
    return !leftOut.isEmpty() && leftOut.contains(KeptEvents::writtenLine(event));
}

}  // namespace

DocumentContent ASSDocumentFormat::read(QString text, bool textOnly) const {
    DocumentContent content;
    QString styleHeader;
    // The lines are copies: the whole text is not kept while they are read.
    QStringList lines = SRTFormat::linesOfFileText(text);
    text = QString();
    auto script = ASSFormat::read(lines, styleHeader, &content.refusal);
    lines = QStringList();  // the script holds the strings it needs
    if (!styleHeader.isNull()) content.styleHeader = styleHeader;
    if (!script) return content;
    if (script->headersMissing && !textOnly) {
        qpl(
            QStringLiteral("ASS import: the script has no section headers; its lines were read "
                           "under the usual ones"));
        // The lines kept as read are named, the user cannot see them; a few
        // dozen at most, the rest counted.
        const QStringList& short_ = script->shortWithoutHeaders;
        const qsizetype named = std::min<qsizetype>(short_.size(), 20);
        for (qsizetype i = 0; i < named; ++i)
            qpl(QStringLiteral("ASS import: the event line \"%1\" holds fewer fields than the "
                               "usual Format line names; kept as read, not shown")
                    .arg(short_[i].trimmed()));
        if (short_.size() > named)
            qpl(QStringLiteral("ASS import: %1 more event line(s) so kept")
                    .arg(short_.size() - named));
    }
    if (!textOnly)
        for (const QString& bare : script->bareHeaders)
            qpl(QStringLiteral("ASS import: the line \"%1\" was read as a section header")
                    .arg(bare.trimmed()));
    content.readable = true;
    content.keepsEmpty = true;
    content.scriptInfo = script->scriptInfo;
    content.keptSections = script->keptSections;
    content.styleComments = script->styleComments;

    // A script without a styles section gets the one default style, as an
    // SRT document does; its lines keep the style names they carry.
    if (!textOnly && script->hasStyles) {
        SCStyleList styles;
        for (qsizetype i = 0; i < script->styleLines.size(); ++i) {
            auto style = std::make_shared<SCStyle>();
            // The values arrive on the main queue ahead of the publication; a
            // line the parse rejects still gives a style with the defaults.
            // Each is read under its own block's header and Format line.
            style->intitializeWithFormatString(script->styleFormats[i], script->styleLines[i],
                                               script->styleHeaders[i]);
            moveToMainThread(*style);
            styles.append(std::move(style));
        }
        content.styles = std::move(styles);
    }

    // Detached here, once: the threads then each move out their own events.
    // An event that gives no line is put back for the search below; only
    // such events are counted, so a file without any pays nothing.
    QString* events = script->eventLines.data();
    const QStringList& formats = script->eventFormats;
    std::atomic<std::size_t> unread = 0;
    content.lines = parseLines(std::size_t(script->eventLines.size()),
                               [events, &formats, &unread](SCSubtitleLine& line, std::size_t i) {
                                   QString event = std::move(events[i]);
                                   const resultTypes result = line.intitializeWithFormatString(
                                       formats[qsizetype(i)], event);
                                   if (!line.isKeptAfterRead(result)) {
                                       events[i] = std::move(event);
                                       unread.fetch_add(1, std::memory_order_relaxed);
                                   }
                                   return result;
                               });
    Unread unreadDialogue;
    if (unread.load() > 0)
        content.keptEvents = keptEvents(script->eventLines, formats, content.lines, unreadDialogue);
    // A dialogue line whose times do not read is left out; one that lacks a
    // field is kept as read. The log says how many were, once for the load.
    if (unreadDialogue.times > 0 && !textOnly)
        qpl(QStringLiteral("ASS import: %1 dialogue line(s) left out, their times do not read")
                .arg(unreadDialogue.times));
    if (!unreadDialogue.lacking.isEmpty() && !textOnly && !script->headersMissing)
        qpl(QStringLiteral("ASS import: %1 dialogue line(s) with fewer fields than their Format "
                           "line names kept as read, not shown (the first: \"%2\")")
                .arg(QString::number(unreadDialogue.lacking.size()),
                     unreadDialogue.lacking.front()));
    // Dialogue lines of which not one reads (their times, say, or a field
    // missing) are no empty script: the file is no subtitle as read.
    if (content.lines.isEmpty() &&
        (unreadDialogue.times > 0 || !unreadDialogue.lacking.isEmpty())) {
        content.keepsEmpty = false;
        if (!unreadDialogue.lacking.isEmpty())
            content.refusal = QStringLiteral("No dialogue line reads: ") +
                              ASSFormat::lackingFields(formats[unreadDialogue.firstLacking],
                                                       unreadDialogue.lacking.front());
    }
    return content;
}

KeptEvents ASSDocumentFormat::keptEvents(const QStringList& events, const QStringList& formats,
                                         const SCSubtitleLineList& lines, Unread& unreadDialogue) {
    // The lines are in file order with their positions as numbers, so one
    // walk tells how many stand before each event.
    std::vector<AssOtherEvent> kept;
    qsizetype before = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (before < lines.size() && lines[before]->originalIndex() == i) {
            ++before;
            continue;
        }
        if (auto other = ASSFormat::otherEvent(formats[i], events[i])) {
            if (other->keyword == u"Dialogue") {
                if (unreadDialogue.lacking.isEmpty()) unreadDialogue.firstLacking = i;
                unreadDialogue.lacking.append(events[i]);
            }
            other->linesBefore = before;
            kept.push_back(std::move(*other));
        } else if (const auto fields = ASSFormat::eventFields(formats[i], events[i]);
                   fields && !fields->value(QStringLiteral("Text")).isEmpty()) {
            ++unreadDialogue.times;
        }
    }
    return KeptEvents(std::move(kept));
}

void ASSDocumentFormat::takeText(SCSubtitleLine& line, const SCSubtitleLine& reread) const {
    line.setUnformattedTextASS(reread.unformattedTextASS());
}

bool ASSDocumentFormat::writeText(const SCSubtitle& subtitle, const TextSink& sink,
                                  WriteNotes& notes) const {
    // A comma in a field other than an event's Text is written as ";"; the
    // notes say so, once for the whole text.
    bool styleCommas = false;
    std::atomic<bool> eventCommas = false;
    QStringList styleLines;
    for (const auto& style : subtitle.subtitleStylesArray())
        styleLines.append(style->assStyleString(styleCommas));
    const QStringList& leftOut = notes.commentLinesLeftOut;
    if (!sink(ASSFormat::headerText(subtitle.scriptInfo(), styleLines, subtitle.styleComments(),
                                    leftOut)))
        return false;
    const auto& lines = subtitle.subtitleLinesArray();
    // The events that are no lines go before the line they stood before in
    // the file (also one that is left out), the rest after the last line.
    const KeptEvents& others = subtitle.keptEvents();
    const bool events = ParallelTextPieces::run(
        std::size_t(lines.size()),
        [&lines, &eventCommas, &others, &leftOut](QString& text, std::size_t first,
                                                  std::size_t end) {
            text.reserve(qsizetype(end - first) * 96);
            bool commas = false;
            auto other = others.from(first);
            for (std::size_t i = first; i < end; ++i) {
                for (; other != others.end() && std::size_t(other->linesBefore) <= i; ++other)
                    if (!isLeftOut(*other, leftOut) && ASSFormat::appendOtherEvent(text, *other))
                        commas = true;
                const auto& line = lines[qsizetype(i)];
                if (!line->isExcluded() && ASSFormat::appendDialogue(text, line->assEvent()))
                    commas = true;
            }
            if (commas) eventCommas = true;
        },
        sink);
    QString last;
    for (auto other = others.from(std::size_t(lines.size())); other != others.end(); ++other)
        if (!isLeftOut(*other, leftOut) && ASSFormat::appendOtherEvent(last, *other))
            eventCommas = true;
    if (styleCommas || eventCommas) notes.commasReplaced = true;
    if (!events || (!last.isEmpty() && !sink(std::move(last)))) return false;
    QString kept;
    ASSFormat::appendKeptSections(kept, subtitle.keptSections());
    return kept.isEmpty() || sink(std::move(kept));
}

std::optional<DocumentFailure::KeptEvent> ASSDocumentFormat::keptEventWriting(
    const SCSubtitle& subtitle, const QString& text, qint64 textLine) const {
    return subtitle.keptEvents().writing(lineOfText(text, textLine),
                                         subtitle.subtitleLinesArray().size());
}

QList<DocumentFailure::CommentLine> ASSDocumentFormat::commentLines(const SCSubtitle& subtitle) {
    using CommentLine = DocumentFailure::CommentLine;
    QList<CommentLine> found;
    for (const QString& comment : subtitle.scriptInfo().writtenComments())
        found.append({CommentLine::Section::scriptInfo, comment});
    // Among the styles, by the style each follows, as the styles table
    // names them.
    const SCStyleList& styles = subtitle.subtitleStylesArray();
    const QList<AssStyleComment> styleComments = subtitle.styleComments();
    for (qsizetype i = 0; i < styleComments.size(); ++i) {
        const qsizetype before = std::min(styleComments[i].stylesBefore, styles.size());
        CommentLine line{CommentLine::Section::styles, styleComments[i].line};
        if (before > 0) line.afterStyle = styles[before - 1]->Name();
        const auto samePlace = [&](const AssStyleComment& other) {
            return std::min(other.stylesBefore, styles.size()) == before;
        };
        line.number =
            std::count_if(styleComments.cbegin(), styleComments.cbegin() + i, samePlace) + 1;
        line.inPlace = std::count_if(styleComments.cbegin(), styleComments.cend(), samePlace);
        found.append(line);
    }
    // Among the events, comment lines and kept events alike (the table
    // shows neither), by the line each follows, as the lines table numbers
    // them.
    const KeptEvents& events = subtitle.keptEvents();
    const qsizetype documentLines = subtitle.subtitleLinesArray().size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const DocumentFailure::KeptEvent place = events.place(i, documentLines);
        found.append({CommentLine::Section::events, KeptEvents::writtenLine(events[i]),
                      events[i].keyword, std::nullopt, place.afterLine, place.number,
                      place.inPlace});
    }
    return found;
}

QList<DocumentFailure::CommentLine> ASSDocumentFormat::unencodableComments(
    const SCSubtitle& subtitle, const QString& text, qint64 textLine, const QString& encodingName,
    const QStringList& leftOut) const {
    QList<DocumentFailure::CommentLine> comments = commentLines(subtitle);
    comments.removeIf([&leftOut](const auto& comment) { return leftOut.contains(comment.text); });
    const QStringView failing = lineOfText(text, textLine);
    if (std::none_of(comments.cbegin(), comments.cend(),
                     [failing](const auto& comment) { return comment.text == failing; }))
        return {};
    comments.removeIf([&encodingName](const auto& comment) {
        DocumentFailure failure;
        return SubtitleFileText::encode(comment.text, encodingName, failure).has_value();
    });
    return comments;
}

QString ASSDocumentFormat::writtenLine(const SCSubtitleLine& line, const WriteNotes&) const {
    return line.assDialogueString();
}
