// Faults that real subtitle files and save-and-reopen runs exposed, one
// small fixture each.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "formatting/SCStyle.h"

using namespace documenttest;

namespace {

// This test's fixtures live in their own realfiles folder, apart from the document fixtures that
// fixture() finds.
QUrl realFile(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/realfiles/") + name);
}

// An unreadable file gives an empty array, so a save that left no file fails the comparisons that
// follow instead of stopping the run.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document's texts in SRT form and line order, compared between a document and its reopened
// save.
QStringList textsOf(const SCSubtitle& subtitle) {
    QStringList texts;
    for (const auto& line : subtitle.subtitleLinesArray()) texts.append(line->unformattedTextSRT());
    return texts;
}

// Text that the ASS export of fonts-block.ass must hold as one run: its one dialogue line, then
// the project, fonts and graphics sections with their encoded lines kept byte for byte.
const char* const kKeptSections =
    "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Only line\n"
    "\n[Aegisub Project Garbage]\nVideo File: movie.mkv\n"
    "\n[Fonts]\nfontname: demo_0.ttf\n"
    "M=5!(``````````!``P`@``0`$```````!```/`!``0`````$@``$`A`!```X`\n"
    "M`!@`\"``\"````P`!``$``@`#``0`!0`&``<`\"``)``H`\"P`,``T`#@`/`!``\n"
    ",1`!(`$P`4`!4`%@`7\n"
    "\n[Graphics]\nfilename: logo.png\n"
    "M05!.1PT*&@H````-24A$4@```!````!`(!@```!]/]0J````\"7!(67,```L3\n";

// Each field's default turns its check off: -1 for the counts, empty texts and written, and no
// exportAs, which skips the whole save.
struct Case {
    const char* fault;
    const char* file;
    subtitleTypes type;
    // The expected load outcome, and the kind lastFailure must then hold; it is none when the load
    // succeeds.
    resultTypes load = resultTypes::ok;
    DocumentFailure::Kind failure = DocumentFailure::Kind::none;
    qsizetype lines = -1;  // -1: not checked
    qsizetype styles = -1;
    QStringList texts = {};  // SRT form, when given
    // exportAs names both the type of the save and the type its file is reopened as.
    std::optional<subtitleTypes> exportAs = std::nullopt;
    // The encoding of the save; the error cases name encodings in which the save fails as
    // unencodable.
    const char* encoding = "UTF8";
    resultTypes write = resultTypes::ok;
    QByteArray written = {};  // must stand in the written file
    bool reopens = false;     // the written file loads with the same texts
};

}  // namespace

// Each case loads a fixture and checks what it states. When exportAs is set, it saves over an old
// file, checks what was written, and may reopen it.
TEST(RealFiles, FaultsOfRealFilesAreMended) {
    using K = DocumentFailure::Kind;
    const auto ass = subtitleTypes::ass;
    const auto srt = subtitleTypes::srt;
    // Designated initializers let each case give only its own checks; they must follow the
    // declaration order of Case's fields.
    const Case cases[] = {
        {.fault = "1, 2: fonts, pictures and junk lines in the styles block",
         .file = "fonts-block.ass",
         .type = ass,
         .lines = 1,
         .styles = 1,
         .exportAs = ass,
         .written = kKeptSections},
        {.fault = "1: the real style keeps its values",
         .file = "fonts-block.ass",
         .type = ass,
         .exportAs = ass,
         .written = "Style: Default,Verdana,48,"},
        {.fault = "3: [V4++ Styles] keeps ASS alignments",
         .file = "v4pp-styles.ass",
         .type = ass,
         .styles = 1,
         .exportAs = ass,
         .written = ",1,2,1,8,20,20,20,0\n"},
        {.fault = "4: a point before the milliseconds",
         .file = "point-times.srt",
         .type = srt,
         .texts = {"Point before the milliseconds", "And hundredths"},
         .exportAs = srt,
         .written = "00:00:38,500 --> 00:00:41,628\n"},
        {.fault = "4: a point before hundredths",
         .file = "point-times.srt",
         .type = srt,
         .exportAs = srt,
         .written = "00:00:42,000 --> 00:00:43,250\n"},
        {.fault = "4: a point past a day",
         .file = "point-past-a-day.srt",
         .type = srt,
         .exportAs = srt,
         .written = "01:00:00,500 --> 01:00:01,250\n"},
        {.fault = "literal {} at a text's ends through ASS",
         .file = "braces-at-edges.srt",
         .type = srt,
         .texts = {"{} braces first", "braces last {}", "{}{}", "{}{}twice{}{}", "{}"},
         .exportAs = ass,
         .written = ",{}{} braces first\n",
         .reopens = true},
        {.fault = "5: whole seconds",
         .file = "whole-seconds.srt",
         .type = srt,
         .lines = 2,
         .exportAs = srt,
         .written = "00:00:00,000 --> 00:00:05,000\n"},
        // A time line begins its cue however broken its times, but an arrow
        // with no time on either side is text, kept in the cue before.
        {.fault = "6: text without a readable time",
         .file = "no-readable-line.srt",
         .type = srt,
         .lines = 1,
         .texts = {"No blanks round the arrow\n2\nabc --> def\nNo times"},
         .exportAs = srt,
         .written = "1\n00:00:01,000 --> 00:00:02,000\nNo blanks round the arrow\n2\nabc --> "
                    "def\nNo times\n",
         .reopens = true},
        {.fault = "a SAMI file named .srt: its comment's arrow is no time line",
         .file = "sami-named-srt.srt",
         .type = srt,
         .load = resultTypes::error,
         .failure = K::noReadableLine,
         .lines = 0},
        {.fault = "6: an empty file stays no subtitle",
         .file = "empty.srt",
         .type = srt,
         .load = resultTypes::error,
         .failure = K::noReadableLine,
         .lines = 0},
        {.fault = "6: an events section without events",
         .file = "no-events.ass",
         .type = ass,
         .lines = 0,
         .styles = 1},
        // No time, so the cue takes its end for its start.
        {.fault = "7: seconds beyond any time",
         .file = "huge-time.srt",
         .type = srt,
         .texts = {"Too far", "Kept"},
         .exportAs = srt,
         .written = "1\n00:00:02,000 --> 00:00:02,000\nToo far\n"},
        {.fault = "8: direction marks the encoding lacks",
         .file = "hebrew-marks.srt",
         .type = srt,
         .exportAs = srt,
         .encoding = "DOSHebrew",
         .write = resultTypes::error},
        {.fault = "9: backslash and tilde as yen and overline",
         .file = "backslash.ass",
         .type = ass,
         .exportAs = ass,
         .encoding = "MacJapanese",
         .write = resultTypes::error},
        {.fault = "9: the same through JIS X 0201",
         .file = "backslash.ass",
         .type = ass,
         .exportAs = ass,
         .encoding = "JIS_X0201_76",
         .write = resultTypes::error},
        {.fault = "9: the same through Shift_JIS X 0213",
         .file = "backslash.ass",
         .type = ass,
         .exportAs = ass,
         .encoding = "ShiftJIS_X0213",
         .write = resultTypes::error},
        {.fault = "10: an event quoting \"Dialogue: \"",
         .file = "dialogue-in-text.ass",
         .type = ass,
         .texts = {"He wrote Dialogue: hello, then left", "Plain"},
         .exportAs = ass,
         .reopens = true},
        {.fault = "10, 11: quoted prefix and blank texts through ASS",
         .file = "round-trip.srt",
         .type = srt,
         .texts = {"Script note. Dialogue: hello", "   ", "Last line of blanks\n  "},
         .exportAs = ass,
         .reopens = true},
        {.fault = "fuzzing: a cue of blank lines only through SRT",
         .file = "blank-lines.srt",
         .type = srt,
         .texts = {" \n  ", "Kept"},
         .exportAs = srt,
         .reopens = true},
        {.fault = "fuzzing: an entry on the script-information header line",
         .file = "header-with-entry.ass",
         .type = ass,
         .lines = 1,
         .exportAs = ass,
         .reopens = true},
        {.fault = "12: a private-use character mapped one way",
         .file = "one-way.srt",
         .type = srt,
         .exportAs = srt,
         .encoding = "ISO_2022_JP",
         .write = resultTypes::error},
        {.fault = "12: full-width signs mapped one way",
         .file = "one-way.srt",
         .type = srt,
         .exportAs = srt,
         .encoding = "MacJapanese",
         .write = resultTypes::error},
    };
    // One scratch folder serves all cases; each save overwrites the file named out. plus the
    // type's rawValue there.
    QTemporaryDir scratch;
    for (const Case& c : cases) {
        // Names the fault in any failure message from this case.
        SCOPED_TRACE(c.fault);
        auto subtitle = SCSubtitle::create();
        // A load with an unexpected outcome ends the whole test, since the later checks would rest
        // on it.
        ASSERT_EQ(load(subtitle, realFile(c.file), c.type), c.load);
        EXPECT_EQ(subtitle->lastFailure().kind, c.failure);
        if (c.lines >= 0) {
            EXPECT_EQ(subtitle->subtitleLinesArray().size(), c.lines);
        }
        if (c.styles >= 0) {
            EXPECT_EQ(subtitle->subtitleStylesArray().size(), c.styles);
        }
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(textsOf(*subtitle), c.texts);
        }
        if (!c.exportAs) continue;

        // A failed save leaves the file that was there.
        const QString target = scratch.filePath(QString("out.") + c.exportAs->rawValue());
        {
            // The old contents are written, and closed with the block, before the save, so a
            // failed save can be shown to leave them.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        // The export type is set on the document before the save, which writes in that type.
        subtitle->setCurrentExportFileType(*c.exportAs);
        EXPECT_EQ(subtitle->writeSubToURL(QUrl::fromLocalFile(target), c.encoding), c.write);
        const QByteArray written = contentsOf(target);
        // Each failing save here is an encoding case, so the file must be untouched and the
        // failure unencodable; nothing more is checked for it.
        if (c.write == resultTypes::error) {
            EXPECT_EQ(written, "old contents");
            EXPECT_EQ(subtitle->lastFailure().kind, K::unencodable);
            continue;
        }
        if (!c.written.isEmpty()) {
            // The saved file must hold the expected bytes somewhere; the whole file is printed on
            // a mismatch.
            EXPECT_TRUE(written.contains(c.written)) << written.toStdString();
        }
        if (c.reopens) {
            auto reopened = SCSubtitle::create();
            // The save is reopened as the type it was written in, and its texts must equal the
            // loaded document's, not the case's texts.
            ASSERT_EQ(load(reopened, QUrl::fromLocalFile(target), *c.exportAs), resultTypes::ok);
            EXPECT_EQ(textsOf(*reopened), textsOf(*subtitle));
        }
    }
}
