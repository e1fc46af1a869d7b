// SubRip files as other tools write them (cues without numbers, a number
// cut short at the end, times without hours) and texts holding an arrow
// between numbers: through the real load, both writers, a reopening and a
// re-read, every cue keeps its place, times and text.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "common/TimeTexts.h"
#include "support/PlatformOverrides.h"

using namespace documenttest;

namespace {

struct Cue {
    qint64 index;
    double start, end;
    QString text;
};

// The SRT and ASS texts of the cues as the writers put them.
QString srtOf(const std::vector<Cue>& cues) {
    QString text;
    int number = 1;
    for (const Cue& cue : cues)
        text += QString("%1\n%2 --> %3\n%4\n\n")
                    .arg(number++)
                    .arg(srtTimeStringFromDoubleTime(cue.start),
                         srtTimeStringFromDoubleTime(cue.end), cue.text);
    return text;
}
QString assEventsOf(const std::vector<Cue>& cues) {
    QString text =
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
        "Text\n";
    for (const Cue& cue : cues)
        text +=
            QString("Dialogue: 0,%1,%2,Default,,0,0,0,,%3\n")
                .arg(assTimeStringFromDoubleTime(cue.start), assTimeStringFromDoubleTime(cue.end),
                     QString(cue.text).replace("\n", "\\N"));
    return text;
}

void expectCues(const SCSubtitle& subtitle, const std::vector<Cue>& cues, bool withIndexes) {
    const auto& lines = subtitle.subtitleLinesArray();
    ASSERT_EQ(lines.size(), qsizetype(cues.size()));
    EXPECT_EQ(subtitle.subtitleLinesCount(), qint64(cues.size()));
    for (std::size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        if (withIndexes) {
            EXPECT_EQ(lines[i]->userIndex(), cues[i].index);
        }
        EXPECT_DOUBLE_EQ(lines[i]->userStartTimeDouble(), cues[i].start);
        EXPECT_DOUBLE_EQ(lines[i]->userEndTimeDouble(), cues[i].end);
        EXPECT_EQ(lines[i]->unformattedTextSRT(), cues[i].text);
    }
}

struct Case {
    const char* file;
    std::vector<Cue> cues;
    qint64 conflicts;
};

class SRTCues : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return scratch.path() + "/" + name; }

    QString exported(SCSubtitle& subtitle, subtitleTypes type, const QString& name) {
        return exportedTo(subtitle, type, path(name));
    }

    // The file loads to the cues, both exports write them, the SRT export
    // reopens to them and a re-read gives each text back to its own line.
    // The loaded document is left in `subtitle`.
    void expectReadWholeEverywhere(const Case& c, std::shared_ptr<SCSubtitle>& subtitle) {
        subtitle = loaded(c.file, subtitleTypes::srt);
        ASSERT_TRUE(subtitle->subtitleIsValid());
        expectCues(*subtitle, c.cues, true);
        EXPECT_EQ(subtitle->timeConflictsCount(), c.conflicts);

        const QString srt = exported(*subtitle, subtitleTypes::srt, "out.srt");
        EXPECT_EQ(srt, srtOf(c.cues));
        const QString ass = exported(*subtitle, subtitleTypes::ass, "out.ass");
        EXPECT_TRUE(ass.endsWith("\n" + assEventsOf(c.cues))) << ass.toStdString();

        // The export reopens to the same cues, numbered now.
        const auto reopened = SCSubtitle::create();
        ASSERT_EQ(load(reopened, QUrl::fromLocalFile(path("out.srt")), subtitleTypes::srt),
                  resultTypes::ok);
        expectCues(*reopened, c.cues, false);
        EXPECT_EQ(reopened->timeConflictsCount(), c.conflicts);

        // A re-read finds the same cues: each text goes back to its own line.
        for (const auto& line : subtitle->subtitleLinesArray()) line->setUnformattedTextSRT("x");
        ASSERT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
        expectCues(*subtitle, c.cues, true);
    }

    QTemporaryDir scratch;
};

}  // namespace

TEST_F(SRTCues, EveryCueOfAFileWrittenAnotherWayLoadsWritesAndRereadsWhole) {
    const Case cases[] = {
        // Blank lines between the cues, and none.
        {"no-numbers.srt",
         {{0, 1.0, 2.0, "Alpha"}, {1, 3.0, 4.0, "Bravo"}, {2, 5.0, 6.0, "Charlie\nsecond line"}},
         0},
        {"no-index.srt",
         {{0, 1.0, 2.0, "No index one"},
          {1, 3.0, 4.0, "No index two\nand its second line"},
          {2, 5.0, 6.0, "No index three"}},
         0},
        // The third cue has no number and overlaps the second; "#4" is a
        // number under a blank line.
        {"one-number-missing.srt",
         {{0, 1.0, 2.0, "One"},
          {1, 3.0, 4.5, "Two has\ntwo lines"},
          {2, 4.0, 5.0, "Three has no number"},
          {3, 6.0, 7.0, "Four"},
          {4, 8.0, 9.0, "Five"}},
         1},
        {"number-at-end.srt", {{0, 1.0, 2.0, "First line."}, {1, 3.0, 4.0, "The last line."}}, 0},
        {"no-hours.srt",
         {{0, 0.0, 1.234, "Minutes and seconds"},
          {1, 62.5, 64.0, "One minute in"},
          {2, 3599.0, 3600.0, "An hour"}},
         0},
        {"arrows-between-numbers.srt",
         {{0, 1.0, 2.0, "1 --> 2 is the plan"},
          {1, 3.0, 4.0, "The steps:\n2 --> 3"},
          {2, 5.0, 6.0, "- 10 --> 20, then\n3-->4"}},
         0},
        // Signs in the fields of a time line, a time line without an end and
        // one without a start: the cue keeps its text, a time below 0 reads
        // as 0, a missing time takes the other one.
        {"broken-time-lines.srt",
         {{0, 1.0, 2.0, "Before the shift"},
          {1, 0.0, 0.0, "Shifted below zero"},
          {2, 3.0, 3.0, "This is the fifth subtitle."},
          {3, 7210.901, 7210.901, "No start"},
          {4, 0.0, 4.5, "A sign before the time"},
          {5, 5.0, 6.0, "The steps:\n2 --> 3"}},
         4},
        // LF CR line ends, and a number with blank lines between it and its
        // time line.
        {"lf-cr.srt",
         {{0, 1.0, 2.0, "Too early."},
          {1, 3.0, 4.5, "No later."},
          {2, 10.5, 12.0, "Right on time.\n1 --> 2 is the plan"}},
         0},
        {"number-between-blank-lines.srt",
         {{0, 1.0, 2.0, "Too early."},
          {1, 3.0, 4.5, "No later."},
          {2, 10.5, 12.0, "Right on time."}},
         0},
        // A timed cue without text keeps its place, its number and its times.
        {"empty-cue.srt", {{0, 1.0, 2.0, "One"}, {1, 3.0, 4.0, ""}, {2, 5.0, 6.0, "Three"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::shared_ptr<SCSubtitle> subtitle;
        expectReadWholeEverywhere(c, subtitle);
    }
}

// A line holding an arrow is a time line by what its sides hold: text
// after a blank line whose arrow has no time beside it ("Love --> forever",
// a tool's HTML comment) stays text, and under text a time line whose times
// lack a fraction or hours still begins its cue. A time cut short takes the
// other one. Each file loads, writes in both formats and reads back whole;
// a line that is in no cue (a title, a tool's note) is told in the log.
TEST_F(SRTCues, TimeLinesAreToldFromTextByWhatTheirSidesHold) {
    struct TimeLineCase {
        Case c;
        QString logged;
    } cases[] = {
        {{"lyric-arrows.srt",
          {{0, 1.0, 4.0, "Roses are red\nLove --> forever\nAnd ever"},
           {1, 5.0, 6.0, "First line\n--> Second line after blank"},
           {2, 7.0, 8.0, "The end"}},
          0},
         {}},
        {{"leading-comment.srt", {{0, 1.0, 2.0, "One"}, {1, 3.0, 4.0, "Two"}}, 0},
         "!!!! SRT import: 1 line(s) in no cue left out, the first: \"<!-- converted by SubTool "
         "2.1 -->\""},
        {{"whole-seconds-packed.srt",
          {{0, 1.0, 2.0, "Hello"}, {1, 3.0, 4.0, "World"}, {2, 5.0, 6.0, "Again"}},
          0},
         {}},
        {{"minutes-seconds-packed.srt",
          {{0, 1.0, 2.0, "Hello"}, {1, 3.0, 4.5, "World"}, {2, 65.25, 66.0, "Again"}},
          0},
         {}},
        {{"written-numbers.srt",
          {{0, 1.0, 2.0, "One"}, {1, 5.0, 6.0, "Two"}, {2, 7.0, 8.0, "Three"}},
          0},
         {}},
        {{"title-line.srt", {{0, 1.0, 4.0, "First line"}, {1, 5.0, 8.0, "Second line"}}, 0},
         "!!!! SRT import: 1 line(s) in no cue left out, the first: \"Movie Title (2015)\""},
        {{"text-above-first-cue.srt", {{0, 1.0, 10.0, "This subtitle is invalid"}}, 0},
         "!!!! SRT import: 1 line(s) in no cue left out, the first: \"foobar\""},
        {{"end-cut-short.srt", {{0, 5.0, 5.0, "Cut short"}, {1, 7.0, 8.0, "Next"}}, 1}, {}},
        // Direction marks round every line, or round the time lines only:
        // the times read, the marks of a text stay in it, those of a number
        // or a time line go with the line.
        {{"rtl-embedded.srt",
          {{0, 1.0, 2.5, "\u202Bשלום לכולם\u202C"},
           {1, 3.0, 4.0, "\u202Bמה שלומך?\u202C\n\u202Bטוב, תודה.\u202C"},
           {2, 5.0, 6.0, "\u202Bלהתראות\u202C"}},
          0},
         {}},
        {{"marked-time-lines.srt",
          {{0, 1.0, 2.5, "Shalom!"},
           {1, 3.0, 4.0, "מה שלומך?\nFine, thanks."},
           {2, 5.0, 6.0, "Bye."}},
          0},
         {}},
        // Cues without blank lines numbered "2." and "#3".
        {{"written-numbers-packed.srt",
          {{0, 1.0, 2.0, "One"}, {1, 3.0, 4.0, "Two\nlines"}, {2, 5.0, 6.0, "Three"}},
          0},
         {}},
    };
    for (const auto& [c, logged] : cases) {
        SCOPED_TRACE(c.file);
        testsupport::ScopedLogCapture log;
        std::shared_ptr<SCSubtitle> subtitle;
        expectReadWholeEverywhere(c, subtitle);
        EXPECT_EQ(log.entries().filter("SRT import"),
                  logged.isEmpty() ? QStringList() : QStringList{logged});

        // The ASS export reopens to the same cues too.
        const auto reopened = SCSubtitle::create();
        ASSERT_EQ(load(reopened, QUrl::fromLocalFile(path("out.ass")), subtitleTypes::ass),
                  resultTypes::ok);
        expectCues(*reopened, c.cues, false);
    }
}
