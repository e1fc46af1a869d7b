/*
 * Checks SRT reading rules through SRTFormat's static functions: cutting file text into lines,
 * telling time lines and cue numbers by their place and shape, grouping lines into cues, reading a
 * cue's times and filtering a dialogue text. A cue block comes back as a QStringList of its number
 * line (empty when the cue has none), its time line and its text lines. findCues returns these
 * blocks as an optional list that is empty when the text holds no time line at all. findCueSpans
 * and cueLines give the same blocks as places in the text, and several tests hold the two paths to
 * the same result. Each test builds its own case table and loops over it, naming a failing row.
 */
#include "document/SRTFormat.h"

#include <gtest/gtest.h>

#include "common/TimeTexts.h"

namespace {

// One row of the line-cutting table: a label streamed into the failure message, a whole file text,
// and the list linesOfFileText must return for it.
struct CutCase {
    const char* name;
    QString text;
    QStringList lines;
};

}  // namespace

// LF, CR, CRLF, U+2028 and U+0085 each end a line, and CRLF counts as one break, not two. Pieces
// with no characters are dropped, but a piece of spaces such as " b " is kept whole. A text of
// breaks alone gives an empty list.
TEST(SRTFormat, CutsAtEveryLineBreakAndDropsEmptyPieces) {
    const CutCase cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"CR", "a\rb", {"a", "b"}},
        {"blank lines", "a\n\n\n b \n", {"a", " b "}},
        {"unicode separators",
         QString("a") + QChar(0x2028) + "b" + QChar(0x0085) + "c",
         {"a", "b", "c"}},
        {"only breaks", "\r\n\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SRTFormat::linesOfFileText(c.text), c.lines) << c.name;
}

// A block starts at the line right above its time line and runs up to the line above the next time
// line. So "2" opens the second cue and is not left as text of the first; "A" and "B" both stay
// with the first cue.
TEST(SRTFormat, CuesRunFromTheLineBeforeTheirTimeLine) {
    const auto cues = SRTFormat::findCues(
        u"1\n00:00:01,000 --> 00:00:02,000\nA\nB\n2\n00:00:03,000 --> 00:00:04,000\nC");
    // ASSERT ends the test here, so the dereferences below never touch an empty optional.
    ASSERT_TRUE(cues);
    ASSERT_EQ(cues->size(), 2u);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((*cues)[0], (QStringList{"1", "00:00:01,000 --> 00:00:02,000", "A", "B"}));
    EXPECT_EQ((*cues)[1], (QStringList{"2", "00:00:03,000 --> 00:00:04,000", "C"}));
    // With no time line anywhere the optional is empty, not a list of zero cues.
    EXPECT_FALSE(SRTFormat::findCues(u"no\ntime\nline"));
}

// Where a time line stands (first, under a blank line or a number) a line
// with an arrow is one when a side of the arrow holds a time, as a broken
// time line still begins its cue; an arrow between words (a lyric, a sign,
// an HTML comment) is text there. Under a time line or text only the full
// shape is one: two times of at least hours, minutes and seconds, or
// minutes and seconds with a fraction, and only settings after them; an
// arrow in a score, a plan or a departure board is text there.
TEST(SRTFormat, ALineIsATimeLineByItsPlaceAndItsShape) {
    // Each line is checked in both places a parser can meet it, and the two answers differ
    // wherever the loose and the strict rule part ways.
    struct Case {
        QString line;
        // whereATimeLineStands is the answer for the first line of the file or a line under a
        // blank or a number line; underText is the answer for a line under a time line or a text
        // line.
        bool whereATimeLineStands, underText;
    } cases[] = {
        {"00:00:01,000 --> 00:00:02,000", true, true},
        {"  00:00:01,000 --> 00:00:02,000", true, true},
        {"\t-00:00:01,000 --> 00:00:02,000", true, true},
        {"00:00:01,000 --> -00:00:02,000", true, true},
        {QString(QChar(0xFEFF)) + "00:00:01,000 --> 00:00:02,000", true, true},
        {"00:00:01,000-->00:00:02,000", true, true},
        {"00:00:01.500 --> 00:00:02.000", true, true},
        {"00:00:01,000 --> 00:00:02,000 X1:100 X2:200", true, true},
        {"00:00:01,000 --> 00:00:02,000 align:start position:10%", true, true},
        {"25:00:00,000 --> 26:00:00,500", true, true},
        {"00:00,000 --> 00:01,234", true, true},  // no hours, a fraction
        {"00:01.000 --> 00:02.000", true, true},
        {"00:00:01 --> 00:00:02", true, true},  // whole seconds
        {"0:00:00 --> 0:00:05", true, true},
        {"59:59,000 --> 01:00:00", true, true},
        {"00:00:11,000 --> abc", true, false},
        {"00:00:03,000 -->", true, false},
        {"00:00:05,000 --> 00:00:", true, false},
        {"             --> 02:00:10,901", true, false},
        {"--> 00:00:02,000 X1:1", true, false},
        {"00:-7:-27,-802 --> 00:-7:-41,-123", true, false},
        {"10:30 --> 11:45 Paris", true, false},
        {"10:30 --> 11:45", true, false},    // minutes and seconds without a fraction
        {"0:01,5 --> 0:02,5", true, false},  // minutes of one digit without hours
        {"00:1,500 --> 00:2,500", true, false},
        {"123:45,000 --> 123:46,000", true, false},
        {"0:0:1,000 --> 0:0:2", true, true},
        {"00:00:00,164 --> 00:00:4,724", true, true},
        {"00:00: 01 , 000 --> 00:00:02,000", true, false},
        {"00:00:01,000 --> 00:00:02,000Paris", true, false},
        {"00:00:01,000 --> 00:00:02,000 unnecessary text", true, true},
        {"00:00:01,000 --> 00:00:02,000 --> 00:00:03,000", true, true},
        {"00:00:01 --> 00:00:02 Paris", true, false},  // short times, words after
        {"12:00:00 --> 13:15:00 Rome", true, false},
        {"00:01.000 --> 00:02.000 then", true, false},
        {"00:00:01,000 --> 00:00:02 Paris", true, false},
        {"00:00:01,000 X1:1 --> 00:00:02,000", true, false},
        {"1:2:3:4 --> 5", true, false},
        {QString::fromUtf8("\uFF10\uFF10:00:01,000 --> 00:00:02,000"), true, false},
        {"1 --> 2 is the plan", false, false},
        {"2 --> 3", false, false},
        {"EXIT --> THIS WAY", false, false},
        {"-->", false, false},
        {"Love --> forever", false, false},
        {"--> Second line after blank", false, false},
        {"<!-- converted by SubTool 2.1 -->", false, false},
        {"<!-- 12:00 converted -->", false, false},
        {".ENCC { Name:English; lang:en-US; SAMIType:CC; }-->", false, false},
        {"Love 10:30 --> forever", false, false},
        {"05,000 --> 07,000", false, false},  // seconds alone
        {"Departures --> 10:30 Paris", false, false},
        {"00:00:01,000", false, false},
        {"00:00:01,000 -> 00:00:02,000", false, false},
        {"", false, false},
        // Format characters are blanks: marks round a time line, its times or
        // its arrow, a zero-width space, an isolate, a tag beyond the BMP.
        {"\u202B00:00:01,000 --> 00:00:02,000\u202C", true, true},
        {"\u200E00:00:01,000 --> 00:00:02,000\u200E", true, true},
        {"\u200F00:00:01,000\u200F --> \u200F00:00:02,000\u200F", true, true},
        {"\u202B00:00:01 --> 00:00:02\u202C", true, true},
        {"\u2067\u200B00:01.000 --> 00:02.000 X1:1\u2069", true, true},
        {"\U000E000100:00:01,000 --> 00:00:02,000 \U000E0001", true, true},
        {"\u202B00:00:01,000 --> 00:00:02,000\u202CParis", true, true},
        {"\u202B10:30 --> 11:45 Paris\u202C", true, false},
        {"\u202B00:00:05,000 -->\u202C", true, false},
        {"\u202BLove --> forever\u202C", false, false},
        {"\u202B\u202C --> \u202B\u202C", false, false},
        // A combining mark is no format character.
        {"\u034F00:00:01,000 --> 00:00:02,000", true, false},
        {"\u034F00:00:01,000 -->", false, false},
    };
    // The second argument of isTimeLine picks the place: true for where a time line stands, false
    // for under text.
    for (const auto& c : cases) {
        EXPECT_EQ(SRTFormat::isTimeLine(c.line, true), c.whereATimeLineStands)
            << c.line.toStdString();
        EXPECT_EQ(SRTFormat::isTimeLine(c.line, false), c.underText) << c.line.toStdString();
    }

    // Inside the first cue, every arrow line fails the strict shape, so it stays text. The "2"
    // line above "00:00:03,000 --> ..." starts the second cue. textOfBlock then joins the five
    // text lines of cue 0 with "\n", leaving out the number and time lines.
    const auto cues = SRTFormat::findCues(
        u"1\n00:00:01,000 --> 00:00:02,000\nEXIT --> THIS WAY\nScore: 1 --> 2\n1 --> 2 is the "
        u"plan\n2 --> 3\n10:30 --> 11:45 Paris\n2\n00:00:03,000 --> 00:00:04,000\nC");
    ASSERT_TRUE(cues);
    ASSERT_EQ(cues->size(), 2u);
    EXPECT_EQ(SRTFormat::textOfBlock((*cues)[0]),
              "EXIT --> THIS WAY\nScore: 1 --> 2\n1 --> 2 is the plan\n2 --> 3\n10:30 --> 11:45 "
              "Paris");
    // "b --> c" sits under the text line "a", and "1 --> 2" under it, so only the strict rule
    // applies and neither passes. No cue is found.
    EXPECT_FALSE(SRTFormat::findCues(u"a\nb --> c\n1 --> 2"));
    // "Love --> forever" follows a blank line, but its arrow lies between words, and the lone
    // "-->" has no time on either side. So even the loose rule finds no time line.
    EXPECT_FALSE(SRTFormat::findCues(u"<!-- a comment -->\n\nLove --> forever\n-->"));
}

// A number line is digits alone, or written "2." or "#3" as some tools do;
// blanks and format characters round it (a right-to-left fixer's marks)
// aside, but nothing else.
TEST(SRTFormat, ACueNumberIsDigitsAloneWithAPointAfterOrAHashBefore) {
    // Each row pairs a line with whether isCueNumber takes it. Direction marks, zero-width and tag
    // characters around the number are set aside, but a combining mark, a fullwidth digit, or a
    // mark between digits is not.
    const std::pair<QString, bool> cases[] = {
        {"2", true},
        {" 12\t", true},
        {"2.", true},
        {"#3", true},
        {"\u202B2\u202C", true},
        {"\u200F#3\u200F", true},
        {"\uFEFF\u200B14.\u2069", true},
        {"\U000E00017", true},
        {"", false},
        {" ", false},
        {"\u200E", false},
        {"#", false},
        {".", false},
        {"2.5", false},
        {"#3.", false},
        {"# 3", false},
        {"2 .", false},
        {"3)", false},
        {"2..", false},
        {"##3", false},
        {"No. 2", false},
        {"1\u200E2", false},
        {"\u034F2", false},
        {"\uFF12", false},
    };
    // The line goes into the message so a failing row can be told apart.
    for (const auto& [line, number] : cases)
        EXPECT_EQ(SRTFormat::isCueNumber(line), number) << line.toStdString();
}

// The line right above a time line is its cue's number when it is a number,
// or when a blank line or the start of the file stands above it; otherwise
// the cue has none, and a blank line or a text line under text stays where
// it is. A cue without number begins with an empty number line.
TEST(SRTFormat, ACueHasANumberOnlyWhereTheFileShowsOne) {
    // Three distinct time lines shared by the cases. a is used twice in some texts to show that
    // equal times still open separate cues.
    const QString a = "00:00:01,000 --> 00:00:02,000", b = "00:00:03,000 --> 00:00:04,000",
                  c = "00:00:05,000 --> 00:00:06,000";
    // The expected blocks show the rule at work. In "a number that is no number, after a blank
    // line", " \t" under Bravo is not above a time line, so it stays Bravo's text. "Cue 3" has a
    // blank line above it and stands right above c, so it becomes c's number line even though it
    // holds words.
    struct Case {
        const char* name;
        QString text;
        // One list per cue, each starting with its number line, or "" where the file shows no
        // number.
        std::vector<QStringList> cues;
    } cases[] = {
        {"no numbers, blank lines between",
         a + "\nAlpha\n\n" + b + "\nBravo\n\n" + c + "\nCharlie\nsecond line\n",
         {{"", a, "Alpha"}, {"", b, "Bravo"}, {"", c, "Charlie", "second line"}}},
        {"no numbers, no blank lines",
         a + "\nAlpha\n" + b + "\nBravo\ntwo\n" + c + "\nCharlie",
         {{"", a, "Alpha"}, {"", b, "Bravo", "two"}, {"", c, "Charlie"}}},
        {"numbers, no blank lines",
         "1\n" + a + "\nAlpha\n2\n" + b + "\nBravo",
         {{"1", a, "Alpha"}, {"2", b, "Bravo"}}},
        {"one number missing",
         "1\n" + a + "\nAlpha\nend\n\n" + b + "\nBravo\n\n3\n" + c + "\nC",
         {{"1", a, "Alpha", "end"}, {"", b, "Bravo"}, {"3", c, "C"}}},
        {"a number that is no number, after a blank line",
         " 1 \n" + a + "\nAlpha\n\n#2\n" + b + "\nBravo\n \t\nCue 3\n" + c + "\nC",
         {{" 1 ", a, "Alpha"}, {"#2", b, "Bravo", " \t"}, {"Cue 3", c, "C"}}},
        {"numbers written another way under text",
         "1\n" + a + "\nAlpha\n2.\n" + b + "\nBravo\n#3\n" + c + "\nC",
         {{"1", a, "Alpha"}, {"2.", b, "Bravo"}, {"#3", c, "C"}}},
        {"a number-like line under text is text",
         "1\n" + a + "\nAlpha\n2.5\n" + b + "\nBravo\n#3.\n" + c + "\nC\n# 4\n" + a + "\nD",
         {{"1", a, "Alpha", "2.5"}, {"", b, "Bravo", "#3."}, {"", c, "C", "# 4"}, {"", a, "D"}}},
        {"numbers written another way between blank lines and cut short",
         "1\n" + a + "\nAlpha\n\n2.\n\n" + b + "\nBravo\n\n#3\n",
         {{"1", a, "Alpha"}, {"2.", b, "Bravo"}}},
        {"a broken time line under a number written another way",
         "1\n" + a + "\nAlpha\n\n#2\n00:00:05,000 -->\nBravo",
         {{"1", a, "Alpha"}, {"#2", "00:00:05,000 -->", "Bravo"}}},
        {"numbers and time lines in direction marks",
         "\u202B1\u202C\n\u202B" + a + "\u202C\n\u202BAlpha\u202C\n\n\u202B2\u202C\n\u202B" + b +
             "\u202C\n\u202BBravo\u202C\n",
         {{"\u202B1\u202C", "\u202B" + a + "\u202C", "\u202BAlpha\u202C"},
          {"\u202B2\u202C", "\u202B" + b + "\u202C", "\u202BBravo\u202C"}}},
        {"marked numbers and time lines under text",
         "1\n" + a + "\nAlpha\n\u200F2\u200F\n\u200E" + b + "\u200E\nBravo\n\u200B#3\n" + c +
             "\u200B\nC",
         {{"1", a, "Alpha"},
          {"\u200F2\u200F", "\u200E" + b + "\u200E", "Bravo"},
          {"\u200B#3", c + "\u200B", "C"}}},
        {"the first line of the file", "Title\n" + a + "\nAlpha", {{"Title", a, "Alpha"}}},
        {"a byte-order mark",
         QChar(0xFEFF) + a + "\nAlpha\n\n" + QChar(0xFEFF) + "2\n" + b,
         {{"", QChar(0xFEFF) + a, "Alpha"}, {QChar(0xFEFF) + QString("2"), b}}},
        {"a time line first and two in a row",
         a + "\n" + b + "\n\n" + c + "\nC",
         {{"", a}, {"", b}, {"", c, "C"}}},
        {"a number with blank lines between it and its time line",
         "1\n" + a + "\nAlpha\n\n2\n\n" + b + "\nBravo\n\n3\n \n\r\n" + c + "\nC",
         {{"1", a, "Alpha"}, {"2", b, "Bravo"}, {"3", c, "C"}}},
        {"LF CR line ends",
         "1\n\r" + a + "\n\rAlpha\n\r1 --> 2 is the plan\n\r\n\r2\n\r" + b + "\n\rBravo\n\r",
         {{"1", a, "Alpha", "1 --> 2 is the plan"}, {"2", b, "Bravo"}}},
        {"a number under text over blank lines is text",
         "1\n" + a + "\nCount:\n2\n\n" + b + "\nBravo\n\n" + c + "\n2015\n\n\n" + a + "\nD",
         {{"1", a, "Count:", "2"}, {"", b, "Bravo"}, {"", c, "2015"}, {"", a, "D"}}},
        {"text over blank lines is no number",
         "1\n" + a + "\nAlpha\n\nEnd\n\n" + b + "\nBravo",
         {{"1", a, "Alpha", "End"}, {"", b, "Bravo"}}},
        {"CR LF",
         "1\r\n" + a + "\r\nAlpha\r\n" + b + "\r\nBravo\r\n\r\n" + c + "\r\nC\r\n",
         {{"1", a, "Alpha"}, {"", b, "Bravo"}, {"", c, "C"}}},
        {"CR alone",
         "1\r" + a + "\rAlpha\r\r" + b + "\rBravo\r",
         {{"1", a, "Alpha"}, {"", b, "Bravo"}}},
        {"a number cut short at the end", "1\n" + a + "\nAlpha.\n\n2\n", {{"1", a, "Alpha."}}},
        {"cut short, no final break", "1\n" + a + "\nAlpha.\n\n2", {{"1", a, "Alpha."}}},
        {"cut short, blank lines after",
         "1\n" + a + "\nAlpha.\r\n\r\n 2 \n \n",
         {{"1", a, "Alpha."}}},
        {"a number under text at the end is text",
         "1\n" + a + "\nCount:\n2\n",
         {{"1", a, "Count:", "2"}}},
        {"a number as the only text", "1\n" + a + "\n2\n\n", {{"1", a, "2"}}},
        {"a number under a blank text line", "1\n" + a + "\n \n2", {{"1", a, " "}}},
        {"an arrow between words after a blank line is text",
         "1\n" + a + "\nRoses\n\nLove --> forever\nAnd ever\n\n--> after blank\n\n2\n" + b + "\nB",
         {{"1", a, "Roses", "Love --> forever", "And ever", "--> after blank"}, {"2", b, "B"}}},
        {"a tool's note with an arrow before the first cue",
         "<!-- by a tool -->\n1\n" + a + "\nA\n\n<!-- by a tool -->\n" + b + "\nB",
         {{"1", a, "A", "<!-- by a tool -->"}, {"", b, "B"}}},
        {"whole seconds under text",
         "1\n00:00:01 --> 00:00:02\nHello\n2\n00:00:03 --> 00:00:04\nWorld",
         {{"1", "00:00:01 --> 00:00:02", "Hello"}, {"2", "00:00:03 --> 00:00:04", "World"}}},
        {"minutes and seconds with a fraction under text",
         "00:01.000 --> 00:02.000\nHello\n00:03,000 --> 00:04,500 X1:1\nWorld",
         {{"", "00:01.000 --> 00:02.000", "Hello"}, {"", "00:03,000 --> 00:04,500 X1:1", "World"}}},
        {"numbers written another way",
         "1\n" + a + "\nOne\n\n2.\n00:00:05 --> 00:00:06\nTwo\n\n#3\n" + c + "\nThree",
         {{"1", a, "One"}, {"2.", "00:00:05 --> 00:00:06", "Two"}, {"#3", c, "Three"}}},
        {"a title above the first cue",
         "Movie Title (2015)\n00:00:01 --> 00:00:04\nFirst line\n\n2\n" + b + "\nB",
         {{"Movie Title (2015)", "00:00:01 --> 00:00:04", "First line"}, {"2", b, "B"}}},
        {"words after short times under text",
         "1\n" + a + "\nAlpha\n00:00:03 --> 00:00:04 Paris\n10:30 --> 11:45\n\n" + c +
             " to Paris\nC",
         {{"1", a, "Alpha", "00:00:03 --> 00:00:04 Paris", "10:30 --> 11:45"},
          {"", c + " to Paris", "C"}}},
    };
    // Each case is checked twice: through findCues over all lines, and through spans copied out by
    // cueLines. Both must give the same blocks.
    for (const auto& c : cases) {
        // Labels every failure inside this iteration with the case's name, including those from
        // the inner loop.
        SCOPED_TRACE(c.name);
        const auto cues = SRTFormat::findCues(c.text);
        ASSERT_TRUE(cues);
        EXPECT_EQ(*cues, c.cues);
        const auto spans = SRTFormat::findCueSpans(c.text);
        ASSERT_TRUE(spans);
        // A count mismatch ends the case before the loop below indexes c.cues past its end.
        ASSERT_EQ(spans->size(), c.cues.size());
        for (std::size_t i = 0; i < spans->size(); ++i)
            EXPECT_EQ(SRTFormat::cueLines(c.text, (*spans)[i]), c.cues[i]) << "cue " << i;
    }
}

// A line that is in no cue's text and no number is told: a note or a title
// above the first cue, a number line holding words.
TEST(SRTFormat, LinesInNoCueAreFound) {
    const QString a = "00:00:01,000 --> 00:00:02,000";
    // Pairs of a text and the lines linesOutsideCues reports for it. Blank lines, a lone
    // byte-order mark, number lines like "2.", "#3", and a trailing "3" that no time line follows
    // are not reported. "Title" and "Cue 2" hold words where a number would stand, so they are
    // reported.
    const std::pair<QString, QStringList> cases[] = {
        {"1\n" + a + "\nA\n\n2\n" + a + "\nB\n\n3\n", {}},
        {"\n \n" + QString(QChar(0xFEFF)) + "\n1\n" + a + "\nA", {}},
        {"Title\n" + a + "\nA\n\nCue 2\n" + a + "\n\n2.\n" + a + "\n\n#3\n" + a,
         {"Title", "Cue 2"}},
        {"<!-- by a tool -->\nNotes\n\n1\n" + a + "\nA", {"<!-- by a tool -->", "Notes"}},
    };
    for (const auto& [text, outside] : cases) {
        const auto spans = SRTFormat::findCueSpans(text);
        ASSERT_TRUE(spans) << text.toStdString();
        // linesOutsideCues takes the spans from findCueSpans, so both calls must read the same
        // text.
        EXPECT_EQ(SRTFormat::linesOutsideCues(text, *spans), outside) << text.toStdString();
    }
}

namespace {

// A time line and the times its cue reads as.
using TimesCase = std::tuple<QString, double, double>;

// Takes any fixed-size array of TimesCase so each test passes its table directly. Each time line
// is wrapped as the block {"1", line, "Text"} and read with readCue, then the start and end in
// seconds are compared. For example, "01:02,500" reads as 1*60 + 2.5 = 62.5.
template <std::size_t N>
void expectCueTimes(const TimesCase (&cases)[N]) {
    for (const auto& [line, start, end] : cases) {
        const auto cue = SRTFormat::readCue({"1", line, "Text"});
        ASSERT_TRUE(cue) << line.toStdString();
        EXPECT_DOUBLE_EQ(cue->start, start) << line.toStdString();
        EXPECT_DOUBLE_EQ(cue->end, end) << line.toStdString();
    }
}

}  // namespace

// Some tools leave the hours out of times below an hour.
TEST(SRTFormat, ACueTimeWithoutHoursIsMinutesAndSeconds) {
    // Without hours, the first field counts minutes: "59:59,000" is 59*60 + 59 = 3599 seconds, and
    // an end of "01:00:00,000" with hours is 3600. "1:02" with no fraction still reads as 62.
    const TimesCase cases[] = {
        {"00:00,000 --> 00:01,234", 0.0, 1.234},
        {"01:02,500 --> 59:59,000", 62.5, 3599.0},
        {"1:02 --> 1:03.5", 62.0, 63.5},
        {"59:59,000 --> 01:00:00,000", 3599.0, 3600.0},
        {"00:00:01,000 --> 00:00:02,500", 1.0, 2.5},
    };
    expectCueTimes(cases);
    // Seconds alone are no time: the cue is kept at 0 for the user to time.
    const auto unreadable = SRTFormat::readCue({"1", "05,000 --> 07,000", "Seconds alone"});
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->start, 0.0);
    EXPECT_EQ(unreadable->end, 0.0);
    EXPECT_EQ(unreadable->text, "Seconds alone");
}

// A time cut short is a missing time, which takes the cue's other time, as
// a missing end does: not a time read from what is left of it.
TEST(SRTFormat, ATimeCutShortTakesTheOtherTime) {
    // A cut time takes the other side's time, so "00:00:05,000 --> 00:00:" reads 5 to 5, and a cut
    // start reads 7 to 7. Blanks inside a whole time are ignored: "00:00: 07 , 500" reads as 7.5.
    // Whole seconds, as in "00:00:07", are a full time.
    const TimesCase cases[] = {
        {"00:00:05,000 --> 00:00:", 5.0, 5.0},
        {"00:00:05,000 --> 00:00:07,", 5.0, 5.0},
        {"00:00:05,000 --> :00:07,000", 5.0, 5.0},
        {"00:00: --> 00:00:07,000", 7.0, 7.0},
        {"00:00:05,000 --> 00:", 5.0, 5.0},
        {"00:00:05,000 --> 00:00:07", 5.0, 7.0},
        {"00:00:05,000 --> 00:00: 07 , 500", 5.0, 7.5},
    };
    expectCueTimes(cases);
}

// A load finds the cues as places in the text and copies each cue's lines
// out later: the same cues as the rule over every line of the file.
TEST(SRTFormat, CueSpansOfTheTextGiveTheCuesOfItsLines) {
    // The texts cover no text, no time line, mixed and Unicode line breaks, lone arrows, arrows in
    // text, a missing final break, and blank lines made of CR and LF in odd orders. These are the
    // spots where span places and line cutting could drift apart.
    const QString texts[] = {
        "",
        "no time line\nat all",
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\nB\r\n\r\n2\r\n00:00:03,000 --> "
        "00:00:04,000\r\nC",
        "00:00:01,000 --> 00:00:02,000\nA\n7\n00:00:03,000 --> 00:00:04,000\n00:00:05,000 --> "
        "00:00:06,000\nB\n",
        "-->",
        "\n\n-->-->\n-->\n\nx-->y\n",
        "1\n00:00:01,000 --> 00:00:02,000\nan arrow --> in the text\n\n2\n0:0 --> 1\n",
        QString("1") + QChar(0x2028) + "0:0 --> 1" + QChar(0x0085) + "a" + QChar(0x2029) + "2\r" +
            "0:0 --> 2\x0b\x0c b \n-",
        "1\n0:0 --> 1\ntext without a final break",
        "1\n00:00:01,000 --> 00:00:02,000\nEXIT --> THIS WAY\n-->\n\n2\n \t+0:0 --> "
        "1\nx-->y-->\n3\n"
        "a --> b --> 2\n",
        "0:0 --> 1\r\n\r\r\n0:0 --> 2\n\r\n\r3\r\n\r\n",
        "\r\n\r\n0:0 --> 1\n\n\n",
        "0:0 --> 1\nA\n\n2",
        "2\n\n0:0 --> 1",
    };
    for (const QString& text : texts) {
        const auto cues = SRTFormat::findCues(text);
        const auto spans = SRTFormat::findCueSpans(text);
        // Either both paths find no time line or both find cues, so the optionals must agree
        // before any count is compared.
        ASSERT_EQ(bool(spans), bool(cues)) << text.toStdString();
        // With no cues there are no spans to compare.
        if (!cues) continue;
        ASSERT_EQ(spans->size(), cues->size()) << text.toStdString();
        for (std::size_t i = 0; i < cues->size(); ++i)
            EXPECT_EQ(SRTFormat::cueLines(text, (*spans)[i]), (*cues)[i])
                << text.toStdString() << " cue " << i;
    }
}

// timeTextsOfBlock splits a block's time line at an arrow with spaces around it and returns the
// two time texts with blanks and trailing settings removed. It returns none for an arrow with no
// spaces around it, a tab before the arrow, or a second arrow. A point before the fraction is
// dropped in the filter, so "00:00:01.500" comes out as "00:00:01500".
TEST(SRTFormat, TimeLinesAreSplitAtTheBlankedArrowAndFiltered) {
    struct Case {
        QString line;
        bool splits;
        QString start, end;
        // readable is whether doubleTimeFromStringTime accepts both returned texts; hours past 24
        // are accepted, as the "25:00:00,000" row shows.
        bool readable;
    } cases[] = {
        {"00:00:01,000 --> 00:00:02,000", true, "00:00:01,000", "00:00:02,000", true},
        {"00:00:01,000  -->  00:00:02,000", true, "00:00:01,000", "00:00:02,000", true},
        {"00:00:01,000-->00:00:02,000", false, {}, {}, false},
        {"00:00:01,000\t--> 00:00:02,000", false, {}, {}, false},
        {"0 --> 1 --> 2", false, {}, {}, false},
        {"00:00:01,000 --> 00:00:02,000 X1:100 X2:200", true, "00:00:01,000", "00:00:02,000", true},
        {"00:00:01,000 --> 00:00:02,000 x1:100 y1:200", true, "00:00:01,000", "00:00:02,000", true},
        {"00:00: 01,000 --> 00 :00:02, 500", true, "00:00:01,000", "00:00:02,500", true},
        {"00:00:01,000 --> 00:00:02,000 ", true, "00:00:01,000", "00:00:02,000", true},
        {"00:00:01.500 --> 00:00:02.000", true, "00:00:01500", "00:00:02000", false},
        {"25:00:00,000 --> 26:00:00,500", true, "25:00:00,000", "26:00:00,500", true},
    };
    for (const auto& c : cases) {
        // The block holds only a number and the time line; no text line is needed for the split.
        const auto times = SRTFormat::timeTextsOfBlock({"1", c.line});
        ASSERT_EQ(bool(times), c.splits) << c.line.toStdString();
        if (!times) continue;
        EXPECT_EQ(times->first, c.start);
        EXPECT_EQ(times->second, c.end);
        // This checks the filtered texts against the time reader used elsewhere, not just their
        // spelling.
        const bool readable =
            doubleTimeFromStringTime(times->first) && doubleTimeFromStringTime(times->second);
        EXPECT_EQ(readable, c.readable) << c.line.toStdString();
    }
}

// A text of one line comes back unchanged, even when it is blank or empty. Otherwise it is cut at
// "\n", pieces of only whitespace (a no-break space included) are dropped, and the rest are joined
// with "\n". So "\nA\n\n B \n" gives "A\n B ", and "A\r\nB" comes back as it was, the "\r" kept at
// the end of its piece.
TEST(SRTFormat, DialogueStringDropsBlankPiecesOfMultiLineTexts) {
    const std::pair<QString, QString> cases[] = {
        {"One line", "One line"},
        {" ", " "},
        {"", ""},
        {"A\n \nB", "A\nB"},
        {"A\n", "A"},
        {"\nA\n\n B \n", "A\n B "},
        {QString("A\n") + QChar(0x00A0) + "\nB", "A\nB"},
        {"A\r\nB", "A\r\nB"},
    };
    // Each case reports its input text on failure.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SRTFormat::dialogueString(text), expected) << text.toStdString();
}
