/*
 * Holds the parts shared by the text formats: picking the SRT or ASS format object, parsing
 * records into lines on several threads, collecting the pieces a format's writeText hands over
 * into one text, and tracing a line number from an encoder's failure back to a document line. The
 * format objects are function-local statics, so the pointers forType returns stay valid for the
 * whole program and are shared by all callers. documentLineWriting matches lineOfText's cuts
 * against the line feeds in each format's writtenLine, so both must split text the same way.
 */
#include "document/DocumentFormat.h"

#include "common/HelperFunctions.h"
#include "document/ASSDocumentFormat.h"
#include "document/ParallelLineParse.h"
#include "document/SCSubtitle.h"
#include "document/SRTDocumentFormat.h"

QStringView DocumentFormat::lineOfText(const QString& text, qint64 number) {
    qsizetype start = 0;
    for (qint64 n = 1; n < number; ++n) {
        start = text.indexOf(u'\n', start);
        if (start < 0) return {};
        ++start;
    }
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    return QStringView(text).mid(start, end - start);
}

// The statics are made on the first call, thread-safely under the language's rules. Any other type
// gets null.
const DocumentFormat* DocumentFormat::forType(subtitleTypes type) {
    static const SRTDocumentFormat srt;
    static const ASSDocumentFormat ass;
    switch (type) {
        case subtitleTypes::srt:
            return &srt;
        case subtitleTypes::ass:
            return &ass;
        default:
            return nullptr;
    }
}

SCSubtitleLineList DocumentFormat::parseLines(std::size_t count, const LineParse& parse) {
    return ParallelLineParse::run(count, [&parse](std::size_t i) {
        // Each record gets its position as both original and user index before parsing, so kept
        // lines keep their file numbering after earlier records are dropped. A dropped record
        // returns a null pointer.
        auto line = SCSubtitleLine::createForRead();
        line->setOriginalIndex(qint64(i));
        line->setUserIndex(qint64(i));
        if (!line->isKeptAfterRead(parse(*line, i))) return SCSubtitleLinePtr();
        moveToMainThread(*line);  // from the thread that made it
        return line;
    });
}

QString DocumentFormat::text(const SCSubtitle& subtitle, WriteNotes* notes) const {
    QString text;
    // writeText needs somewhere to put its notes even when the caller wants none, so this local
    // takes them.
    WriteNotes unused;
    writeText(
        subtitle,
        [&text](QString piece) {
            text += piece;
            // This sink never asks to stop, so the write goes on to its end.
            return true;
        },
        notes ? *notes : unused);
    return text;
}

// One message for any replaced commas, and one for each comment line left out.
void DocumentFormat::logWritten(const WriteNotes& notes) {
    if (notes.commasReplaced)
        qpl(
            QStringLiteral("ASS export: a comma in a style field or in an event's Style, Name or "
                           "Effect is written as \";\""));
    for (const QString& comment : notes.commentLinesLeftOut)
        qpl(QStringLiteral("ASS export: the comment line \"%1\" is left out, as chosen: the "
                           "export encoding cannot hold it")
                .arg(comment));
}

qint64 DocumentFormat::documentLineWriting(const SCSubtitle& subtitle, const QString& text,
                                           qint64 textLine, const WriteNotes& notes) const {
    const QStringView wanted = lineOfText(text, textLine);
    // The first line written with it is the one: a line before it written
    // with the same text would have failed first.
    const auto& lines = subtitle.subtitleLinesArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SCSubtitleLine& line = *lines[i];
        if (line.isExcluded()) continue;
        const QString written = writtenLine(line, notes);
        // A written line may take several text lines, so each part is compared. The result counts
        // from 1: a match in lines[2] gives 3. Excluded lines are never matched.
        for (const QStringView part : QStringView(written).split(u'\n'))
            if (part == wanted) return i + 1;
    }
    return 0;
}

std::optional<DocumentFailure::KeptEvent> DocumentFormat::keptEventWriting(const SCSubtitle&,
                                                                           const QString&,
                                                                           qint64) const {
    // Without an override, no kept event is ever found.
    return std::nullopt;
}

QList<DocumentFailure::CommentLine> DocumentFormat::unencodableComments(const SCSubtitle&,
                                                                        const QString&, qint64,
                                                                        const QString&,
                                                                        const QStringList&) const {
    // Without an override, no comment line is ever reported.
    return {};
}
