// The whole load of a file followed by both exports, and the save-and-reopen
// rule: a document saved in its own format reopens, in the encoding it was
// saved in, to the very text that was saved, or the save fails; padded with
// NUL bytes, as a preallocated file or a crash leaves it, it reopens alike.
// Saved in the other format it reopens with a row for every line, an empty
// line in its place (and nobody named as the speaker of an SRT line); an ASS
// document's SRT save reopens to the text saved (a hard space a plain space
// in an encoding without a no-break space), where no text line of it has the
// shape of a time line. In an SRT save, a line of the input put
// after a blank line below the first cue's text (a lyric's "Love -->
// forever") opens as it does without the blank line, unless it holds a
// time. No line of a script is read from an event line short of a field its
// Format line names (its text would be read as another field); a script
// saved as ASS reopens with its comment lines in every section (the script
// information, the styles, the events) and its event lines of kinds the
// reader does not know in their places, as they were (where a line kept as
// read is read again under the save's Format line, from the next save on).
// The file type follows
// the content (so the test fixtures are seeds as they are), the export
// encoding the size.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "FuzzSupport.h"
#include "SRTShapes.h"
#include "document/ASSFormat.h"
#include "document/ParallelThreads.h"
#include "document/SCSubtitle.h"
#include "document/SRTFormat.h"
#include "document/SubtitleFileText.h"
#include "platform/LogSink.h"
#include "platform/OperationQueue.h"

namespace {

QTemporaryDir* folder = nullptr;

const char* const kEncodings[] = {"UTF8",        "ISOLatin1", "MacJapanese", "ShiftJIS_X0213",
                                  "ISO_2022_JP", "DOSHebrew", "UTF16",       "NonLossyASCII"};

std::shared_ptr<SCSubtitle> loaded(const QString& path, subtitleTypes type,
                                   const QString& encoding) {
    auto subtitle = SCSubtitle::create();
    subtitle->setSubtitleFileType(type);
    // On the main thread the hand-overs run inline or wait in the queue.
    if (subtitle->initializeFromTextSubURL(QUrl::fromLocalFile(path), encoding) != resultTypes::ok)
        return nullptr;
    while (!subtitle->progressLabel().isEmpty()) QCoreApplication::processEvents();
    subtitle->openSubtitleQueue().waitUntilAllOperationsAreFinished();
    QCoreApplication::processEvents();
    return subtitle;
}

// An ASS document's SRT text as an export in `encoding` writes it: where the
// encoding has no no-break space, the ones a script's "\h" stands for are
// plain spaces (one typed by the user would have failed the write).
QString srtSaveAsWritten(const QString& saved, const QString& encoding) {
    DocumentFailure unused;
    if (SubtitleFileText::encode(QString(QChar(0x00A0)), encoding, unused)) return saved;
    return QString(saved).replace(QChar(0x00A0), u' ');
}

// A saved script put after itself, as scripts are merged by hand, opens
// with each style once and each line and kept event twice.
void checkSavedTwice(const QString& saved, const SCSubtitle& reopened) {
    const QString path = folder->filePath(QStringLiteral("twice.ass"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write((saved + saved).toUtf8());
    }
    const auto twice = loaded(path, subtitleTypes::ass, QStringLiteral("UTF8"));
    if (!twice) fuzzsupport::fail("a saved script put after itself does not open");
    if (twice->subtitleLinesArray().size() != 2 * reopened.subtitleLinesArray().size() ||
        twice->keptEvents().size() != 2 * reopened.keptEvents().size() ||
        twice->subtitleStylesArray().size() != reopened.subtitleStylesArray().size())
        fuzzsupport::fail("a saved script put after itself opens to other lines or styles");
}

// Where the lines without text in the form of `type` stand, as a string of
// "0" and "1" (a text of blanks is none: SRT has no place for one).
QString emptyLinesOf(const SCSubtitle& subtitle, subtitleTypes type) {
    QString marks;
    for (const auto& line : subtitle.subtitleLinesArray()) {
        const QString text =
            type == subtitleTypes::srt ? line->unformattedTextSRT() : line->unformattedTextASS();
        marks += text.trimmed().isEmpty() ? u'0' : u'1';
    }
    return marks;
}

// A document saved in the other format reopens with a row for each of its
// lines, the lines without text where they were.
void checkOtherFormat(const SCSubtitle& saved, const SCSubtitle& reopened,
                      subtitleTypes exportType) {
    if (reopened.subtitleLinesArray().size() != saved.subtitleLinesArray().size()) {
        // An ASS text may hold a line that SRT reads as a time line.
        if (exportType == subtitleTypes::srt) return;
        fuzzsupport::fail("a save in the other format reopens with other rows");
    }
    if (emptyLinesOf(reopened, exportType) != emptyLinesOf(saved, exportType))
        fuzzsupport::fail("a line without text moves or vanishes in the other format");
    if (exportType == subtitleTypes::ass)
        for (const auto& line : reopened.subtitleLinesArray())
            if (!line->Name().isEmpty()) fuzzsupport::fail("an SRT line is given a speaker");
}

// No text line of the document's SRT form is a time line, even where one
// stands (after a blank line): its SRT save then reads back as written.
bool srtTextsHoldNoTimeLine(const SCSubtitle& subtitle) {
    for (const auto& line : subtitle.subtitleLinesArray())
        for (const QString& piece : line->unformattedTextSRT().split(u'\n'))
            if (SRTFormat::isTimeLine(piece, true)) return false;
    return true;
}

// A copy of the file with NUL bytes up to the end of its last 4 KiB block;
// no path when it cannot be written.
QString paddedCopy(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    bytes += QByteArray(4096 - bytes.size() % 4096, '\0');
    const QString padded = folder->filePath(QStringLiteral("padded.") + QFileInfo(path).suffix());
    QFile out(padded);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
    return padded;
}

// A UTF-8 file of the text, loaded as SRT; none when it does not open.
std::shared_ptr<SCSubtitle> loadedSRT(const QString& name, const QString& text) {
    const QString path = folder->filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return nullptr;
        file.write(text.toUtf8());
    }
    return loaded(path, subtitleTypes::srt, QStringLiteral("UTF8"));
}

// A text line put under the first cue's text of an SRT save after a blank
// line stays in that cue, as it does without the blank line, when no side
// of an arrow in it holds a time: the two files open to the same document.
void checkLineAfterABlankLine(const QString& saved, const QString& line) {
    if (line.isEmpty() || srtshapes::holdsATime(line) || SRTFormat::isCueNumber(line) ||
        SRTFormat::linesOfFileText(line).size() != 1 ||
        std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); }))
        return;
    const qsizetype end = saved.indexOf(QLatin1String("\n\n"));
    if (end < 0) return;
    const auto withBlank = loadedSRT(QStringLiteral("blank.srt"),
                                     QString(saved).insert(end, QStringLiteral("\n\n") + line));
    const auto without =
        loadedSRT(QStringLiteral("noblank.srt"), QString(saved).insert(end, u'\n' + line));
    // Control bytes in the line may make both files no text.
    if (bool(withBlank) != bool(without))
        fuzzsupport::fail("a blank line decides whether a file is text");
    if (!withBlank) return;
    withBlank->setCurrentExportFileType(subtitleTypes::srt);
    without->setCurrentExportFileType(subtitleTypes::srt);
    if (withBlank->documentText() != without->documentText())
        fuzzsupport::fail("a text line after a blank line is read as a time line");
}

// Every line of a script document was read from an event line that holds
// each field its Format line names: the file's lines as the load reads them.
void checkEveryFieldRead(const QString& path, const SCSubtitle& subtitle) {
    DocumentFailure failure;
    const auto text = SubtitleFileText::read(path, QStringLiteral("UTF8"), failure);
    if (!text) fuzzsupport::fail("a file that opened does not read");
    QString header;
    const auto script = ASSFormat::read(SRTFormat::linesOfFileText(*text), header);
    if (!script) fuzzsupport::fail("a script that opened does not read");
    for (const auto& line : subtitle.subtitleLinesArray()) {
        const qsizetype at = qsizetype(line->originalIndex());
        const auto counts =
            ASSFormat::fieldCounts(script->eventFormats.value(at), script->eventLines.value(at));
        if (!counts || counts->held < counts->named)
            fuzzsupport::fail("a line is read from an event line short of a field");
    }
}

// What an ASS save keeps as it stands beside the lines, in the order it
// writes the events: each comment line and event line of an unknown kind
// as its text, every other event (a line, a comment with fields) as "".
QStringList keptInPlace(const SCSubtitle& subtitle) {
    QStringList order;
    const KeptEvents& kept = subtitle.keptEvents();
    auto other = kept.begin();
    const qsizetype lines = subtitle.subtitleLinesArray().size();
    for (qsizetype i = 0; i <= lines; ++i) {
        for (; other != kept.end() && (i == lines || other->linesBefore <= i); ++other) {
            const bool asRead = !other->event && (other->keyword.isEmpty() ||
                                                  !ASSFormat::isEventKeyword(other->keyword));
            order.append(asRead ? other->line : QString());
        }
        if (i < lines) order.append(QString());
    }
    return order;
}

// The comment lines of the script information, each with its place among
// the entries, as a save writes them.
QStringList infoCommentsInPlace(const SCSubtitle& subtitle) {
    QStringList found;
    const QStringList lines = subtitle.scriptInfo().writtenText().split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (ASSFormat::isCommentLine(lines[i])) found.append(QString::number(i) + u' ' + lines[i]);
    return found;
}

// Whether the document keeps an event of a known kind as it was read,
// because it did not read under its file's own events Format line: the save
// writes it under another, and the reopened file reads it once more under
// that one (a line now, or left out), after which it stays.
bool keepsAnEventToReadAgain(const SCSubtitle& subtitle) {
    const KeptEvents& kept = subtitle.keptEvents();
    return std::any_of(kept.begin(), kept.end(), [](const auto& e) {
        return !e.event && !e.keyword.isEmpty() && ASSFormat::isEventKeyword(e.keyword);
    });
}

// Comment lines of every section and the events of unknown kinds keep their
// places and texts through an ASS save.
void checkKeptInPlace(const SCSubtitle& saved, const SCSubtitle& reopened) {
    if (infoCommentsInPlace(reopened) != infoCommentsInPlace(saved))
        fuzzsupport::fail("a comment line of the script information moves or changes");
    if (reopened.styleComments() != saved.styleComments())
        fuzzsupport::fail("a comment line among the styles moves or changes");
    if (keptInPlace(reopened) != keptInPlace(saved))
        fuzzsupport::fail("a comment line or unknown event among the events moves or changes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startApplication();
    // A large file's parse and text, and the time-conflict search, on this
    // thread: what several threads do at once would count toward the
    // coverage in another way on each run.
    ParallelThreads::limitTo(1);
    platform::OperationQueue::runOnTheAddingThread();
    platform::LogSink::setCaptureHook([](const QString&) {});  // failures are expected
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    // A script without section headers is read as one too.
    const subtitleTypes type = bytes.contains("Script Info]") || bytes.contains("Dialogue:")
                                   ? subtitleTypes::ass
                                   : subtitleTypes::srt;
    const QString encoding = QString::fromLatin1(kEncodings[size % std::size(kEncodings)]);
    const QString input = folder->filePath(QStringLiteral("input"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(bytes);
    }
    const auto first = loaded(input, type, QStringLiteral("UTF8"));
    if (!first) return 0;
    if (type == subtitleTypes::ass) checkEveryFieldRead(input, *first);
    // As a user edits an SRT document: a line of the input typed under a
    // text line (short of a time line's full shape, it stays text), and a
    // line whose text is taken away; a save keeps both in their cues.
    if (type == subtitleTypes::srt) {
        const auto& lines = first->subtitleLinesArray();
        const QString typed = SRTFormat::linesOfFileText(fuzzsupport::textOf(data, size)).value(0);
        if (!lines.isEmpty() && !SRTFormat::isTimeLine(typed, false))
            lines.first()->setUnformattedTextSRT(QStringLiteral("Departures:\n") + typed);
        if (lines.size() > 1) lines.last()->setUnformattedTextSRT(QString());
    } else if (const auto& lines = first->subtitleLinesArray(); lines.size() > 1) {
        // A line of a script whose text is taken away is a line all the same.
        lines.last()->setUnformattedTextASS(QString());
    }

    for (subtitleTypes exportType : {subtitleTypes::srt, subtitleTypes::ass}) {
        first->setCurrentExportFileType(exportType);
        const QString saved = first->documentText();
        const QString path = folder->filePath(QStringLiteral("saved.") + exportType.rawValue());
        if (first->writeSubToURL(QUrl::fromLocalFile(path), encoding) != resultTypes::ok) continue;
        const auto second = loaded(path, exportType, encoding);
        // SRT has no place for what ASS alone holds: a save in the other
        // format keeps the lines.
        if (exportType != type) {
            if (!second) {
                if (!first->subtitleLinesArray().isEmpty())
                    fuzzsupport::fail("a save in the other format does not reopen");
                continue;
            }
            checkOtherFormat(*first, *second, exportType);
            if (exportType == subtitleTypes::srt && srtTextsHoldNoTimeLine(*first)) {
                second->setCurrentExportFileType(exportType);
                if (second->documentText() != srtSaveAsWritten(saved, encoding))
                    fuzzsupport::fail("an ASS document's SRT save reopens to another text");
            }
            continue;
        }
        if (!second) fuzzsupport::fail("a saved file does not reopen");
        if (exportType == subtitleTypes::srt)
            checkLineAfterABlankLine(
                saved, SRTFormat::linesOfFileText(fuzzsupport::textOf(data, size)).value(1));
        if (exportType == subtitleTypes::ass) {
            if (second->scriptInfoDictionary().value(QStringLiteral("ScriptType")) != u"v4.00+")
                fuzzsupport::fail("an ASS save says another script type");
            checkSavedTwice(saved, *second);
            if (!keepsAnEventToReadAgain(*first)) checkKeptInPlace(*first, *second);
        }
        second->setCurrentExportFileType(exportType);
        if (const QString padded = paddedCopy(path); !padded.isEmpty()) {
            const auto reopened = loaded(padded, exportType, encoding);
            if (!reopened) fuzzsupport::fail("a saved file padded with NUL bytes does not reopen");
            reopened->setCurrentExportFileType(exportType);
            if (reopened->documentText() != second->documentText())
                fuzzsupport::fail("a saved file padded with NUL bytes reopens to another text");
        }
        if (second->documentText() == saved) continue;
        // An event kept as it was read, because it did not read under the
        // file's own events Format line, is read again under the one the
        // save writes; from the next save on the text stays.
        const auto& kept = first->keptEvents();
        if (exportType != subtitleTypes::ass ||
            std::none_of(kept.begin(), kept.end(), [](const auto& e) { return !e.event; }))
            fuzzsupport::fail("a saved file reopens to another text");
        const QString again = second->documentText();
        const QString secondPath = folder->filePath(QStringLiteral("again.ass"));
        if (second->writeSubToURL(QUrl::fromLocalFile(secondPath), encoding) != resultTypes::ok)
            fuzzsupport::fail("a reopened file cannot be saved again");
        const auto third = loaded(secondPath, exportType, encoding);
        if (!third) fuzzsupport::fail("a file saved twice does not reopen");
        third->setCurrentExportFileType(exportType);
        if (third->documentText() != again)
            fuzzsupport::fail("a file saved twice reopens to another text");
        checkKeptInPlace(*second, *third);
    }
    return 0;
}
