/*
 * Carries out the editor's menu and button actions on an SCMainViewController: toggling markup in
 * the dialog editor, stepping the selection between rows, including or excluding lines by their
 * own checkbox or by style, removing formatting, resetting lines to their original times, dialog
 * or style, and shifting or stretching all times. Each action reads the view's subtitle and
 * selected row, changes the lines, then calls findTimeConflicts where exclusion or times changed.
 * It then reloads the touched rows or the whole table. include and followStyle keep a line's
 * exclusion in step with its style's state, and switchDisplay moves the line's master text between
 * its selected and unselected forms.
 */
#include "editor/EditingActions.h"

#include <QAbstractButton>
#include <QTextCursor>

#include "common/TimeTexts.h"
#include "editor/EditorText.h"
#include "editor/MarkupToggle.h"
#include "editor/SCMainViewController.h"
#include "editor/TimeAdjustSheet.h"
#include "formatting/SCStyle.h"

namespace {

// Gives the clicked button's text, or an empty string when the sender is null or not a
// QAbstractButton; MarkupToggle::styleForTitle turns this title into the markup to toggle.
QString titleOf(QObject* sender) {
    const auto* button = qobject_cast<const QAbstractButton*>(sender);
    return button ? button->text() : QString();
}

// The line's style as the style list has it: the first of that name.
SCStylePtr styleNamed(const SCSubtitle& subtitle, const QString& name) {
    // Names compare case-sensitively, and the list is scanned once per call, so a Reset Style on
    // every line scans it once per line.
    for (const auto& style : subtitle.subtitleStylesArray())
        if (style->Name() == name) return style;
    return nullptr;
}

// Follows the line's style: only `isExcluded` changes, and only on a mismatch.
void followStyle(const SCSubtitle& subtitle, SCSubtitleLine& line) {
    const SCStylePtr style = styleNamed(subtitle, line.Style());
    if (!style) return;  // a style the list lacks: the line stays as it is
    // A style whose state is on means its lines are included, and off means excluded; a line that
    // already agrees is not touched.
    if (style->theState() && line.isExcluded())
        line.setIsExcluded(false);
    else if (!style->theState() && !line.isExcluded())
        line.setIsExcluded(true);
}

// Turning on always clears the flag and switches the dialog, even for a line already included;
// turning off acts only on a line still included, so an excluded line is not switched a second
// time.
void include(SCSubtitleLine& line, bool on) {
    if (on) {
        line.setIsExcluded(false);
        EditingActions::switchDisplay(line, true);
    } else if (!line.isExcluded()) {
        line.setIsExcluded(true);
        EditingActions::switchDisplay(line, false);
    }
}

// Sets the dialog box again from the view's own text, so it shows the line after a clean or reset.
void showDialogTextAgain(SCMainViewController& view) {
    view.setDialogText(view.dialogText());
}

}  // namespace

// Works on a copy of the master text and writes it back with setMasterText. Switching to the
// selected form is skipped, leaving the line as it is, when formattedTextSelected() is false;
// switching to unselected always happens.
void EditingActions::switchDisplay(SCSubtitleLine& line, bool normal) {
    SSSubtitleDialog dialog = line.masterText();
    if (normal && !dialog.formattedTextSelected()) return;
    if (normal)
        dialog.switchDialogToSelected();
    else
        dialog.switchDialogToUnselected();
    line.setMasterText(dialog);
}

void EditingActions::textStyleButtonClicked(SCMainViewController& view, QObject* sender) {
    QPlainTextEdit* editor = view.dialogTextView();
    // Only a writable editor that holds focus in its window is changed, so a click while focus is
    // elsewhere, such as in the table, does nothing.
    if (!editor || editor->isReadOnly() || editor->window()->focusWidget() != editor) return;
    QTextCursor cursor = editor->textCursor();
    const int location = cursor.selectionStart();
    // EditorText::of keeps no-break spaces, so the offsets match the editor's own characters. A
    // result holds the text that replaces the selection and the range to select afterwards.
    const auto result =
        MarkupToggle::apply(EditorText::of(*editor), location, cursor.selectionEnd() - location,
                            MarkupToggle::styleForTitle(titleOf(sender)), view.isSRTView());
    if (!result) return;
    // Through the editor, as typing: one step to undo.
    cursor.insertText(result->replacement);
    // Selects the toggled text again: with location 4 and length 6, the anchor is at 4 and the
    // cursor at 10.
    cursor.setPosition(result->location);
    cursor.setPosition(result->location + result->length, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

void EditingActions::nextLine(SCMainViewController& view) {
    const int row = view.selectedRow();
    // Stops at the last row: with 10 rows, row 9 stays selected.
    if (row < view.subtitleTableController()->rowCount() - 1) view.selectOnlyRow(row + 1, true);
}

void EditingActions::previousLine(SCMainViewController& view) {
    const int row = view.selectedRow();
    if (row > 0) view.selectOnlyRow(row - 1, true);
}

void EditingActions::excludeLineCheckBox(SCMainViewController& view, int row) {
    const SCSubtitleLinePtr line = view.subtitleTableController()->lineAt(row);
    // Conflicts are found again and the display follows the line's flag as it now stands: an
    // included line switches to its selected form, and an excluded line to unselected.
    if (!line || !view.viewSubtitle()) return;  // no row, or no line behind it
    view.viewSubtitle()->findTimeConflicts();
    switchDisplay(*line, !line->isExcluded());
    view.reloadRows({row});
}

void EditingActions::includeStyleCheckBox(SCMainViewController& view, int row) {
    const SCStylePtr style = view.stylesTableController()->styleAt(row);
    const auto subtitle = view.viewSubtitle();
    if (!style || !subtitle) return;
    // The style's state is read as it now stands. Every line with that style name is included or
    // excluded to match, and conflicts are then found once for all of them.
    const bool on = style->theState();
    for (const auto& line : subtitle->subtitleLinesArray())
        if (line->Style() == style->Name()) include(*line, on);
    subtitle->findTimeConflicts();
    view.reloadData();
}

void EditingActions::allNoneStylesButton(SCMainViewController& view, const QString& title) {
    const auto subtitle = view.viewSubtitle();
    if (!subtitle) return;
    // Any other title, such as "None", turns every style and every line off.
    const bool all = title.toLower() == u"all";
    for (const auto& style : subtitle->subtitleStylesArray()) style->setTheState(all);
    for (const auto& line : subtitle->subtitleLinesArray()) include(*line, all);
    subtitle->findTimeConflicts();
    view.reloadData();
}

void EditingActions::cleanTextLine(SCMainViewController& view) {
    const int row = view.selectedRow();
    const SCSubtitleLinePtr line = view.subtitleTableController()->lineAt(row);
    if (!line) return;
    line->removeFormattingFromText();
    view.noteHeightOfRows({row});
    view.reloadRows({row});
    showDialogTextAgain(view);
}

void EditingActions::cleanTextAll(SCMainViewController& view) {
    const auto subtitle = view.viewSubtitle();
    if (!subtitle) return;
    // A row's height is noted again because removing formatting can change how many lines its cell
    // takes.
    view.forEachRowSuspended([&](int row, SCSubtitleLine& line) {
        line.removeFormattingFromText();
        view.noteHeightOfRows({row});
        view.reloadRows({row});
    });
    showDialogTextAgain(view);
}

void EditingActions::resetLine(SCMainViewController& view, const QString& title) {
    const int row = view.selectedRow();
    const SCSubtitleLinePtr line = view.subtitleTableController()->lineAt(row);
    const auto subtitle = view.viewSubtitle();
    if (!line || !subtitle) return;
    // Titles are compared exactly; any other title changes nothing but still reloads the row.
    if (title == u"Reset Times") {
        line->resetTimesToOriginal();
        subtitle->findTimeConflicts();
    } else if (title == u"Reset Dialog") {
        line->resetDialogToOriginal();
        // A reset dialog can change the row's height, and the dialog box would keep the old text
        // until it is set again.
        view.noteHeightOfRows({row});
        showDialogTextAgain(view);
    } else if (title == u"Reset Style") {
        line->resetStyleToOriginal();
        // Once the style name is reset, exclusion follows that style's state, which can change the
        // time conflicts.
        followStyle(*subtitle, *line);
        subtitle->findTimeConflicts();
    }
    view.reloadRows({row});
}

void EditingActions::resetAll(SCMainViewController& view, const QString& title) {
    const auto subtitle = view.viewSubtitle();
    if (!subtitle) return;
    // Uses the same titles as resetLine; any other title does nothing.
    if (title == u"Reset Times") {
        view.forEachRowSuspended([&](int row, SCSubtitleLine& line) {
            line.resetTimesToOriginal();
            view.reloadRows({row});
        });
        // The comments and other events that moved with every line go back too.
        subtitle->resetKeptEventTimes();
        subtitle->findTimeConflicts();
    } else if (title == u"Reset Dialog") {
        view.forEachRowSuspended([&](int row, SCSubtitleLine& line) {
            line.resetDialogToOriginal();
            view.noteHeightOfRows({row});
            view.reloadRows({row});
        });
        showDialogTextAgain(view);
    } else if (title == u"Reset Style") {
        view.forEachRowSuspended([&](int row, SCSubtitleLine& line) {
            line.resetStyleToOriginal();
            followStyle(*subtitle, line);
            view.reloadRows({row});
        });
        subtitle->findTimeConflicts();
    }
}

namespace {

// The amount in the view's own form; none when it reads as no time.
std::optional<double> adjustAmount(const SCMainViewController& view) {
    // SRT and ASS views keep separate time fields, and only the field for the view's format is
    // read.
    return doubleTimeFromStringTime(view.isSRTView() ? view.timeAdjustTextSRT()
                                                     : view.timeAdjustTextASS());
}

}  // namespace

void EditingActions::timeShift(SCMainViewController& view) {
    const auto amount = adjustAmount(view);
    if (!amount || !view.viewSubtitle()) return;
    // The table reloads with the new times before the sheet shows the amount and the subtitle's
    // result.
    const auto result =
        view.viewSubtitle()->shiftTimesByDoubleTime(*amount, view.timeAdjustDirection());
    view.reloadData();
    TimeAdjustSheet::show(view, TimeAdjustSheet::Action::shift, *amount, result);
}

void EditingActions::timeStretch(SCMainViewController& view) {
    const auto amount = adjustAmount(view);
    if (!amount || !view.viewSubtitle()) return;
    const auto result =
        view.viewSubtitle()->stretchTimesByDoubleTime(*amount, view.timeAdjustDirection());
    view.reloadData();
    TimeAdjustSheet::show(view, TimeAdjustSheet::Action::stretch, *amount, result);
}
