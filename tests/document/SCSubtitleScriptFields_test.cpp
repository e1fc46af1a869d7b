// Scripts whose lines do not hold every field their Format line names, and
// what a script holds beside its lines in every section: comment lines among
// the styles, event lines of kinds the reader does not know, a text of line
// breaks alone. Each is read through the real loader and written by both
// writers, and each export is read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "ScriptFormCheck.h"
#include "platform/LogSink.h"
#include "support/ScopedOverride.h"

using namespace documenttest;
using namespace scriptformtest;

namespace {

class SCSubtitleScriptFields : public ScriptFormFixture {
  protected:
    std::shared_ptr<SCSubtitle> reopened(const QString& name, subtitleTypes type) {
        auto subtitle = SCSubtitle::create();
        EXPECT_EQ(load(subtitle, QUrl::fromLocalFile(path(name)), type), resultTypes::ok)
            << name.toStdString();
        return subtitle;
    }

    QString written(const QString& name, const QByteArray& text) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path(name);
    }
};

const QString kSixFields =
    "Dialogue: 0,0:00:00.00,0:00:01.23,Default,Olly,This is the first subtitle{ignored}.";

}  // namespace

// A file without section headers is read as a script only where most of its
// event lines hold the fields of the Format line it is read under; otherwise
// it is refused, with a reason that names the first line that does not fit.
// With its own Format line of as many fields, the same lines read, texts and
// all.
TEST_F(SCSubtitleScriptFields, AScriptWithoutHeadersIsReadOnlyWhereItsLinesHoldEveryField) {
    const QString sixFields = fileText(scriptForm("six-fields.ssa").toLocalFile());
    const QString ssaFormat =
        "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";
    const struct Case {
        const char* name;
        QString text;
        QStringList lines;  // none: refused
        QString reason;
    } cases[] = {
        {"a media framework's six-field test file",
         sixFields,
         {},
         "It has no section headers, and its line \"" + kSixFields +
             "\" holds 6 field(s) where the events Format line \"" + kFormat.trimmed() +
             "\" names 10"},
        {"six fields in an SSA script",
         "ScriptType: v4.00\n" + sixFields,
         {},
         "It has no section headers, and its line \"" + kSixFields +
             "\" holds 6 field(s) where the events Format line \"" + ssaFormat + "\" names 10"},
        {"a comment short of fields among full lines",
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello\n"
         "Comment: 0,0:00:02.00,0:00:03.00,a note\n",
         {},
         "It has no section headers, and its line \"Comment: 0,0:00:02.00,0:00:03.00,a note\" "
         "holds 4 field(s) where the events Format line \"" +
             kFormat.trimmed() + "\" names 10"},
        {"the same lines under their own Format line",
         "Format: Layer, Start, End, Style, Name, Text\n" + sixFields,
         {"Default|Olly|This is the first subtitle{ignored}.",
          "Default|Olly|This is the {ignored}second.",
          "Default|Olly|Third subtitle, with a comma."},
         {}},
        {"a script without headers of full lines",
         fileText(scriptForm("no-headers.ssa").toLocalFile()),
         {"Default||No lo creo.", "Top||Arriba, a la izquierda.", "Default||Fin."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto subtitle = SCSubtitle::create();
        const resultTypes result =
            load(subtitle, QUrl::fromLocalFile(written("script.ssa", c.text.toUtf8())),
                 subtitleTypes::ass);
        EXPECT_EQ(text(linesOf(*subtitle)), text(c.lines));
        if (!c.lines.isEmpty()) {
            ASSERT_EQ(result, resultTypes::ok);
            exported(*subtitle, subtitleTypes::ass, "saved.ass");
            EXPECT_EQ(text(linesOf(*reopened("saved.ass", subtitleTypes::ass))), text(c.lines));
            continue;
        }
        EXPECT_EQ(result, resultTypes::error);
        EXPECT_EQ(subtitle->lastFailure().kind, DocumentFailure::Kind::noReadableLine);
        EXPECT_EQ(text(subtitle->lastFailure().detail), text(c.reason));
    }
}

// A script without headers most of whose event lines hold the usual Format
// line's fields reads as the same script with its headers does: a line short
// of a field (a comment, a dialogue line pasted from another tool, an empty
// text without its last comma) is kept as read in its place, and the log
// names it; every other text is whole. Its ASS export is the one of the
// script with headers, and reopens so.
TEST_F(SCSubtitleScriptFields, AScriptWithoutHeadersKeepsAFewShortLinesAsRead) {
    QStringList full;
    for (int i = 0; i < 20; ++i)
        full.append(QString("Dialogue: 0,0:00:%1.00,0:00:%2.50,Default,Nina,0,0,0,,Line %3, whole.")
                        .arg(i * 2 + 1, 2, 10, QChar('0'))
                        .arg(i * 2 + 1, 2, 10, QChar('0'))
                        .arg(i + 1));
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected.append(QString("Default|Nina|Line %1, whole.").arg(i + 1));
    const QString shortLines[] = {
        "Comment: 0,0:00:21.00,0:00:22.00,a note",
        "Dialogue: 0,0:00:21.00,0:00:22.00,Default,Olly,Pasted from another tool, margins lost.",
        "Dialogue: 0,0:00:21.00,0:00:22.00,Default,Olly,0,0,0,",
    };
    const QString info = "ScriptType: v4.00+\nTitle: Harbour Lights\n";
    for (const QString& shortLine : shortLines) {
        SCOPED_TRACE(shortLine.toStdString());
        QStringList events = full;
        events.insert(10, shortLine);
        const QString body = events.join('\n') + '\n';
        QStringList logged;
        testsupport::ScopedOverride<platform::LogSink::Hook> hook(
            &platform::LogSink::setCaptureHook,
            [&logged](const QString& entry) { logged.append(entry); });
        written("bare.ass", (info + body).toUtf8());
        const auto bare = reopened("bare.ass", subtitleTypes::ass);
        EXPECT_EQ(text(linesOf(*bare)), text(expected));
        ASSERT_EQ(bare->keptEvents().size(), 1u);
        EXPECT_EQ(bare->keptEvents()[0].linesBefore, 10);
        EXPECT_EQ(text(logged.filter("ASS import")),
                  text(QStringList{"!!!! ASS import: the script has no section headers; its "
                                   "lines were read under the usual ones",
                                   "!!!! ASS import: the event line \"" + shortLine +
                                       "\" holds fewer fields than the usual Format line names; "
                                       "kept as read, not shown"}));

        written("headed.ass",
                ("[Script Info]\n" + info + "\n[Events]\n" + kFormat + body).toUtf8());
        const auto headed = reopened("headed.ass", subtitleTypes::ass);
        const QString ass = exported(*bare, subtitleTypes::ass, "bare.export.ass");
        EXPECT_EQ(text(ass), text(exported(*headed, subtitleTypes::ass, "headed.export.ass")));
        EXPECT_TRUE(ass.contains(events[9] + "\n" + shortLine + "\n" + events[11] + "\n"));
        const auto again = reopened("bare.export.ass", subtitleTypes::ass);
        EXPECT_EQ(text(linesOf(*again)), text(expected));
        EXPECT_EQ(text(exported(*again, subtitleTypes::ass, "again.ass")), text(ass));
    }
}

// In a script with its headers, a dialogue or comment line short of fields is
// kept as it was read, in its place, and the log says so: which of its
// fields is missing cannot be told, and read under its Format line its text
// would land in another field and be lost by the first save. A script whose
// every dialogue line is so is refused with the reason.
TEST_F(SCSubtitleScriptFields, ALineShortOfFieldsIsKeptAsReadWithAWord) {
    QStringList logged;
    testsupport::ScopedOverride<platform::LogSink::Hook> hook(
        &platform::LogSink::setCaptureHook,
        [&logged](const QString& entry) { logged.append(entry); });
    const QString file = fileText(scriptForm("short-dialogue.ass").toLocalFile());
    const auto subtitle = loadedForm("short-dialogue.ass");
    EXPECT_EQ(text(linesOf(*subtitle)),
              text(QStringList{"Default|Olly|A whole line.", "Default|Olly|Another whole line."}));
    EXPECT_EQ(subtitle->keptEvents().size(), 2u);
    EXPECT_EQ(text(logged.filter("ASS import")),
              "!!!! ASS import: 1 dialogue line(s) with fewer fields than their Format line names "
              "kept as read, not shown (the first: \"Dialogue: 0,0:00:02.00,0:00:03.00,Default,"
              "Olly,Pasted from another tool, margins and all lost.\")");

    // Moved by a shift or not, each is written back as it was read.
    ASSERT_TRUE(subtitle->shiftTimesByDoubleTime(1.0, "Forward").applied());
    const QString ass = exported(*subtitle, subtitleTypes::ass, "out.ass");
    EXPECT_EQ(text(sectionOf(ass, "[Events]")),
              text(kFormat +
                   "Dialogue: 0,0:00:02.00,0:00:03.00,Default,Olly,0,0,0,,A whole line.\n"
                   "Dialogue: 0,0:00:02.00,0:00:03.00,Default,Olly,Pasted from another tool, "
                   "margins and all lost.\n"
                   "Comment: 0,0:00:03.00,0:00:04.00,Default,a note, short of fields\n"
                   "Dialogue: 0,0:00:05.00,0:00:06.00,Default,Olly,0,0,0,,Another whole line.\n"));
    EXPECT_EQ(
        text(exported(*reopened("out.ass", subtitleTypes::ass), subtitleTypes::ass, "again.ass")),
        text(ass));
    EXPECT_EQ(text(exported(*subtitle, subtitleTypes::srt, "out.srt")),
              "1\n00:00:02,000 --> 00:00:03,000\nA whole line.\n\n"
              "2\n00:00:05,000 --> 00:00:06,000\nAnother whole line.\n\n");

    // Every dialogue line short of fields: no line reads.
    QString shortOnly = file;
    shortOnly.remove(QRegularExpression("Dialogue: [^\n]*whole line\\.\n"));
    const auto refused = SCSubtitle::create();
    EXPECT_EQ(load(refused, QUrl::fromLocalFile(written("short.ass", shortOnly.toUtf8())),
                   subtitleTypes::ass),
              resultTypes::error);
    EXPECT_EQ(text(refused->lastFailure().detail),
              "No dialogue line reads: its line \"Dialogue: 0,0:00:02.00,0:00:03.00,Default,Olly,"
              "Pasted from another tool, margins and all lost.\" holds 7 field(s) where the "
              "events Format line \"" +
                  text(kFormat.trimmed()) + "\" names 10");
}

// Comment lines among the styles stay where they stand through the ASS
// export, as in the other sections; lines of the events section with a
// keyword the reader does not know are written back as they were read, not
// as lines of fields, and a shift does not touch them. A re-read keeps both.
TEST_F(SCSubtitleScriptFields, CommentsAmongTheStylesAndUnknownEventsKeepTheirPlaces) {
    const auto subtitle = loadedForm("style-notes.ass");
    ASSERT_EQ(subtitle->subtitleStylesArray().size(), 3);
    const auto style = [&subtitle](int i) {
        return subtitle->subtitleStylesArray()[i]->assStyleString() + "\n";
    };
    const QString styles = SCStyle::assStyleFormatString() + "\n" +
                           "; Fonts: DejaVu for the dialogue\n" + style(0) +
                           QString::fromUtf8("; les panneaux : police à empattements\n") +
                           "! keep the sign style above the song style\n" + style(1) + style(2) +
                           "; end of the styles\n";
    const QString events = kFormat +
                           "Note: kept text\n"
                           "Dialogue: 0,0:00:02.00,0:00:04.00,Default,Anna,0,0,0,,The boats are "
                           "late.\n"
                           "Note: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,a note with fields, "
                           "kept as written\n"
                           "Dialogue: 0,0:00:04.50,0:00:06.00,Sign,,0,0,0,,HARBOUR\n"
                           "Karaoke:{\\k20}la la\n"
                           "Dialogue: 0,0:00:06.00,0:00:08.00,Song,,0,0,0,,Sing along.\n";
    ASSERT_TRUE(subtitle->shiftTimesByDoubleTime(1.0, "Forward").applied());
    ASSERT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    const QString ass = exported(*subtitle, subtitleTypes::ass, "out.ass");
    EXPECT_EQ(text(sectionOf(ass, "[V4+ Styles]")), text(styles));
    EXPECT_EQ(text(sectionOf(ass, "[Events]")), text(events));
    EXPECT_EQ(text(exported(*subtitle, subtitleTypes::srt, "out.srt")),
              "1\n00:00:02,000 --> 00:00:04,000\nThe boats are late.\n\n"
              "2\n00:00:04,500 --> 00:00:06,000\nHARBOUR\n\n"
              "3\n00:00:06,000 --> 00:00:08,000\nSing along.\n\n");
    const auto again = reopened("out.ass", subtitleTypes::ass);
    EXPECT_EQ(text(linesOf(*again)), text(linesOf(*subtitle)));
    EXPECT_EQ(text(exported(*again, subtitleTypes::ass, "again.ass")), text(ass));
}

// A text of nothing but "\N" (an SSA file's blank cues) is the line breaks it
// holds: the ASS export writes it back as read, the SRT export as a cue
// without text. A text with other words keeps the usual trimming.
TEST_F(SCSubtitleScriptFields, ATextOfLineBreaksAloneIsWrittenBackAsRead) {
    const auto subtitle = loadedForm("lone-breaks.ssa");
    EXPECT_EQ(text(linesOf(*subtitle)),
              text(QStringList{"Default|NTP|\n", "Default|NTP|First line\nsecond line",
                               "Default|NTP|\n", "Default|NTP|\n\n", "Default|NTP|Last"}));
    const QString events = kFormat +
                           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,NTP,0,0,0,!Effect,\\N\n"
                           "Dialogue: 0,0:00:02.00,0:00:04.00,Default,NTP,0,0,0,!Effect,First "
                           "line\\Nsecond line\n"
                           "Dialogue: 0,0:00:04.00,0:00:05.00,Default,NTP,0,0,0,!Effect,\\N\n"
                           "Dialogue: 0,0:00:05.00,0:00:06.00,Default,NTP,0,0,0,!Effect,\\N\\N\n"
                           "Dialogue: 0,0:00:06.00,0:00:07.00,Default,NTP,0,0,0,!Effect,Last\n";
    const QString srt =
        "1\n00:00:01,000 --> 00:00:02,000\n\n\n"
        "2\n00:00:02,000 --> 00:00:04,000\nFirst line\nsecond line\n\n"
        "3\n00:00:04,000 --> 00:00:05,000\n\n\n"
        "4\n00:00:05,000 --> 00:00:06,000\n\n\n"
        "5\n00:00:06,000 --> 00:00:07,000\nLast\n\n";
    const QString ass = exported(*subtitle, subtitleTypes::ass, "out.ass");
    EXPECT_EQ(text(sectionOf(ass, "[Events]")), text(events));
    EXPECT_EQ(text(exported(*subtitle, subtitleTypes::srt, "out.srt")), text(srt));
    EXPECT_EQ(
        text(exported(*reopened("out.ass", subtitleTypes::ass), subtitleTypes::ass, "again.ass")),
        text(ass));
    const auto fromSrt = reopened("out.srt", subtitleTypes::srt);
    EXPECT_EQ(fromSrt->subtitleLinesArray().size(), 5);
    EXPECT_EQ(text(exported(*fromSrt, subtitleTypes::srt, "again.srt")), text(srt));
}
