// A document written in the other format and read back: a line without text
// is a line in both formats, an ASS script's soft breaks and hard spaces are
// SRT's line breaks and no-break spaces (plain spaces in an encoding without
// them), and an SRT line names no speaker.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "ScriptFormCheck.h"
#include "document/SubtitleFileText.h"

using namespace documenttest;
using namespace scriptformtest;

namespace {

// Each line as "start-end|text", the text in the SRT form.
QStringList rowsOf(const SCSubtitle& subtitle) {
    QStringList rows;
    for (const auto& line : subtitle.subtitleLinesArray())
        rows.append(line->userStartTimeStringSRT() + "-" + line->userEndTimeStringSRT() + "|" +
                    line->unformattedTextSRT());
    return rows;
}

// The lines of the events section of an ASS text after its Format line.
QStringList eventLinesOf(const QString& ass) {
    const qsizetype format = ass.indexOf("\nFormat: Layer,");
    QStringList lines = ass.mid(ass.indexOf('\n', format + 1) + 1).split('\n');
    lines.removeAll(QString());
    return lines;
}

class SCSubtitleOtherFormat : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return scratch.path() + "/" + name; }
    std::shared_ptr<SCSubtitle> reopened(const QString& name, subtitleTypes type) {
        auto subtitle = SCSubtitle::create();
        EXPECT_EQ(load(subtitle, QUrl::fromLocalFile(path(name)), type), resultTypes::ok);
        return subtitle;
    }
    QTemporaryDir scratch;
};

}  // namespace

// A timed line without text is a row of the table in both formats, and each
// export writes it in its place: an SRT cue without text through the ASS
// export and back, and a script's untranslated lines through the SRT export
// and back, each export reading back as written.
TEST_F(SCSubtitleOtherFormat, ALineWithoutTextIsALineInBothFormats) {
    struct Case {
        QUrl file;
        subtitleTypes type;
        QStringList rows;
    } cases[] = {
        {fixture("empty-cue.srt"),
         subtitleTypes::srt,
         {"00:00:01,000-00:00:02,000|One", "00:00:03,000-00:00:04,000|",
          "00:00:05,000-00:00:06,000|Three"}},
        {scriptForm("half-translated.ass"),
         subtitleTypes::ass,
         {"00:00:01,000-00:00:03,000|Are you coming?", "00:00:02,500-00:00:04,000|",
          "00:00:04,500-00:00:06,000|", "00:00:06,500-00:00:08,000|Then hurry.",
          "00:00:07,000-00:00:09,000|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.fileName().toStdString());
        const auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, c.file, c.type), resultTypes::ok);
        EXPECT_EQ(text(rowsOf(*subtitle)), text(c.rows));
        EXPECT_EQ(subtitle->subtitleLinesCount(), c.rows.size());
        const QString srt = exportedTo(*subtitle, subtitleTypes::srt, path("out.srt"));
        const QString ass = exportedTo(*subtitle, subtitleTypes::ass, path("out.ass"));
        for (const auto& [name, type, written] : {std::tuple{"out.srt", subtitleTypes::srt, srt},
                                                  std::tuple{"out.ass", subtitleTypes::ass, ass}}) {
            SCOPED_TRACE(name);
            const auto again = reopened(name, type);
            EXPECT_EQ(text(rowsOf(*again)), text(c.rows));
            EXPECT_EQ(text(exportedTo(*again, type, path(QString("again.") + name))),
                      text(written));
        }
    }
}

// The SRT export of a script writes the soft break "\n" as a line break and
// the hard space "\h" as a no-break space, as players and other converters
// read them; its ASS export keeps both as they are.
TEST_F(SCSubtitleOtherFormat, SoftBreaksAndHardSpacesAreWrittenAsSRTCharacters) {
    const auto subtitle = SCSubtitle::create();
    ASSERT_EQ(load(subtitle, scriptForm("soft-breaks.ass"), subtitleTypes::ass), resultTypes::ok);
    const QString srt = exportedTo(*subtitle, subtitleTypes::srt, path("out.srt"));
    EXPECT_EQ(text(srt), text(QString::fromUtf8("1\n00:00:01,000 --> 00:00:03,000\n"
                                                "No lo creo.\nSolo está inconsciente.\n\n"
                                                "2\n00:00:03,500 --> 00:00:05,000\n"
                                                "Capítulo\u00A01\n\n"
                                                "3\n00:00:05,500 --> 00:00:07,000\n"
                                                "<i>Arriba,\nabajo</i>\nY\u00A0\u00A0fin.\n\n")));
    EXPECT_EQ(text(eventLinesOf(exportedTo(*subtitle, subtitleTypes::ass, path("out.ass")))),
              text(QStringList{
                  QString::fromUtf8("Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,No lo "
                                    "creo.\\nSolo está inconsciente."),
                  QString::fromUtf8("Dialogue: 0,0:00:03.50,0:00:05.00,Default,,0,0,0,,"
                                    "Capítulo\\h1"),
                  "Dialogue: 0,0:00:05.50,0:00:07.00,Default,,0,0,0,,{\\i1}Arriba,\\Nabajo{\\i0}"
                  "\\nY\\h\\hfin."}));
    // The SRT written reads back as written.
    const auto again = reopened("out.srt", subtitleTypes::srt);
    EXPECT_EQ(text(exportedTo(*again, subtitleTypes::srt, path("again.srt"))), text(srt));
    // Edited in the script's own form, a line's SRT form follows.
    subtitle->subtitleLinesArray()[1]->setUnformattedTextASS("Uno\\ndos\\htres");
    EXPECT_EQ(text(subtitle->subtitleLinesArray()[1]->unformattedTextSRT()),
              text(QString::fromUtf8("Uno\ndos\u00A0tres")));
    EXPECT_EQ(text(subtitle->subtitleLinesArray()[1]->unformattedTextASS()),
              text("Uno\\ndos\\htres"));
}

// In an encoding without a no-break space (Shift_JIS, ISO-2022-JP) the SRT
// export writes what a script's "\h" stands for as a plain space, so lines
// whose visible characters the encoding holds are written, and read back
// with the spaces; an encoding with one keeps it. A no-break space typed
// into a text is the user's: the export still refuses it, naming its line.
TEST_F(SCSubtitleOtherFormat, HardSpacesAreWrittenAsPlainSpacesWhereTheEncodingHasNone) {
    const QString cues = QString::fromUtf8(
        "1\n00:00:01,000 --> 00:00:03,000\nどこへ行くの？\n駅まで。\n\n"
        "2\n00:00:03,500 --> 00:00:05,000\nChapter_2\n\n"
        "3\n00:00:05,500 --> 00:00:07,000\n<i>第二章</i>__終わり\n\n");
    const struct {
        QString encoding;
        QString space;
    } cases[] = {{"ShiftJIS", " "}, {"ISO_2022_JP", " "}, {"UTF8", QString(QChar(0x00A0))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding.toStdString());
        const auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, scriptForm("hard-spaces-japanese.ass"), subtitleTypes::ass),
                  resultTypes::ok);
        subtitle->setCurrentExportFileType(subtitleTypes::srt);
        const QUrl out = QUrl::fromLocalFile(path("out.srt"));
        ASSERT_EQ(subtitle->writeSubToURL(out, c.encoding), resultTypes::ok);
        DocumentFailure failure;
        const auto written = SubtitleFileText::read(path("out.srt"), c.encoding, failure);
        ASSERT_TRUE(written);
        EXPECT_EQ(text(*written), text(QString(cues).replace('_', c.space)));
        const auto again = SCSubtitle::create();
        ASSERT_EQ(load(again, out, subtitleTypes::srt, c.encoding), resultTypes::ok);
        EXPECT_EQ(text(again->subtitleLinesArray()[1]->unformattedTextSRT()),
                  text("Chapter" + c.space + "2"));

        // A no-break space the user typed in the SRT view, beside the ones
        // "\h" stands for: the line is named.
        subtitle->subtitleLinesArray()[2]->setUnformattedTextSRT(
            subtitle->subtitleLinesArray()[2]->unformattedTextSRT() + QChar(0x00A0) + "!");
        const bool holdsIt = c.space != " ";
        EXPECT_EQ(subtitle->writeSubToURL(out, c.encoding),
                  holdsIt ? resultTypes::ok : resultTypes::error);
        if (!holdsIt) {
            EXPECT_EQ(subtitle->lastFailure().documentLine, 3);
        }
    }
}

// An SRT document's lines have no speaker: its ASS export writes an empty
// Name field (the style stays "Default"), and so does a line made in it.
TEST_F(SCSubtitleOtherFormat, SRTLinesAreWrittenToASSWithoutASpeaker) {
    const auto subtitle = SCSubtitle::create();
    ASSERT_EQ(load(subtitle, fixture("empty-cue.srt"), subtitleTypes::srt), resultTypes::ok);
    EXPECT_EQ(text(eventLinesOf(exportedTo(*subtitle, subtitleTypes::ass, path("out.ass")))),
              text(QStringList{"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,One",
                               "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,",
                               "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,Three"}));
    const auto again = reopened("out.ass", subtitleTypes::ass);
    for (const auto& line : again->subtitleLinesArray()) {
        EXPECT_EQ(line->Name(), "");
        EXPECT_EQ(line->Style(), "Default");
    }
    EXPECT_EQ(SCSubtitleLine::create()->Name(), "");
}

// The neighbours of the rules above keep what they are: an SRT file whose
// texts quote a script's records or begin with ";" is an SRT file (its
// texts stay texts through both exports), a text of script records alone
// opened as SRT is still no subtitle, and in a script a ";" that begins no
// line of the script information or the events (a value, a text, a line of
// embedded font data) is no comment line.
TEST_F(SCSubtitleOtherFormat, LinesThatOnlyLookLikeScriptRecordsOrCommentsStayWhatTheyAre) {
    const auto written = [this](const QString& name, const QString& contents) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents.toUtf8());
        return QUrl::fromLocalFile(path(name));
    };

    const auto quoting = SCSubtitle::create();
    ASSERT_EQ(load(quoting,
                   written("quoting.srt",
                           "1\n00:00:01,000 --> 00:00:02,000\n"
                           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,quoted\n\n"
                           "2\n00:00:03,000 --> 00:00:04,000\nStyle: Default,Arial,20\n"
                           "; not a note\n\n"
                           "3\n00:00:05,000 --> 00:00:06,000\n;-) ScriptType: v4.00\n"),
                   subtitleTypes::srt),
              resultTypes::ok);
    const QStringList rows{
        "00:00:01,000-00:00:02,000|Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,quoted",
        "00:00:03,000-00:00:04,000|Style: Default,Arial,20\n; not a note",
        "00:00:05,000-00:00:06,000|;-) ScriptType: v4.00"};
    EXPECT_EQ(text(rowsOf(*quoting)), text(rows));
    EXPECT_EQ(text(eventLinesOf(exportedTo(*quoting, subtitleTypes::ass, path("quoting.ass")))),
              text(QStringList{"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Dialogue: "
                               "0,0:00:01.00,0:00:02.00,Default,,0,0,0,,quoted",
                               "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Style: "
                               "Default,Arial,20\\N; not a note",
                               "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,;-) "
                               "ScriptType: v4.00"}));
    const auto quotingAgain = reopened("quoting.ass", subtitleTypes::ass);
    EXPECT_EQ(text(rowsOf(*quotingAgain)), text(rows));
    EXPECT_TRUE(quotingAgain->keptEvents().empty());

    const auto records = SCSubtitle::create();
    EXPECT_EQ(load(records,
                   written("records.srt",
                           "ScriptType: v4.00\nStyle: Default,Arial,20\n"
                           "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hola\n"),
                   subtitleTypes::srt),
              resultTypes::error);
    EXPECT_EQ(records->lastFailure().kind, DocumentFailure::Kind::noReadableLine);

    const QString fonts =
        "[Fonts]\nfontname: demo_0.ttf\n;9!(``````````!``P`@``0`$\n"
        "; `!``/`!``0`````$@``$`A\n";
    const auto script = SCSubtitle::create();
    ASSERT_EQ(load(script,
                   written("semicolons.ass",
                           "[Script Info]\nTitle: Draft; keep it\nScriptType: v4.00+\n\n"
                           "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
                           "MarginV, Effect, Text\n"
                           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,; said twice\n\n" +
                               fonts),
                   subtitleTypes::ass),
              resultTypes::ok);
    EXPECT_EQ(text(rowsOf(*script)), "00:00:01,000-00:00:02,000|; said twice");
    EXPECT_TRUE(script->keptEvents().empty());
    EXPECT_EQ(script->scriptInfoDictionary().value("Title"), "Draft; keep it");
    EXPECT_TRUE(script->scriptInfo().comments().isEmpty());
    const QString saved = exportedTo(*script, subtitleTypes::ass, path("semicolons.out.ass"));
    EXPECT_TRUE(
        saved.endsWith("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,; said twice\n"
                       "\n" +
                       fonts))
        << text(saved);
}
