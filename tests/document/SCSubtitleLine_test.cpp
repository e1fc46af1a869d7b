/*
 * Tests one subtitle line: its defaults, time texts that are views of stored seconds, the reads of
 * SRT blocks and ASS events with the forms they accept and refuse, the ASS dialogue line it
 * writes, and what its setters announce. Each test makes its own line with create or
 * createForRead. Setters announce through Qt signals, counted by QSignalSpy, and a changed text
 * also posts dialogChanged through the notification center, caught by DialogChangedRecorder. A
 * read snapshots values into originalsDictionary, and the reset methods put them back. The last
 * test runs in a death-test child, so a row height asked for while the process exits does no harm
 * to the test runner.
 */
#include "document/SCSubtitleLine.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/NotificationTypes.h"
#include "platform/AttributedText.h"
#include "platform/NotificationCenter.h"
#include "platform/TextMeasurer.h"
#include "support/ScopedOverride.h"

namespace {

// The ten standard ASS fields in their usual order. Most event cases below are written under it,
// and the line's own format string must equal it, so it has no trailing newline.
const QString kFormat =
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";

// Records every `dialogChanged` while alive.
struct DialogChangedRecorder {
    // The observer listens for the raw value of the dialogChanged type. A recorder made after a
    // line is set up sees only what the later steps post.
    DialogChangedRecorder()
        : observer(notificationTypes(notificationTypes::dialogChanged).rawValue(),
                   [this](const platform::Notification& n) { seen.push_back(n); }) {}
    // Kept in the order received. The tests read each notification's object and userInfo.
    std::vector<platform::Notification> seen;
    // Declared after seen because members are built in declaration order, so seen exists before
    // the observer can append to it.
    platform::NotificationObserver observer;
};

// A row height asked for on a thread without font metrics, as a read on a
// view's queue thread asks for it: it waits for the main queue.
void askForARowHeightOnAWorker() {
    auto line = std::make_shared<SCSubtitleLine>();
    auto text = std::make_shared<platform::AttributedText>(QStringLiteral("Late"));
    // The thread is joined at once, so the references the lambda captures stay valid. The request
    // still comes from a thread other than the main one.
    std::thread([&] { line->calculateTableRowHeightForAtributedString(text, 200.0); }).join();
}

}  // namespace

// A fresh line has no input type, both indexes at 9999, a row height of 16, and zero times in each
// format's own form. SRT has two hour digits and milliseconds after a comma; ASS has one hour
// digit and hundredths after a point. Its texts are empty and it has no snapshot, since nothing
// was read.
TEST(SCSubtitleLine, NewLineHasItsDefaults) {
    const auto line = SCSubtitleLine::create();
    EXPECT_EQ(line->inputSubType(), subtitleTypes::none);
    EXPECT_EQ(line->originalIndex(), 9999);
    EXPECT_EQ(line->userIndex(), 9999);
    EXPECT_EQ(line->textTableRowHeight(), 16.0);
    EXPECT_EQ(line->userStartTimeStringSRT(), "00:00:00,000");
    EXPECT_EQ(line->userEndTimeStringASS(), "0:00:00.00");
    EXPECT_EQ(line->unformattedTextSRT(), "");
    EXPECT_EQ(line->unformattedTextASS(), "");
    EXPECT_EQ(line->spellCheckResultLabel(), "");
    EXPECT_EQ(line->Style(), "Default");
    // A new line names no speaker: an SRT line written as ASS has an empty
    // Name field.
    EXPECT_EQ(line->Name(), "");
    EXPECT_TRUE(line->originalsDictionary().isEmpty());
    // Both display texts are one shared object, as the by-name test below shows, so they compare
    // equal.
    EXPECT_EQ(line->userTextSRT(), line->userTextASS());
}

// The line stores only seconds as a double. Each string getter formats that value and each string
// setter parses into it.
TEST(SCSubtitleLine, TimeTextsAreViewsOfTheStoredSeconds) {
    const auto line = SCSubtitleLine::create();
    QSignalSpy ass(line.get(), &SCSubtitleLine::userEndTimeStringASSChanged);
    QSignalSpy srt(line.get(), &SCSubtitleLine::userEndTimeStringSRTChanged);
    EXPECT_TRUE(line->setUserEndTimeStringASS("0:00:02.50"));
    EXPECT_EQ(line->userEndTimeDouble(), 2.5);
    EXPECT_EQ(line->userEndTimeStringSRT(), "00:00:02,500");
    EXPECT_EQ(ass.count(), 1);
    EXPECT_EQ(srt.count(), 0);  // each setter announces only its own text
    // setEnd reads an SRT text ("00:00:03,250"), and End writes the same time back in ASS form,
    // "0:00:03.25".
    EXPECT_TRUE(line->setEnd("00:00:03,250"));
    EXPECT_EQ(line->End(), "0:00:03.25");
    // An ASS time of one hour. Start is the same text as userStartTimeStringASS.
    EXPECT_TRUE(line->setStart("1:00:00.00"));
    EXPECT_EQ(line->Start(), line->userStartTimeStringASS());
}

// An unreadable time never becomes a made-up time: the old one stays, the
// caller learns of it, and a bound field is told to show the kept value.
TEST(SCSubtitleLine, UnreadableTimeKeepsTheStoredTime) {
    const auto line = SCSubtitleLine::create();
    line->setUserStartTimeDouble(12.5);
    QSignalSpy spy(line.get(), &SCSubtitleLine::userStartTimeStringSRTChanged);
    // An empty text, letters, and a time with no comma before its milliseconds. Each is refused
    // both by the SRT setter and by setStart.
    for (const QString text : {"", "garbage", "00:00:01500"}) {
        EXPECT_FALSE(line->setUserStartTimeStringSRT(text)) << text.toStdString();
        EXPECT_FALSE(line->setStart(text));
        EXPECT_EQ(line->userStartTimeDouble(), 12.5);
    }
    // One signal per loop turn, all from the SRT setter: refused setStart calls add nothing to
    // this signal.
    EXPECT_EQ(spy.count(), 3);
}

// Every assignment is announced, even of the value already held. Two setStyle("Default") calls on
// a line already Default give two signals, and setIsExcluded(false) gives one.
TEST(SCSubtitleLine, ObservablePropertiesAnnounceEveryAssignment) {
    const auto line = SCSubtitleLine::create();
    QSignalSpy style(line.get(), &SCSubtitleLine::StyleChanged);
    QSignalSpy excluded(line.get(), &SCSubtitleLine::isExcludedChanged);
    line->setStyle("Default");
    line->setStyle("Default");
    line->setIsExcluded(false);
    EXPECT_EQ(style.count(), 2);
    EXPECT_EQ(excluded.count(), 1);
}

TEST(SCSubtitleLine, NewTextPostsOneDialogChangedWithTheLineAsObject) {
    const auto line = SCSubtitleLine::create();
    // The user index is what the notification carries as rowIndex.
    line->setUserIndex(4);
    DialogChangedRecorder recorder;
    QSignalSpy spy(line.get(), &SCSubtitleLine::unformattedTextSRTChanged);

    line->setUnformattedTextSRT("<i>Hello</i>");
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].object, line.get());
    EXPECT_EQ(recorder.seen[0].userInfo.value("rowIndex").toLongLong(), 4);
    EXPECT_EQ(line->unformattedTextASS(), "{\\i1}Hello{\\i0}");
    // The row height is measured on the text without its tags ("Hello") at a width of 390, plus 3.
    EXPECT_EQ(line->textTableRowHeight(), platform::TextMeasurer::cellHeight("Hello", 390.0) + 3.0);

    // The same text again, or a canonically equal one, changes nothing.
    line->setUnformattedTextSRT("<i>Hello</i>");
    // "e" followed by a combining acute, then the precomposed é: the first posts the second
    // notification, the second posts none.
    line->setUnformattedTextSRT(QString::fromUtf8("e\xcc\x81"));
    line->setUnformattedTextSRT(QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(recorder.seen.size(), 2u);
    // The text signal still counts all four assignments, like every other property. Only
    // dialogChanged waits for a real change.
    EXPECT_EQ(spy.count(), 4);
}

TEST(SCSubtitleLine, ReadsAnSRTBlockAndSnapshotsIt) {
    const auto line = SCSubtitleLine::create();
    // An index line, a time line, then text lines. The text lines are joined with a newline, and
    // SRT tags become ASS overrides.
    ASSERT_EQ(line->initializeFromSRTBlock(
                  {"1", "00:00:01,500 --> 00:00:04,250", "Hello", "<b>World</b>"}),
              resultTypes::ok);
    EXPECT_EQ(line->inputSubType(), subtitleTypes::srt);
    EXPECT_EQ(line->userStartTimeDouble(), 1.5);
    EXPECT_EQ(line->userEndTimeDouble(), 4.25);
    EXPECT_EQ(line->Text(), "Hello\n<b>World</b>");
    EXPECT_EQ(line->unformattedTextASS(), "Hello\n{\\b1}World{\\b0}");
    // The read snapshots times and style, so the resets below bring back 1.5 and Default after the
    // edits.
    EXPECT_EQ(line->originalsDictionary().value("userEndTimeDouble").toDouble(), 4.25);
    EXPECT_EQ(line->originalsDictionary().value("Style").toString(), "Default");
    EXPECT_TRUE(line->isKeptAfterRead(resultTypes::ok));

    line->setUserStartTimeDouble(9.0);
    line->setStyle("Other");
    line->resetTimesToOriginal();
    line->resetStyleToOriginal();
    EXPECT_EQ(line->userStartTimeDouble(), 1.5);
    EXPECT_EQ(line->Style(), "Default");
}

// A block without a time line cannot be read: nothing changes and it is
// dropped. A time line however broken gives a line for the user to time: a
// missing or unreadable time takes the other one, a time below 0 is 0, and
// neither gives 0; a cue without text is kept too.
TEST(SCSubtitleLine, SRTBlocksKeepTheirCueWhateverTheirTimeLineHolds) {
    // An index line alone, an empty block, and a second line with no arrow: none holds a time
    // line.
    const QStringList unreadable[] = {{"only an index line"}, {}, {"1", "no arrow", "Text"}};
    for (const auto& block : unreadable) {
        const auto line = SCSubtitleLine::create();
        line->setUserStartTimeDouble(7.0);
        const resultTypes result = line->initializeFromSRTBlock(block);
        EXPECT_EQ(result, resultTypes::error) << block.join('|').toStdString();
        // The start of 7.0 set before the read survives the failure, but the input type is still
        // set to srt.
        EXPECT_EQ(line->userStartTimeDouble(), 7.0);
        EXPECT_EQ(line->inputSubType(), subtitleTypes::srt);
        EXPECT_FALSE(line->isKeptAfterRead(result));
        // The text-only read used by a re-read drops the very same cues.
        EXPECT_EQ(SCSubtitleLine::create()->initializeTextOnlyFromSRTBlock(block),
                  resultTypes::error);
    }
    // Each tuple is a time line and the start and end it must give. An arrow without blanks around
    // it still reads, and a negative part such as -7 minutes gives a start of 0.
    const std::tuple<QString, double, double> broken[] = {
        {"00:00:01,000-->00:00:02,000", 1.0, 2.0},
        {" --> 00:00:02,000", 2.0, 2.0},
        {"00:00:03,000 -->", 3.0, 3.0},
        {"00:00:11,000 --> abc", 11.0, 11.0},
        {"00:-7:-27,-802 --> 00:00:01,000", 0.0, 1.0},
        {"-00:00:01,000 --> 00:00:04,500", 0.0, 4.5},
        {"0 --> 1 --> 2", 0.0, 0.0},
        {"a --> b", 0.0, 0.0},
    };
    for (const auto& [timeLine, start, end] : broken) {
        const auto line = SCSubtitleLine::createForRead();
        const resultTypes result = line->initializeFromSRTBlock({"1", timeLine, "Text"});
        EXPECT_EQ(result, resultTypes::ok) << timeLine.toStdString();
        EXPECT_DOUBLE_EQ(line->userStartTimeDouble(), start) << timeLine.toStdString();
        EXPECT_DOUBLE_EQ(line->userEndTimeDouble(), end) << timeLine.toStdString();
        EXPECT_TRUE(line->isKeptAfterRead(result));
    }
    const auto empty = SCSubtitleLine::createForRead();
    EXPECT_EQ(empty->initializeFromSRTBlock({"1", "00:00:01,000 --> 00:00:02,000"}),
              resultTypes::ok);
    // An empty cue read from a block gets a row height of 19, not the 16 of a new line.
    EXPECT_EQ(empty->textTableRowHeight(), 19.0);
    EXPECT_EQ(empty->unformattedTextSRT(), "");
    EXPECT_TRUE(empty->isKeptAfterRead(resultTypes::ok));
}

TEST(SCSubtitleLine, ReadsASSEvents) {
    // On error the line must keep its defaults (start 0, layer 0, style Default, empty name), so
    // those are the expected values of every refused case.
    struct Case {
        const char* name;
        QString format, event;
        resultTypes result;
        QString text;
        double start;
        qint64 layer, marginV;
        QString style, nameField;
    } cases[] = {
        {"plain", kFormat, "Dialogue: 2,0:00:01.50,0:00:04.25,Sign,Bob,1,2,3,,Hello",
         resultTypes::ok, "Hello", 1.5, 2, 3, "Sign", "Bob"},
        {"commas in text", kFormat, "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,, a, b ,c ",
         resultTypes::ok, "a, b ,c", 1.0, 0, 0, "Default", ""},
        {"line breaks", kFormat, "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,\\NA\\NB\\N",
         resultTypes::ok, "A\nB", 1.0, 0, 0, "Default", ""},
        // A line of fewer fields than its Format line names is none: which
        // field it lacks cannot be told, and its text would be read as
        // another field.
        {"fewer fields", kFormat, "Dialogue: 0,0:00:03.00,0:00:04.00,Other", resultTypes::error, "",
         0.0, 0, 0, "Default", ""},
        {"a text in the place of MarginL", kFormat,
         "Dialogue: 0,0:00:03.00,0:00:04.00,Default,Olly,This is the first subtitle.",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"a Format line that ends in a comma", kFormat.trimmed() + ",",
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,T", resultTypes::ok, "T", 1.0, 0, 0,
         "Default", ""},
        // A text of line breaks alone is those breaks.
        {"a lone line break", kFormat, "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,, \\N ",
         resultTypes::ok, "\n", 1.0, 0, 0, "Default", ""},
        {"two line breaks", kFormat, "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,\\N\\N",
         resultTypes::ok, "\n\n", 1.0, 0, 0, "Default", ""},
        {"a line break guarded", kFormat,
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{}\\N{}", resultTypes::ok, "\n", 1.0, 0,
         0, "Default", ""},
        {"a soft break alone", kFormat, "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,\\n",
         resultTypes::ok, "\\n", 1.0, 0, 0, "Default", ""},
        // An event's keyword is what stands before its first colon.
        {"text before prefix", kFormat, "junk Dialogue: 3.9,0:00:01.00,0:00:02.00,S,N,0,0,x7,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"a keyword ending in Dialogue", kFormat,
         "FormaDialogue: 0,0:00:01.00,0:00:02.00,S,N,0,0,0,,T", resultTypes::error, "", 0.0, 0, 0,
         "Default", ""},
        {"other case names", "Format: start, End, Text", "Dialogue: 0:00:05.00,0:00:06.00,T",
         resultTypes::ok, "T", 0.0, 0, 0, "Default", ""},
        {"no Name field", "Format: Layer, Start, End, Style, Text",
         "Dialogue: 1,0:00:05.00,0:00:06.00,Sign,T", resultTypes::ok, "T", 5.0, 1, 0, "Sign", ""},
        {"a colon before the hundredths", kFormat,
         "Dialogue: 0,0:00:04:56,0:00:08:90,Default,,0,0,0,,T", resultTypes::ok, "T", 4 + 0.56, 0,
         0, "Default", ""},
        {"whole seconds", kFormat, "Dialogue: 0,0:00:23,0:00:25,Default,,0,0,0,,T", resultTypes::ok,
         "T", 23.0, 0, 0, "Default", ""},
        {"a time of letters between colons", kFormat,
         "Dialogue: 0,0:00:ab:cd,0:00:08:90,Default,,0,0,0,,T", resultTypes::error, "", 0.0, 0, 0,
         "Default", ""},
        {"a colon too many", kFormat, "Dialogue: 0,0:0:00:04:56,0:00:08:90,Default,,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        // Neighbours of those forms stay unread: their digits joined would
        // make a time of another size (1:50 min, 4:56 min).
        {"frames after a semicolon", kFormat, "Dialogue: 0,0:00:01;50,0:00:08.90,Default,,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"hundredths of one digit", kFormat, "Dialogue: 0,0:00:04:5,0:00:08.90,Default,,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"seconds of one digit", kFormat, "Dialogue: 0,0:00:4,0:00:08.90,Default,,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"blank guards", kFormat, "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{} a {}",
         resultTypes::ok, " a ", 1.0, 0, 0, "Default", ""},
        {"a literal {} after its guard", kFormat,
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{}{} a {}{}", resultTypes::ok,
         "{} a {}", 1.0, 0, 0, "Default", ""},
        {"a literal {} needs no guard", kFormat,
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{}a{}", resultTypes::ok, "{}a{}", 1.0,
         0, 0, "Default", ""},
        {"no blank after the colons",
         "Format:Layer,Start,End,Style,Name,MarginL,MarginR,"
         "MarginV,Effect,Text",
         "Dialogue:2,0:00:01.50,0:00:04.25,Sign,Bob,1,2,3,,Time: 5 o'clock", resultTypes::ok,
         "Time: 5 o'clock", 1.5, 2, 3, "Sign", "Bob"},
        {"blanks after the colon", kFormat, "  Dialogue:   1,0:00:02.00,0:00:03.00,S,N,0,0,0,,T",
         resultTypes::ok, "T", 2.0, 1, 0, "S", "N"},
        {"the speaker in an Actor column",
         "Format: Marked, Start, End, Style, Actor, MarginL, MarginR, MarginV, Effect, Text",
         "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,Captain,0000,0000,0000,,Aye",
         resultTypes::ok, "Aye", 1.0, 0, 0, "Default", "Captain"},
        {"a line commented out", kFormat, "; Dialogue: 0,0:00:01.00,0:00:02.00,S,N,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"a line struck out", kFormat, "!Dialogue: 0,0:00:01.00,0:00:02.00,S,N,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"comment", kFormat, "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,C",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"comment without a blank", kFormat, "Comment:0,0:00:01.00,0:00:02.00,Default,,0,0,0,,C",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"comma in time", kFormat, "Dialogue: 0,0:00:01,50,0:00:02.00,Default,,0,0,0,,T",
         resultTypes::error, "", 0.0, 0, 0, "Default", ""},
        {"empty time", kFormat, "Dialogue: 0,,0:00:02.00,Default,,0,0,0,,T", resultTypes::error, "",
         0.0, 0, 0, "Default", ""},
    };
    // Each case gets a fresh line. Text and unformattedTextASS must agree, since no case holds
    // formatting tags.
    for (const auto& c : cases) {
        const auto line = SCSubtitleLine::create();
        EXPECT_EQ(line->intitializeWithFormatString(c.format, c.event), c.result) << c.name;
        EXPECT_EQ(line->inputSubType(), subtitleTypes::ass) << c.name;
        EXPECT_EQ(line->Text(), c.text) << c.name;
        EXPECT_EQ(line->unformattedTextASS(), c.text) << c.name;
        EXPECT_EQ(line->userStartTimeDouble(), c.start) << c.name;
        EXPECT_EQ(line->Layer(), c.layer) << c.name;
        EXPECT_EQ(line->MarginV(), c.marginV) << c.name;
        EXPECT_EQ(line->Style(), c.style) << c.name;
        EXPECT_EQ(line->Name(), c.nameField) << c.name;
        // A read event fills all ten entries of its dialogue dictionary; a refused one leaves the
        // dictionary empty.
        const qsizetype fields = c.result == resultTypes::ok ? 10 : 0;
        EXPECT_EQ(line->assDialogDictionary().size(), fields) << c.name;
    }
}

// The text-only read used by a re-read needs as many fields as its Format line names, and takes
// only the text.
TEST(SCSubtitleLine, TextOnlyEventReadTakesOnlyAPairedText) {
    const auto line = SCSubtitleLine::create();
    line->setText("kept");
    // A line short of fields gives no text.
    EXPECT_EQ(line->intitializeTextOnlyWithFormatString(kFormat, "Dialogue: 0,0:00:01.00"),
              resultTypes::error);
    EXPECT_EQ(line->Text(), "kept");
    // Three names but only two fields: the line keeps "kept".
    EXPECT_EQ(line->intitializeTextOnlyWithFormatString("Format: Start, Style, Text",
                                                        "Dialogue: 0:00:09.00, kept text"),
              resultTypes::error);
    EXPECT_EQ(line->Text(), "kept");
    EXPECT_EQ(line->intitializeTextOnlyWithFormatString("Format: Start, Text",
                                                        "Dialogue: 0:00:09.00, new, text "),
              resultTypes::ok);
    // Text is the last field, so its commas stay, and its outer blanks are trimmed.
    EXPECT_EQ(line->Text(), "new, text");
    // The time field of a text-only read is not taken, so the start stays 0.
    EXPECT_EQ(line->userStartTimeDouble(), 0.0);
}

TEST(SCSubtitleLine, WritesItsDialogueLineWithEveryLineBreakEscaped) {
    const auto line = SCSubtitleLine::create();
    line->setUserStartTimeDouble(1.5);
    line->setUserEndTimeDouble(4.25);
    line->setUnformattedTextASS("Hello");
    // Unset fields are written with their defaults: layer 0, style Default, an empty Name, margins
    // 0, an empty Effect.
    EXPECT_EQ(line->assDialogueString(), "Dialogue: 0,0:00:01.50,0:00:04.25,Default,,0,0,0,,Hello");
    line->setName("Two\nlines");
    line->setEffect("a\r\nb");
    line->setUnformattedTextASS("x\ny");
    // A "\n" or a "\r\n" in the Name, the Effect or the text each becomes one \N, so the event
    // stays on one line.
    EXPECT_EQ(line->assDialogueString(),
              "Dialogue: 0,0:00:01.50,0:00:04.25,Default,Two\\Nlines,0,0,0,a\\Nb,x\\Ny");
    EXPECT_EQ(SCSubtitleLine::assDialogueFormatString(), kFormat);
}

// The recorder is made after the edit, so it watches only the reset and the formatting removal.
TEST(SCSubtitleLine, ResetsAndFormattingRemovalPostNoDialogChanged) {
    const auto line = SCSubtitleLine::create();
    ASSERT_EQ(line->initializeFromSRTBlock({"1", "00:00:01,000 --> 00:00:02,000", "<i>Hi</i>"}),
              resultTypes::ok);
    line->setUnformattedTextSRT("Edited");
    DialogChangedRecorder recorder;
    line->resetDialogToOriginal();
    EXPECT_EQ(line->unformattedTextSRT(), "<i>Hi</i>");
    line->removeFormattingFromText();
    // Removing formatting strips the tags from the SRT text and the ASS text alike.
    EXPECT_EQ(line->unformattedTextSRT(), "Hi");
    EXPECT_EQ(line->unformattedTextASS(), "Hi");
    EXPECT_TRUE(recorder.seen.empty());
}

// The copy keeps times, fields, text, exclusion and the snapshot. Its unformattedTextASS comes
// back empty.
TEST(SCSubtitleLine, CopyKeepsFieldsButNotTheDialog) {
    const auto line = SCSubtitleLine::create();
    ASSERT_EQ(line->intitializeWithFormatString(
                  kFormat, "Dialogue: 1,0:00:01.00,0:00:02.00,Sign,Bob,1,2,3,Fx,Text"),
              resultTypes::ok);
    line->setIsExcluded(true);
    const auto copy = line->copy();
    EXPECT_EQ(copy->userEndTimeDouble(), 2.0);
    EXPECT_EQ(copy->Style(), "Sign");
    EXPECT_EQ(copy->Effect(), "Fx");
    EXPECT_EQ(copy->Text(), "Text");
    EXPECT_TRUE(copy->isExcluded());
    EXPECT_EQ(copy->originalsDictionary(), line->originalsDictionary());
    EXPECT_EQ(copy->unformattedTextASS(), "");
}

TEST(SCSubtitleLine, ByNameAccessRefusesUnknownAndReadOnlyKeys) {
    const auto line = SCSubtitleLine::create();
    // By name, a field set is read back under the same key.
    EXPECT_TRUE(line->setValueForKey("MarginL", 12));
    EXPECT_EQ(line->valueForKey("MarginL").toLongLong(), 12);
    // "Start" is parsed like setStart, so the stored seconds are 3.0, and an unreadable time is
    // refused.
    EXPECT_TRUE(line->setValueForKey("Start", "0:00:03.00"));
    EXPECT_EQ(line->valueForKey("userStartTimeDouble").toDouble(), 3.0);
    EXPECT_FALSE(line->setValueForKey("Start", "nonsense"));
    // srtDialogueString is read-only, and an unknown key is refused; reading an unknown key gives
    // an invalid QVariant.
    EXPECT_FALSE(line->setValueForKey("srtDialogueString", "x"));
    EXPECT_FALSE(line->setValueForKey("noSuchKey", 1));
    EXPECT_FALSE(line->valueForKey("noSuchKey").isValid());
    // The ordered dialogue keys are ten names.
    EXPECT_EQ(line->valueForKey("assOrderedDialogKeys").toStringList().size(), 10);

    // The display text is readable by name too, as the one shared object.
    using Display = std::shared_ptr<platform::AttributedText>;
    for (const QString key : {"userTextSRT", "userTextASS"}) {
        // Both keys return the very pointer userTextSRT holds, and neither can be set by name.
        EXPECT_EQ(line->valueForKey(key).value<Display>(), line->userTextSRT())
            << key.toStdString();
        EXPECT_FALSE(line->setValueForKey(key, QVariant())) << key.toStdString();
    }
}

// A read still running on a worker while the process ends may ask for a row
// height after static destruction has begun. A handler registered before the
// first request runs after the requests' storage would be destroyed, so it
// asks at that moment every time.
TEST(SCSubtitleLineDeathTest, RowHeightAskedForWhileTheProcessEndsIsHarmless) {
    // A fresh process: the requests' storage must not exist before the
    // handler is registered.
    testsupport::ScopedOverride<std::string> style(
        [](const std::string& value) { GTEST_FLAG_SET(death_test_style, value); }, "threadsafe",
        GTEST_FLAG_GET(death_test_style));
    // In the child, the helper is registered with atexit before the first request and then called
    // once directly. exit(0) then runs the handler. The child passes only if it exits with code 0;
    // the empty pattern accepts any output.
    EXPECT_EXIT(
        {
            std::atexit(askForARowHeightOnAWorker);
            askForARowHeightOnAWorker();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
