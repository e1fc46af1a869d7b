/*
 * Builds and runs the subtitle editing view: a lines table, a styles table, a text editor for the
 * selected line's dialog and a picture popover, all made lazily by view(). view() asks the
 * subclass for its layout, finds the named widgets and attaches the two table models and their
 * selection signals. It then binds the controls and runs layoutDidLoad and viewDidLoad, in that
 * order. Selecting lines flows through tableViewSelectionDidChange to setDialogText, whose
 * dialogTextChanged refreshes the editor, and typing in the editor flows back into the one
 * selected line. Reading, editing actions, popover work and control bindings are handed to helper
 * classes that receive this controller, and the runtime class picks the SRT or ASS form
 * (isSRTView).
 */
#include "editor/SCMainViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextDocument>

#include "common/AppVariables.h"
#include "editor/DocumentOpening.h"
#include "editor/EditingActions.h"
#include "editor/EditingDelegates.h"
#include "editor/EditorText.h"
#include "editor/ImagePopoverActions.h"
#include "editor/ImageSubPopover.h"
#include "editor/LinesTableDelegate.h"
#include "editor/LinesTableRowHeights.h"
#include "editor/RetiredQueues.h"
#include "editor/SCViewControllerSRT.h"
#include "editor/SubtitleLinesTableModel.h"
#include "editor/SubtitleStylesTableModel.h"
#include "editor/UpdatesSuspended.h"
#include "editor/ViewControlBindings.h"
#include "encodings/myEncodings.h"
#include "formatting/SCStyle.h"
#include "tools/ApplicationContext.h"
#include "tools/SCPreferences.h"

namespace {

// Height of a styles-table row, and also the height heightOfRow reports for any table other than
// the lines table.
constexpr double kStyleRowHeight = 18.0;

}  // namespace

// The dialog column starts 20 narrower than the shared table width, the same width
// setShouldSpellCheck(true) gives it. Nothing of the view is made here: view() builds it on first
// call.
SCMainViewController::SCMainViewController(QObject* parent)
    : QObject(parent),
      encodingNamesList_(myEncodings::allNames()),
      dColumnWidth_(float(AppVariables::dialogTableColumnWidth - 20.0)),
      viewControllerQueue_(
          std::make_unique<platform::OperationQueue>(QStringLiteral("viewController Queue"), 1)),
      timeValidator_(std::make_unique<SCTimeValidator>()),
      documentOpening_(std::make_unique<DocumentOpening>(*this)) {}

SCMainViewController::~SCMainViewController() {
    // The view's widgets report to this object while they go.
    if (view_) view_->removeEventFilter(this);
    // Row heights were built on the lines table, model and delegate, so they are dropped while
    // those still exist, before the view and its children are deleted.
    rowHeights_.reset();
    delete view_.data();
    // Queued reads stop before their next read; nobody waits for them here.
    documentOpening_.reset();
    RetiredQueues::retire(std::move(viewControllerQueue_));
}

// --- Stored state ------------------------------------------------------------------

void SCMainViewController::setViewWindowController(ViewWindowController* controller) {
    viewWindowController_ = controller;
}

// Signals from the previous subtitle are cut first, so it no longer drives the style names or the
// picture button. The table models exist only once view() has run; before that the subtitle is
// just stored, and connectOutlets hands it on later.
void SCMainViewController::setViewSubtitle(std::shared_ptr<SCSubtitle> subtitle) {
    if (viewSubtitle_) viewSubtitle_->disconnect(this);
    viewSubtitle_ = std::move(subtitle);
    if (viewSubtitle_) {
        connect(viewSubtitle_.get(), &SCSubtitle::subtitleStylesArrayChanged, this,
                &SCMainViewController::subtitleStylesNamesListChanged);
        connect(viewSubtitle_.get(), &SCSubtitle::isImageBasedChanged, this,
                &SCMainViewController::updatePictureButton);
    }
    updatePictureButton();
    if (subtitleTableController_) subtitleTableController_->setSubtitle(viewSubtitle_);
    if (stylesTableController_) stylesTableController_->setSubtitle(viewSubtitle_);
    emit viewSubtitleChanged();
    emit subtitleStylesNamesListChanged();
}

// Spell checking widens the spell column and narrows the dialog column to match. Example: with a
// shared width of 400, on gives dialog 380 and spell 15; off gives dialog 397 and spell 0, which
// applyColumnWidths hides.
void SCMainViewController::setShouldSpellCheck(bool value) {
    shouldSpellCheck_ = value;
    emit shouldSpellCheckChanged();
    const double width = AppVariables::dialogTableColumnWidth;
    setDColumnWidth(float(value ? width - 20.0 : width - 3.0));
    setSColumnWidth(value ? 15.0f : 0.0f);
}

// Each width change resizes the columns and reloads every row, so the row heights are applied
// again for the new dialog width.
void SCMainViewController::setDColumnWidth(float value) {
    dColumnWidth_ = value;
    emit dColumnWidthChanged();
    applyColumnWidths();
    reloadData();
}

void SCMainViewController::setSColumnWidth(float value) {
    sColumnWidth_ = value;
    emit sColumnWidthChanged();
    applyColumnWidths();
    reloadData();
}

// A one-shot flag: when it is set, this change is stored and announced but does not reach
// importEncodingDidChange, and the flag is cleared so the next change does. viewDidLoad uses it to
// load the saved encoding without passing it on to DocumentOpening.
void SCMainViewController::setImportEncoding(const QString& name) {
    const QString previous = importEncoding_;
    importEncoding_ = name;
    emit importEncodingChanged();
    if (updateImportEncodingSilently_) {
        updateImportEncodingSilently_ = false;
        return;
    }
    importEncodingDidChange(previous);
}

void SCMainViewController::importEncodingDidChange(const QString& previous) {
    documentOpening_->importEncodingDidChange(previous);
}

void SCMainViewController::setTimeAdjustDirection(const QString& value) {
    timeAdjustDirection_ = value;
    emit timeAdjustDirectionChanged();
}

void SCMainViewController::setTimeAdjustTextSRT(const QString& value) {
    timeAdjustTextSRT_ = value;
    emit timeAdjustTextSRTChanged();
}

void SCMainViewController::setTimeAdjustTextASS(const QString& value) {
    timeAdjustTextASS_ = value;
    emit timeAdjustTextASSChanged();
}

// --- Computed state ----------------------------------------------------------------

bool SCMainViewController::isSRTView() const {
    // The runtime class decides, so this is true only for an SCViewControllerSRT or a subclass of
    // it.
    return qobject_cast<const SCViewControllerSRT*>(this) != nullptr;
}

// With several lines selected, the first in table order is shown, since the model returns selected
// lines sorted by row.
QString SCMainViewController::dialogText() const {
    const SCSubtitleLineList lines = selectedLines();
    if (lines.isEmpty()) return QString();
    return isSRTView() ? lines.first()->unformattedTextSRT() : lines.first()->unformattedTextASS();
}

// Text is stored only with exactly one line selected. dialogTextChanged is emitted either way and
// makes showDialogTextInEditor show the stored text again, so the editor never keeps text that was
// not stored.
void SCMainViewController::setDialogText(const QString& text) {
    const SCSubtitleLineList lines = selectedLines();
    if (lines.size() == 1) {
        if (isSRTView())
            lines.first()->setUnformattedTextSRT(text);
        else
            lines.first()->setUnformattedTextASS(text);
    }
    emit dialogTextChanged();
}

std::shared_ptr<SCPreferences> SCMainViewController::appPreferences() {
    return ApplicationContext::appPreferences();
}

// Names come in the styles model's arranged order once that model exists. Before view() has made
// it, they come in the subtitle's own order, and with neither the list is empty.
QStringList SCMainViewController::subtitleStylesNamesList() const {
    QStringList names;
    const SCStyleList styles = stylesTableController_ ? stylesTableController_->arrangedObjects()
                               : viewSubtitle_        ? viewSubtitle_->subtitleStylesArray()
                                                      : SCStyleList{};
    for (const auto& style : styles) names.append(style->Name());
    return names;
}

// The argument is ignored: the list is always derived, so a write only prompts readers to fetch it
// again.
void SCMainViewController::setSubtitleStylesNamesList(const QStringList&) {
    emit subtitleStylesNamesListChanged();
}

// --- Life cycle --------------------------------------------------------------------

QWidget* SCMainViewController::view() {
    // Built once, on first call. view_ is set before connectOutlets, so calls back into view()
    // during the remaining steps, such as SCViewControllerASS::layoutDidLoad, return this widget
    // instead of building a second one. The order matters: widgets are found before actions and
    // bindings use them, and layoutDidLoad and viewDidLoad see a fully wired view.
    if (!view_) {
        auto* widget = new QWidget;
        setUpLayout(widget);
        view_ = widget;
        connectOutlets();
        ViewControlBindings::connectActions(*this, view_);
        bindControls();
        layoutDidLoad();
        viewDidLoad();
    }
    return view_;
}

void SCMainViewController::viewDidLoad() {
    // Reads the saved preference panel, or its defaults when none is saved, and applies its
    // importEncoding only when that value is a string.
    const auto preferences = appPreferences();
    const QVariantMap panel = preferences->preferencePanelDictionary().value_or(
        preferences->preferencePanelDefaultsDictionary());
    const QVariant name = panel.value(QStringLiteral("importEncoding"));
    if (name.typeId() != QMetaType::QString) return;
    // Marks the change silent, so loading the saved encoding does not go on to DocumentOpening.
    setUpdateImportEncodingSilently(true);
    setImportEncoding(name.toString());
}

// Runs on every Show of the view (see eventFilter), centring the editor's text and setting its
// font to 13 points each time.
void SCMainViewController::viewDidAppear() {
    if (!dialogTextView_) return;
    QTextOption centred = dialogTextView_->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    dialogTextView_->document()->setDefaultTextOption(centred);
    QFont font = QApplication::font();
    font.setPointSizeF(13.0);
    dialogTextView_->setFont(font);
}

// Looks up the widgets by the object names the subclass layout gives them; the layout is expected
// to contain both tables, which are used straight away below.
void SCMainViewController::connectOutlets() {
    subtitleTable_ = view_->findChild<QTableView*>(QStringLiteral("subtitleTable"));
    stylesTable_ = view_->findChild<QTableView*>(QStringLiteral("stylesTable"));
    dialogTextView_ = view_->findChild<QPlainTextEdit*>(QStringLiteral("dialogTextView"));
    dialogScrollView_ = view_->findChild<QFrame*>(QStringLiteral("dialogScrollView"));
    imageSubPopover_ = new ImageSubPopover(view_);
    imageSubView_ = imageSubPopover_->contentView();
    imageSubImageview_ = imageSubPopover_->imageView();

    subtitleTableController_ = new SubtitleLinesTableModel(isSRTView(), this);
    subtitleTable_->setModel(subtitleTableController_);
    // The model reads the table's own selection model, so selectedObjects matches what the table
    // shows as selected.
    subtitleTableController_->setSelectionModel(subtitleTable_->selectionModel());
    linesDelegate_ = new LinesTableDelegate(this, subtitleTable_);
    subtitleTable_->setItemDelegate(linesDelegate_);
    subtitleTable_->setWordWrap(true);
    subtitleTable_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed);
    subtitleTable_->verticalHeader()->hide();
    subtitleTable_->horizontalHeader()->setStretchLastSection(true);
    // Row heights work from the same table, model and delegate, which is why the destructor drops
    // them before the view.
    rowHeights_ = std::make_unique<LinesTableRowHeights>(subtitleTable_, subtitleTableController_,
                                                         linesDelegate_);
    connect(subtitleTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SCMainViewController::tableViewSelectionDidChange);
    // A new list clears the selection without a selection signal.
    connect(subtitleTableController_, &QAbstractItemModel::modelReset, this,
            &SCMainViewController::tableViewSelectionDidChange);
    connect(subtitleTableController_, &SubtitleLinesTableModel::includeCheckBoxToggled, this,
            &SCMainViewController::excludeLineCheckBox);
    // A picture import adds its lines while the popover is up: with nothing
    // selected it shows the first line's picture once there is one.
    connect(subtitleTableController_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first) {
                if (first == 0) refreshPopoverPicture();
            });

    stylesTableController_ = new SubtitleStylesTableModel(this);
    stylesTable_->setModel(stylesTableController_);
    stylesTableController_->setSelectionModel(stylesTable_->selectionModel());
    stylesTable_->verticalHeader()->hide();
    stylesTable_->verticalHeader()->setDefaultSectionSize(int(kStyleRowHeight));
    stylesTable_->verticalHeader()->setMinimumSectionSize(1);
    stylesTable_->horizontalHeader()->setStretchLastSection(true);
    stylesTable_->horizontalHeader()->resizeSection(SubtitleStylesTableModel::stateColumn, 24);
    // A new style selection and a reset of the style list both go to selectedStyleDidChange, which
    // subclasses override; it can therefore run here before layoutDidLoad.
    connect(stylesTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectedStyleDidChange(); });
    connect(stylesTableController_, &QAbstractItemModel::modelReset, this,
            [this] { selectedStyleDidChange(); });
    connect(stylesTableController_, &SubtitleStylesTableModel::stateCheckBoxToggled, this,
            &SCMainViewController::includeStyleCheckBox);

    // The subtitle may have been set before the view existed, so the models receive it only now.
    subtitleTableController_->setSubtitle(viewSubtitle_);
    stylesTableController_->setSubtitle(viewSubtitle_);
    applyColumnWidths();
    // Lets eventFilter see the view's Show events.
    view_->installEventFilter(this);
}

void SCMainViewController::bindControls() {
    ViewControlBindings::bind(*this, view_);
    // Each time field that is present reports user edits (textEdited fires only for typing, not
    // for programmatic changes) and its focus, which eventFilter turns into the validator's old
    // text.
    const auto timeFields = {QStringLiteral("timeFieldSRT"), QStringLiteral("timeFieldASS")};
    for (const QString& name : timeFields)
        if (auto* field = view_->findChild<QLineEdit*>(name)) {
            connect(field, &QLineEdit::textEdited, this,
                    [this, field] { controlTextDidChange(field); });
            field->installEventFilter(this);
        }
    // Typing is stored unless showDialogTextInEditor is the one filling the editor.
    connect(dialogTextView_, &QPlainTextEdit::textChanged, this, [this] {
        if (!showingDialogText_) setDialogText(EditorText::of(*dialogTextView_));
    });
    connect(this, &SCMainViewController::dialogTextChanged, this,
            &SCMainViewController::showDialogTextInEditor);
    // Fills the editor and sets the picture button once now, since both widgets exist only from
    // this point.
    showDialogTextInEditor();
    updatePictureButton();
}

// Also called from setViewSubtitle before the view exists, when it does nothing; bindControls
// calls it again once the button can be found.
void SCMainViewController::updatePictureButton() {
    // Only a picture subtitle's lines have pictures to show.
    if (!view_) return;
    if (auto* button = view_->findChild<QAbstractButton*>(QStringLiteral("imageSubButton")))
        button->setEnabled(viewSubtitle_ && viewSubtitle_->isImageBased());
}

// Watches the view for Show and the two time fields for FocusIn. It only observes, passing every
// event on unfiltered.
bool SCMainViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Show) {
        viewDidAppear();
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            controlTextShouldBeginEditing(field->text());
    }
    return QObject::eventFilter(watched, event);
}

// --- Tables ------------------------------------------------------------------------

SCSubtitleLineList SCMainViewController::selectedLines() const {
    return subtitleTableController_ ? subtitleTableController_->selectedObjects()
                                    : SCSubtitleLineList{};
}

// Prefers the current row when it is selected, otherwise the last entry of the selection model's
// list, and -1 with no selection. Example: with rows 2 and 5 selected and the current index on 5
// it gives 5; with the current index on unselected row 7, it gives the last entry of selectedRows.
int SCMainViewController::selectedRow() const {
    if (!subtitleTable_) return -1;
    const QItemSelectionModel* selection = subtitleTable_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.last().row();
}

// Matches by object identity, scanning every row. It gives -1 for a null line, a line not in the
// table, or a call before the model exists.
int SCMainViewController::rowOfLine(const SCSubtitleLine* line) const {
    if (!subtitleTableController_ || !line) return -1;
    const SCSubtitleLineList& lines = subtitleTableController_->lines();
    for (qsizetype row = 0; row < lines.size(); ++row)
        if (lines[row].get() == line) return int(row);
    return -1;
}

// Redraws every row and applies all their heights again. rowHeights_ exists whenever the model
// does, as connectOutlets makes both. On an empty table the height range is 0 to -1.
void SCMainViewController::reloadData() {
    if (!subtitleTableController_) return;
    subtitleTableController_->reloadData();
    rowHeights_->applyRowHeights(0, subtitleTableController_->rowCount() - 1);
}

// During forEachRowSuspended the rows are only gathered into one range, which is reloaded when the
// pass ends.
void SCMainViewController::reloadRows(const QList<int>& rows) {
    if (heldReloads_) {
        for (int row : rows) heldReloads_->include(row);
        return;
    }
    if (subtitleTableController_) subtitleTableController_->reloadRows(rows);
}

void SCMainViewController::noteHeightOfRows(const QList<int>& rows) {
    if (rowHeights_) rowHeights_->noteHeightOfRows(rows);
}

// Only the lines table has measured heights; any other table, or none, gets the styles row height.
double SCMainViewController::heightOfRow(const QTableView* table, int row) const {
    if (!table || table != subtitleTable_ || !rowHeights_) return kStyleRowHeight;
    return rowHeights_->heightOfRow(row);
}

// The narrow columns get fixed widths. The dialog and spell widths come from the stored values,
// rounded, and a spell width of 0 or less hides that column.
void SCMainViewController::applyColumnWidths() {
    if (!subtitleTable_) return;
    QHeaderView* header = subtitleTable_->horizontalHeader();
    header->resizeSection(SubtitleLinesTableModel::includeColumn, 24);
    header->resizeSection(SubtitleLinesTableModel::numberColumn, 48);
    header->resizeSection(SubtitleLinesTableModel::startColumn, 96);
    header->resizeSection(SubtitleLinesTableModel::endColumn, 96);
    header->resizeSection(SubtitleLinesTableModel::dialogColumn, qRound(dColumnWidth_));
    header->resizeSection(SubtitleLinesTableModel::spellColumn, qRound(sColumnWidth_));
    subtitleTable_->setColumnHidden(SubtitleLinesTableModel::spellColumn, sColumnWidth_ <= 0.0f);
}

// Follows the new first selected line: its text changes are watched, the editor gets its text
// through setDialogText (whose dialogTextChanged also sets the editor's read-only state), and the
// popover picture is refreshed. It also runs on a model reset, with an empty selection.
void SCMainViewController::tableViewSelectionDidChange() {
    const SCSubtitleLineList lines = selectedLines();
    watchShownLine(lines.isEmpty() ? nullptr : lines.first().get());
    if (lines.isEmpty())
        setDialogText(QString());
    else
        setDialogText(isSRTView() ? lines.first()->unformattedTextSRT()
                                  : lines.first()->unformattedTextASS());
    refreshPopoverPicture();
}

// Only one line is watched at a time. The previous line's connections are cut first, so a line no
// longer shown cannot change the editor.
void SCMainViewController::watchShownLine(SCSubtitleLine* line) {
    for (const QMetaObject::Connection& connection : shownLineConnections_) disconnect(connection);
    shownLineConnections_.clear();
    if (!line) return;
    // The editor shows this line's text, so every change of it is shown
    // there too, whatever made it (a table cell, an action, a re-read):
    // typing in a stale editor would write the old text back over it.
    for (auto changed :
         {&SCSubtitleLine::unformattedTextSRTChanged, &SCSubtitleLine::unformattedTextASSChanged})
        shownLineConnections_.append(
            connect(line, changed, this, &SCMainViewController::dialogTextChanged));
}

// Replacing the editor's text is skipped when it already matches, as it does right after typing,
// so the cursor is not reset mid-edit. showingDialogText_ keeps the editor's textChanged from
// writing the shown text back into the line.
void SCMainViewController::showDialogTextInEditor() {
    if (!dialogTextView_) return;
    const QString text = dialogText();
    if (EditorText::of(*dialogTextView_) != text) {
        showingDialogText_ = true;
        dialogTextView_->setPlainText(text);
        showingDialogText_ = false;
    }
    // Typing is kept only where it can be stored: one selected line.
    dialogTextView_->setReadOnly(selectedLines().size() != 1);
}

// --- Delegates ---------------------------------------------------------------------

void SCMainViewController::controlTextDidChange(QLineEdit* field) {
    EditingDelegates::controlTextDidChange(*this, field);
}

bool SCMainViewController::doCommandBy(QPlainTextEdit* textView, const QString& command) {
    return EditingDelegates::doCommandBy(*this, textView, command);
}

// Keeps a time field's text as it was when the field gained focus, for the validator to compare
// against.
void SCMainViewController::controlTextShouldBeginEditing(const QString& text) {
    timeValidator_->setOldText(text);
}

// --- Picture popover ---------------------------------------------------------------

QWidget* SCMainViewController::imageSubPopoverAnchor() const {
    return ImagePopoverActions::anchor(*this);
}

void SCMainViewController::showImageSubPopover(QObject*) {
    ImagePopoverActions::show(*this);
}

void SCMainViewController::closeImageSubPopover(QObject*) {
    if (imageSubPopover_) imageSubPopover_->close();
}

void SCMainViewController::toggleImageSubPopoverZoom(QObject*) {
    ImagePopoverActions::toggleZoom(*this);
}

void SCMainViewController::refreshPopoverPicture() {
    ImagePopoverActions::showSelectedPicture(*this);
}

// --- Rows ---------------------------------------------------------------------------

void SCMainViewController::selectOnlyRow(int row, bool scroll) {
    // Rows out of range, and calls made before the view exists, do nothing.
    if (!subtitleTable_ || row < 0 || row >= subtitleTableController_->rowCount()) return;
    const QModelIndex index = subtitleTableController_->index(row, 0);
    // Through the selection model: the table's own selectRow scrolls.
    subtitleTable_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (scroll) subtitleTable_->scrollTo(index);
}

// Runs step on each line in row order, with table painting suspended. Example: steps that reload
// rows 3 and 9 end in one reload covering rows 3 to 9.
void SCMainViewController::forEachRowSuspended(
    const std::function<void(int row, SCSubtitleLine& line)>& step) {
    if (!subtitleTableController_) return;
    // The steps' row notes are gathered and applied once at the end: the
    // same rows, measured and redrawn, without one notice per line.
    const UpdatesSuspended suspended(subtitleTable_);
    rowHeights_->holdBack();
    heldReloads_.emplace();
    // A copy of the list, so the pass walks the lines as they stood when it began, even if a step
    // changes the model's list.
    const SCSubtitleLineList lines = subtitleTableController_->lines();
    for (qsizetype row = 0; row < lines.size(); ++row) step(int(row), *lines[row]);
    // heldReloads_ is cleared before anything is reloaded, so reloadRows acts directly again from
    // here on. A first of -1 means no step asked for a reload.
    const HeldRows reloads = *std::exchange(heldReloads_, std::nullopt);
    rowHeights_->release();
    if (reloads.first >= 0) subtitleTableController_->reloadRange(reloads.first, reloads.last);
}

// --- Reading and actions ----------------------------------------------------------

void SCMainViewController::openSubtitleURL(const QUrl& url) {
    // Opening, rereading and encoding cycling are all carried out by DocumentOpening.
    documentOpening_->openSubtitleURL(url);
}

void SCMainViewController::reinitializeSubtitleWithEncoding(const QString& name, bool withAlerts) {
    documentOpening_->reinitializeSubtitleWithEncoding(name, withAlerts);
}

void SCMainViewController::setSubtitleReads(std::shared_ptr<SubtitleReads> reads) {
    documentOpening_->setReads(std::move(reads));
}

void SCMainViewController::cycleEncodingsButton(QObject*) {
    documentOpening_->cycleEncodingsButton();
}

// Check-box toggles and button actions are carried out by EditingActions, working on this
// controller.
void SCMainViewController::excludeLineCheckBox(int row) {
    EditingActions::excludeLineCheckBox(*this, row);
}

void SCMainViewController::includeStyleCheckBox(int row) {
    EditingActions::includeStyleCheckBox(*this, row);
}

void SCMainViewController::textStyleButtonClicked(QObject* sender) {
    EditingActions::textStyleButtonClicked(*this, sender);
}

void SCMainViewController::nextLineButtonClicked(QObject*) {
    EditingActions::nextLine(*this);
}

void SCMainViewController::previousLineButtonClicked(QObject*) {
    EditingActions::previousLine(*this);
}

namespace {

// The button's title, or empty when the sender is not a button. The title is all that the actions
// below are told of their sender.
QString titleOf(QObject* sender) {
    const auto* button = qobject_cast<const QAbstractButton*>(sender);
    return button ? button->text() : QString();
}

}  // namespace

void SCMainViewController::allNoneStylesButton(QObject* sender) {
    EditingActions::allNoneStylesButton(*this, titleOf(sender));
}

void SCMainViewController::cleanTextLineButton(QObject*) {
    EditingActions::cleanTextLine(*this);
}

void SCMainViewController::cleanTextAllButton(QObject*) {
    EditingActions::cleanTextAll(*this);
}

void SCMainViewController::resetLineButtons(QObject* sender) {
    EditingActions::resetLine(*this, titleOf(sender));
}

void SCMainViewController::resetAllButtons(QObject* sender) {
    EditingActions::resetAll(*this, titleOf(sender));
}

void SCMainViewController::timeShiftButton(QObject*) {
    EditingActions::timeShift(*this);
}

void SCMainViewController::timeStretchButton(QObject*) {
    EditingActions::timeStretch(*this);
}
