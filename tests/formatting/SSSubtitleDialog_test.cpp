/*
 * Tests of SSSubtitleDialog, which holds one subtitle text in SRT and ASS syntax at once, together
 * with a formatted display built from it. Construction, the update calls and resetToOriginal each
 * set both syntaxes and rebuild the display, and the static convertTextFormattingFrom turns one
 * syntax's bold, italic and underline markers into the other's. The checks cover reset, formatting
 * removal, spelling state, copies, font toggles and the switch between the selected and the grey
 * unselected display. One exhaustive test builds ASS lines code by code with AssLine, converts
 * them, and reads the SRT result back with readSrt. It then compares the styles in force at every
 * letter.
 */
#include "formatting/SSSubtitleDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DisplayLook.h"
#include "StubSpellChecker.h"
#include "support/PlatformOverrides.h"

using platform::TextRange;

namespace {

// One expected display: the characters, and their look (lookOf).
struct DisplayCase {
    const char* name;
    QString text;
    subtitleTypes type;
    // srt and ass are the expected plainTextSRT and plainTextASS after construction; look has one
    // letter per UTF-16 position of display.
    QString srt;
    QString ass;
    QString display;
    QString look;
};

// The stub reports the listed words as misspelt, so "teh" fails and "the" passes in these tests;
// tests swap the checker through spelling.set.
class SSSubtitleDialogTest : public ::testing::Test {
  protected:
    testsupport::ScopedSpellChecker spelling{
        std::make_shared<StubSpellChecker>(QStringList{"teh"})};
};

}  // namespace

// A default record has three distinct display objects, so formattedText is neither the selected
// nor the unselected one until text is loaded.
TEST_F(SSSubtitleDialogTest, EmptyRecordHasDefaults) {
    const SSSubtitleDialog dialog;
    EXPECT_TRUE(dialog.plainTextSRT().isEmpty());
    EXPECT_TRUE(dialog.plainTextASS().isEmpty());
    EXPECT_TRUE(dialog.isSpelledCorrectly());
    EXPECT_FALSE(dialog.originalSubtitleType());
    EXPECT_NE(dialog.formattedText(), dialog.formattedTextSelected());
    EXPECT_NE(dialog.formattedText(), dialog.formattedTextUnselected());
    EXPECT_NE(dialog.formattedTextSelected(), dialog.formattedTextUnselected());
    EXPECT_EQ(dialog.formattedText()->length(), 0);
}

// A lone "<b>" or upper-case tags stay as text, and then the display shows the raw text. In
// "unpaired tag cut too", the second "<b>" is converted because the text also holds a pair. An ASS
// "{\b1}" without "{\b0}" still gets a closing "</b>" in the SRT form, while the display keeps the
// raw block.
TEST_F(SSSubtitleDialogTest, ConstructionFillsBothSyntaxesAndTheDisplay) {
    using T = subtitleTypes;
    const DisplayCase cases[] = {
        {"srt bold", "<b>Hi</b> there", T::srt, "<b>Hi</b> there", "{\\b1}Hi{\\b0} there",
         "Hi there", "bbnnnnnn"},
        {"ass italic", "{\\i1}Hi{\\i0}", T::ass, "<i>Hi</i>", "{\\i1}Hi{\\i0}", "Hi", "ii"},
        {"no markers", "Plain", T::srt, "Plain", "Plain", "Plain", "nnnnn"},
        {"srt override stays plain", "{\\an8}Top", T::srt, "{\\an8}Top", "{\\an8}Top", "{\\an8}Top",
         "nnnnnnnnn"},
        {"ass override and bold", "{\\an8}{\\b1}Top{\\b0}", T::ass, "{\\an8}<b>Top</b>",
         "{\\an8}{\\b1}Top{\\b0}", "{\\an8}Top", "eeeeeebbb"},
        {"unpaired tag cut too", "<b>a</b> <b>c", T::srt, "<b>a</b> <b>c", "{\\b1}a{\\b0} {\\b1}c",
         "a c", "bnn"},
        {"no closing marker", "<b>Hello", T::srt, "<b>Hello", "<b>Hello", "<b>Hello", "nnnnnnnn"},
        {"upper case tags", "<B>x</B>", T::srt, "<B>x</B>", "<B>x</B>", "<B>x</B>", "nnnnnnnn"},
        {"ass without closing", "{\\b1}Hello", T::ass, "<b>Hello</b>", "{\\b1}Hello", "{\\b1}Hello",
         "eeeeennnnn"},
        {"bold italic underline", "<b><i><u>x</u></i></b>y", T::srt, "<b><i><u>x</u></i></b>y",
         "{\\b1}{\\i1}{\\u1}x{\\u0}{\\i0}{\\b0}y", "xy", "Xn"},
        {"empty span", "<b></b>a", T::srt, "<b></b>a", "{\\b1}{\\b0}a", "a", "n"},
        {"span over lines", "<i>one\ntwo</i>", T::srt, "<i>one\ntwo</i>", "{\\i1}one\ntwo{\\i0}",
         "one\ntwo", "iiiiiii"},
    };
    for (const auto& c : cases) {
        const SSSubtitleDialog dialog(c.text, c.type);
        EXPECT_EQ(dialog.originalText(), c.text) << c.name;
        EXPECT_EQ(dialog.originalSubtitleType(), c.type) << c.name;
        EXPECT_EQ(dialog.plainTextSRT(), c.srt) << c.name;
        EXPECT_EQ(dialog.plainTextASS(), c.ass) << c.name;
        EXPECT_EQ(dialog.formattedText()->string(), c.display) << c.name;
        EXPECT_EQ(lookOf(*dialog.formattedText()), c.look) << c.name;
        // After construction the current display is the selected one.
        EXPECT_EQ(dialog.formattedText(), dialog.formattedTextSelected()) << c.name;
        const auto first = dialog.formattedText()->attributesAt(0);
        // An empty display has no attributes to check.
        if (!c.display.isEmpty()) {
            EXPECT_EQ(first.alignment, platform::TextAlignment::center) << c.name;
            EXPECT_EQ(first.font->pointSize, 14.0) << c.name;
        }
    }
}

// At construction an ASS override in SRT text shows plain ("nnnnnnnnn" in the construction test),
// but after updateForNewPlainText it is marked like an ASS override.
TEST_F(SSSubtitleDialogTest, UpdateAcceptsEitherMarkerAndColoursOverridesForSrt) {
    SSSubtitleDialog dialog("{\\an8}Top", subtitleTypes::srt);
    dialog.updateForNewPlainText(subtitleTypes::srt);
    EXPECT_EQ(dialog.plainTextASS(), "{\\an8}Top");
    EXPECT_EQ(lookOf(*dialog.formattedText()), "eeeeeennn");

    // Mismatched tags leave the display raw, yet each tag is still converted on its own in the ASS
    // form.
    dialog.setPlainTextSRT("<b>Hello</i>");
    dialog.updateForNewPlainText(subtitleTypes::srt);
    EXPECT_EQ(dialog.formattedText()->string(), "<b>Hello</i>");
    EXPECT_EQ(dialog.plainTextASS(), "{\\b1}Hello{\\i0}");

    // An ASS update regenerates the SRT form; originalText keeps the text given at construction.
    dialog.setPlainTextASS("{\\u1}ab{\\u0}c");
    dialog.updateForNewPlainText(subtitleTypes::ass);
    EXPECT_EQ(dialog.plainTextSRT(), "<u>ab</u>c");
    EXPECT_EQ(lookOf(*dialog.formattedText()), "NNn");
    EXPECT_EQ(dialog.originalText(), "{\\an8}Top");
}

// Only the lower-case b, i and u tags are converted, and only when they are paired; other override
// blocks such as "{\pos(1,2)}" are copied unchanged.
TEST_F(SSSubtitleDialogTest, ConversionReplacesOnlyTheKnownTags) {
    using T = subtitleTypes;
    struct Case {
        T from, to;
        QString in, out;
    } cases[] = {
        {T::srt, T::ass, "<b>a</b><i>b</i><u>c</u>", "{\\b1}a{\\b0}{\\i1}b{\\i0}{\\u1}c{\\u0}"},
        {T::ass, T::srt, "{\\b1}a{\\b0}{\\i1}b{\\i0}{\\u1}c{\\u0}", "<b>a</b><i>b</i><u>c</u>"},
        {T::srt, T::ass, "<b>no closing", "<b>no closing"},
        {T::srt, T::ass, "<B>x</B>", "<B>x</B>"},
        {T::srt, T::ass, "{\\pos(1,2)}<b>x</b>", "{\\pos(1,2)}{\\b1}x{\\b0}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SSSubtitleDialog::convertTextFormattingFrom(c.from, c.to, c.in), c.out)
            << c.in.toStdString();
}

// From ASS to SRT a bold, italic or underline switch becomes its tag wherever
// it stands in an override block; the block keeps its other codes, and the
// tags written pair up and nest.
TEST_F(SSSubtitleDialogTest, AssSwitchesAmongOtherCodesBecomeBalancedSrtTags) {
    struct Case {
        const char* what;
        QString ass, srt;
    } cases[] = {
        {"opening among other codes", "{\\pos(960,100)\\b1}A SIGN ON THE WALL{\\b0}",
         "{\\pos(960,100)}<b>A SIGN ON THE WALL</b>"},
        {"closing among other codes", "{\\i1}a{\\i0\\an8}b", "<i>a{\\an8}</i>b"},
        {"two in one block", "{\\b1\\i1}x{\\i0\\b0}y", "<b><i>x</i></b>y"},
        {"closed in the order opened", "{\\b1\\i1}x{\\b0\\i0}", "<b><i>x</i></b>"},
        {"crossing kinds nest", "{\\b1}a{\\i1}b{\\b0}c{\\i0}d", "<b>a<i>b</i></b><i>c</i>d"},
        {"open at the end is closed", "{\\u1}Hello", "<u>Hello</u>"},
        {"a switch that changes nothing", "{\\b0}a{\\i1}b{\\i1}c{\\i0}{\\i0}", "a<i>bc</i>"},
        {"paused and switched off", "{\\b1\\i1}a{\\b0\\i0\\b1}b", "<b><i>a</i>b</b>"},
        {"other codes stay", "{\\b1\\i1}x{\\b2}{\\an8}", "<b><i>x{\\b2}{\\an8}</i></b>"},
        {"codes that only begin like switches",
         "{\\be1\\bord2\\b700\\iclip(0,0,9,9)\\blur1\\B1\\b}x",
         "{\\be1\\bord2\\b700\\iclip(0,0,9,9)\\blur1\\B1\\b}x"},
        {"a switch inside a transform", "{\\t(0,500,\\b1)\\i1}x", "{\\t(0,500,\\b1)}<i>x</i>"},
        {"comments and unclosed blocks are text", "{note}{\\u1}a {\\x", "{note}<u>a {\\x</u>"},
        {"over two lines", "{\\fad(200,200)\\i1}one\ntwo{\\i0}", "{\\fad(200,200)}<i>one\ntwo</i>"},
        {"no switch, byte for byte", "{\\an8}{\\pos(1,2)}x {\\c&H00FF00&}y",
         "{\\an8}{\\pos(1,2)}x {\\c&H00FF00&}y"},
        // Resets, valueless codes and weights stay in their block and end or
        // begin the tags as a renderer would draw the letters.
        {"a reset ends every tag", "{\\b1\\i1}Hello{\\r} world", "<b><i>Hello{\\r}</i></b> world"},
        {"a reset to a style too", "{\\u1}a{\\rSign\\i1}b", "<u>a{\\rSign}</u><i>b</i>"},
        {"a valueless code ends its kind", "{\\i1\\b1}Hello{\\i} world",
         "<i><b>Hello{\\i}</b></i><b> world</b>"},
        {"a weight below 600 ends bold", "{\\b1}Bold{\\b400} normal", "<b>Bold{\\b400}</b> normal"},
        {"a weight from 600 begins it", "{\\b600}a{\\b599}b{\\b900}c",
         "{\\b600}<b>a{\\b599}</b>b{\\b900}<b>c</b>"},
        {"nothing on after the last letter", "Hello{\\i1}", "Hello"},
        {"off and on again between letters", "{\\i1}x{\\i0\\i1}y", "<i>xy</i>"},
        {"text before the first code", "{note\\b1}a", "{note}<b>a</b>"},
        {"a dropped block joins no new code", "x{{\\i0}\\an8}y", "x{{}\\an8}y"},
    };
    // Each case is checked through the static conversion and through construction from ASS, so
    // both must give the same SRT form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SSSubtitleDialog::convertTextFormattingFrom(subtitleTypes::ass,
                                                              subtitleTypes::srt, c.ass)
                      .toStdString(),
                  c.srt.toStdString());
        EXPECT_EQ(SSSubtitleDialog(c.ass, subtitleTypes::ass).plainTextSRT().toStdString(),
                  c.srt.toStdString());
    }
}

namespace {

// Bold, italic and underline as bits, and the names of their sets.
constexpr int B = 1, I = 2, U = 4;
const char* const kindNames[] = {"", "b", "i", "bi", "u", "bu", "iu", "biu"};

// Upper-case letters give 0, which readSrt treats as a foreign tag.
int kindBit(QChar letter) {
    return letter == u'b' ? B : letter == u'i' ? I : letter == u'u' ? U : 0;
}

// An SRT text read as a player reads it: the kinds its tags have on at each
// letter, and the text without its tags; a fault when a tag is not paired,
// nested or filled with a letter.
struct SrtReading {
    // For "<b>a</b>c" this is "b,," (one entry per letter, the empty name for c), and withoutTags
    // is "ac".
    std::string kindsAtLetters;  // each letter's kinds and a ","
    QString withoutTags;
    // Stays empty unless a rule is broken; the exhaustive test asserts it is "".
    std::string fault;
};

// Walks the text once, tracking the open tags as a stack and the set of kinds on. The arrays hold
// three entries because each kind can be open only once, which the "opened twice" check enforces.
SrtReading readSrt(const QString& srt) {
    SrtReading reading;
    reading.withoutTags.reserve(srt.size());
    int open[3];     // the tags open, innermost last
    bool filled[3];  // whether each holds a letter yet
    int depth = 0;
    int on = 0;
    // Returns a copy of the reading so far with the fault set, so the caller's checks of the other
    // fields see only what was read before the fault.
    const auto fail = [&](const char* fault) {
        reading.fault = fault;
        return reading;
    };
    for (qsizetype i = 0; i < srt.size(); ++i) {
        if (srt[i] == u'<') {
            const bool closing = i + 1 < srt.size() && srt[i + 1] == u'/';
            const qsizetype end = srt.indexOf(u'>', i);
            // A tag is accepted only as exactly "<x>" or "</x>", with end two or three past the
            // "<". A missing ">" makes end -1, which never matches, so it reports a foreign tag.
            const int kind = end == i + (closing ? 3 : 2) ? kindBit(srt[end - 1]) : 0;
            if (kind == 0) return fail("a tag other than b, i, u");
            if (closing) {
                // A closing tag must match the innermost open one; "<b><i>x</b></i>" fails here.
                if (depth == 0 || open[depth - 1] != kind) return fail("a tag closed out of turn");
                if (!filled[depth - 1]) return fail("a tag pair without a letter");
                --depth;
                on &= ~kind;
            } else {
                if (on & kind) return fail("a tag opened twice");
                open[depth] = kind;
                filled[depth++] = false;
                on |= kind;
            }
            i = end;
        } else if (srt[i] == u'{') {
            const qsizetype end = srt.indexOf(u'}', i);
            if (end < 0) return fail("a block without its end");
            // Override blocks are copied whole into withoutTags and count as no letter, so styles
            // never attach to them.
            reading.withoutTags += QStringView(srt).mid(i, end + 1 - i);
            i = end;
        } else {
            reading.withoutTags += srt[i];
            // A letter fills every tag open around it, not only the innermost.
            std::fill(filled, filled + depth, true);
            reading.kindsAtLetters += kindNames[on];
            reading.kindsAtLetters += ',';
        }
    }
    // Tags still open at the end fail, even when they hold letters.
    if (depth > 0) return fail("a tag left open");
    return reading;
}

// One code of an ASS override block and what a renderer makes of it.
struct AssCode {
    QString text;
    // on and off are applied as off first, then on; see add.
    int on;      // the kinds it turns on
    int off;     // the kinds it turns off
    // Only the 0/1 switches are true here; every other code stays in its block in the SRT form.
    bool isTag;  // leaves its block to become an SRT tag
};

// An ASS line built code by code, with what its SRT form must read as.
struct AssLine {
    QString ass;
    SrtReading expected;
    int on = 0;
    // kept is block without its switch codes; it is what the SRT form must keep of this block.
    QString block, kept;  // the block being written, and what stays of it
    bool inBlock = false;

    // A block whose kept part is empty is expected to vanish from the SRT form. One that held only
    // switches leaves no "{}".
    void closeBlock() {
        if (!inBlock) return;
        ass += u'{' + block + u'}';
        if (!kept.isEmpty()) expected.withoutTags += u'{' + kept + u'}';
        inBlock = false;
    }
    // The start text (empty, "\an8", "note" or "{") goes into both block and kept, so a non-empty
    // start always keeps the block.
    void openBlock(const QString& start) {
        closeBlock();
        block = kept = start;
        inBlock = true;
    }
    void add(const AssCode& code) {
        block += code.text;
        if (!code.isTag) kept += code.text;
        // Clearing before setting lets a code's own bits win. For "\r", off is every kind and on
        // is none, so every kind ends.
        on = (on & ~code.off) | code.on;
    }
    // Each letter first closes any open block, so the codes before it take effect at that letter.
    void letter(QChar c) {
        closeBlock();
        ass += c;
        expected.withoutTags += c;
        expected.kindsAtLetters += kindNames[on];
        expected.kindsAtLetters += ',';
    }
};

}  // namespace

// Every sequence of up to four codes, laid out three ways: a block and a
// letter for each code; a letter first and then after every second code only,
// so blocks follow each other and the last may have no letter after it; two
// codes to a block. Sequences of four take the three in turn, which keeps the
// lines read to some 36 000. Blocks hold the code alone, after another code,
// after text, or after a second "{". At every letter the SRT tags open are
// the kinds the ASS codes left on, and every tag written holds a letter and
// is closed, innermost first; without its tags the SRT text is the ASS text
// with only the 0/1 switches taken out of their blocks, and the blocks left
// empty gone.
TEST_F(SSSubtitleDialogTest, AssSwitchesGiveSrtTagsThatStyleEveryLetterAlike) {
    // Weights follow a 600 threshold (\b400 off, \b700 on); valueless codes and both resets end
    // kinds without becoming tags.
    const AssCode codes[] = {
        {"\\b0", 0, B, true},
        {"\\b1", B, 0, true},
        {"\\i0", 0, I, true},
        {"\\i1", I, 0, true},
        {"\\u0", 0, U, true},
        {"\\u1", U, 0, true},
        {"\\b", 0, B, false},
        {"\\i", 0, I, false},
        {"\\u", 0, U, false},
        {"\\b400", 0, B, false},
        {"\\b700", B, 0, false},
        {"\\r", 0, B | I | U, false},
        {"\\rSign", 0, B | I | U, false},
    };
    // With 13 codes, lengths 1 to 3 give (13 + 169 + 2197) × 3 = 7137 lines, and length 4 gives
    // 28561 lines, one layout each, for 35698 in all.
    const int count = static_cast<int>(std::size(codes));
    const QString blockStarts[] = {"", "\\an8", "note", "{"};
    for (int length = 1; length <= 4; ++length) {
        int total = 1;
        for (int k = 0; k < length; ++k) total *= count;
        // Each n from 0 to total−1 names one sequence.
        for (int n = 0; n < total; ++n) {
            for (int layout = 0; layout < 3; ++layout) {
                // For length 4 the layout is n % 3, so each sequence is tried in a single layout.
                if (length == 4 && layout != n % 3) continue;
                AssLine line;
                // Layout 1 starts with a letter, so its first code has text before it.
                if (layout == 1) line.letter(u'z');
                // rest holds n's base-13 digits, lowest first. For example, n = 14 with length 2
                // gives digits 1 and 1, which is "\b1" twice.
                for (int k = 0, rest = n, blocks = 0; k < length; ++k, rest /= count) {
                    // Layouts 0 and 1 open a block per code; layout 2 opens one at even k, so
                    // codes pair up two to a block.
                    if (layout != 2 || k % 2 == 0)
                        line.openBlock(blockStarts[(blocks++ + layout) % 4]);
                    line.add(codes[rest % count]);
                    // In layout 2 an odd length gets a letter after its lone last code; in layout
                    // 1 an odd length ends on a code with no letter after it.
                    if (layout == 0 || k % 2 == 1 || (layout == 2 && k == length - 1))
                        line.letter(QChar(u'a' + k));
                }
                // Writes the last block out when no letter followed it.
                line.closeBlock();
                const QString srt = SSSubtitleDialog::convertTextFormattingFrom(
                    subtitleTypes::ass, subtitleTypes::srt, line.ass);
                const SrtReading read = readSrt(srt);
                // The line is named only when it fails.
                const auto trace = [&] { return (line.ass + " -> " + srt).toStdString(); };
                // ASSERT stops at the first failing line, so one fault does not repeat across
                // thousands of lines.
                ASSERT_EQ(read.fault, "") << trace();
                ASSERT_EQ(read.kindsAtLetters, line.expected.kindsAtLetters) << trace();
                ASSERT_EQ(read.withoutTags.toStdString(), line.expected.withoutTags.toStdString())
                    << trace();
            }
        }
    }
}

// An SRT edit is undone by reset, and both syntaxes and the display are rebuilt from the loaded
// text.
TEST_F(SSSubtitleDialogTest, ResetAndRemovalRebuildFromTheLoadedSyntax) {
    SSSubtitleDialog srt("<i>Hi</i>", subtitleTypes::srt);
    srt.setPlainTextSRT("edited");
    srt.updateForNewPlainText(subtitleTypes::srt);
    srt.resetToOriginal();
    EXPECT_EQ(srt.plainTextSRT(), "<i>Hi</i>");
    EXPECT_EQ(srt.plainTextASS(), "{\\i1}Hi{\\i0}");
    EXPECT_EQ(lookOf(*srt.formattedText()), "ii");

    SSSubtitleDialog ass("{\\an8}{\\b1}Top{\\b0}", subtitleTypes::ass);
    // Removal drops ASS override blocks as well as the b, i and u switches, and the display goes
    // back to the selected one.
    ass.removeTextFormatting();
    EXPECT_EQ(ass.plainTextSRT(), "Top");
    EXPECT_EQ(ass.plainTextASS(), "Top");
    EXPECT_EQ(lookOf(*ass.formattedText()), "nnn");
    EXPECT_EQ(ass.formattedText(), ass.formattedTextSelected());
    ass.resetToOriginal();
    EXPECT_EQ(ass.plainTextASS(), "{\\an8}{\\b1}Top{\\b0}");
    EXPECT_EQ(ass.plainTextSRT(), "{\\an8}<b>Top</b>");
}

// Text without markup keeps the same display object, and spelling is not rechecked.
TEST_F(SSSubtitleDialogTest, RemovalWithoutMarkupChangesNothing) {
    SSSubtitleDialog dialog("teh cat", subtitleTypes::srt);
    const auto display = dialog.formattedText();
    // The new checker finds nothing misspelt, so the later false result must come from the check
    // made at construction.
    spelling.set(std::make_shared<StubSpellChecker>(QStringList{}));
    dialog.removeTextFormatting();
    EXPECT_EQ(dialog.formattedText(), display);
    EXPECT_FALSE(dialog.isSpelledCorrectly());  // no check ran
}

// Spelling reflects whichever of the two setters ran last; empty text counts as correct.
TEST_F(SSSubtitleDialogTest, SpellingFollowsTheTextAssignedLast) {
    SSSubtitleDialog dialog;
    dialog.setPlainTextSRT("teh");
    EXPECT_FALSE(dialog.isSpelledCorrectly());
    dialog.setPlainTextASS("the");
    EXPECT_TRUE(dialog.isSpelledCorrectly());
    dialog.setPlainTextASS("");
    EXPECT_TRUE(dialog.isSpelledCorrectly());
    // The same text checked again sees a change of checker.
    dialog.setPlainTextSRT("the");
    // The second setPlainTextSRT with the same text must run the new checker, which now reports
    // "the".
    spelling.set(std::make_shared<StubSpellChecker>(QStringList{"the"}));
    dialog.setPlainTextSRT("the");
    EXPECT_FALSE(dialog.isSpelledCorrectly());
    // Construction ends with the ASS form.
    EXPECT_TRUE(SSSubtitleDialog("<b>x</b>", subtitleTypes::srt).isSpelledCorrectly());
}

// A copy shares the display object: bold added through the copy shows in the original, until the
// copy rebuilds and gets its own.
TEST_F(SSSubtitleDialogTest, CopiesShareTheDisplayUntilRebuilt) {
    SSSubtitleDialog dialog("abc", subtitleTypes::srt);
    SSSubtitleDialog copy = dialog;
    copy.addFormatting(textFormatting::bold, {0, 1});
    EXPECT_EQ(lookOf(*dialog.formattedText()), "bnn");
    const auto old = dialog.formattedText();
    copy.updateForNewPlainText(subtitleTypes::srt);
    EXPECT_NE(copy.formattedText(), old);
    EXPECT_EQ(dialog.formattedText(), old);
}

// Bold toggles "Bold" and italic toggles "Oblique" in the Helvetica face names, and a face from
// another family becomes plain Helvetica. The size becomes 14 whatever it was (30 here), and only
// the range given ({location, length}) changes.
TEST_F(SSSubtitleDialogTest, FaceAndUnderlineToggles) {
    struct Case {
        textFormatting kind;
        QString faceBefore;
        QString faceAfter;
    } cases[] = {
        {textFormatting::bold, "Helvetica", "Helvetica-Bold"},
        {textFormatting::bold, "Helvetica-Bold", "Helvetica"},
        {textFormatting::bold, "Helvetica-Oblique", "Helvetica-BoldOblique"},
        {textFormatting::bold, "Helvetica-BoldOblique", "Helvetica-Oblique"},
        {textFormatting::bold, "Times-Roman", "Helvetica"},
        {textFormatting::italic, "Helvetica", "Helvetica-Oblique"},
        {textFormatting::italic, "Helvetica-Bold", "Helvetica-BoldOblique"},
        {textFormatting::italic, "Helvetica-BoldOblique", "Helvetica-Bold"},
        {textFormatting::italic, "Helvetica-Oblique", "Helvetica"},
        {textFormatting::italic, "Courier", "Helvetica"},
    };
    for (const auto& c : cases) {
        SSSubtitleDialog dialog("ab", subtitleTypes::srt);
        dialog.formattedText()->setFont({0, 2}, {c.faceBefore, 30});
        dialog.addFormatting(c.kind, {0, 1});
        EXPECT_EQ(dialog.formattedText()->attributesAt(0).font,
                  (platform::TextFont{c.faceAfter, 14}))
            << c.faceBefore.toStdString();
        EXPECT_EQ(dialog.formattedText()->attributesAt(1).font->faceName, c.faceBefore);
    }
    SSSubtitleDialog dialog("abc", subtitleTypes::srt);
    auto text = dialog.formattedText();
    // Underline styles 1 and 2 on positions 1 and 2 show that any non-zero style counts as
    // underlined.
    text->setUnderlineStyle({1, 1}, 1);
    text->setUnderlineStyle({2, 1}, 2);
    // Underline toggles each position on its own: 0 becomes 1, and both 1 and 2 become 0.
    dialog.addFormatting(textFormatting::underline, {0, 3});
    EXPECT_EQ(text->attributesAt(0).underlineStyle, 1);
    EXPECT_EQ(text->attributesAt(1).underlineStyle, 0);
    EXPECT_EQ(text->attributesAt(2).underlineStyle, 0);
    // An empty range changes nothing.
    dialog.addFormatting(textFormatting::bold, {1, 0});
    EXPECT_EQ(text->attributesAt(1).font->faceName, "Helvetica");
    // An ASS effect colours only its range blue and leaves the underline style unchanged.
    dialog.addFormatting(textFormatting::assEffect, {1, 1});
    EXPECT_EQ(text->attributesAt(1).foregroundColor, platform::RGBAColor::blueColor());
    EXPECT_FALSE(text->attributesAt(0).foregroundColor);
    EXPECT_EQ(text->attributesAt(1).underlineStyle, 0);
}

TEST_F(SSSubtitleDialogTest, NonBmpCharacterTakesTwoPositions) {
    // A four-byte UTF-8 character takes two UTF-16 positions, so it has two look letters before
    // the one for "x".
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const SSSubtitleDialog dialog("<b>" + face + "</b>x", subtitleTypes::srt);
    EXPECT_EQ(lookOf(*dialog.formattedText()), "bbn");
}

// Switching to selected when already selected keeps the same object. The grey display keeps every
// character, overrides included, in 14-point Helvetica, light grey, centred, with no underline.
TEST_F(SSSubtitleDialogTest, SwitchingBetweenSelectedAndUnselected) {
    SSSubtitleDialog dialog("{\\an8}{\\b1}Top{\\b0}", subtitleTypes::ass);
    const auto formatted = dialog.formattedText();
    dialog.switchDialogToSelected();
    EXPECT_EQ(dialog.formattedText(), formatted);

    dialog.switchDialogToUnselected();
    const auto grey = dialog.formattedText();
    EXPECT_EQ(grey, dialog.formattedTextUnselected());
    EXPECT_EQ(dialog.formattedTextSelected(), formatted);
    EXPECT_EQ(grey->string(), "{\\an8}Top");
    for (qsizetype p = 0; p < grey->length(); ++p) {
        const auto a = grey->attributesAt(p);
        EXPECT_EQ(a.font, (platform::TextFont{"Helvetica", 14}));
        EXPECT_EQ(a.foregroundColor, platform::RGBAColor::lightGrayColor());
        EXPECT_EQ(a.alignment, platform::TextAlignment::center);
        EXPECT_FALSE(a.underlineStyle);
    }
    // A second switch keeps the formatted text to return to.
    dialog.switchDialogToUnselected();
    EXPECT_EQ(dialog.formattedTextSelected(), formatted);
    dialog.switchDialogToSelected();
    EXPECT_EQ(dialog.formattedText(), formatted);

    dialog.switchDialogToUnselected();
    const auto greyAgain = dialog.formattedText();
    // An update made while unselected switches back to a freshly built selected display and leaves
    // the old grey one as formattedTextUnselected.
    dialog.setPlainTextASS("x");
    dialog.updateForNewPlainText(subtitleTypes::ass);
    EXPECT_EQ(dialog.formattedText(), dialog.formattedTextSelected());
    EXPECT_EQ(lookOf(*dialog.formattedText()), "n");
    EXPECT_EQ(dialog.formattedTextUnselected(), greyAgain);

    // Empty text greys to an empty display.
    SSSubtitleDialog empty("", subtitleTypes::srt);
    empty.switchDialogToUnselected();
    EXPECT_EQ(empty.formattedText()->length(), 0);
}
