/*
 * Tests the editor's line actions: stepping the selection a row at a time, excluding a line,
 * jumping between time conflicts, fixing overlaps, and shifting or stretching every time. The
 * LineActions fixture builds shown views either from the twelve-line fixture or from an SRT it
 * writes from start and end pairs into a temporary folder. typeAmount drives the time field and
 * the direction pop-up with simulated keys and clicks. ConflictNavigation's pure functions are
 * checked from a table with no view at all. Each view is shown and the main queue drained before
 * any assertion, so queued loading work has run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/TimeTexts.h"
#include "editor/ConflictNavigation.h"
#include "editor/EditorFixture.h"
#include "editor/QtPrinters.h"
#include "formatting/SCStyle.h"

using editortest::EditorTest;

namespace {

// Gives each test fresh, shown views, and owns the scratch folder and file counter that withTimes
// writes into.
class LineActions : public EditorTest {
  protected:
    // The tests below rely on this file's content: rows 1 and 2 and rows 6 and 7 overlap, and row
    // 2's text is "<i>three</i>".
    std::unique_ptr<SCViewControllerSRT> twelve() {
        auto view = makeView<SCViewControllerSRT>();
        auto subtitle = view->viewSubtitle();
        documenttest::load(
            subtitle, QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/editor/twelve.srt")),
            subtitleTypes::srt);
        // Showing the view, then draining the queue, lets loading work posted to the main thread
        // finish before the caller inspects lines or conflicts.
        host.show(view->view());
        testsupport::drainMainQueue();
        return view;
    }

    // A shown view of an SRT file with one line "Line" at each of the times.
    template <typename View>
    std::unique_ptr<View> withTimes(const std::vector<std::pair<double, double>>& times) {
        // Cues are numbered from 1 and each holds the single text "Line". The pair {1.0, 3.0}
        // becomes cue 1 with both times in SRT form, and each cue is followed by a blank line.
        QByteArray srt;
        for (std::size_t i = 0; i < times.size(); ++i)
            srt += QByteArray::number(qulonglong(i + 1)) + "\n" +
                   srtTimeStringFromDoubleTime(times[i].first).toUtf8() + " --> " +
                   srtTimeStringFromDoubleTime(times[i].second).toUtf8() + "\nLine\n\n";
        // The counter gives every written file its own name (1.srt, 2.srt, ...), so a later case
        // never overwrites a file that an earlier view loaded.
        const QString path = folder.filePath(QString::number(++files) + ".srt");
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that
        // returns a value. A failed open is recorded and the load still goes ahead.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(srt);
        file.close();
        auto view = makeView<View>();
        documenttest::load(view->viewSubtitle(), QUrl::fromLocalFile(path), subtitleTypes::srt);
        host.show(view->view());
        testsupport::drainMainQueue();
        return view;
    }

    // Types the amount into the view's time field over what it holds, and
    // picks the direction in its pop-up.
    static void typeAmount(SCMainViewController& view, const QString& amount, bool backward) {
        // The field's object name depends on the view kind, so one helper serves both SRT and ASS
        // views.
        auto* field =
            view.view()->findChild<QLineEdit*>(view.isSRTView() ? "timeFieldSRT" : "timeFieldASS");
        // Key clicks reach only a widget in the active window, so the view's window is activated
        // first.
        QApplication::setActiveWindow(view.view()->window());
        QTest::mouseClick(field, Qt::LeftButton);
        // Home puts the caret at the start, so the typed amount lands from the field's first
        // character on, as the tests' checks of the time-adjust text expect.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, amount);
        auto* direction = view.view()->findChild<QComboBox*>("timeAdjustDirectionPopUp");
        // Down chooses Backward and Up chooses Forward. Callers assert the resulting direction
        // text before pressing a button.
        QTest::keyClick(direction, backward ? Qt::Key_Down : Qt::Key_Up);
    }

    // Lives as long as the fixture, so every file withTimes writes stays on disk while its view is
    // open.
    QTemporaryDir folder;
    int files = 0;
};

// Next and previous move one row and never wrap. With nothing selected, next goes to row 0 and
// previous selects nothing (-1). Row 11 stays at 11 on next, and row 0 stays at 0 on previous.
TEST_F(LineActions, NextAndPreviousMoveOneRowWithoutWrapping) {
    struct Case {
        QList<int> selected;
        bool next;
        int expected;
    };
    auto view = twelve();
    for (const Case& c :
         {Case{{}, true, 0}, Case{{3}, true, 4}, Case{{11}, true, 11}, Case{{}, false, -1},
          Case{{0}, false, 0}, Case{{5}, false, 4}, Case{{2, 7}, true, 8}}) {
        selectRows(*view, c.selected);
        // The current index is set to the last selected row, which is the row the move starts
        // from. With {2, 7} selected, next gives 8.
        if (!c.selected.isEmpty())
            view->subtitleTable()->selectionModel()->setCurrentIndex(
                view->subtitleTableController()->index(c.selected.last(), 0),
                QItemSelectionModel::NoUpdate);
        if (c.next)
            view->nextLineButtonClicked();
        else
            view->previousLineButtonClicked();
        // An expected row of -1 means no selection, so the line count and dialog text are checked
        // only for a real row.
        EXPECT_EQ(view->selectedRow(), c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(view->selectedLines().size(), 1);
            EXPECT_EQ(view->dialogText(),
                      view->subtitleTableController()->lineAt(c.expected)->unformattedTextSRT());
        }
    }
}

// Excluding row 1 removes the overlap flagged on row 2 and gives row 1 its unselected formatting.
// Including it again restores both. Neither step moves the selection off row 5 or changes the
// editor's text.
TEST_F(LineActions, ExcludingARowThatIsNotSelectedLeavesTheSelectionAndEditor) {
    auto view = twelve();
    auto lines = view->viewSubtitle()->subtitleLinesArray();
    ASSERT_EQ(lines[2]->timeConflict(), "Start Overlap");
    selectRows(*view, {5});
    const QString editorText = view->dialogTextView()->toPlainText();
    // The line's flag is set first and the handler is called after, in the same order the check
    // box uses.
    lines[1]->setIsExcluded(true);  // as the check box writes it
    view->excludeLineCheckBox(1);
    EXPECT_EQ(lines[2]->timeConflict(), "");
    EXPECT_EQ(lines[1]->masterText().formattedText(),
              lines[1]->masterText().formattedTextUnselected());
    EXPECT_EQ(view->selectedRow(), 5);
    EXPECT_EQ(view->dialogTextView()->toPlainText(), editorText);
    lines[1]->setIsExcluded(false);
    view->excludeLineCheckBox(1);
    EXPECT_EQ(lines[2]->timeConflict(), "Start Overlap");
    EXPECT_EQ(lines[1]->masterText().formattedText(),
              lines[1]->masterText().formattedTextSelected());
    // A check box in no row, or past the lines: nothing, no crash.
    view->excludeLineCheckBox(-1);
    view->excludeLineCheckBox(12);
}

// In every case that finds a target, the scroll row is three rows past the target in the direction
// of travel, clipped to the table. Next from 4 goes to conflict 9 with scroll row 12, clipped to
// 11. Previous from 4 goes to 2 with scroll row -1, clipped to 0. With rows 20 to 39 shown, next
// to 25 gives scroll row 28 and no jump, while 36 gives 39 and a jump. With no selection, next
// skips row 0 and previous finds nothing.
TEST(ConflictNavigation, ChoosesTheNearestConflictAndWhetherToJump) {
    struct Case {
        const char* what;
        bool next;
        int selected;
        std::vector<int> conflicts;
        int rows, first, shown;
        std::optional<ConflictNavigation::Jump> expected;
    };
    using J = ConflictNavigation::Jump;
    const Case cases[] = {
        {"next from 4", true, 4, {2, 9}, 12, 0, 12, J{9, 11, true}},
        {"previous from 4", false, 4, {2, 9}, 12, 0, 12, J{2, 0, true}},
        {"next past the last", true, 9, {2, 9}, 12, 0, 12, std::nullopt},
        {"previous before the first", false, 2, {2, 9}, 12, 0, 12, std::nullopt},
        {"no selection next starts at 1", true, -1, {0, 5}, 12, 0, 12, J{5, 8, false}},
        {"no selection previous", false, -1, {0, 5}, 12, 0, 12, std::nullopt},
        {"previous to row 0", false, 3, {0}, 12, 0, 12, J{0, 0, true}},
        {"scroll row bounded by the last", true, 8, {10}, 12, 0, 12, J{10, 11, true}},
        {"shown 20-39, inside", true, 21, {25}, 60, 20, 20, J{25, 28, false}},
        {"shown 20-39, below", true, 21, {36}, 60, 20, 20, J{36, 39, true}},
        {"shown 20-39, previous inside", false, 30, {25}, 60, 20, 20, J{25, 22, false}},
        {"shown 20-39, previous above", false, 30, {23}, 60, 20, 20, J{23, 20, true}},
        {"no lines", true, -1, {}, 0, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One flag per row, set for each conflict row. Zero rows give an empty vector, and both
        // functions must then return nothing.
        std::vector<bool> marks(std::size_t(c.rows), false);
        for (int r : c.conflicts) marks[std::size_t(r)] = true;
        const auto jump = c.next
                              ? ConflictNavigation::next(c.selected, marks, c.first, c.shown)
                              : ConflictNavigation::previous(c.selected, marks, c.first, c.shown);
        // ASSERT ends the case when the presence differs, so an empty optional is never
        // dereferenced below.
        ASSERT_EQ(jump.has_value(), c.expected.has_value());
        if (!jump) continue;
        EXPECT_EQ(jump->target, c.expected->target);
        EXPECT_EQ(jump->scrollRow, c.expected->scrollRow);
        EXPECT_EQ(jump->jump, c.expected->jump);
    }
}

TEST_F(LineActions, ConflictButtonsSelectTheTargetAndFixRepairsOverlaps) {
    auto view = twelve();
    // With nothing selected, the first press lands on row 1, the first row of the first
    // overlapping pair.
    view->goToNextConflict();
    EXPECT_EQ(view->selectedRow(), 1);  // rows 1 and 2, 6 and 7 overlap; search starts at 1
    view->goToNextConflict();
    EXPECT_EQ(view->selectedRow(), 2);
    view->goToNextConflict();
    EXPECT_EQ(view->selectedRow(), 6);
    view->goToPreviousConflict();
    EXPECT_EQ(view->selectedRow(), 2);
    EXPECT_EQ(view->dialogText(), "<i>three</i>");

    // One press clears every line's conflict label and the subtitle's conflict count.
    view->fixConflictsButton();
    for (const auto& line : view->viewSubtitle()->subtitleLinesArray())
        EXPECT_EQ(line->timeConflict(), "") << line->unformattedTextSRT().toStdString();
    EXPECT_EQ(view->viewSubtitle()->timeConflictsCount(), 0);
    // With no conflicts left, next keeps the selection on row 2.
    view->goToNextConflict();
    EXPECT_EQ(view->selectedRow(), 2);
}

// Shift and stretch change overlaps without searching again: one press of
// Fix Conflicts closes the overlap the lines have now, not the one found
// before.
TEST_F(LineActions, FixConflictsAfterShiftOrStretchClosesTheOverlapInOnePress) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> times;  // two lines, overlapping
        const char* button;
        bool backward;
        Qt::Key secondsDigit;  // typed into the amount's seconds
        QString amount;
    } cases[] = {
        // Factor 2: the overlap grows from 0.2 to 0.4.
        {"stretch forward",
         {{1.0, 3.0}, {2.8, 5.0}},
         "timeStretchButton",
         false,
         Qt::Key_5,
         "00:00:05,000"},
        // Factor 0.6: it shrinks to 0.12.
        {"stretch backward",
         {{1.0, 3.0}, {2.8, 5.0}},
         "timeStretchButton",
         true,
         Qt::Key_2,
         "00:00:02,000"},
        // Every line moves back by 2 s, and the overlap stays 0.5.
        {"shift backward",
         {{3.0, 6.0}, {5.5, 7.0}},
         "timeShiftButton",
         true,
         Qt::Key_2,
         "00:00:02,000"},
    };
    // Each case gets a newly written file and view, so the shift or stretch of one case never
    // reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = withTimes<SCViewControllerSRT>(c.times);
        const auto subtitle = view->viewSubtitle();
        // Conflicts are found after loading, so the test waits until the two lines are counted as
        // one conflict before acting.
        ASSERT_TRUE(testsupport::spinUntil([&] { return subtitle->timeConflictsCount() == 1; }));

        // Into the field, then the caret before the seconds' units.
        auto* amount = view->view()->findChild<QLineEdit*>("timeFieldSRT");
        QApplication::setActiveWindow(host.window());
        QTest::mouseClick(amount, Qt::LeftButton);
        QTest::keyClick(amount, Qt::Key_Home);
        // Seven steps right pass "00:00:0", so the typed digit lands on the units of the seconds.
        // The ASSERT below checks that the field now reads the case's amount.
        for (int i = 0; i < 7; ++i) QTest::keyClick(amount, Qt::Key_Right);
        QTest::keyClick(amount, c.secondsDigit);
        ASSERT_EQ(view->timeAdjustTextSRT(), c.amount);
        if (c.backward)
            QTest::keyClick(view->view()->findChild<QComboBox*>("timeAdjustDirectionPopUp"),
                            Qt::Key_Down);
        ASSERT_EQ(view->timeAdjustDirection(), c.backward ? "Backward" : "Forward");
        QTest::mouseClick(view->view()->findChild<QPushButton*>(c.button), Qt::LeftButton);
        const auto lines = subtitle->subtitleLinesArray();
        ASSERT_EQ(lines.size(), 2);
        // The overlap must still be there after the shift or stretch, or the single press of Fix
        // below would prove nothing.
        ASSERT_GT(lines[0]->userEndTimeDouble(), lines[1]->userStartTimeDouble());

        QTest::mouseClick(view->view()->findChild<QPushButton*>("fixConflictsButton"),
                          Qt::LeftButton);
        // After a single press, the first line ends exactly where the second starts.
        EXPECT_NEAR(lines[0]->userEndTimeDouble(), lines[1]->userStartTimeDouble(), 1e-9);
        EXPECT_EQ(subtitle->timeConflictsCount(), 0);
        for (const auto& line : lines) EXPECT_EQ(line->timeConflict(), "");
    }
}

// The comments of an ASS file (originals above their translations) are no
// lines, but they move with the lines when the user shifts and stretches,
// and Reset Times for all lines puts them back: the export shows it.
TEST_F(LineActions, TheCommentsOfAScriptMoveWithTheLinesAndResetWithThem) {
    // The script's comments are not lines, so only the exported document text shows where they
    // moved.
    auto view = makeView<SCViewControllerASS>(
        documenttest::loaded("translation-originals.ass", subtitleTypes::ass));
    host.show(view->view());
    testsupport::drainMainQueue();
    const auto subtitle = view->viewSubtitle();
    // Exporting as ASS makes documentText hold the Comment rows the checks below search for.
    subtitle->setCurrentExportFileType(subtitleTypes::ass);
    const auto click = [&](const char* button) {
        QTest::mouseClick(view->view()->findChild<QPushButton*>(button), Qt::LeftButton);
        // A message box would mean the shift or stretch was refused, so each accepted click must
        // leave none.
        EXPECT_EQ(host.window()->findChild<QMessageBox*>(), nullptr);
    };
    const QString original =
        QString::fromUtf8("Comment: 0,0:00:01.00,0:00:03.50,Default,Marie,0,0,0,,Tu es rentré");
    ASSERT_TRUE(subtitle->documentText().contains(original));

    typeAmount(*view, "0:00:02.00", false);
    click("timeShiftButton");
    typeAmount(*view, "0:00:11.00", false);  // the last line now ends at 11 s
    click("timeStretchButton");
    // The shift moves the comment from 1.00–3.50 to 3.00–5.50. The expected text after the
    // stretch, 6.00–11.00, doubles both times.
    const QString moved = subtitle->documentText();
    EXPECT_TRUE(moved.contains(
        QString::fromUtf8("Comment: 0,0:00:06.00,0:00:11.00,Default,Marie,0,0,0,,Tu es rentré")))
        << moved.toStdString();
    EXPECT_TRUE(moved.contains("Comment: 0,0:00:18.00,0:00:22.00,Default,Marie,0,0,0,,Et le"));

    // Resetting brings the first line back to its 1 s start and the comment back to its original
    // text.
    click("resetAllTimesButton");
    EXPECT_DOUBLE_EQ(subtitle->subtitleLinesArray()[0]->userStartTimeDouble(), 1.0);
    EXPECT_TRUE(subtitle->documentText().contains(original));
}

// A shift or stretch moves every line or none: one that cannot be applied
// leaves every time as it was and says why on a sheet over the window, with
// the largest amount that applies in the view's time form.
TEST_F(LineActions, ARefusedShiftOrStretchChangesNothingAndSaysWhy) {
    using Times = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        Times times;
        bool srt;
        const char* button;
        QString amount;  // typed, in the view's form
        bool backward;
        QString message, informative;  // no sheet when empty
        Times after;                   // none: the times stay as they were
    } cases[] = {
        // The second cue starts first: the first would move, the second not.
        {"shift, the lines out of time order",
         {{10, 12}, {2, 4}, {15, 16}},
         true,
         "timeShiftButton",
         "00:00:05,000",
         true,
         "The Times Can Not be Shifted Backward by 00:00:05,000",
         "Line 2 starts at 00:00:02,000, and no line can start before 00:00:00,000. "
         "The largest backward shift is 00:00:02,000.",
         {}},
        {"shift, the first line at 1 s",
         {{1, 3}, {5, 6}},
         true,
         "timeShiftButton",
         "00:00:02,000",
         true,
         "The Times Can Not be Shifted Backward by 00:00:02,000",
         "Line 1 starts at 00:00:01,000, and no line can start before 00:00:00,000. "
         "The largest backward shift is 00:00:01,000.",
         {}},
        {"shift in the ASS view",
         {{7, 8}, {3.25, 5}},
         false,
         "timeShiftButton",
         "0:00:04.00",
         true,
         "The Times Can Not be Shifted Backward by 0:00:04.00",
         "Line 2 starts at 0:00:03.25, and no line can start before 0:00:00.00. "
         "The largest backward shift is 0:00:03.25.",
         {}},
        {"stretch backward beyond the last end",
         {{10, 12}, {90, 100}},
         true,
         "timeStretchButton",
         "00:01:50,000",
         true,
         "The Times Can Not be Stretched Backward by 00:01:50,000",
         "The last line, line 2, ends at 00:01:40,000, and a backward stretch must be shorter "
         "than that. The largest backward stretch is 00:01:39,999.",
         {}},
        {"stretch backward by the last end, in the ASS view",
         {{1, 2}, {3, 4}},
         false,
         "timeStretchButton",
         "0:00:04.00",
         true,
         "The Times Can Not be Stretched Backward by 0:00:04.00",
         "The last line, line 2, ends at 0:00:04.00, and a backward stretch must be shorter "
         "than that. The largest backward stretch is 0:00:03.99.",
         {}},
        {"stretch with a last line that ends at 0",
         {{0, 0.5}, {0, 0}},
         true,
         "timeStretchButton",
         "00:00:05,000",
         false,
         "The Times Can Not be Stretched Forward by 00:00:05,000",
         "The last line, line 2, ends at 00:00:00,000: there is no length to stretch.",
         {}},
        // Signs and songs kept after the dialogue: the line that starts last
        // is named, and its end is what a backward stretch must stay under.
        {"stretch, the lines out of time order",
         {{10, 12}, {2, 4}},
         true,
         "timeStretchButton",
         "00:00:15,000",
         true,
         "The Times Can Not be Stretched Backward by 00:00:15,000",
         "The line that starts last, line 1, ends at 00:00:12,000, and a backward stretch must "
         "be shorter than that. The largest backward stretch is 00:00:11,999.",
         {}},
        // The end is held a hair above 2007 ms: the offer is still below it.
        {"stretch by an end of 2.007 s",
         {{1, 2.007}},
         true,
         "timeStretchButton",
         "00:00:02,007",
         true,
         "The Times Can Not be Stretched Backward by 00:00:02,007",
         "The last line, line 1, ends at 00:00:02,007, and a backward stretch must be shorter "
         "than that. The largest backward stretch is 00:00:02,006.",
         {}},
        {"stretch by an end of 1:08:16.02, in the ASS view",
         {{3000, 4096.02}},
         false,
         "timeStretchButton",
         "1:08:16.02",
         true,
         "The Times Can Not be Stretched Backward by 1:08:16.02",
         "The last line, line 1, ends at 1:08:16.02, and a backward stretch must be shorter "
         "than that. The largest backward stretch is 1:08:16.01.",
         {}},
        // The ASS form would cut a line's time to hundredths: the sheet names
        // it with its milliseconds, and the offer stays in the view's form.
        {"stretch by an end of 2.007 s, in the ASS view",
         {{1, 2.007}},
         false,
         "timeStretchButton",
         "0:00:05.00",
         true,
         "The Times Can Not be Stretched Backward by 0:00:05.00",
         "The last line, line 1, ends at 0:00:02.007, and a backward stretch must be shorter "
         "than that. The largest backward stretch is 0:00:02.00.",
         {}},
        {"shift, a start at 3.257 s, in the ASS view",
         {{7, 8}, {3.257, 5}},
         false,
         "timeShiftButton",
         "0:00:04.00",
         true,
         "The Times Can Not be Shifted Backward by 0:00:04.00",
         "Line 2 starts at 0:00:03.257, and no line can start before 0:00:00.00. "
         "The largest backward shift is 0:00:03.25.",
         {}},
        // A cue that ends before it starts: its end would go below 0.
        {"shift, an end before its start",
         {{5, 1}, {6, 8}},
         true,
         "timeShiftButton",
         "00:00:04,000",
         true,
         "The Times Can Not be Shifted Backward by 00:00:04,000",
         "Line 1 ends at 00:00:01,000, and no line can end before 00:00:00,000. "
         "The largest backward shift is 00:00:01,000.",
         {}},
        // Amounts that apply still move every line, and say nothing.
        {"shift out of order by the earliest start",
         {{10, 12}, {2, 4}},
         true,
         "timeShiftButton",
         "00:00:02,000",
         true,
         {},
         {},
         {{8, 10}, {0, 2}}},
        {"stretch backward by the offer at an end of 2.007 s",
         {{1, 2.007}},
         true,
         "timeStretchButton",
         "00:00:02,006",
         true,
         {},
         {},
         {{1 / 2.007 * 0.001, 0.001}}},
        {"stretch backward by the offer at an end of 2.007 s, in the ASS view",
         {{1, 2.007}},
         false,
         "timeStretchButton",
         "0:00:02.00",
         true,
         {},
         {},
         {{1 / 2.007 * 0.007, 0.007}}},
        {"stretch, out of time order, moves the last subtitle on screen",
         {{10, 12}, {2, 4}},
         true,
         "timeStretchButton",
         "00:00:03,000",
         true,
         {},
         {},
         {{7.5, 9}, {1.5, 3}}},
        {"stretch backward by the largest amount",
         {{1, 2}, {3, 4}},
         false,
         "timeStretchButton",
         "0:00:03.99",
         true,
         {},
         {},
         {{0.0025, 0.005}, {0.0075, 0.01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A base pointer lets both view kinds run through one path, with the time text read
        // through the matching accessor.
        std::unique_ptr<SCMainViewController> view;
        if (c.srt)
            view = withTimes<SCViewControllerSRT>(c.times);
        else
            view = withTimes<SCViewControllerASS>(c.times);
        const auto lines = view->viewSubtitle()->subtitleLinesArray();
        ASSERT_EQ(lines.size(), qsizetype(c.times.size()));
        typeAmount(*view, c.amount, c.backward);
        ASSERT_EQ(c.srt ? view->timeAdjustTextSRT() : view->timeAdjustTextASS(), c.amount);
        ASSERT_EQ(view->timeAdjustDirection(), c.backward ? "Backward" : "Forward");
        QTest::mouseClick(view->view()->findChild<QPushButton*>(c.button), Qt::LeftButton);

        // An empty after list means a refusal, so every time must equal the time written.
        // Otherwise the expected times are checked within 1e-9.
        const Times& after = c.after.empty() ? c.times : c.after;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i]->userStartTimeDouble(), after[std::size_t(i)].first, 1e-9) << i;
            EXPECT_NEAR(lines[i]->userEndTimeDouble(), after[std::size_t(i)].second, 1e-9) << i;
        }
        // The sheet is looked up on the host window, and a case expecting no message must find no
        // box there.
        auto* sheet = host.window()->findChild<QMessageBox*>();
        if (c.message.isEmpty()) {
            EXPECT_EQ(sheet, nullptr);
            continue;
        }
        if (!sheet) {
            ADD_FAILURE() << "no sheet";  // and on to the next case
            continue;
        }
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->text(), c.message);
        EXPECT_EQ(sheet->informativeText(), c.informative);
        // The single button is clicked, then the test waits until the box is gone, so the next
        // case's lookup cannot find this sheet.
        ASSERT_EQ(sheet->buttons().size(), 1);
        QTest::mouseClick(sheet->buttons().first(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return host.window()->findChild<QMessageBox*>() == nullptr; }));
        // The field keeps the amount for a corrected try.
        EXPECT_EQ(c.srt ? view->timeAdjustTextSRT() : view->timeAdjustTextASS(), c.amount);
    }
}

}  // namespace
