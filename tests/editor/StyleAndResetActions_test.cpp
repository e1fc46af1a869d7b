/*
 * Tests the editing actions of the SRT and ASS view controllers on two-styles.ass: style check
 * boxes and All/None, markup cleaning, reset, shift and stretch, style colour and font resets, the
 * font list and the font field. Button actions take a QPushButton and choose by its title, so the
 * tests build buttons with titles to drive them. Each check makes a fresh view through assView or
 * shownView, so edits never carry over between cases. SecondFoundryFont registers a copy of an
 * installed font under another vendor, so the font database lists one family under two foundries
 * and the ASS font list has bracketed names to reduce.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include "common/TimeTexts.h"
#include "editor/EditorFixture.h"
#include "editor/QtPrinters.h"
#include "formatting/SCStyle.h"

using editortest::EditorTest;

namespace {

class StyleAndResetActions : public EditorTest {
  protected:
    // Lines of two-styles.ass: "Hello, world, with commas" (Default),
    // "First\NSecond" (Sign, Narrator), two lines without text and
    // "{\i1}Last{\i0}" (Default).
    std::unique_ptr<SCViewControllerASS> assView() {
        // A fresh shown view for each call, so every case starts from the file's own times, texts
        // and styles.
        return shownView<SCViewControllerASS>("two-styles.ass", subtitleTypes::ass);
    }
    static QPushButton titled(const QString& title) { return QPushButton(title); }
    // A line counts as greyed when its displayed formatted text equals its unselected rendering.
    static bool grey(const SCSubtitleLine& line) {
        return line.masterText().formattedText() == line.masterText().formattedTextUnselected();
    }
};

TEST_F(StyleAndResetActions, StyleCheckBoxesAndAllNoneIncludeAndExcludeLines) {
    auto view = assView();
    auto subtitle = view->viewSubtitle();
    const auto lines = subtitle->subtitleLinesArray();
    const auto styles = subtitle->subtitleStylesArray();
    auto* model = view->stylesTableController();
    ASSERT_EQ(lines.size(), 5);

    // Unchecking Default excludes and greys every Default line (rows 0, 2, 3 and 4), while the
    // Sign line in row 1 stays included.
    model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);  // "Default" off
    EXPECT_FALSE(styles[0]->theState());
    EXPECT_TRUE(lines[0]->isExcluded());
    EXPECT_TRUE(grey(*lines[0]));
    EXPECT_FALSE(lines[1]->isExcluded());
    for (int row : {2, 3, 4}) EXPECT_TRUE(lines[row]->isExcluded()) << row;
    // Unchecking an already unchecked style changes nothing; checking it again includes the lines
    // and restores their normal text.
    model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);  // twice: untouched
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(lines[0]->isExcluded());
    EXPECT_FALSE(grey(*lines[0]));
    EXPECT_EQ(lines[0]->masterText().formattedText()->string(), "Hello, world, with commas");

    // A line whose style is not in the list is left alone when another style is unchecked.
    lines[1]->setStyle("Nowhere");  // a style the list lacks
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(lines[1]->isExcluded());

    // Only the title "All" turns every style on and includes every line; "NONE" and an empty title
    // turn all off and grey every line.
    for (const char* title : {"NONE", "", "All"}) {
        QPushButton button(title);
        view->allNoneStylesButton(&button);
        const bool all = QString(title) == "All";
        for (const auto& style : styles) EXPECT_EQ(style->theState(), all) << title;
        for (const auto& line : lines) EXPECT_EQ(line->isExcluded(), !all) << title;
        for (const auto& line : lines) EXPECT_EQ(grey(*line), !all) << title;
    }
    // A mixed-case title after "All" leaves style 1 on.
    QPushButton lower("aLL");
    view->allNoneStylesButton(&lower);
    EXPECT_TRUE(styles[1]->theState());
}

TEST_F(StyleAndResetActions, CleaningStripsMarkupLineByLineOrAll) {
    auto view = assView();
    const auto lines = view->viewSubtitle()->subtitleLinesArray();
    // With no row selected, cleaning a line does nothing, so the markup stays.
    view->cleanTextLineButton();  // no selection: nothing
    EXPECT_EQ(lines[4]->unformattedTextASS(), "{\\i1}Last{\\i0}");
    selectRows(*view, {4});
    view->cleanTextLineButton();
    EXPECT_EQ(lines[4]->unformattedTextASS(), "Last");
    // Cleaning one line updates its ASS text, its SRT text and the dialog text view together.
    EXPECT_EQ(lines[4]->unformattedTextSRT(), "Last");
    EXPECT_EQ(view->dialogTextView()->toPlainText(), "Last");

    // An excluded line is still cleaned by clean-all; row 1's ASS line break comes back as a real
    // newline.
    lines[0]->setUnformattedTextASS("{\\pos(10,20)}<i>Hi</i>");
    lines[0]->setIsExcluded(true);
    view->cleanTextAllButton();
    EXPECT_EQ(lines[0]->unformattedTextASS(), "Hi");
    EXPECT_EQ(lines[1]->unformattedTextASS(), "First\nSecond");
}

// One reset to try: the button title, whether it applies to all lines or only the selected one,
// and which of start time, dialog and style should come back.
struct ResetCase {
    const char* title;
    bool all;
    bool timesBack, dialogBack, styleBack;
};

TEST_F(StyleAndResetActions, ResetsGoByExactTitleForTheSelectedLineOrAll) {
    // Titles are matched exactly: "reset times" in lower case and "Other" restore nothing, even
    // for all lines.
    const ResetCase cases[] = {
        {"Reset Times", false, true, false, false},  {"Reset Dialog", false, false, true, false},
        {"Reset Style", false, false, false, true},  {"Reset Times", true, true, false, false},
        {"Reset Dialog", true, false, true, false},  {"Reset Style", true, false, false, true},
        {"reset times", false, false, false, false}, {"Other", true, false, false, false},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.all ? " all" : " line"));
        auto view = assView();
        const auto lines = view->viewSubtitle()->subtitleLinesArray();
        for (const auto& line : lines) {
            // Adding 100 s puts every start past 100, so a start back below 100 proves the time
            // was reset (the file's times run from 1 s to 12 s).
            line->setUserStartTimeDouble(line->userStartTimeDouble() + 100);
            line->setUnformattedTextASS("changed");
            line->setStyle("Sign");
        }
        selectRows(*view, {4});
        QPushButton button(c.title);
        if (c.all)
            view->resetAllButtons(&button);
        else
            view->resetLineButtons(&button);
        for (int row = 0; row < lines.size(); ++row) {
            const bool reset = c.all || row == 4;
            EXPECT_EQ(lines[row]->userStartTimeDouble() < 100, reset && c.timesBack) << row;
            EXPECT_EQ(lines[row]->unformattedTextASS() != "changed", reset && c.dialogBack) << row;
            // Row 1's own style is Sign, so a style reset cannot be seen there; the row == 1 terms
            // make both sides true for it.
            EXPECT_EQ(lines[row]->Style() != "Sign" || row == 1, (reset && c.styleBack) || row == 1)
                << row;
        }
        // A dialog reset of the selected line also refreshes the view's dialog text with the
        // restored markup.
        if (c.dialogBack && !c.all) {
            EXPECT_EQ(view->dialogText(), "{\\i1}Last{\\i0}");
        }
    }
    auto view = assView();
    QPushButton times("Reset Times");
    view->resetLineButtons(&times);  // no selection: nothing, no crash
}

TEST_F(StyleAndResetActions, ResetStyleFollowsTheStylesStateOnlyOnAMismatch) {
    // The Default style's state, the line's starting exclusion, the exclusion expected after Reset
    // Style, and how many isExcludedChanged signals that takes.
    struct Case {
        bool styleOn, excluded;
        bool expected;
        int writes;
    };
    // Reset Style writes exclusion only where it disagrees with the style: on and excluded becomes
    // included, off and included becomes excluded, one signal each; the agreeing pairs send none.
    for (const Case& c : {Case{true, true, false, 1}, Case{false, false, true, 1},
                          Case{true, false, false, 0}, Case{false, true, true, 0}}) {
        auto view = assView();
        const auto line = view->viewSubtitle()->subtitleLinesArray()[0];  // "Default"
        view->viewSubtitle()->subtitleStylesArray()[0]->setTheState(c.styleOn);
        line->setIsExcluded(c.excluded);
        // The formatted-text pointer is kept to show that Reset Style changes exclusion without
        // switching the line's display.
        const auto display = line->masterText().formattedText();
        int writes = 0;
        QObject::connect(line.get(), &SCSubtitleLine::isExcludedChanged, [&] { ++writes; });
        selectRows(*view, {0});
        QPushButton button("Reset Style");
        view->resetLineButtons(&button);
        EXPECT_EQ(line->isExcluded(), c.expected);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(line->masterText().formattedText(), display);  // display not switched
    }
}

TEST_F(StyleAndResetActions, ShiftAndStretchTakeTheViewsOwnFormAndDirection) {
    struct Case {
        bool srt;
        const char* srtAmount;
        const char* assAmount;
        const char* direction;
        bool stretch;
        // Each view reads only its own amount field: the ASS case shifts by "0:00:02.00" to 3 s
        // and ignores its SRT field's 9 s.
        double firstStart;  // two-styles.ass's first line starts at 1 s, last ends at 12 s
    };
    const Case cases[] = {
        {true, "00:00:02,000", "0:00:09.00", "Forward", false, 3.0},
        {false, "00:00:09,000", "0:00:02.00", "Forward", false, 3.0},
        {true, "00:00:00,500", "0:00:00.00", "Backward", false, 0.5},
        {true, "00:00:02,000", "", "backward", false, 3.0},
        {true, "00:00:05,000", "", "Backward", false, 1.0},  // would go below 0: nothing
        {true, "00:00:12,000", "", "Forward", true, 2.0},    // factor 2
        {true, "00:00:12,000", "", "Backward", true, 1.0},   // factor 0: nothing
        {true, "nonsense", "", "Forward", false, 1.0},       // no time: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.srtAmount) + " " + c.direction);
        std::unique_ptr<SCMainViewController> view;
        if (c.srt)
            view = shownView<SCViewControllerSRT>("two-styles.ass", subtitleTypes::ass);
        else
            view = assView();
        const auto lines = view->viewSubtitle()->subtitleLinesArray();
        // A marker conflict set beforehand must survive, which shows that shift and stretch run no
        // conflict search.
        lines[0]->setTimeConflict("marker");
        view->setTimeAdjustTextSRT(c.srtAmount);
        view->setTimeAdjustTextASS(c.assAmount);
        view->setTimeAdjustDirection(c.direction);
        if (c.stretch)
            view->timeStretchButton();
        else
            view->timeShiftButton();
        EXPECT_DOUBLE_EQ(lines[0]->userStartTimeDouble(), c.firstStart);
        EXPECT_EQ(lines[0]->timeConflict(), "marker");  // no conflict search
        // The start cell shows the new time in the view's own format: SRT text for the SRT view,
        // ASS text for the ASS view.
        EXPECT_EQ(view->subtitleTableController()
                      ->index(0, SubtitleLinesTableModel::startColumn)
                      .data()
                      .toString(),
                  c.srt ? srtTimeStringFromDoubleTime(c.firstStart)
                        : assTimeStringFromDoubleTime(c.firstStart));
    }
}

TEST_F(StyleAndResetActions, AssResetsActOnTheFirstSelectedStyleOnly) {
    auto view = assView();
    const auto styles = view->viewSubtitle()->subtitleStylesArray();
    // Sets the colour, outline, shadow, font name and size of every style, so any reset shows
    // against these values.
    auto change = [&] {
        for (const auto& style : styles) {
            style->setPrimaryColorNSColor(platform::RGBAColor::deviceRGB(0.1, 0.2, 0.3));
            style->setOutline(9);
            style->setShadow(9);
            style->setFontname("Changed");
            style->setFontsize(99);
        }
    };
    change();
    view->resetColorsButton();  // no style selected: nothing
    view->resetFontButton();
    EXPECT_EQ(styles[0]->Fontname(), "Changed");

    // Both styles are selected, but the resets below change only the first.
    view->stylesTable()->selectAll();
    view->resetColorsButton();
    // Resetting colours restores white, outline 2 and shadow 1, keeps the font, and gives the same
    // result when repeated.
    EXPECT_EQ(styles[0]->primaryColorNSColor(), platform::RGBAColor::deviceRGB(1, 1, 1));
    EXPECT_EQ(styles[0]->Outline(), 2);
    EXPECT_EQ(styles[0]->Shadow(), 1);
    EXPECT_EQ(styles[0]->Fontname(), "Changed");  // the font stays
    EXPECT_EQ(styles[1]->Outline(), 9);           // only the first
    view->resetColorsButton();                    // twice: the same
    EXPECT_EQ(styles[0]->Outline(), 2);

    view->resetFontButton();
    // Resetting the font restores Arial at size 30 on the first style only.
    EXPECT_EQ(styles[0]->Fontname(), "Arial");
    EXPECT_EQ(styles[0]->Fontsize(), 30);
    EXPECT_EQ(styles[1]->Fontname(), "Changed");
    // The test button is only pressed, and the test checks nothing after it.
    view->assTestButton();
}

// A copy of an installed font whose foundry is another: the font database
// then has its family from two foundries, as with the URW fonts that come in
// Type 1 and OpenType. Removed again when the guard goes.
class SecondFoundryFont {
  public:
    // Looks the file up in the generic data locations; if it cannot be opened, id_ stays -1 and
    // added() reports false.
    SecondFoundryFont(const QString& installedFile, const QByteArray& vendor) {
        QFile file(QStandardPaths::locate(QStandardPaths::GenericDataLocation, installedFile));
        if (!file.open(QIODevice::ReadOnly)) return;
        QByteArray font = file.readAll();
        // The OS/2 table's vendor (offset 58) is the foundry.
        const auto u16 = [&](qsizetype at) {
            return qFromBigEndian<quint16>(font.constData() + at);
        };
        const auto u32 = [&](qsizetype at) {
            return qFromBigEndian<quint32>(font.constData() + at);
        };
        // OpenType table directory: a big-endian table count at offset 4, then 16-byte records
        // from offset 12, each with its tag first and its table offset at byte 8; the four vendor
        // bytes of the OS/2 table are replaced.
        for (int t = 0; t < u16(4); ++t) {
            const qsizetype record = 12 + 16 * t;
            if (font.mid(record, 4) == "OS/2")
                font.replace(qsizetype(u32(record + 8)) + 58, 4, vendor);
        }
        // Registers the patched bytes as an application font; a negative id means it was not
        // added.
        id_ = QFontDatabase::addApplicationFontFromData(font);
    }
    ~SecondFoundryFont() {
        // Only a font that was added is removed, so a failed constructor leaves the database as it
        // was.
        if (id_ >= 0) QFontDatabase::removeApplicationFont(id_);
    }
    bool added() const { return id_ >= 0; }

  private:
    int id_ = -1;
};

// Where several foundries have a family, the font database names it once
// per foundry, with the foundry in brackets: the style's font list offers
// each family once by its plain name, which is what a renderer finds.
TEST_F(StyleAndResetActions, TheFontListOffersEachFamilyOnceByItsPlainName) {
    // Each pair is a database list and the plain list expected: foundry brackets are dropped, even
    // with a space inside them, each family appears once in first-seen order, and an empty list
    // gives an empty list.
    const std::pair<QStringList, QStringList> cases[] = {
        {{"C059 [UKWN]", "C059 [urw]", "D050000L [urw]", "D050000L [URW ]", "DejaVu Sans",
          "Nimbus Mono PS", "Noto Sans [GOOG]", "Noto Sans [Monotype]"},
         {"C059", "D050000L", "DejaVu Sans", "Nimbus Mono PS", "Noto Sans"}},
        {{"Misc Fixed [Misc]", "Misc Fixed [Sony]", "Misc Fixed"}, {"Misc Fixed"}},
        {{}, {}},
    };
    for (const auto& [database, plain] : cases)
        EXPECT_EQ(SCViewControllerASS::plainFamilyNames(database), plain)
            << database.join(", ").toStdString();

    // Adding the copy under the vendor "Qmar" makes the database list "DejaVu Sans Mono [Qmar]"
    // beside the installed family.
    const SecondFoundryFont twin("fonts/truetype/dejavu/DejaVuSansMono.ttf", "Qmar");
    ASSERT_TRUE(twin.added());
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans Mono [Qmar]"))
        << QFontDatabase::families().join(", ").toStdString();

    auto view = assView();
    auto* font = view->view()->findChild<QComboBox*>("fontPopUp");
    QStringList offered;
    for (int i = 0; i < font->count(); ++i) offered.append(font->itemText(i));
    // The combo box must hold no bracketed name, and removeDuplicates returning 0 shows that each
    // family is offered once.
    EXPECT_EQ(offered.filter("[").size(), 0) << offered.join(", ").toStdString();
    EXPECT_EQ(offered.removeDuplicates(), 0);

    // A font read from the file stays as read, though no font has it.
    view->stylesTable()->selectRow(0);
    const auto subtitle = view->viewSubtitle();
    // Exporting as ASS makes documentText render the Style lines checked below.
    subtitle->setCurrentExportFileType(subtitleTypes::ass);
    EXPECT_EQ(font->currentText(), "Arial");
    EXPECT_TRUE(subtitle->documentText().contains("\nStyle: Default,Arial,"));

    // Picked from the open list as a user does.
    const int mono = font->findText("DejaVu Sans Mono");
    ASSERT_GE(mono, 0);
    font->showPopup();
    QAbstractItemView* list = font->view();
    // Scrolling first makes the item visible, so the click on its centre lands on it.
    list->scrollTo(list->model()->index(mono, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(mono, 0)).center());
    EXPECT_EQ(subtitle->subtitleStylesArray()[0]->Fontname(), "DejaVu Sans Mono");
    EXPECT_TRUE(subtitle->documentText().contains("\nStyle: Default,DejaVu Sans Mono,30,"))
        << subtitle->documentText().toStdString();
}

// A style line has no escape for a comma: the font field refuses one, typed
// or pasted, with the beep, and keeps its text; the rest is typed as usual.
TEST_F(StyleAndResetActions, TheFontFieldRefusesACommaWithTheBeep) {
    auto view = assView();
    view->stylesTable()->selectRow(1);
    const SCStylePtr sign = view->viewSubtitle()->subtitleStylesArray()[1];
    auto* font = view->view()->findChild<QComboBox*>("fontPopUp");
    QLineEdit* field = font->lineEdit();
    // Focus and a selection of all the text make the typed "Arial" replace the field's text.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Arial");
    // The fixture's beeps counter starts at 0, and each refused comma adds one.
    EXPECT_EQ(beeps, 0);
    QTest::keyClicks(field, ",");
    EXPECT_EQ(field->text(), "Arial");
    EXPECT_EQ(beeps, 1);
    QTest::keyClicks(field, " Bold");
    // The pasted text holds a comma, so the whole paste is refused with one beep and the field
    // keeps "Arial Bold".
    QGuiApplication::clipboard()->setText(", Italic");
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text(), "Arial Bold");
    EXPECT_EQ(beeps, 2);
    // Return commits the field to the selected style, row 1, which is Sign.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sign->Fontname(), "Arial Bold");
}

}  // namespace
