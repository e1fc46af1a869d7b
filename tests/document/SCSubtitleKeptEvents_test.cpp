// The events of an ASS or SSA file that are no dialogue lines (comments,
// karaoke templates, SSA sounds): not lines of the document, but written
// back by an ASS export where they stood, moved by shifts and stretches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "DocumentFixtures.h"
#include "document/ParallelTextPieces.h"

using namespace documenttest;

namespace {

// The events section of an ASS text, after its header line.
QString eventsOf(const QString& text) {
    const qsizetype at = text.indexOf("\n[Events]\n");
    return at < 0 ? "<no events section>" : text.mid(at + 10);
}

QStringList textsOf(const SCSubtitle& subtitle) {
    QStringList texts;
    for (const auto& line : subtitle.subtitleLinesArray()) texts.append(line->Text());
    return texts;
}

const QString kFormat =
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

const QString kKaraokeEvents =
    kFormat +
    QString::fromUtf8(
        "Comment: 0,0:00:00.00,0:00:00.00,Romaji,,0,0,0,code once,function fadein(t) return "
        "string.format(\"\\\\fad(%d,0)\", t) end\n"
        "Comment: 0,0:00:00.00,0:00:00.00,Romaji,,0,0,0,template line,"
        "!fadein(150)!{\\an8\\pos($center,$top)}\n"
        "Comment: 0,0:00:00.00,0:00:00.00,Romaji,,0,0,0,template syl, "
        "{\\k$kdur\\1c&H00FFFF&\\t($start,$end,\\1c&HFFFFFF&)}\n"
        "Comment: 1,0:00:12.34,0:00:15.67,Romaji,,0,0,0,karaoke,{\\k25}星{\\k30}の{\\k95}歌\n"
        "Dialogue: 0,0:00:12.34,0:00:15.67,English,,0,0,0,,The song of the stars\n"
        "Comment: 1,0:00:15.90,0:00:19.20,Romaji,,0,0,0,karaoke,"
        "{\\k40}yo{\\k20}ru {\\k60}ni {\\k45}na{\\k30}ru\n"
        "Dialogue: 0,0:00:15.90,0:00:19.20,English,,0,0,0,,Night is falling\n"
        "Comment: 0,0:00:00.00,0:00:00.00,English,,0,0,0,template line notext,{\\fad(200,200)}\n");

// The original line above each translation; an untimed sign kept as it was
// read, and a line not yet translated (empty text), a line of its own.
QString translationEvents(const QStringList& times) {
    return kFormat +
           QString::fromUtf8(
               "Comment: 0,%1,%2,Default,Marie,0,0,0,,Tu es rentré bien tard, Paul.\n"
               "Dialogue: 0,%1,%2,Default,Marie,0,0,0,,You're home very late, Paul.\n"
               "Comment: 0,%3,%4,Default,Paul,0,0,0,,{\\i1}La mer était forte…{\\i0}\\Nil a "
               "fallu attendre.\n"
               "Dialogue: 0,%3,%4,Default,Paul,0,0,0,,{\\i1}The sea was rough...{\\i0}\\NWe had "
               "to wait.\n"
               "Comment: 0,,,Sign,,0,0,0,,TODO: time the sign « PHARE DE L’ÎLE »\n"
               "Dialogue: 0,%5,%6,Default,Marie,0,0,0,,\n"
               "Comment: 0,%7,%8,Default,Marie,0,0,0,,Et le bateau ?\n"
               "Dialogue: 0,%7,%8,Default,Marie,0,0,0,,And the boat?\n")
               .arg(times[0], times[1], times[2], times[3], times[4], times[5], times[6], times[7]);
}

const QStringList kTranslationTimes{"0:00:01.00", "0:00:03.50", "0:00:04.00", "0:00:06.00",
                                    "0:00:07.00", "0:00:08.00", "0:00:07.00", "0:00:09.00"};

class SCSubtitleKeptEvents : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return scratch.path() + "/" + name; }

    // The ASS export of the document, as written to a file.
    QString exported(SCSubtitle& subtitle, const QString& name = "out.ass") {
        return exportedTo(subtitle, subtitleTypes::ass, path(name));
    }

    QTemporaryDir scratch;
};

}  // namespace

// Each event in its place, with its own keyword and its fields under the
// export's Format line (an SSA file's Marked and padded margins as a
// dialogue line's); the lines table and the conflict search see only the
// dialogue lines (the untranslated one overlaps the line after it). The
// export reopens to the same text.
TEST_F(SCSubtitleKeptEvents, AnASSExportWritesEveryOtherEventInItsPlace) {
    struct Case {
        const char* file;
        QStringList lines;
        QString events;
        qint64 conflicts = 0;
    } cases[] = {
        {"karaoke-templates.ass", {"The song of the stars", "Night is falling"}, kKaraokeEvents},
        {"translation-originals.ass",
         {"You're home very late, Paul.", "{\\i1}The sea was rough...{\\i0}\nWe had to wait.", "",
          "And the boat?"},
         translationEvents(kTranslationTimes),
         1},
        {"script-with-comment.ssa",
         {"Cast off, all of you!", "Mind the rope."},
         kFormat +
             "Dialogue: 0,0:00:01.50,0:00:04.00,*Default,Skipper,0,0,0,,Cast off, all of you!\n"
             "Comment: 0,0:00:04.20,0:00:06.00,*Default,NTP,0,0,30,,Typesetter: raise this one, "
             "it covers the boat\n"
             "Dialogue: 0,0:00:04.20,0:00:06.00,*Default,Skipper,0,0,30,,Mind the rope.\n"
             "Sound: 0,0:00:06.00,0:00:07.00,*Default,,0,0,0,,c:\\sounds\\foghorn.wav\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto subtitle = loaded(c.file, subtitleTypes::ass);
        EXPECT_EQ(textsOf(*subtitle), c.lines);
        EXPECT_EQ(subtitle->subtitleLinesCount(), c.lines.size());
        // The originals share their translations' times: as lines they
        // would enclose them.
        EXPECT_EQ(subtitle->timeConflictsCount(), c.conflicts);
        if (c.conflicts == 0) {
            for (const auto& line : subtitle->subtitleLinesArray())
                EXPECT_TRUE(line->timeConflict().isEmpty());
        }

        const QString written = exported(*subtitle);
        EXPECT_EQ(eventsOf(written), c.events);
        const auto reopened = SCSubtitle::create();
        ASSERT_EQ(load(reopened, QUrl::fromLocalFile(path("out.ass")), subtitleTypes::ass),
                  resultTypes::ok);
        EXPECT_EQ(exported(*reopened, "again.ass"), written);
    }
}

// Checked on the project's other scripts, written before and for other
// faults: each export holds the file's events that are no dialogue lines,
// with their keywords and texts, in the file's order.
TEST_F(SCSubtitleKeptEvents, EveryScriptOfTheProjectKeepsItsOtherEvents) {
    // Keyword and text (what follows the ninth comma) of each event line of
    // the events section that is neither a dialogue line nor its Format line.
    const auto othersOf = [](const QString& text) {
        static const QRegularExpression keyword("^\\s*([A-Za-z]+):");
        QStringList found;
        bool events = false;
        for (const QString& line : text.split(QRegularExpression("[\r\n]+"))) {
            if (line.trimmed().startsWith(u'[')) {
                events = line.trimmed().compare("[Events]", Qt::CaseInsensitive) == 0;
                continue;
            }
            const auto match = keyword.match(line);
            if (events && match.hasMatch() && match.captured(1) != "Dialogue" &&
                match.captured(1) != "Format")
                found.append(match.captured(1) + ": " + line.section(u',', 9));
        }
        return found;
    };
    int withOthers = 0;
    for (const char* folder : {"document", "realfiles", "editor"}) {
        const QDir dir(QStringLiteral(QUILLMAR_FIXTURES "/") + folder);
        for (const QString& name : dir.entryList({"*.ass", "*.ssa"}, QDir::Files)) {
            SCOPED_TRACE((QString(folder) + "/" + name).toStdString());
            const auto subtitle = SCSubtitle::create();
            if (load(subtitle, QUrl::fromLocalFile(dir.filePath(name)), subtitleTypes::ass) !=
                resultTypes::ok)
                continue;
            const QStringList others = othersOf(fileText(dir.filePath(name)));
            if (!others.isEmpty()) ++withOthers;
            EXPECT_EQ(othersOf(exported(*subtitle)), others);
        }
    }
    EXPECT_GE(withOthers, 4);
}

// A script read and written on several threads: every comment comes back
// between the same lines, also around the pieces' edges.
TEST_F(SCSubtitleKeptEvents, ALargeScriptKeepsEveryCommentInItsPlace) {
    QString events;
    const QString text = scriptWithComments(ParallelTextPieces::kMinimumForThreads + 700,
                                            ParallelTextPieces::kLinesPerPiece, &events);
    const auto subtitle = loadedScript(path("large.ass"), text);
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(eventsOf(exported(*subtitle)), events);
}

// Shift and stretch move every event that has times with the lines, by the
// same amount or factor; a time that would fall below 0 is written as 0, and
// a change the lines refuse moves nothing. Resetting puts them back.
TEST_F(SCSubtitleKeptEvents, ShiftAndStretchMoveThemWithTheLines) {
    using Change = std::function<void(SCSubtitle&)>;
    struct Case {
        const char* name;
        const char* file;
        Change change;
        QString events;
    } cases[] = {
        {"shift forward 2 s, then stretch so that the last end doubles",
         "translation-originals.ass",
         [](SCSubtitle& s) {
             EXPECT_TRUE(s.shiftTimesByDoubleTime(2.0, "Forward").applied());
             EXPECT_TRUE(s.stretchTimesByDoubleTime(11.0, "Forward").applied());
         },
         translationEvents({"0:00:06.00", "0:00:11.00", "0:00:12.00", "0:00:16.00", "0:00:18.00",
                            "0:00:20.00", "0:00:18.00", "0:00:22.00"})},
        {"a refused backward shift", "translation-originals.ass",
         [](SCSubtitle& s) { EXPECT_FALSE(s.shiftTimesByDoubleTime(1.5, "Backward").applied()); },
         translationEvents(kTranslationTimes)},
        {"shifted and stretched, then reset", "translation-originals.ass",
         [](SCSubtitle& s) {
             s.shiftTimesByDoubleTime(2.0, "Forward");
             s.stretchTimesByDoubleTime(3.0, "Backward");
             for (const auto& line : s.subtitleLinesArray()) line->resetTimesToOriginal();
             s.resetKeptEventTimes();
         },
         translationEvents(kTranslationTimes)},
        {"templates at 0 stay at 0 going backward", "karaoke-templates.ass",
         [](SCSubtitle& s) { EXPECT_TRUE(s.shiftTimesByDoubleTime(10.0, "Backward").applied()); },
         QString(kKaraokeEvents)
             .replace("0:00:12.34,0:00:15.67", "0:00:02.34,0:00:05.67")
             .replace("0:00:15.90,0:00:19.20", "0:00:05.90,0:00:09.20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto subtitle = loaded(c.file, subtitleTypes::ass);
        c.change(*subtitle);
        EXPECT_EQ(eventsOf(exported(*subtitle)), c.events);
    }
}

// A backward shift may take an event's time below 0, where it is written as
// 0; the opposite shift brings it back where it was, as it does the lines.
TEST_F(SCSubtitleKeptEvents, ATimeWrittenAsZeroComesBackWithTheOppositeShift) {
    const QString script =
        "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name\nStyle: "
        "Default\n\n[Events]\n" +
        kFormat +
        "Comment: 0,0:00:00.00,0:00:05.00,Default,,0,0,0,,A note at the start\n"
        "Dialogue: 0,0:01:10.00,0:01:12.00,Default,,0,0,0,,The first line\n"
        "Dialogue: 0,0:01:30.00,0:01:31.00,Default,,0,0,0,,\n";
    const auto subtitle = loadedScript(path("note.ass"), script);
    ASSERT_TRUE(subtitle);
    ASSERT_TRUE(subtitle->shiftTimesByDoubleTime(60.0, "Backward").applied());
    EXPECT_EQ(eventsOf(exported(*subtitle)),
              kFormat +
                  "Comment: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,,A note at the start\n"
                  "Dialogue: 0,0:00:10.00,0:00:12.00,Default,,0,0,0,,The first line\n"
                  "Dialogue: 0,0:00:30.00,0:00:31.00,Default,,0,0,0,,\n");
    ASSERT_TRUE(subtitle->shiftTimesByDoubleTime(60.0, "Forward").applied());
    EXPECT_EQ(eventsOf(exported(*subtitle)), eventsOf(script));
}

// A re-read in another encoding reads them anew with the lines' texts; the
// times they were given since stay.
TEST_F(SCSubtitleKeptEvents, AReReadReadsThemAnew) {
    auto subtitle = SCSubtitle::create();
    ASSERT_EQ(load(subtitle, fixture("translation-originals.ass"), subtitleTypes::ass, "ISOLatin1"),
              resultTypes::ok);
    EXPECT_TRUE(exported(*subtitle).contains(QString::fromUtf8("rentrÃ©")));
    subtitle->shiftTimesByDoubleTime(2.0, "Forward");
    ASSERT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    EXPECT_EQ(eventsOf(exported(*subtitle)),
              translationEvents({"0:00:03.00", "0:00:05.50", "0:00:06.00", "0:00:08.00",
                                 "0:00:09.00", "0:00:10.00", "0:00:09.00", "0:00:11.00"}));
}

// SRT has no place for them: its export holds the dialogue lines alone.
TEST_F(SCSubtitleKeptEvents, AnSRTExportLeavesThemOut) {
    const auto subtitle = loaded("karaoke-templates.ass", subtitleTypes::ass);
    subtitle->setCurrentExportFileType(subtitleTypes::srt);
    ASSERT_EQ(subtitle->writeSubToURL(QUrl::fromLocalFile(path("out.srt")), "UTF8"),
              resultTypes::ok);
    EXPECT_EQ(fileText(path("out.srt")),
              "1\n00:00:12,340 --> 00:00:15,670\nThe song of the stars\n\n"
              "2\n00:00:15,900 --> 00:00:19,200\nNight is falling\n\n");
}

// An export whose encoding cannot hold an event's text fails as for a line
// and writes nothing; the failure names the event by the line it follows.
TEST_F(SCSubtitleKeptEvents, AnUnencodableEventIsNamedByTheLineItFollows) {
    struct Case {
        const char* file;
        const char* encoding;
        qint64 afterLine, number, inPlace;
    } cases[] = {
        {"translation-originals.ass", "ASCII", 0, 1, 1},      // "rentré"
        {"translation-originals.ass", "ISOLatin1", 1, 1, 1},  // "…"
        {"karaoke-templates.ass", "ISOLatin1", 0, 4, 4},      // the kanji line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.encoding);
        const auto subtitle = loaded(c.file, subtitleTypes::ass);
        subtitle->setCurrentExportFileType(subtitleTypes::ass);
        const QString target = path("failed.ass");
        EXPECT_EQ(subtitle->writeSubToURL(QUrl::fromLocalFile(target), c.encoding),
                  resultTypes::error);
        EXPECT_FALSE(QFileInfo::exists(target));
        const DocumentFailure failure = subtitle->lastFailure();
        EXPECT_EQ(failure.kind, DocumentFailure::Kind::unencodable);
        EXPECT_EQ(failure.documentLine, 0);
        ASSERT_TRUE(failure.keptEvent);
        EXPECT_EQ(failure.keptEvent->keyword, "Comment");
        EXPECT_EQ(failure.keptEvent->afterLine, c.afterLine);
        EXPECT_EQ(failure.keptEvent->number, c.number);
        EXPECT_EQ(failure.keptEvent->inPlace, c.inPlace);
    }
}
