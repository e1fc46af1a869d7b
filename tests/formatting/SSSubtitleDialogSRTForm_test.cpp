// The SRT form of a script's text in the SRT view: its display and spelling
// are those of the SRT form (line breaks and no-break spaces where the ASS
// text holds "\n", "\N" and "\h"), the ASS view's stay those of the ASS
// text, and an edit of the SRT form keeps the codes it did not touch.
#include <gtest/gtest.h>

#include "DisplayLook.h"
#include "StubSpellChecker.h"
#include "formatting/SSSubtitleDialog.h"
#include "support/PlatformOverrides.h"

namespace {

const QChar kNbsp(0x00A0);

class SSSubtitleDialogSRTForm : public ::testing::Test {
  protected:
    // The words a checker that sees codes as text finds misspelt.
    testsupport::ScopedSpellChecker spelling{
        std::make_shared<StubSpellChecker>(QStringList{"nSolo", "hfin"})};
};

}  // namespace

// The SRT view shows the SRT form, the text the SRT export writes; where that
// looks as the display does, it is the display itself.
TEST_F(SSSubtitleDialogSRTForm, TheSRTViewShowsTheSRTForm) {
    using T = subtitleTypes;
    struct Case {
        const char* name;
        QString text;
        subtitleTypes type;
        QString srtDisplay;
        QString srtLook;
        bool ownDisplay;
    } cases[] = {
        {"soft break", "No lo creo.\\nSolo", T::ass, "No lo creo.\nSolo", "nnnnnnnnnnnnnnnn", true},
        {"hard space", "Capítulo\\h1", T::ass, QString("Capítulo") + kNbsp + "1", "nnnnnnnnnn",
         true},
        {"codes and italic", "{\\i1}Arriba,\nabajo{\\i0}\\nY\\h\\hfin.", T::ass,
         QString("Arriba,\nabajo\nY") + kNbsp + kNbsp + "fin.", "iiiiiiiiiiiiinnnnnnnn", true},
        {"switch among codes", "{\\b1\\an8}Top", T::ass, "{\\an8}Top", "eeeeeebbb", true},
        {"SRT tags in a script", "<i>x</i>", T::ass, "x", "i", true},
        {"plain", "Plain", T::ass, "Plain", "nnnnn", false},
        {"paired italic", "{\\i1}Hi{\\i0} there", T::ass, "Hi there", "iinnnnnn", false},
        {"override only", "{\\an8}Top", T::ass, "{\\an8}Top", "eeeeeennn", false},
        {"SRT line", "<i>Hi</i>\nthere", T::srt, "Hi\nthere", "iinnnnnn", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SSSubtitleDialog dialog(c.text, c.type);
        const auto srt = dialog.formattedTextSRT();
        ASSERT_TRUE(srt);
        EXPECT_EQ(srt->string(), c.srtDisplay);
        EXPECT_EQ(lookOf(*srt), c.srtLook);
        EXPECT_EQ(srt != dialog.formattedText(), c.ownDisplay);
    }
    // The ASS view's display is the ASS text's, as before.
    EXPECT_EQ(SSSubtitleDialog("Capítulo\\h1", T::ass).formattedText()->string(), "Capítulo\\h1");
}

// The SRT view's spelling mark is the SRT form's: a checker that reads "\n"
// or "\h" as letters finds misspelt words in the ASS form only.
TEST_F(SSSubtitleDialogSRTForm, TheSRTFormIsSpellCheckedAsItIs) {
    const SSSubtitleDialog softBreak("No lo creo.\\nSolo", subtitleTypes::ass);
    EXPECT_FALSE(softBreak.isSpelledCorrectly());
    EXPECT_TRUE(softBreak.isSRTFormSpelledCorrectly());
    SSSubtitleDialog edited("Y\\h\\hfin.", subtitleTypes::ass);
    EXPECT_TRUE(edited.isSRTFormSpelledCorrectly());
    // The SRT form's own misspelt word is marked there too.
    edited.setPlainTextSRT(QString("Y") + kNbsp + kNbsp + "hfin.");
    edited.updateForEditedPlainTextSRT();
    EXPECT_FALSE(edited.isSRTFormSpelledCorrectly());
}

// A line left out shows grey in the SRT view as in the ASS view, and formatted
// again when it is taken back in.
TEST_F(SSSubtitleDialogSRTForm, TheSRTDisplayIsGreyedWithTheLine) {
    SSSubtitleDialog dialog("{\\i1}a\\hb{\\i0}", subtitleTypes::ass);
    const auto formatted = dialog.formattedTextSRT();
    dialog.switchDialogToUnselected();
    const auto grey = dialog.formattedTextSRT();
    EXPECT_NE(grey, formatted);
    EXPECT_EQ(grey->string(), QString("a") + kNbsp + "b");
    EXPECT_EQ(grey->attributesAt(0).foregroundColor, platform::RGBAColor::lightGrayColor());
    dialog.switchDialogToSelected();
    EXPECT_EQ(dialog.formattedTextSRT(), formatted);
}

// An edit of the SRT form gives the ASS form back the codes of the text it
// replaces wherever the edit left their characters; a break or hard space
// the user took out is gone, and one the user typed is a character.
TEST_F(SSSubtitleDialogSRTForm, AnEditOfTheSRTFormKeepsTheCodesItDidNotTouch) {
    struct Case {
        const char* name;
        QString ass;
        QString edited;
        QString kept;
    } cases[] = {
        {"a word changed", "No lo creo.\\nSolo está inconsciente.",
         "No lo creo.\nSolo está dormido.", "No lo creo.\\nSolo está dormido."},
        {"the break taken out", "No lo creo.\\nSolo está inconsciente.",
         "No lo creo. Solo está inconsciente.", "No lo creo. Solo está inconsciente."},
        {"the number changed", "Capítulo\\h1", QString("Capítulo") + kNbsp + "2", "Capítulo\\h2"},
        {"a no-break space typed", "Capítulo\\h1",
         QString("Capítulo") + kNbsp + "1" + kNbsp + "bis",
         QString("Capítulo\\h1") + kNbsp + "bis"},
        {"italic and codes", "{\\i1}Arriba,\nabajo{\\i0}\\nY\\h\\hfin.",
         QString("<i>Arriba,\nabajo</i>\nY") + kNbsp + kNbsp + "final.",
         "{\\i1}Arriba,\nabajo{\\i0}\\nY\\h\\hfinal."},
        {"two words apart", "Uno\\ndos\\htres\\ncuatro",
         QString("Una\ndos") + kNbsp + "tres\ncuatros", "Una\\ndos\\htres\\ncuatros"},
        {"a typed hard break", "Uno\\Ndos", "Uno\ndos!", "Uno\\Ndos!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SSSubtitleDialog dialog(c.ass, subtitleTypes::ass);
        dialog.setPlainTextSRT(c.edited);
        dialog.updateForEditedPlainTextSRT();
        EXPECT_EQ(dialog.plainTextASS(), c.kept);
        // The SRT form stays as typed; each view shows its own form.
        EXPECT_EQ(dialog.plainTextSRT(), c.edited);
        EXPECT_EQ(dialog.formattedTextSRT()->string(),
                  SSSubtitleDialog(c.edited, subtitleTypes::srt).formattedText()->string());
        EXPECT_EQ(dialog.formattedText()->string(),
                  SSSubtitleDialog(c.kept, subtitleTypes::ass).formattedText()->string());
        // A reset still goes back to the text as loaded.
        dialog.resetToOriginal();
        EXPECT_EQ(dialog.plainTextASS(), c.ass);
    }
}
