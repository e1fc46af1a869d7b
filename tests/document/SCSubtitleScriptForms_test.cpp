// ASS and SSA scripts as other tools write them: comment lines under the
// section headers and among the keys and events, "Key:value" without a
// blank, a section missing, fewer event fields, an Actor column, dialogue
// lines without text. Each is read through the real loader and written by
// both writers.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "DocumentFixtures.h"
#include "ScriptFormCheck.h"
#include "platform/LogSink.h"
#include "support/ScopedOverride.h"

using namespace documenttest;
using namespace scriptformtest;

namespace {

class SCSubtitleScriptForms : public ScriptFormFixture {};

const QString kDefaultStyle =
    "Style: Default,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
    "1,2,1,2,20,20,20,0\n";

}  // namespace

// Every style, script-information entry, name and event of each form is in
// place after a load, in the ASS export (in the usual "Key: value" form) and
// in the SRT export; the lines table and the conflict search see the
// dialogue lines alone. The ASS export reopens to the same text.
TEST_F(SCSubtitleScriptForms, EachFormIsReadWholeAndWrittenInTheUsualForm) {
    const ScriptFormCase cases[] = {
        {"comment-before-format.ass",
         {"Main|Anna|The tide turns at noon.", "Sign||HARBOUR MASTER",
          "Main|Ben|Then we sail at one."},
         {"Main,DejaVu Sans,44,2", "Sign,DejaVu Serif,32,4"},
         {{"Title", "Comments under every header"},
          {"ScriptType", "v4.00+"},
          {"PlayResX", "1280"},
          {"PlayResY", "720"}},
         1,
         // The comment lines stay among the events, those above the Format
         // line under the one written.
         kFormat + "; Dialogue: 0,0:00:00.50,0:00:01.00,Main,,0,0,0,,A line commented out\n"
                   "! timing pass 2\n"
                   "; translation check pending\n"
                   "Dialogue: 0,0:00:01.00,0:00:03.00,Main,Anna,0,0,0,,The tide turns at noon.\n"
                   "! Dialogue: 0,0:00:02.00,0:00:04.00,Main,,0,0,0,,Struck by the editor\n"
                   "Dialogue: 0,0:00:03.50,0:00:05.00,Sign,,0,0,0,,HARBOUR MASTER\n"
                   "Dialogue: 0,0:00:04.50,0:00:06.00,Main,Ben,0,0,0,,Then we sail at one.\n",
         "1\n00:00:01,000 --> 00:00:03,000\nThe tide turns at noon.\n\n"
         "2\n00:00:03,500 --> 00:00:05,000\nHARBOUR MASTER\n\n"
         "3\n00:00:04,500 --> 00:00:06,000\nThen we sail at one.\n\n"},
        {"comment-before-format.ssa",
         {"Narrator|Voice|Long ago, by the sea...", "Narrator|Voice|...there was a lighthouse."},
         {"Narrator,Liberation Serif,36,8"},
         {{"Title", "An SSA script with notes"}, {"ScriptType", "v4.00"}},
         0,
         kFormat +
             "! events\n"
             "; Dialogue: Marked=0,0:00:00.00,0:00:01.00,Narrator,,0000,0000,0000,,removed\n"
             "Dialogue: 0,0:00:01.00,0:00:02.50,Narrator,Voice,0,0,0,,Long ago, by the sea...\n"
             "; Comment: Marked=0,0:00:02.00,0:00:03.00,Narrator,,0000,0000,0000,,also removed\n"
             "Dialogue: 0,0:00:03.00,0:00:04.00,Narrator,Voice,0,0,0,,...there was a lighthouse.\n",
         "1\n00:00:01,000 --> 00:00:02,500\nLong ago, by the sea...\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\n...there was a lighthouse.\n\n"},
        {"key-colon-value.ass",
         {"Default|Host|The film begins.", "Default|Host|Note the time: five o'clock."},
         {"Default,DejaVu Sans,26,2"},
         {{"Title", "Movie: The Sequel"},
          {"ScriptType", "v4.00+"},
          {"PlayResX", "704"},
          {"PlayResY", "396"},
          {"Collisions", "Normal"},
          {"WrapStyle", "0"},
          {"Original Script", "Anna"}},
         0,
         kFormat + "Comment: 0,0:00:01.00,0:00:03.00,Default,Note,0,0,0,,Original: Le film "
                   "commence.\n"
                   "Dialogue: 0,0:00:01.00,0:00:03.00,Default,Host,0,0,0,,The film begins.\n"
                   "Dialogue: 1,0:00:03.50,0:00:05.00,Default,Host,0,0,12,,Note the time: five "
                   "o'clock.\n",
         "1\n00:00:01,000 --> 00:00:03,000\nThe film begins.\n\n"
         "2\n00:00:03,500 --> 00:00:05,000\nNote the time: five o'clock.\n\n"},
        // The one default style an SRT document gets; the lines keep theirs.
        {"no-styles.ass",
         {"Main|Ann|No styles here.", "Top|Ben|{\\an8}Still shown."},
         {"Default,Arial,30,2"},
         {{"Title", "No styles section"}, {"ScriptType", "v4.00+"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Main,Ann,0,0,0,,No styles here.\n"
                   "Dialogue: 0,0:00:02.50,0:00:04.00,Top,Ben,0,0,0,,{\\an8}Still shown.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nNo styles here.\n\n"
         "2\n00:00:02,500 --> 00:00:04,000\n{\\an8}Still shown.\n\n"},
        {"keys-before-header.ass",
         {"Default||Keys came first."},
         {"Default,DejaVu Sans,24,2"},
         {{"Title", "Keys before any header"},
          {"ScriptType", "v4.00+"},
          {"PlayResX", "640"},
          {"PlayResY", "360"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Keys came first.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nKeys came first.\n\n"},
        {"styles-first.ass",
         {"Default||No script information."},
         {"Default,DejaVu Sans,24,2"},
         {{"ScriptType", "v4.00+"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,No script information.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nNo script information.\n\n"},
        // The fields the Format line does not name at a new line's values;
        // no styles section either.
        {"three-fields.ass",
         {"Default||Only times, and a text with commas", "Default||Second"},
         {"Default,Arial,30,2"},
         {{"Title", "Three fields"}, {"ScriptType", "v4.00+"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Only times, and a "
                   "text with commas\n"
                   "Comment: 0,0:00:02.00,0:00:02.50,Default,,0,0,0,,a note in three "
                   "fields\n"
                   "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Second\n",
         "1\n00:00:01,000 --> 00:00:02,000\nOnly times, and a text with commas\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\nSecond\n\n"},
        // The speaker's names under "Name", a comment's too.
        {"actor-column.ssa",
         {"Default|Captain|All hands on deck.", "Default|Mate|Aye."},
         {"Default,DejaVu Sans,24,2"},
         {{"Title", "Actor column"}, {"ScriptType", "v4.00"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,Captain,0,0,0,,All hands on deck.\n"
                   "Comment: 0,0:00:02.00,0:00:03.00,Default,Director,0,0,0,,louder\n"
                   "Dialogue: 0,0:00:03.00,0:00:04.00,Default,Mate,0,0,0,,Aye.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nAll hands on deck.\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\nAye.\n\n"},
        // The lines not yet translated are lines, in their places with their
        // fields, in the table and the conflict search (the first overlaps
        // "Are you coming?", the last "Then hurry."), in both exports.
        {"half-translated.ass",
         {"Default|Lea|Are you coming?", "Default|Tom|", "Sign||", "Default|Lea|Then hurry.",
          "Default|Tom|"},
         {"Default,DejaVu Sans,24,2", "Sign,DejaVu Serif,30,2"},
         {{"Title", "Half translated"}, {"ScriptType", "v4.00+"}},
         2,
         kFormat + QString::fromUtf8(
                       "Dialogue: 0,0:00:01.00,0:00:03.00,Default,Lea,0,0,0,,Are you coming?\n"
                       "Dialogue: 0,0:00:02.50,0:00:04.00,Default,Tom,0,0,0,,\n"
                       "Dialogue: 1,0:00:04.50,0:00:06.00,Sign,,0,0,20,sign,\n"
                       "Comment: 0,0:00:06.50,0:00:08.00,Default,Lea,0,0,0,,Alors, dépêche-toi.\n"
                       "Dialogue: 0,0:00:06.50,0:00:08.00,Default,Lea,0,0,0,,Then hurry.\n"
                       "Dialogue: 0,0:00:07.00,0:00:09.00,Default,Tom,0,0,0,,\n"),
         "1\n00:00:01,000 --> 00:00:03,000\nAre you coming?\n\n"
         "2\n00:00:02,500 --> 00:00:04,000\n\n\n"
         "3\n00:00:04,500 --> 00:00:06,000\n\n\n"
         "4\n00:00:06,500 --> 00:00:08,000\nThen hurry.\n\n"
         "5\n00:00:07,000 --> 00:00:09,000\n\n\n"},
        // Times as a media framework's SSA reader reads them; the lines whose
        // times do not read are left out, those that end before they start
        // are kept for the user to mend.
        {"colon-hundredths.ssa",
         {"Default||The first cue", "Default||It ends before it starts", "Default||The second cue",
          "Default||It ends as it starts"},
         {"Default,DejaVu Sans,18,2"},
         {{"Title", "Colons before the hundredths"}, {"ScriptType", "v4.00"}},
         1,  // the line that ends before it starts
         kFormat + "Dialogue: 0,0:00:04.56,0:00:08.90,Default,,0,0,0,,The first cue\n"
                   "Dialogue: 0,0:00:10.20,0:00:09.10,Default,,0,0,0,,It ends before it starts\n"
                   "Dialogue: 0,0:00:16.56,0:00:17.90,Default,,0,0,0,,The second cue\n"
                   "Dialogue: 0,0:00:18.00,0:00:18.00,Default,,0,0,0,,It ends as it starts\n",
         "1\n00:00:04,560 --> 00:00:08,900\nThe first cue\n\n"
         "2\n00:00:10,200 --> 00:00:09,100\nIt ends before it starts\n\n"
         "3\n00:00:16,560 --> 00:00:17,900\nThe second cue\n\n"
         "4\n00:00:18,000 --> 00:00:18,000\nIt ends as it starts\n\n"},
        {"whole-seconds.ass",
         {"Default|Host|Twenty-three seconds in.", "Default|Host|Both forms on one line."},
         {"Default,Arial,30,2"},
         {{"Title", "Whole seconds"}, {"ScriptType", "v4.00+"}},
         0,
         kFormat +
             "Dialogue: 0,0:00:23.00,0:00:25.00,Default,Host,0,0,0,,Twenty-three seconds in.\n"
             "Comment: 0,0:00:26.00,0:00:27.00,Default,Host,0,0,0,,a note in whole seconds\n"
             "Dialogue: 0,0:01:02.00,0:01:04.50,Default,Host,0,0,0,,Both forms on one line.\n",
         "1\n00:00:23,000 --> 00:00:25,000\nTwenty-three seconds in.\n\n"
         "2\n00:01:02,000 --> 00:01:04,500\nBoth forms on one line.\n\n"},
        // Two scripts put one after the other: every style and event, each
        // block under its own Format line; a style named again takes the
        // place of the first; each section written once.
        {"merged.ass",
         {"Default|Anna|From the first file.",
          "Song||From the second file, under its own Format line.", "Default||The last line."},
         {"Default,Liberation Sans,48,2", "Sign,DejaVu Serif,30,8", "Song,DejaVu Sans,36,2"},
         {{"Title", "Part two"},
          {"ScriptType", "v4.00+"},
          {"PlayResX", "1280"},
          {"PlayResY", "720"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,Anna,0,0,0,,From the first file.\n"
                   "Comment: 0,0:00:02.00,0:00:03.00,Sign,,0,0,0,,a note of the first file\n"
                   "Dialogue: 0,0:00:03.00,0:00:04.00,Song,,0,0,0,,From the second file, under "
                   "its own Format line.\n"
                   "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,The last line.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nFrom the first file.\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\nFrom the second file, under its own Format "
         "line.\n\n"
         "3\n00:00:05,000 --> 00:00:06,000\nThe last line.\n\n"},
        // No Name field: no speaker, not "Default", on the lines, the empty
        // line and the comment.
        {"no-name-field.ass",
         {"Main||Nobody speaks here.", "Main||", "Top||Nor here."},
         {"Default,Arial,30,2"},
         {{"Title", "No Name field"}, {"ScriptType", "v4.00+"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Main,,0,0,0,,Nobody speaks here.\n"
                   "Dialogue: 0,0:00:02.50,0:00:03.00,Main,,0,0,0,,\n"
                   "Comment: 1,0:00:03.00,0:00:04.00,Main,,0,0,0,,a note\n"
                   "Dialogue: 0,0:00:04.00,0:00:05.00,Top,,0,0,0,,Nor here.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nNobody speaks here.\n\n"
         "2\n00:00:02,500 --> 00:00:03,000\n\n\n"
         "3\n00:00:04,000 --> 00:00:05,000\nNor here.\n\n"},
        // An event whose keyword ends in "Dialogue" is kept as the line it
        // is, a kind the reader does not know, and stays one when the
        // export is opened again.
        {"forma-dialogue.ass",
         {"Default||Shown.", "Default||Shown too."},
         {"Default,Arial,30,2"},
         {{"Title", "A keyword that ends in Dialogue"}, {"ScriptType", "v4.00+"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Shown.\n"
                   "FormaDialogue:0,0:00:02.00,0:00:03.00,Default,,0,0,0,,Kept, and never "
                   "shown.\n"
                   "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Shown too.\n",
         "1\n00:00:01,000 --> 00:00:02,000\nShown.\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\nShown too.\n\n"},
    };
    // The script information as the ASS export writes it: in the order
    // read, its comment lines in their places, another program's "Script
    // generated by" line naming this one.
    const QMap<QString, QString> infoSections{
        {"comment-before-format.ass",
         "; Script generated by Quillmar\n! checked by hand\nTitle: Comments under every "
         "header\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 720\n"},
        {"comment-before-format.ssa",
         "; This is a Sub Station Alpha v4 script.\n! written by hand\nTitle: An SSA script "
         "with notes\nScriptType: v4.00+\n"},
        {"key-colon-value.ass",
         " ; http://www.example.org/our-converter\nTitle: Movie: The Sequel\nScriptType: "
         "v4.00+\nPlayResX: 704\nPlayResY: 396\nCollisions: Normal\nWrapStyle: 0\nOriginal "
         "Script: Anna\n"},
        {"no-styles.ass", "Title: No styles section\nScriptType: v4.00+\n"},
        {"keys-before-header.ass",
         "; Script generated by Quillmar\nTitle: Keys before any header\nScriptType: "
         "v4.00+\nPlayResX: 640\nPlayResY: 360\n"},
        {"styles-first.ass", "ScriptType: v4.00+\n"},
        {"three-fields.ass",
         "; A converter's script: no styles, three fields\nTitle: Three fields\nScriptType: "
         "v4.00+\n"},
        {"actor-column.ssa", "Title: Actor column\nScriptType: v4.00+\n"},
        {"half-translated.ass", "Title: Half translated\nScriptType: v4.00+\n"},
        {"colon-hundredths.ssa", "Title: Colons before the hundredths\nScriptType: v4.00+\n"},
        {"whole-seconds.ass", "Title: Whole seconds\nScriptType: v4.00+\n"},
        {"merged.ass", "Title: Part two\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 720\n"},
        {"no-name-field.ass", "Title: No Name field\nScriptType: v4.00+\n"},
        {"forma-dialogue.ass", "Title: A keyword that ends in Dialogue\nScriptType: v4.00+\n"},
    };
    for (const ScriptFormCase& c : cases)
        checkScriptForm(c, infoSections.value(c.file), scratch.path());
}

// The lines whose times do not read are left out with a word in the log,
// once for the load; a re-read of the same file adds none.
TEST_F(SCSubtitleScriptForms, LinesWhoseTimesDoNotReadAreCountedInTheLog) {
    QStringList logged;
    testsupport::ScopedOverride<platform::LogSink::Hook> hook(
        &platform::LogSink::setCaptureHook,
        [&logged](const QString& entry) { logged.append(entry); });
    const auto subtitle = loadedForm("colon-hundredths.ssa");
    ASSERT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    testsupport::drainMainQueue();
    EXPECT_EQ(text(logged.filter("ASS import")),
              "!!!! ASS import: 4 dialogue line(s) left out, their times do not read");
}

// A merged script re-read (as a change of encoding does) reads each events
// block under its own Format line again, so every line gets its own text.
TEST_F(SCSubtitleScriptForms, AMergedScriptRereadsEachBlockUnderItsOwnFormat) {
    const auto subtitle = loadedForm("merged.ass");
    for (const auto& line : subtitle->subtitleLinesArray()) line->setUnformattedTextASS("edited");
    ASSERT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    EXPECT_EQ(text(linesOf(*subtitle)),
              text(QStringList{"Default|Anna|From the first file.",
                               "Song||From the second file, under its own Format line.",
                               "Default||The last line."}));
    EXPECT_EQ(subtitle->keptEvents().size(), 1u);
}

// A script without a styles section writes the default style an SRT
// document writes.
TEST_F(SCSubtitleScriptForms, AScriptWithoutStylesWritesTheDefaultStyle) {
    const auto subtitle = loadedForm("no-styles.ass");
    EXPECT_EQ(text(sectionOf(exported(*subtitle, subtitleTypes::ass, "out.ass"), "[V4+ Styles]")),
              text(SCStyle::assStyleFormatString() + "\n" + kDefaultStyle));
}

// Dialogue lines with text of which not one reads fail as a file with no
// readable line, never as an empty document; a file without an events
// section stays refused unless it has no section header at all and a
// dialogue line of it reads (a script whose headers are missing), or its
// events header is a line of the section name alone without brackets. A
// script whose events are comments and empty lines alone has its empty
// lines.
TEST_F(SCSubtitleScriptForms, AScriptWhoseDialogueLinesAllFailIsNoDocument) {
    using K = DocumentFailure::Kind;
    const struct Case {
        const char* name;
        QByteArray text;
        resultTypes result;
        K failure;
        qsizetype lines;
        std::size_t keptEvents;
    } cases[] = {
        {"dialogue lines with text, none read",
         fileText(scriptForm("unread-dialogue.ass").toLocalFile()).toUtf8(), resultTypes::error,
         K::noReadableLine, 0, 0},
        {"no events section", "[Script Info]\nTitle: x\n\n[V4+ Styles]\nFormat: Name\n",
         resultTypes::error, K::noReadableLine, 0, 0},
        {"events without any section header",
         "Title: x\nFormat: Start, End, Text\nDialogue: 0:00:01.00,0:00:02.00,Hello\n",
         resultTypes::ok, K::none, 1, 0},
        {"dialogue lines under other headers",
         "[Script Info]\nTitle: x\n" + kFormat.toUtf8() +
             "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello\n",
         resultTypes::error, K::noReadableLine, 0, 0},
        {"a text that names a dialogue", "Dialogue: she said nothing\nDialogue:\n",
         resultTypes::error, K::noReadableLine, 0, 0},
        {"an SRT file named .ass that quotes a dialogue line",
         "1\n00:00:01,000 --> 00:00:02,000\n"
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,quoted\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\nStyle: Default,Arial\n",
         resultTypes::error, K::noReadableLine, 0, 0},
        {"an events header without brackets",
         "[Script Info]\nTitle: x\n\nEvents\n" + kFormat.toUtf8() +
             "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello\n",
         resultTypes::ok, K::none, 1, 0},
        {"a section name within a line, and no events section",
         "[Script Info]\nTitle: x\nSee the Events list\n\n[V4+ Styles]\nFormat: Name\n"
         "Style: Events\n",
         resultTypes::error, K::noReadableLine, 0, 0},
        {"no section header, no time that reads",
         "ScriptType: v4.00\nDialogue: Marked=0,soon,later,Default,,0,0,0,,Hello\n",
         resultTypes::error, K::noReadableLine, 0, 0},
        {"an empty line whose times do not read is no line",
         "[Events]\n" + kFormat.toUtf8() +
             "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a note\n"
             "Dialogue: 0,,,Default,,0,0,0,,\n",
         resultTypes::ok, K::none, 0, 1},
        {"comments and empty lines only",
         "[Events]\n" + kFormat.toUtf8() +
             "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a note\n"
             "Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,\n",
         resultTypes::ok, K::none, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path("script.ass"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        const auto subtitle = SCSubtitle::create();
        EXPECT_EQ(load(subtitle, QUrl::fromLocalFile(path("script.ass")), subtitleTypes::ass),
                  c.result);
        EXPECT_EQ(subtitle->lastFailure().kind, c.failure);
        EXPECT_EQ(subtitle->subtitleLinesArray().size(), c.lines);
        EXPECT_EQ(subtitle->keptEvents().size(), c.keptEvents);
    }
}

// The lines not yet translated move with the others and go back with them;
// the last of them, starting last, is the line a stretch measures.
TEST_F(SCSubtitleScriptForms, EmptyLinesMoveWithTheLinesAndResetWithThem) {
    using Change = std::function<void(SCSubtitle&)>;
    const QString original = QString::fromUtf8(
        "Dialogue: 0,0:00:02.50,0:00:04.00,Default,Tom,0,0,0,,\n"
        "Dialogue: 1,0:00:04.50,0:00:06.00,Sign,,0,0,20,sign,\n"
        "Dialogue: 0,0:00:07.00,0:00:09.00,Default,Tom,0,0,0,,\n");
    struct Case {
        const char* name;
        Change change;
        QString emptyLines;
    } cases[] = {
        {"shift forward 1 s",
         [](SCSubtitle& s) { EXPECT_TRUE(s.shiftTimesByDoubleTime(1.0, "Forward").applied()); },
         "Dialogue: 0,0:00:03.50,0:00:05.00,Default,Tom,0,0,0,,\n"
         "Dialogue: 1,0:00:05.50,0:00:07.00,Sign,,0,0,20,sign,\n"
         "Dialogue: 0,0:00:08.00,0:00:10.00,Default,Tom,0,0,0,,\n"},
        {"stretch so that the last end (9 s) doubles",
         [](SCSubtitle& s) { EXPECT_TRUE(s.stretchTimesByDoubleTime(9.0, "Forward").applied()); },
         "Dialogue: 0,0:00:05.00,0:00:08.00,Default,Tom,0,0,0,,\n"
         "Dialogue: 1,0:00:09.00,0:00:12.00,Sign,,0,0,20,sign,\n"
         "Dialogue: 0,0:00:14.00,0:00:18.00,Default,Tom,0,0,0,,\n"},
        {"shifted, then every time reset",
         [](SCSubtitle& s) {
             s.shiftTimesByDoubleTime(1.0, "Backward");
             for (const auto& line : s.subtitleLinesArray()) line->resetTimesToOriginal();
             s.resetKeptEventTimes();
         },
         original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto subtitle = loadedForm("half-translated.ass");
        c.change(*subtitle);
        const QString events =
            sectionOf(exported(*subtitle, subtitleTypes::ass, "out.ass"), "[Events]");
        QString empty;
        for (const QString& line : events.split('\n'))
            if (line.endsWith(",") && line.startsWith("Dialogue: ")) empty += line + "\n";
        EXPECT_EQ(text(empty), text(c.emptyLines));
    }
}

// A dialogue line without text is a line; one whose times do not read is
// left out, even without text, as under the usual Format line its fields
// would give it a text. What is saved reopens.
TEST_F(SCSubtitleScriptForms, AScriptSavedWithItsEmptyLinesReopensAsSaved) {
    QFile file(path("script.ass"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[Script Info]\nTitle: No Text field\n\n[Events]\nFormat: Layer, Start, End, Style\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default\n"
        "Dialogue: 0,0:00:11.40/0:00:14.80,Default,,0,0,0,,Plain words\n");
    file.close();
    const auto subtitle = SCSubtitle::create();
    ASSERT_EQ(load(subtitle, QUrl::fromLocalFile(path("script.ass")), subtitleTypes::ass),
              resultTypes::ok);
    EXPECT_EQ(subtitle->subtitleLinesArray().size(), 1);
    EXPECT_TRUE(subtitle->keptEvents().empty());
    const QString saved = exported(*subtitle, subtitleTypes::ass, "saved.ass");
    EXPECT_EQ(text(sectionOf(saved, "[Events]")),
              text(kFormat + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,\n"));
    const auto reopened = SCSubtitle::create();
    ASSERT_EQ(load(reopened, QUrl::fromLocalFile(path("saved.ass")), subtitleTypes::ass),
              resultTypes::ok);
    EXPECT_EQ(text(exported(*reopened, subtitleTypes::ass, "again.ass")), text(saved));
}
