// What a script holds beside its lines, kept through both writers: the
// comment lines of its script information and among its events (a
// translator's credit, notes between scenes), the order of its keys, and
// its records where its section headers are missing or have lost their
// brackets. Each is read through the real loader and written by both
// writers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "ScriptFormCheck.h"
#include "platform/LogSink.h"
#include "support/ScopedOverride.h"

using namespace documenttest;
using namespace scriptformtest;

namespace {

class SCSubtitleScriptSections : public ::testing::Test {
  protected:
    QTemporaryDir scratch;
};

}  // namespace

// The comment lines stay where they stand and the keys in their order; a
// script without headers, or with one without brackets, reads every record
// under the usual headers and Format lines and is written with the usual
// sections.
TEST_F(SCSubtitleScriptSections, EachScriptKeepsWhatItHoldsBesideItsLines) {
    const ScriptFormCase cases[] = {
        // A translator's credit, a copyright notice and notes between scenes
        // as comment lines: each stays where it stands, the keys in their
        // order.
        {"notes-and-credits.ass",
         {"Default|Anna|The boats are late.", "Default|Ben|They always are.",
          "Default|Anna|Light the lamp."},
         {"Default,DejaVu Sans,44,2"},
         {{"Title", "The Lighthouse"},
          {"ScriptType", "v4.00+"},
          {"PlayResY", "720"},
          {"PlayResX", "1280"},
          {"Original Script", "Harbour Films"},
          {"WrapStyle", "0"}},
         0,
         kFormat + "; Scene 1: the harbour at dawn\n"
                   "Dialogue: 0,0:00:01.00,0:00:03.00,Default,Anna,0,0,0,,The boats are late.\n"
                   "Dialogue: 0,0:00:03.50,0:00:05.00,Default,Ben,0,0,0,,They always are.\n"
                   "; Scene 2: the lamp room \u2014 check these times against the new cut.\n"
                   "Dialogue: 0,0:00:10.00,0:00:12.00,Default,Anna,0,0,0,,Light the lamp.\n"
                   "; End of the episode\n",
         "1\n00:00:01,000 --> 00:00:03,000\nThe boats are late.\n\n"
         "2\n00:00:03,500 --> 00:00:05,000\nThey always are.\n\n"
         "3\n00:00:10,000 --> 00:00:12,000\nLight the lamp.\n\n"},
        // No section headers, as an old converter writes a script: its
        // records read under the usual SSA headers and Format lines (the
        // script type and "Marked=" say SSA: "Top" is aligned 6 in SSA's
        // numbers, 8 in ASS's) ...
        {"no-headers.ssa",
         {"Default||No lo creo.", "Top||Arriba, a la izquierda.", "Default||Fin."},
         {"Default,Arial,28,2", "Top,Arial,24,8"},
         {{"ScriptType", "v4.00"}, {"Title", "Converted without headers"}},
         0,
         kFormat + "Dialogue: 0,0:00:01.20,0:00:03.40,Default,,0,0,0,,No lo creo.\n"
                   "Dialogue: 0,0:00:03.60,0:00:05.00,Top,,0,0,0,,Arriba, a la izquierda.\n"
                   "Comment: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,revisar\n"
                   "Dialogue: 0,0:00:06.00,0:00:08.50,Default,,0,0,0,,Fin.\n",
         "1\n00:00:01,200 --> 00:00:03,400\nNo lo creo.\n\n"
         "2\n00:00:03,600 --> 00:00:05,000\nArriba, a la izquierda.\n\n"
         "3\n00:00:06,000 --> 00:00:08,500\nFin.\n\n"},
        // ... or ASS's.
        {"no-headers.ass",
         {"Default|Nina|Where were you?", "Default|Omar|Out, <i>again</i>."},
         {"Default,DejaVu Sans,32,2"},
         {{"ScriptType", "v4.00+"}, {"PlayResX", "640"}, {"PlayResY", "480"}},
         0,
         kFormat + "Dialogue: 0,0:00:00.50,0:00:02.00,Default,Nina,0,0,0,,Where were you?\n"
                   "Dialogue: 1,0:00:02.50,0:00:04.00,Default,Omar,0,0,0,,Out, "
                   "{\\i1}again{\\i0}.\n",
         "1\n00:00:00,500 --> 00:00:02,000\nWhere were you?\n\n"
         "2\n00:00:02,500 --> 00:00:04,000\nOut, <i>again</i>.\n\n"},
        // An events header that lost its brackets in a hand edit, in a
        // script that has the others: read as the header it names.
        {"bracketless-events.ass",
         {QString::fromUtf8("Default||Eres el señor del inframundo."),
          QString::fromUtf8("Narration||¿Qué quieres\nde mí?")},
         {"Default,Arial,30,2", "Narration,Arial,30,8"},
         {{"Title", "A header without brackets"},
          {"ScriptType", "v4.00+"},
          {"PlayResX", "640"},
          {"PlayResY", "480"}},
         0,
         kFormat + QString::fromUtf8("Dialogue: 0,0:02:40.18,0:02:43.52,Default,,0,0,0,,Eres el "
                                     "señor del inframundo.\n"
                                     "Dialogue: 0,0:02:44.35,0:02:46.56,Narration,,0,0,0,,¿Qué "
                                     "quieres\\Nde mí?\n"),
         QString::fromUtf8("1\n00:02:40,180 --> 00:02:43,520\nEres el señor del inframundo.\n\n"
                           "2\n00:02:44,350 --> 00:02:46,560\n¿Qué quieres\nde mí?\n\n")},
    };
    // The script information as the ASS export writes it: in the order
    // read, its comment lines in their places, another program's "Script
    // generated by" line naming this one.
    const QMap<QString, QString> infoSections{
        {"notes-and-credits.ass",
         "; Script generated by Quillmar\n; http://www.aegisub.org/\nTitle: The Lighthouse\n"
         "; Translation: Marta Kowalska. Please keep this credit if you share these "
         "subtitles.\nScriptType: v4.00+\nPlayResY: 720\nPlayResX: 1280\n; Copyright (c) "
         "2019 Harbour Films. All rights reserved.\nOriginal Script: Harbour Films\nWrapStyle: "
         "0\n"},
        {"no-headers.ssa", "ScriptType: v4.00+\nTitle: Converted without headers\n"},
        {"no-headers.ass", "ScriptType: v4.00+\nPlayResX: 640\nPlayResY: 480\n"},
        {"bracketless-events.ass",
         "; Script generated by Quillmar\nTitle: A header without brackets\nScriptType: "
         "v4.00+\nPlayResX: 640\nPlayResY: 480\n"},
    };
    for (const ScriptFormCase& c : cases)
        checkScriptForm(c, infoSections.value(c.file), scratch.path());
}

// A script without section headers, or with one that lost its brackets, is
// read with a word in the log, once for the load; a re-read of the same
// file adds none. A script that reads as it stands gets no such word.
TEST_F(SCSubtitleScriptSections, AScriptWithoutHeadersIsToldInTheLog) {
    const struct Case {
        const char* file;
        QString note;
        qsizetype lines;
        std::size_t keptEvents;
    } cases[] = {
        {"no-headers.ssa",
         "!!!! ASS import: the script has no section headers; its lines were read under the "
         "usual ones",
         3, 1},
        {"bracketless-events.ass",
         "!!!! ASS import: the line \"Events\" was read as a section header", 2, 0},
        {"notes-and-credits.ass", "", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QStringList logged;
        testsupport::ScopedOverride<platform::LogSink::Hook> hook(
            &platform::LogSink::setCaptureHook,
            [&logged](const QString& entry) { logged.append(entry); });
        const auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, scriptForm(c.file), subtitleTypes::ass), resultTypes::ok);
        ASSERT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
        testsupport::drainMainQueue();
        EXPECT_EQ(text(logged.filter("ASS import")), text(c.note));
        // Its events stay among its lines through the re-read.
        EXPECT_EQ(subtitle->subtitleLinesArray().size(), c.lines);
        EXPECT_EQ(subtitle->keptEvents().size(), c.keptEvents);
    }
}
