#include "document/ASSDocumentFormat.h"

#include <algorithm>
#include <atomic>

#include "common/HelperFunctions.h"
#include "document/ASSFormat.h"
#include "document/ParallelTextPieces.h"
#include "document/SCSubtitle.h"
#include "document/SRTFormat.h"
#include "formatting/SCStyle.h"

DocumentContent ASSDocumentFormat::read(QString text, bool textOnly) const {
    DocumentContent content;
    QString styleHeader;
    // The lines are copies: the whole text is not kept while they are read.
    QStringList lines = SRTFormat::linesOfFileText(text);
    text = QString();
    auto script = ASSFormat::read(lines, styleHeader);
    lines = QStringList();  // the script holds the strings it needs
    if (!styleHeader.isNull()) content.styleHeader = styleHeader;
    if (!script) return content;
    content.readable = true;
    content.keepsEmpty = true;
    content.scriptInfo = script->scriptInfo;
    content.keptSections = script->keptSections;

    if (!textOnly) {
        SCStyleList styles;
        for (const QString& styleLine : script->styleLines) {
            auto style = std::make_shared<SCStyle>();
            // The values arrive on the main queue ahead of the publication; a
            // line the parse rejects still gives a style with the defaults.
            style->intitializeWithFormatString(script->styleFormat, styleLine, styleHeader);
            moveToMainThread(*style);
            styles.append(std::move(style));
        }
        content.styles = std::move(styles);
    }

    // Detached here, once: the threads then each move out their own events.
    // An event that is no dialogue line is put back for the search below;
    // only such events are counted, so a file without any pays nothing.
    QString* events = script->eventLines.data();
    const QString& format = script->eventFormat;
    std::atomic<std::size_t> unread = 0;
    content.lines = parseLines(std::size_t(script->eventLines.size()),
                               [events, &format, &unread](SCSubtitleLine& line, std::size_t i) {
                                   QString event = std::move(events[i]);
                                   const resultTypes result =
                                       line.intitializeWithFormatString(format, event);
                                   if (result != resultTypes::ok) {
                                       events[i] = std::move(event);
                                       unread.fetch_add(1, std::memory_order_relaxed);
                                   }
                                   return result;
                               });
    if (unread.load() > 0)
        content.otherEvents = otherEvents(script->eventLines, format, content.lines);
    return content;
}

std::vector<AssOtherEvent> ASSDocumentFormat::otherEvents(const QStringList& events,
                                                          const QString& format,
                                                          const SCSubtitleLineList& kept) {
    // The kept lines are in file order with their positions as numbers, so
    // one walk tells how many stand before each event.
    std::vector<AssOtherEvent> others;
    qsizetype before = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (before < kept.size() && kept[before]->originalIndex() == i) {
            ++before;
            continue;
        }
        if (events[i].isNull()) continue;  // a dialogue line the load drops
        if (auto other = ASSFormat::otherEvent(format, events[i])) {
            other->linesBefore = before;
            others.push_back(std::move(*other));
        }
    }
    return others;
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
    if (!sink(ASSFormat::headerText(subtitle.scriptInfoDictionary(), styleLines))) return false;
    const auto& lines = subtitle.subtitleLinesArray();
    // The events that are no lines go before the line they stood before in
    // the file (also one that is left out), the rest after the last line.
    const auto& others = subtitle.keptEvents();
    const auto othersFrom = [&others](std::size_t line) {
        return std::partition_point(others.cbegin(), others.cend(), [line](const auto& other) {
            return std::size_t(other.linesBefore) < line;
        });
    };
    const bool events = ParallelTextPieces::run(
        std::size_t(lines.size()),
        [&lines, &eventCommas, &others, &othersFrom](QString& text, std::size_t first,
                                                     std::size_t end) {
            text.reserve(qsizetype(end - first) * 96);
            bool commas = false;
            auto other = othersFrom(first);
            for (std::size_t i = first; i < end; ++i) {
                for (; other != others.cend() && std::size_t(other->linesBefore) <= i; ++other)
                    if (ASSFormat::appendOtherEvent(text, *other)) commas = true;
                const auto& line = lines[qsizetype(i)];
                if (!line->isExcluded() && ASSFormat::appendDialogue(text, line->assEvent()))
                    commas = true;
            }
            if (commas) eventCommas = true;
        },
        sink);
    QString last;
    for (auto other = othersFrom(std::size_t(lines.size())); other != others.cend(); ++other)
        if (ASSFormat::appendOtherEvent(last, *other)) eventCommas = true;
    if (styleCommas || eventCommas) notes.commasReplaced = true;
    if (!events || (!last.isEmpty() && !sink(std::move(last)))) return false;
    QString kept;
    ASSFormat::appendKeptSections(kept, subtitle.keptSections());
    return kept.isEmpty() || sink(std::move(kept));
}

std::optional<DocumentFailure::KeptEvent> ASSDocumentFormat::keptEventWriting(
    const SCSubtitle& subtitle, const QString& text, qint64 textLine) const {
    const QStringView wanted = lineOfText(text, textLine);
    const auto& others = subtitle.keptEvents();
    for (std::size_t i = 0; i < others.size(); ++i) {
        QString written;
        ASSFormat::appendOtherEvent(written, others[i]);
        written.chop(1);
        if (written != wanted) continue;
        // Named by the line of the table it follows, and among the events
        // in that place when there are several (a karaoke file's templates).
        const qsizetype place = others[i].linesBefore;
        const auto samePlace = [place](const AssOtherEvent& other) {
            return other.linesBefore == place;
        };
        const auto first = std::find_if(others.cbegin(), others.cend(), samePlace);
        DocumentFailure::KeptEvent found;
        found.keyword = others[i].keyword;
        found.afterLine = std::min(place, subtitle.subtitleLinesArray().size());
        found.number = qint64(i) - (first - others.cbegin()) + 1;
        found.inPlace = std::count_if(others.cbegin(), others.cend(), samePlace);
        return found;
    }
    return std::nullopt;
}

QString ASSDocumentFormat::writtenLine(const SCSubtitleLine& line) const {
    return line.assDialogueString();
}
