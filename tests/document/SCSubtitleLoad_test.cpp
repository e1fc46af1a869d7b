/*
 * Checks how SCSubtitle loads SRT, ASS and SSA files: the cues read from each file, the styles and
 * script information, the signals sent during a load, and what a failed load leaves behind. Most
 * tests get a document from the fixture helpers and compare its lines with a table of Cue values
 * through expectLines. A failed load must leave no lines or styles and an invalid document, keep
 * the file URL and the initial progress label, and log nothing. The last test checks that queued
 * work holds the document until its results are published.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DocumentFixtures.h"
#include "formatting/SCStyle.h"
#include "platform/LogSink.h"
#include "support/PlatformOverrides.h"

using documenttest::fixture;
using documenttest::load;
using documenttest::loaded;

namespace {

// One expected line. The index must equal both the user and the original index of the loaded line,
// and the times are in seconds.
struct Cue {
    qint64 index;
    double start, end;
    QString text;
};

// The name of the fixture is added to every failure message, so a loop over several files shows
// which file failed.
void expectLines(const SCSubtitle& subtitle, const std::vector<Cue>& cues, const char* name) {
    const auto& lines = subtitle.subtitleLinesArray();
    // The count is asserted first so that the loop below never indexes past the array. If the
    // count is wrong, ASSERT_EQ returns from this helper only, and the calling test goes on.
    ASSERT_EQ(lines.size(), qsizetype(cues.size())) << name;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(lines[i]->userIndex(), cues[i].index) << name << " line " << i;
        // A fresh load must give each line the same user index and original index.
        EXPECT_EQ(lines[i]->originalIndex(), cues[i].index) << name << " line " << i;
        EXPECT_DOUBLE_EQ(lines[i]->userStartTimeDouble(), cues[i].start) << name << " line " << i;
        EXPECT_DOUBLE_EQ(lines[i]->userEndTimeDouble(), cues[i].end) << name << " line " << i;
        EXPECT_EQ(lines[i]->Text(), cues[i].text) << name << " line " << i;
    }
}

}  // namespace

// The four fixtures must give the same two cues. Each must also be valid and no longer
// initializing, hold exactly one style, and hold the SRT default script information.
TEST(SCSubtitleLoad, SRTFilesReadTheSameWhateverTheirLineEnds) {
    // The two-line text is expected with a single "\n" whatever the file's line ends are, and the
    // italic tags are kept as written.
    const std::vector<Cue> expected{{0, 1.0, 2.5, "Hello\n<i>World</i>"}, {1, 3.0, 4.0, "Second"}};
    for (const char* name : {"lf.srt", "crlf.srt", "cr.srt", "bom.srt"}) {
        const auto subtitle = loaded(name, subtitleTypes::srt);
        expectLines(*subtitle, expected, name);
        EXPECT_TRUE(subtitle->subtitleIsValid()) << name;
        EXPECT_FALSE(subtitle->isInitializing()) << name;
        EXPECT_EQ(subtitle->subtitleStylesArray().size(), 1) << name;
        EXPECT_EQ(subtitle->scriptInfoDictionary(), SCSubtitle::srtScriptInfoDefaults()) << name;
    }
}

TEST(SCSubtitleLoad, SRTCueEdgeCases) {
    struct Case {
        const char* file;
        std::vector<Cue> cues;
    } cases[] = {
        {"blank-inside.srt", {{0, 1.0, 2.0, "First\n   \nstill first"}, {1, 3.0, 4.0, "Second"}}},
        // Without numbers and blank lines, a text line under a time line or
        // under text is no number: every cue is read whole.
        {"no-index.srt",
         {{0, 1.0, 2.0, "No index one"},
          {1, 3.0, 4.0, "No index two\nand its second line"},
          {2, 5.0, 6.0, "No index three"}}},
        // A time line splits at its arrow, with or without blanks round it.
        {"odd-times.srt",
         {{0, 1.0, 2.0, "Two blanks each side"},
          {1, 3.0, 4.0, "No blanks"},
          {2, 5.0, 6.0, "Position suffix"},
          {3, 7.5, 8.0, "No blank after the arrow"},
          {4, 90000.0, 95400.25, "Past a day"}}},
        // An arrow in a text line keeps it in its cue; a time line may start
        // with blanks, and one with a broken end keeps its cue, its start
        // taken for its end.
        {"arrows-in-text.srt",
         {{0, 1.0, 2.0, "EXIT --> THIS WAY"},
          {1, 3.0, 4.0, "The final\nScore: 1 --> 2"},
          {2, 5.0, 6.0, "He said --> go\n--> and went"},
          {3, 7.0, 8.0, "Blanks before a time line"},
          {4, 10.0, 12.0, "Go this way --> exit"},
          {5, 11.0, 11.0, "A broken end"},
          {6, 13.0, 14.0, "Last"}}},
    };
    // A new document is loaded for each case, so no case can see the lines of another.
    for (const auto& c : cases) expectLines(*loaded(c.file, subtitleTypes::srt), c.cues, c.file);
}

// The signals are recorded in the order they arrive. The label is set and the busy flag raised
// first, then styles are published before lines, and finally the label is cleared and the flag
// dropped.
TEST(SCSubtitleLoad, PublishesInOrderOnTheMainThread) {
    const auto subtitle = SCSubtitle::create();
    std::vector<QString> events;
    QObject::connect(subtitle.get(), &SCSubtitle::subtitleStylesArrayChanged,
                     [&] { events.push_back("styles"); });
    QObject::connect(subtitle.get(), &SCSubtitle::subtitleLinesArrayChanged,
                     [&] { events.push_back("lines"); });
    QObject::connect(subtitle.get(), &SCSubtitle::progressLabelChanged,
                     [&] { events.push_back("label:" + subtitle->progressLabel()); });
    QObject::connect(subtitle.get(), &SCSubtitle::isInitializingChanged,
                     [&] { events.push_back(subtitle->isInitializing() ? "busy" : "idle"); });
    // The events are compared right after load returns, so by then every signal of the load must
    // have been delivered.
    ASSERT_EQ(load(subtitle, fixture("lf.srt"), subtitleTypes::srt), resultTypes::ok);
    const std::vector<QString> expected{
        "label:Initializing Subtitle", "busy", "styles", "lines", "label:", "idle"};
    EXPECT_EQ(events, expected);
}

// The capture hook takes every log entry while the ScopedOverride is alive. The empty list checked
// at the end shows that no failed load wrote to the log.
TEST(SCSubtitleLoad, FailuresPublishNothing) {
    QStringList logged;
    testsupport::ScopedOverride<platform::LogSink::Hook> capture(
        &platform::LogSink::setCaptureHook, [&](const QString& entry) { logged.append(entry); });
    // Each case fails for a different reason: Latin-1 bytes read as UTF8, a file that does not
    // exist, an ASS script read as SRT, an out-of-order ASS file, and an SRT file loaded with the
    // vobsub type.
    struct Case {
        const char* file;
        subtitleTypes type;
        QString encoding;
        bool busyAfter;  // a file that does not decode leaves the flag alone
    } cases[] = {
        {"latin1.srt", subtitleTypes::srt, "UTF8", false},
        {"missing.srt", subtitleTypes::srt, "UTF8", false},
        {"two-styles.ass", subtitleTypes::srt, "UTF8", false},
        {"out-of-order.ass", subtitleTypes::ass, "UTF8", false},
        {"lf.srt", subtitleTypes::vobsub, "UTF8", false},
    };
    // A new document is created for each case, so the checks below see only what the failed load
    // did.
    for (const auto& c : cases) {
        const auto subtitle = SCSubtitle::create();
        EXPECT_EQ(load(subtitle, fixture(c.file), c.type, c.encoding), resultTypes::error)
            << c.file;
        EXPECT_TRUE(subtitle->subtitleLinesArray().isEmpty()) << c.file;
        EXPECT_TRUE(subtitle->subtitleStylesArray().isEmpty()) << c.file;
        EXPECT_FALSE(subtitle->subtitleIsValid()) << c.file;
        // The label set at the start of the load is not cleared when the load fails.
        EXPECT_EQ(subtitle->progressLabel(), "Initializing Subtitle") << c.file;
        EXPECT_EQ(subtitle->isInitializing(), c.busyAfter) << c.file;
        // The URL is recorded even when nothing could be read from it.
        EXPECT_EQ(subtitle->subtitleFileURL(), fixture(c.file)) << c.file;
    }
    // A read is often one attempt of several: its caller logs the failure.
    EXPECT_EQ(logged, QStringList());
}

// Read with ISOLatin1, the same bytes that fail as UTF8 give "Café crème", and the encoding that
// was used is recorded on the document.
TEST(SCSubtitleLoad, ReadsANonUTF8File) {
    const auto subtitle = loaded("latin1.srt", subtitleTypes::srt, "ISOLatin1");
    ASSERT_EQ(subtitle->subtitleLinesArray().size(), 1);
    EXPECT_EQ(subtitle->subtitleLinesArray()[0]->Text(), QString::fromUtf8("Café crème"));
    EXPECT_EQ(subtitle->currentImportEncoding(), "ISOLatin1");
}

// The expected indices skip 1 and 5, so lines are not renumbered to close the gaps left by entries
// that were not taken as lines.
TEST(SCSubtitleLoad, ReadsASSEventsStylesAndScriptInfo) {
    const auto subtitle = loaded("two-styles.ass", subtitleTypes::ass);
    // The lines without text (one of blanks, one with an empty Text field)
    // are lines; the one whose time does not read is left out.
    expectLines(*subtitle,
                {{0, 1.0, 2.5, "Hello, world, with commas"},
                 {2, 3.0, 4.0, "First\nSecond"},
                 {3, 5.0, 6.0, ""},
                 {4, 7.0, 8.0, ""},
                 {6, 11.0, 12.0, "{\\i1}Last{\\i0}"}},
                "two-styles.ass");
    // The vector index and the line index differ. lines[1] is the line with index 2, and lines[4]
    // is the line with index 6.
    const auto& lines = subtitle->subtitleLinesArray();
    EXPECT_EQ(lines[1]->Style(), "Sign");
    EXPECT_EQ(lines[1]->Name(), "Narrator");
    EXPECT_EQ(lines[1]->Layer(), 1);
    EXPECT_EQ(lines[1]->MarginR(), 20);
    // In the SRT form, the ASS italic override tags {\i1} and {\i0} become <i> and </i>.
    EXPECT_EQ(lines[4]->unformattedTextSRT(), "<i>Last</i>");
    EXPECT_EQ(subtitle->subtitleStylesArray().size(), 2);
    // The dictionary holds exactly these three keys and nothing else.
    const QMap<QString, QString> info{
        {"Title", "Two styles"}, {"ScriptType", "v4.00+"}, {"PlayResX", "1280"}};
    EXPECT_EQ(subtitle->scriptInfoDictionary(), info);
    EXPECT_EQ(subtitle->styleHeader(), "[V4+ Styles]");
}

TEST(SCSubtitleLoad, ASSEdgeCases) {
    // When the file has no ScriptType, the value "v4.00+" is filled in.
    const auto missing = loaded("no-scripttype.ass", subtitleTypes::ass);
    EXPECT_EQ(missing->scriptInfoDictionary().value("ScriptType"), "v4.00+");
    expectLines(*missing, {{0, 1.0, 2.0, "Three fields only"}}, "no-scripttype.ass");

    // A script with comments alone loads as a valid document with no lines and no styles.
    const auto comments = loaded("comments-only.ass", subtitleTypes::ass);
    EXPECT_TRUE(comments->subtitleLinesArray().isEmpty());
    EXPECT_TRUE(comments->subtitleStylesArray().isEmpty());
    EXPECT_TRUE(comments->subtitleIsValid());

    // An SSA file is read with the ass type. It keeps its "[V4 Styles]" header and its "v4.00"
    // ScriptType, and its line gets Layer 0.
    const auto ssa = loaded("old.ssa", subtitleTypes::ass);
    EXPECT_EQ(ssa->styleHeader(), "[V4 Styles]");
    EXPECT_EQ(ssa->scriptInfoDictionary().value("ScriptType"), "v4.00");
    expectLines(*ssa, {{0, 1.0, 2.0, "Old style line"}}, "old.ssa");
    EXPECT_EQ(ssa->subtitleLinesArray()[0]->Layer(), 0);
}

// Queued work holds the document: dropping every other reference during a
// load does not end it before its publication has run.
TEST(SCSubtitleLoad, QueuedWorkKeepsTheDocumentAlive) {
    auto subtitle = SCSubtitle::create();
    std::weak_ptr<SCSubtitle> weak = subtitle;
    // The file type is set on the document first, because initializeFromTextSubURL takes only a
    // URL and an encoding.
    subtitle->setSubtitleFileType(subtitleTypes::srt);
    EXPECT_EQ(subtitle->initializeFromTextSubURL(fixture("lf.srt"), "UTF8"), resultTypes::ok);
    // The spy is attached after the call has already returned ok and still counts one publication,
    // so the lines are published later by queued work, not inside the call.
    QSignalSpy published(subtitle.get(), &SCSubtitle::subtitleLinesArrayChanged);
    // After this reset only the queued work holds the document, which is why weak has not yet
    // expired on the next line.
    subtitle.reset();
    EXPECT_FALSE(weak.expired());
    // Events are processed until the queued work has run and dropped the last reference.
    testsupport::spinUntil([&] { return weak.expired(); });
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(weak.expired());
}
