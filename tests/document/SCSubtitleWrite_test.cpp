/*
 * Writes subtitle documents to disk as SRT and ASS and checks the bytes, the round trips and the
 * failures. Documents come from fixtures loaded through the real loader, or are generated large
 * enough for the writers' threaded pieces. `serialText` rebuilds the expected text one line at a
 * time with the value writers, so the threaded output can be compared with it. Each test writes
 * through `writeSubToURL` or `exportTempSubtitleWithEncoding`, then compares file contents,
 * reloads the result, or reads `lastFailure` and the captured log. The log hook, the temporary
 * folder and the file-write hook are overridden only for a scope, and each test gets its own
 * scratch folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "DocumentFixtures.h"
#include "common/TimeTexts.h"
#include "document/ASSFormat.h"
#include "document/ParallelTextPieces.h"
#include "document/SRTFormat.h"
#include "document/SubtitleFileText.h"
#include "formatting/SCStyle.h"
#include "platform/LogSink.h"
#include "platform/TemporaryFolder.h"
#include "support/PlatformOverrides.h"

using documenttest::fixture;
using documenttest::load;
using documenttest::loaded;

namespace {

// A file that cannot be opened reads as "<missing>", not as empty, so a check that expects an
// empty file fails when no file was written at all.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The Format line and the one Style line that the ASS writer gives a document loaded from SRT,
// which has no styles of its own. It is shared by the exact-byte expectations below.
const char* const kDefaultStyleLines =
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
    "1,2,1,2,20,20,20,0\n";

// Enough lines to be built on several threads. The lines at each piece's
// edges begin and end with non-ASCII text (a surrogate pair when `wide`);
// every seventh line is excluded, so the SRT numbers skip it.
std::shared_ptr<SCSubtitle> generated(bool wide) {
    // The 600 extra lines keep the count above the threshold, so the threaded path is taken even
    // though some lines are excluded.
    const std::size_t count = ParallelTextPieces::kMinimumForThreads + 600;
    // U+1F600 takes two UTF-16 code units and four UTF-8 bytes, and é takes one unit and two
    // bytes. A piece boundary that cuts a character would therefore show up in the written bytes.
    const QString edge = wide ? QString::fromUtf8("\U0001F600") : QString::fromUtf8("\u00E9");
    SCSubtitleLineList lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t inPiece = i % ParallelTextPieces::kLinesPerPiece;
        const bool atEdge = inPiece == 0 || inPiece + 1 == ParallelTextPieces::kLinesPerPiece;
        // Every line has a non-ASCII letter and a line break, so both the encoders and the break
        // handling of each format are exercised.
        const QString text = QString::fromUtf8("Zo\u00EB says %1\nwell").arg(i);
        auto line = SCSubtitleLine::create();
        // Line i runs from i seconds to i + 0.5 seconds, so no two cues overlap and each start
        // time is distinct.
        line->initializeFromSRTBlock({QString::number(i + 1),
                                      srtTimeStringFromDoubleTime(double(i)) + " --> " +
                                          srtTimeStringFromDoubleTime(i + 0.5),
                                      atEdge ? edge + text + edge : text});
        if (i % 7 == 3) line->setIsExcluded(true);
        lines.append(line);
    }
    auto subtitle = SCSubtitle::create();
    subtitle->setSubtitleLinesArray(lines);
    return subtitle;
}

// A script large enough to be read and written on several threads, every
// fifth line left out.
std::shared_ptr<SCSubtitle> generatedScript(const QString& path) {
    // The script is written to `path` and loaded from there. That file stays in the scratch folder
    // and is counted in the final file tally of the encoding test.
    const auto subtitle = documenttest::loadedScript(
        path, documenttest::scriptWithComments(ParallelTextPieces::kMinimumForThreads + 600,
                                               ParallelTextPieces::kLinesPerPiece));
    // A failed load is passed on as null. The caller catches it with `ASSERT_TRUE(subtitle)`
    // before using the document.
    if (!subtitle) return nullptr;
    const auto& lines = subtitle->subtitleLinesArray();
    // The reference is const, but its elements are shared line objects, so excluding indices 0, 5,
    // 10 and so on changes the document itself.
    for (qsizetype i = 0; i < lines.size(); i += 5) lines[i]->setIsExcluded(true);
    return subtitle;
}

// The document's text built line by line by the value writers.
QString serialText(const SCSubtitle& subtitle, subtitleTypes type) {
    // For SRT, only lines that are not excluded become cues. `SRTFormat::documentText` numbers
    // them, which gives the gapless numbering seen in the SRT tests.
    if (type == subtitleTypes::srt) {
        std::vector<SrtCue> cues;
        for (const auto& line : subtitle.subtitleLinesArray())
            if (!line->isExcluded()) cues.push_back(line->srtCue());
        return SRTFormat::documentText(cues);
    }
    // Starts from the script information and the kept sections, with empty style and event lists
    // that are filled below.
    AssDocument document{subtitle.scriptInfo(), {}, {}, subtitle.keptSections()};
    for (const auto& style : subtitle.subtitleStylesArray())
        document.styleLines.append(style->assStyleString());
    // The events that are no lines stand before the same written line.
    auto other = subtitle.keptEvents().begin();
    const auto& lines = subtitle.subtitleLinesArray();
    // `i` runs one past the last line, so kept events that follow every line are still emitted.
    for (qsizetype i = 0; i <= lines.size(); ++i) {
        for (; other != subtitle.keptEvents().end() && other->linesBefore <= i; ++other) {
            document.otherEvents.push_back(*other);
            document.otherEvents.back().linesBefore = qsizetype(document.events.size());
        }
        if (i < lines.size() && !lines[i]->isExcluded())
            document.events.push_back(lines[i]->assEvent());
    }
    // This serial text is the reference that `documentText()` must equal, whatever path the
    // document itself takes.
    return ASSFormat::documentText(document);
}

}  // namespace

// Every file a test writes goes into its own temporary folder. `path` and `url` name a file inside
// that folder.
class SCSubtitleWrite : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return scratch.path() + "/" + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    QTemporaryDir scratch;
};

TEST_F(SCSubtitleWrite, WritesSRTAsTheFormatSays) {
    const auto subtitle = loaded("lf.srt", subtitleTypes::srt);
    ASSERT_EQ(subtitle->subtitleLinesArray().size(), 2);
    auto extra = SCSubtitleLine::create();
    // The block's number "x" is not written. Its blank-only piece is dropped, and the other two
    // text pieces join with a line break, as the expectation's "Third\nline" shows.
    extra->initializeFromSRTBlock({"x", "00:00:05,000 --> 00:00:06,000", "Third", " ", "line"});
    auto lines = subtitle->subtitleLinesArray();
    // The first cue is excluded, so "Second" is written as cue 1 and the appended line as cue 2.
    // Each cue ends with a blank line.
    lines[0]->setIsExcluded(true);
    lines.append(extra);
    subtitle->setSubtitleLinesArray(lines);

    // No export type is set, so this document loaded from SRT is written as SRT.
    ASSERT_EQ(subtitle->writeSubToURL(url("out.srt"), "UTF8"), resultTypes::ok);
    EXPECT_EQ(contentsOf(path("out.srt")),
              "1\n00:00:03,000 --> 00:00:04,000\nSecond\n\n"
              "2\n00:00:05,000 --> 00:00:06,000\nThird\nline\n\n");
}

TEST_F(SCSubtitleWrite, WritesASSAsTheFormatSays) {
    const auto subtitle = loaded("lf.srt", subtitleTypes::srt);
    subtitle->setCurrentExportFileType(subtitleTypes::ass);
    ASSERT_EQ(subtitle->writeSubToURL(url("out.ass"), "UTF8"), resultTypes::ok);
    // A document loaded from SRT gets the writer's default script information and its default
    // style. The first event shows the ASS forms of a line break and of italics: \N and
    // {\i1}…{\i0}.
    const QByteArray expected = QByteArray(
                                    "[Script Info]\n"
                                    "Collisions: Normal\nPlayResX: 720\nPlayResY: 640\n"
                                    "ScriptType: v4.00+\nTimer: 100.0000\n"
                                    "\n[V4+ Styles]\n") +
                                kDefaultStyleLines +
                                "\n[Events]\n"
                                "Format: Layer, Start, End, Style, Name, MarginL, MarginR, "
                                "MarginV, Effect, Text\n"
                                "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,"
                                "Hello\\N{\\i1}World{\\i0}\n"
                                "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Second\n";
    EXPECT_EQ(contentsOf(path("out.ass")), expected);
}

// An ASS file whose events are all comments loads with no line and no
// style; its export still has both Format lines, and its comment.
TEST_F(SCSubtitleWrite, WritesADocumentWithoutStylesOrLines) {
    // Every event in this fixture is a Comment record, so the load yields no line and no style.
    const auto subtitle = loaded("comments-only.ass", subtitleTypes::ass);
    EXPECT_TRUE(subtitle->subtitleLinesArray().isEmpty());
    subtitle->setCurrentExportFileType(subtitleTypes::ass);
    ASSERT_EQ(subtitle->writeSubToURL(url("empty.ass"), "UTF8"), resultTypes::ok);
    const QByteArray written = contentsOf(path("empty.ass"));
    // With no lines, the events section still has its Format line, followed by the kept Comment
    // record in its place.
    EXPECT_TRUE(
        written.endsWith("\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, "
                         "MarginR, MarginV, Effect, Text\n"
                         "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,nothing to show\n"))
        << written.toStdString();
    // The styles section keeps its Format line even though no style follows it.
    EXPECT_TRUE(written.contains("[V4+ Styles]\nFormat: Name, Fontname,"));

    const auto none = SCSubtitle::create();
    // A new document with no lines and no export type writes an empty file. Because `contentsOf`
    // marks a missing file, this really checks that a file was created.
    ASSERT_EQ(none->writeSubToURL(url("empty.srt"), "UTF8"), resultTypes::ok);
    EXPECT_EQ(contentsOf(path("empty.srt")), "");
}

TEST_F(SCSubtitleWrite, EncodesInTheNamedEncoding) {
    // The file is loaded and written back in Latin-1. The copy equals the fixture plus one
    // trailing line break, since every cue the writer emits ends with a blank line.
    const auto subtitle = loaded("latin1.srt", subtitleTypes::srt, "ISOLatin1");
    ASSERT_EQ(subtitle->writeSubToURL(url("latin1.srt"), "ISOLatin1"), resultTypes::ok);
    EXPECT_EQ(contentsOf(path("latin1.srt")),
              contentsOf(fixture("latin1.srt").toLocalFile()) + "\n");
    ASSERT_EQ(subtitle->writeSubToURL(url("utf8.srt"), "utf8"), resultTypes::ok);
    // The same text in UTF-8 holds é as its two-byte form, so the encoding name really changes the
    // bytes written.
    EXPECT_TRUE(contentsOf(path("utf8.srt")).contains("Caf\xc3\xa9"));
}

// A text the encoding cannot hold fails before the file is touched.
TEST_F(SCSubtitleWrite, AFailedWriteLeavesTheOldFile) {
    {
        // The old file exists before the failing writes, so the test can show it survives them.
        QFile old(path("keep.srt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QStringList logged;
    // The log hook is replaced only for the lifetime of `capture`, and every entry is collected
    // into `logged`.
    testsupport::ScopedOverride<platform::LogSink::Hook> capture(
        &platform::LogSink::setCaptureHook, [&](const QString& entry) { logged.append(entry); });
    const auto subtitle = SCSubtitle::create();
    auto line = SCSubtitleLine::create();
    // The euro sign has no Latin-1 code, so encoding fails before any byte reaches the file.
    line->setUnformattedTextSRT(QString::fromUtf8("Price: 5 €"));
    subtitle->setSubtitleLinesArray({line});
    EXPECT_EQ(subtitle->writeSubToURL(url("keep.srt"), "ISOLatin1"), resultTypes::error);
    // The parent folder does not exist, so this write fails while opening the file rather than
    // while encoding.
    EXPECT_EQ(subtitle->writeSubToURL(url("no/such/folder.srt"), "UTF8"), resultTypes::error);
    // Pending main-queue work runs first, so any log entries it delivers are in `logged` before
    // they are counted.
    testsupport::drainMainQueue();
    // The hook is cleared, so the last call below adds nothing to `logged`.
    capture.set({});
    EXPECT_EQ(contentsOf(path("keep.srt")), "old contents");
    // There is one entry per failed write, and the first entry names the target URL.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], "!!!! error writing to file: " + url("keep.srt").toString());
    // A temporary export hits the same unencodable euro sign and returns no URL.
    EXPECT_FALSE(subtitle->exportTempSubtitleWithEncoding("ISOLatin1"));
}

TEST_F(SCSubtitleWrite, ExportsToANewPrivateTemporaryFile) {
    // The platform temporary folder points at scratch/private for this test, so the exports can be
    // inspected there.
    testsupport::ScopedTemporaryFolder folder(path("private"));
    const auto subtitle = loaded("lf.srt", subtitleTypes::srt);
    for (subtitleTypes type : {subtitleTypes::srt, subtitleTypes::ass}) {
        subtitle->setCurrentExportFileType(type);
        // Both types are exported from the same document. Each export yields a URL, or nothing on
        // failure.
        const auto exported = subtitle->exportTempSubtitleWithEncoding("UTF8");
        ASSERT_TRUE(exported);
        const QFileInfo info(exported->toLocalFile());
        // `TemporaryFolder::path()` ends with a slash, so one is appended before the comparison.
        EXPECT_EQ(info.absolutePath() + "/", platform::TemporaryFolder::path());
        // The name is a fixed prefix, then a number of one to six digits with no leading zero,
        // then the type's raw value as the extension.
        const QRegularExpression form("^quillmarExport\\.([1-9][0-9]{0,5})\\." + type.rawValue() +
                                      "$");
        EXPECT_TRUE(form.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        // The file must not be readable by its group or by others.
        EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        subtitle->setCurrentExportFileType(type);
        EXPECT_FALSE(contentsOf(info.filePath()).isEmpty());
    }
    // Failed exports leave nothing behind.
    auto line = SCSubtitleLine::create();
    // The euro sign makes the Latin-1 export fail. Comparing file counts before and after shows
    // the failed export leaves no partial file behind.
    line->setUnformattedTextSRT(QString::fromUtf8("€"));
    subtitle->setSubtitleLinesArray({line});
    const auto before = QDir(path("private")).entryList(QDir::Files).size();
    EXPECT_FALSE(subtitle->exportTempSubtitleWithEncoding("ISOLatin1"));
    EXPECT_EQ(QDir(path("private")).entryList(QDir::Files).size(), before);
}

// A disk that fills up while the export is written: the write fails with
// the system's reason, the old file stays, and nothing is left beside it.
// A small document too, whose bytes a buffered write sent only as the file
// closed, unchecked.
TEST_F(SCSubtitleWrite, AFullDiskFailsWithTheSystemsReason) {
    // Temporary exports land in scratch/private, so the last check can show the failed one left
    // nothing there.
    testsupport::ScopedTemporaryFolder folder(path("private"));
    const struct {
        const char* name;
        std::shared_ptr<SCSubtitle> subtitle;
        const char* encoding;  // MacKorean is written as one whole text
        bool temporary;
        qint64 room;  // bytes written before the disk is full
    } cases[] = {
        {"a few bytes", loaded("lf.srt", subtitleTypes::srt), "UTF8", false, 0},
        {"in pieces, part-way", generated(false), "UTF8", false, 100000},
        {"the whole text, part-way", loaded("lf.srt", subtitleTypes::srt), "MacKorean", false, 20},
        {"a temporary export", loaded("lf.srt", subtitleTypes::srt), "UTF8", true, 20},
    };
    // Each case rewrites keep.srt first, so the check of the old contents applies to every case,
    // including the temporary export.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile old(path("keep.srt"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        testsupport::ScopedLogCapture log;
        {
            // The full-disk hook covers only this block. Draining the queue and the checks below
            // run with normal writes.
            testsupport::ScopedFileWrites full(testsupport::diskFullAfter(c.room));
            if (c.temporary)
                EXPECT_FALSE(c.subtitle->exportTempSubtitleWithEncoding(c.encoding));
            else
                EXPECT_EQ(c.subtitle->writeSubToURL(url("keep.srt"), c.encoding),
                          resultTypes::error);
        }
        testsupport::drainMainQueue();
        // The failure is kept on the document. Its kind is unwritable, and its detail is the
        // system's text for a full disk.
        const DocumentFailure failure = c.subtitle->lastFailure();
        EXPECT_EQ(failure.kind, DocumentFailure::Kind::unwritable)
            << failure.description().toStdString();
        EXPECT_EQ(failure.detail, "No space left on device");
        EXPECT_EQ(contentsOf(path("keep.srt")), "old contents");
        // Hidden files are listed too, so a temporary file left next to the target would fail this
        // check.
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"keep.srt"});
        EXPECT_EQ(QDir(path("private")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(SCSubtitleWrite, SRTToASSToSRTKeepsEveryTimeAndText) {
    // The document goes SRT → ASS → SRT through three separate document objects, each loaded from
    // the file the previous one wrote.
    const auto first = loaded("odd-times.srt", subtitleTypes::srt);
    first->setCurrentExportFileType(subtitleTypes::ass);
    ASSERT_EQ(first->writeSubToURL(url("trip.ass"), "UTF8"), resultTypes::ok);

    auto second = SCSubtitle::create();
    ASSERT_EQ(load(second, url("trip.ass"), subtitleTypes::ass), resultTypes::ok);
    second->setCurrentExportFileType(subtitleTypes::srt);
    ASSERT_EQ(second->writeSubToURL(url("trip.srt"), "UTF8"), resultTypes::ok);

    auto third = SCSubtitle::create();
    ASSERT_EQ(load(third, url("trip.srt"), subtitleTypes::srt), resultTypes::ok);
    const auto& a = first->subtitleLinesArray();
    const auto& c = third->subtitleLinesArray();
    // Times and texts must survive both conversions line by line.
    ASSERT_EQ(a.size(), c.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(c[i]->userStartTimeStringSRT(), a[i]->userStartTimeStringSRT());
        EXPECT_EQ(c[i]->userEndTimeStringSRT(), a[i]->userEndTimeStringSRT());
        EXPECT_EQ(c[i]->unformattedTextSRT(), a[i]->unformattedTextSRT());
    }
    first->setCurrentExportFileType(subtitleTypes::srt);
    ASSERT_EQ(first->writeSubToURL(url("direct.srt"), "UTF8"), resultTypes::ok);
    // The SRT written after the ASS leg is byte-identical to a direct SRT export, so the ASS leg
    // lost nothing the SRT writer uses.
    EXPECT_EQ(contentsOf(path("trip.srt")), contentsOf(path("direct.srt")));
}

// Texts holding an arrow, between words or between numbers, are written as
// they are and read back into their own cues.
TEST_F(SCSubtitleWrite, AnArrowInATextReadsBackInItsCue) {
    // Each text contains "-->" in a spot where a reader could mistake it for a time line. The
    // empty text checks that a blank cue still takes a cue of its own.
    const QString texts[] = {"EXIT --> THIS WAY", "Score: 1 --> 2\n-->", "He said --> go",
                             "<i>Next --> </i>\nline", "1 --> 2 is the plan", "The steps:\n2 --> 3",
                             "- 10 --> 20, then\n3-->4",
                             // Times short of the full shape, under text.
                             "Departures:\n10:30 --> 11:45 Paris\n12:00:00 --> 13:15:00 Rome",
                             "Times:\n0:01,5 --> 0:02,5", "5\n1 --> 2 is the plan",
                             // A cue yet to be written keeps its place.
                             ""};
    SCSubtitleLineList lines;
    for (const QString& text : texts) {
        auto line = SCSubtitleLine::create();
        // Cue k runs from 2k to 2k + 1 seconds. For example, the third text runs from 4 s to 5 s,
        // so the cues are distinct and do not overlap.
        const double start = double(lines.size()) * 2;
        line->setUserStartTimeDouble(start);
        line->setUserEndTimeDouble(start + 1);
        line->setUnformattedTextSRT(text);
        lines.append(line);
    }
    auto first = SCSubtitle::create();
    first->setSubtitleLinesArray(lines);
    first->setCurrentExportFileType(subtitleTypes::srt);
    ASSERT_EQ(first->writeSubToURL(url("arrows.srt"), "UTF8"), resultTypes::ok);

    auto second = SCSubtitle::create();
    ASSERT_EQ(load(second, url("arrows.srt"), subtitleTypes::srt), resultTypes::ok);
    const auto& back = second->subtitleLinesArray();
    // An equal count shows no arrow split a text into an extra cue or merged two cues.
    ASSERT_EQ(back.size(), lines.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i]->unformattedTextSRT(), texts[i]);
        EXPECT_EQ(back[i]->userStartTimeStringSRT(), lines[i]->userStartTimeStringSRT());
        EXPECT_EQ(back[i]->userEndTimeStringSRT(), lines[i]->userEndTimeStringSRT());
    }
}

// SSA is written back as ASS: V4+ header and fields, alignment renumbered,
// TertiaryColour as OutlineColour, decimal colours as "&H" texts, and the
// script type of ASS.
TEST_F(SCSubtitleWrite, WritesAnSSAFileAsASS) {
    // The SSA file is loaded with the ASS type, and the expected output below is compared byte for
    // byte.
    const auto subtitle = loaded("old.ssa", subtitleTypes::ass);
    subtitle->setCurrentExportFileType(subtitleTypes::ass);
    ASSERT_EQ(subtitle->writeSubToURL(url("old.ass"), "UTF8"), resultTypes::ok);
    // The script type says what the sections below it are: ASS's. The
    // entries stay in the order read.
    const QByteArray expected =
        "[Script Info]\nTitle: Old format\nScriptType: v4.00+\n"
        "\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,Arial,20,&H00ffffff,&H0000ffff,&H000000ff,&H00000000,-1,0,0,0,100,100,0,0,"
        "1,2,2,8,30,30,10,0\n"
        "\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Old style line\n";
    EXPECT_EQ(contentsOf(path("old.ass")), expected);
}

// Section headers in lower case, as players read them: the styles section
// is the ASS one (its alignment 7 stays 7), and the file is written with
// the headers the writer always writes.
TEST_F(SCSubtitleWrite, ReadsLowerCaseSectionHeadersAndWritesTheUsualOnes) {
    const auto subtitle = loaded("lower-case-headers.ass", subtitleTypes::ass);
    ASSERT_TRUE(subtitle->subtitleIsValid());
    // The header is kept as it was read, in lower case, even though the output writes the usual
    // capitalised header.
    EXPECT_EQ(subtitle->styleHeader(), "[v4+ styles]");
    ASSERT_EQ(subtitle->subtitleLinesArray().size(), 2);
    // The \N in the file is read as a line break, and the writer turns it back into \N.
    EXPECT_EQ(subtitle->subtitleLinesArray()[1]->Text(), "Second\nline");
    ASSERT_EQ(subtitle->subtitleStylesArray().size(), 1);
    subtitle->setCurrentExportFileType(subtitleTypes::ass);
    ASSERT_EQ(subtitle->writeSubToURL(url("lower.ass"), "UTF8"), resultTypes::ok);
    const QByteArray expected =
        "[Script Info]\nTitle: Lower-case headers\nScriptType: v4.00+\n"
        "\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Top,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,0,0,0,0,100,100,0,0,"
        "1,2,1,7,20,20,20,0\n"
        "\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.50,Top,,0,0,0,,First line\n"
        "Dialogue: 0,0:00:03.00,0:00:04.00,Top,,0,0,0,,Second\\Nline\n";
    EXPECT_EQ(contentsOf(path("lower.ass")), expected);
}

// Each style's values are applied on the main queue ahead of the
// publication, so the published styles hold them.
TEST_F(SCSubtitleWrite, PublishedStylesHoldTheirValues) {
    const auto subtitle = loaded("two-styles.ass", subtitleTypes::ass);
    ASSERT_EQ(subtitle->subtitleStylesArray().size(), 2);
    // The full style string shows that every value read from the file reached the published second
    // style.
    EXPECT_EQ(subtitle->subtitleStylesArray()[1]->assStyleString(),
              "Style: Sign,DejaVu Sans,24,&H0000ffff,&H0000ffff,&H00000000,&H00000000,0,0,0,0,100,"
              "100,0,0,1,1,0,8,10,10,10,0");
}

// Small and large documents in encodings written piece by piece (Unicode
// forms with and without a mark, single-byte sets, the escaped ASCII) and
// one written whole: the file holds the bytes of the whole text encoded at
// once; a text that cannot be encoded fails as the whole text does, naming
// the same line, and leaves the old file and no other.
TEST_F(SCSubtitleWrite, WritesTheBytesOfTheWholeTextInEveryEncoding) {
    // "kept sections" and "comments" bring sections and comment events through the writer. "wide"
    // and "narrow" cross piece edges with surrogate pairs and two-byte letters.
    const std::pair<const char*, std::shared_ptr<SCSubtitle>> documents[] = {
        {"small", loaded("lf.srt", subtitleTypes::srt)},
        {"kept sections", loaded("../realfiles/fonts-block.ass", subtitleTypes::ass)},
        {"marks", loaded("../realfiles/hebrew-marks.srt", subtitleTypes::srt)},
        {"wide", generated(true)},
        {"narrow", generated(false)},
        {"comments", loaded("karaoke-templates.ass", subtitleTypes::ass)},
        {"many comments", generatedScript(path("many-comments.ass"))}};
    const char* const encodings[] = {"UTF8",          "Unicode",       "UTF16LE",   "UTF32",
                                     "NonLossyASCII", "WindowsLatin1", "ISOLatin1", "MacJapanese"};
    for (const auto& [name, subtitle] : documents) {
        // `generatedScript` can return null, and this stops before it is used.
        ASSERT_TRUE(subtitle) << name;
        ASSERT_FALSE(subtitle->subtitleLinesArray().isEmpty()) << name;
        for (subtitleTypes type : {subtitleTypes::srt, subtitleTypes::ass}) {
            subtitle->setCurrentExportFileType(type);
            const QString text = serialText(*subtitle, type);
            // The document's own text, which may be built on threads, must equal the serial
            // reference before any bytes are compared.
            ASSERT_EQ(subtitle->documentText(), text) << name;
            for (const char* encoding : encodings) {
                SCOPED_TRACE(std::string(name) + " " + type.rawValue().toStdString() + " " +
                             encoding);
                DocumentFailure expected;
                // Encoding the whole text at once gives the expected bytes, or on failure fills
                // `expected` with the line and encoding that a piece-by-piece write must also
                // report.
                const auto bytes = SubtitleFileText::encode(text, encoding, expected);
                // One target per encoding and type, reused by each document. Every write starts
                // from the "old contents" placeholder.
                const QString target = path(QString("out-%1.%2").arg(encoding, type.rawValue()));
                {
                    QFile old(target);
                    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                    old.write("old contents");
                }
                const auto result = subtitle->writeSubToURL(QUrl::fromLocalFile(target), encoding);
                if (bytes) {
                    ASSERT_EQ(result, resultTypes::ok);
                    // On success, the file holds exactly the bytes of the whole text encoded at
                    // once.
                    EXPECT_EQ(contentsOf(target), *bytes);
                    continue;
                }
                ASSERT_EQ(result, resultTypes::error);
                EXPECT_EQ(contentsOf(target), "old contents");
                // On failure, the old file is kept, and the recorded failure matches the
                // whole-text encoding in kind, line and encoding, and names this target.
                const DocumentFailure failure = subtitle->lastFailure();
                EXPECT_EQ(failure.kind, DocumentFailure::Kind::unencodable);
                EXPECT_EQ(failure.line, expected.line);
                EXPECT_EQ(failure.encoding, expected.encoding);
                EXPECT_EQ(failure.path, target);
            }
        }
    }
    // Two types times eight encodings gives 16 targets, plus many-comments.ass written by
    // `generatedScript`, for 17 files. Any leftover temporary file would raise the count.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files).size(), 2 * std::size(encodings) + 1);
}

// A field of an ASS record has no escape for a comma, and a section header
// is a line of its own: every record written reads back field for field.
// Commas are written as ";" (the log says so once per export); a line break
// in a script-information value becomes a blank.
TEST_F(SCSubtitleWrite, ASSFieldsReopenAsTheyWereWritten) {
    using Change = std::function<void(SCSubtitle&)>;
    // These accessors index without checks, so each case relies on its fixture having that many
    // styles or lines.
    const auto style = [](SCSubtitle& s, int i) { return s.subtitleStylesArray()[i]; };
    const auto line = [](SCSubtitle& s, int i) { return s.subtitleLinesArray()[i]; };
    // `logged` means exactly one log entry is expected for the export, `info` lists the entries
    // the reopened file must hold, and `reads` runs extra checks on the reopened document.
    struct Case {
        const char* name;
        const char* file;
        Change change;
        bool logged;
        QMap<QString, QString> info = {};  // entries the reopened file holds
        std::function<void(SCSubtitle&)> reads = {};
    } cases[] = {
        {"comma in a font",
         "two-styles.ass",
         [&](SCSubtitle& s) { style(s, 1)->setFontname("Arial, Bold"); },
         true,
         {},
         [&](SCSubtitle& s) {
             // The comma is written as ";". Fontsize and Encoding still read 24 and "0", so no
             // field after the font shifted.
             EXPECT_EQ(style(s, 1)->Fontname(), "Arial; Bold");
             EXPECT_EQ(style(s, 1)->Fontsize(), 24);
             EXPECT_EQ(style(s, 1)->Encoding(), "0");
         }},
        {"header in a font",
         "two-styles.ass",
         [&](SCSubtitle& s) { style(s, 0)->setFontname("[Events]"); },
         false,
         {},
         [&](SCSubtitle& s) { EXPECT_EQ(style(s, 0)->Fontname(), "[Events]"); }},
        {"comma in a style name and a line's style", "two-styles.ass",
         [&](SCSubtitle& s) {
             // The style and the line that uses it are renamed together, so the line still names
             // an existing style once the commas are rewritten.
             style(s, 1)->setName("Sign, top");
             line(s, 1)->setStyle("Sign, top");
         },
         true},
        {"commas in an event's name and effect", "two-styles.ass",
         [&](SCSubtitle& s) {
             line(s, 0)->setName("Alice, Bob");
             // The effect already holds a ";" next to its comma, and the change also puts a comma
             // in a name. Two changed fields still produce only one log entry.
             line(s, 2)->setEffect("Scroll up;10,20");
         },
         true},
        {"Name last in the events Format line",
         "name-last.ass",
         {},
         true,
         {},
         [&](SCSubtitle& s) {
             // With Name last in the Format line, a comma there would otherwise push the text into
             // another field. Reading "Both speak" as the text shows it did not.
             EXPECT_EQ(line(s, 0)->Name(), "Alice; Bob");
             EXPECT_EQ(line(s, 0)->Text(), "Both speak");
         }},
        {"headers after a break in a title",
         "two-styles.ass",
         [](SCSubtitle& s) {
             auto info = s.scriptInfoDictionary();
             // A break inside a value would start a new line that could read as a section header.
             // Each break becomes one blank, so "One\n[Events]" reads back as "One [Events]".
             info["Title"] = "One\n[Events]";
             info["Comment"] = "A\r\n[V4+ Styles]\u2028B";
             s.setScriptInfoDictionary(info);
         },
         false,
         {{"Title", "One [Events]"}, {"Comment", "A [V4+ Styles] B"}}},
        {"a header quoted on one line",
         "two-styles.ass",
         [](SCSubtitle& s) {
             auto info = s.scriptInfoDictionary();
             // Headers quoted inside a one-line value are not lines of their own, so the title is
             // kept exactly and nothing is logged.
             info["Title"] = "[Script Info] [V4+ Styles] [Events]";
             s.setScriptInfoDictionary(info);
         },
         false,
         {{"Title", "[Script Info] [V4+ Styles] [Events]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, fixture(c.file), subtitleTypes::ass), resultTypes::ok);
        // Cases with no change still go through the export, for example a fixture whose own fields
        // hold commas.
        if (c.change) c.change(*subtitle);
        subtitle->setCurrentExportFileType(subtitleTypes::ass);
        QStringList logged;
        {
            // The capture spans only the write and the queue drain, so entries logged during the
            // load are not counted.
            testsupport::ScopedOverride<platform::LogSink::Hook> capture(
                &platform::LogSink::setCaptureHook,
                [&](const QString& entry) { logged.append(entry); });
            ASSERT_EQ(subtitle->writeSubToURL(url("fields.ass"), "UTF8"), resultTypes::ok);
            testsupport::drainMainQueue();
        }
        // The comma note appears once per export however many fields held commas, and not at all
        // when none did.
        EXPECT_EQ(logged.size(), c.logged ? 1 : 0) << logged.join("\n").toStdString();

        const auto reopened = SCSubtitle::create();
        ASSERT_EQ(load(reopened, url("fields.ass"), subtitleTypes::ass), resultTypes::ok);
        QStringList written, read;
        // Every style and dialogue string of the written document must match the reopened one in
        // order, so a shifted field or a split record fails the comparison.
        for (const auto& s : subtitle->subtitleStylesArray()) written.append(s->assStyleString());
        for (const auto& s : reopened->subtitleStylesArray()) read.append(s->assStyleString());
        for (const auto& l : subtitle->subtitleLinesArray()) written.append(l->assDialogueString());
        for (const auto& l : reopened->subtitleLinesArray()) read.append(l->assDialogueString());
        EXPECT_EQ(read, written);
        // Only the entries a case lists are checked, because the others keep what the fixture had.
        for (auto it = c.info.cbegin(); it != c.info.cend(); ++it)
            EXPECT_EQ(reopened->scriptInfoDictionary().value(it.key()), it.value());
        if (c.reads) c.reads(*reopened);
    }
}
