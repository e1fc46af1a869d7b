/*
 * Paints and edits the subtitle lines table. Time columns edit in a QLineEdit, the dialog column
 * in a QPlainTextEdit, and other columns use the base delegate. Dialog cells are painted from the
 * model's DisplayTextRole attributed text, laid out in a QTextDocument scaled from points to
 * pixels; dialogCellHeight measures that same layout, so row heights match the drawing. Editors
 * carry their row and column as dynamic properties, and time editors also carry an edited flag and
 * their opening time, which eventFilter reads on Escape. In the dialog editor, Return, Enter and
 * Backspace go to the controller's doCommandBy.
 */
#include "editor/LinesTableDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "editor/EditingDelegates.h"
#include "editor/EditorText.h"
#include "editor/SCMainViewController.h"
#include "editor/SubtitleLinesTableModel.h"
#include "formatting/DialogDisplayStyle.h"
#include "platform/AttributedText.h"
#include "platform/TextMeasurer.h"

namespace {

// Property names under which each editor keeps its index's row and column, read back by
// rowOfEditor and columnOfEditor.
const char* const kRow = "quillmarRow";
const char* const kColumn = "quillmarColumn";
// Set once the user has changed a time editor: updates of the model no
// longer reset it.
const char* const kEdited = "quillmarEdited";
// The line's time when a time editor opened, for Escape to put back.
const char* const kTimeBefore = "quillmarTimeBefore";

// Space above and below a dialog cell's text.
constexpr double kTopInset = 1.0;
// Only dialogCellHeight adds this; paint centres the text in the cell instead.
constexpr double kBottomInset = 2.0;

// The display text's sizes are points, drawn with one point per pixel.
double pointScale(const QWidget* widget) {
    // Without a widget 96 dpi is taken, giving 0.75. A dpi of zero or less gives 1.
    const double dpi = widget ? widget->logicalDpiY() : 96.0;
    return dpi > 0 ? 72.0 / dpi : 1.0;
}

// The display text laid out into `width` pixels at that scale.
std::unique_ptr<QTextDocument> laidOut(const platform::AttributedText& display, double width,
                                       double scale) {
    auto document = display.toTextDocument();
    document->setDocumentMargin(0.0);
    // The painter is later scaled by the same factor, so the width is divided by it: at 0.75, 300
    // pixels lay out as 400 units.
    document->setTextWidth(width / scale);
    return document;
}

bool isTimeColumn(int column) {
    return column == SubtitleLinesTableModel::startColumn ||
           column == SubtitleLinesTableModel::endColumn;
}

}  // namespace

LinesTableDelegate::LinesTableDelegate(SCMainViewController* controller, QObject* parent)
    : QStyledItemDelegate(parent), controller_(controller) {}

QWidget* LinesTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (isTimeColumn(index.column())) {
        auto* field = new QLineEdit(parent);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        // textEdited fires only on the user's edits, not on setText, so kEdited marks a user
        // change, after which setEditorData stops overwriting the field.
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            field->setProperty(kEdited, true);
            controller_->controlTextDidChange(field);
        });
        editor = field;
    } else if (index.column() == SubtitleLinesTableModel::dialogColumn) {
        auto* text = new QPlainTextEdit(parent);
        text->setFrameShape(QFrame::NoFrame);
        text->setTabChangesFocus(true);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dialogEditor_ = text;
        editor = text;
    } else {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The tags let eventFilter and the controller find the cell an editor belongs to.
    tagEditor(editor, index.row(), index.column());
    return editor;
}

void LinesTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* field = qobject_cast<QLineEdit*>(editor)) {
        // Model updates call this again while the editor is open; a field the user changed, or one
        // that already shows the value, is left as it is.
        if (field->property(kEdited).toBool() || field->text() == value) return;
        // An empty field means this is its first fill. Only then is the line's start or end time
        // stored for Escape, and the controller told that editing begins.
        const bool starting = field->text().isEmpty();
        field->setText(value);
        if (starting) {
            if (const auto line = controller_->subtitleTableController()->lineAt(index.row()))
                field->setProperty(kTimeBefore,
                                   index.column() == SubtitleLinesTableModel::startColumn
                                       ? line->userStartTimeDouble()
                                       : line->userEndTimeDouble());
            controller_->controlTextShouldBeginEditing(value);
        }
        return;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        // A dialog the user has changed is not overwritten. Text that already matches, compared
        // with no-break spaces kept, is not set again, so the cursor stays where it is.
        if (text->document()->isModified() || EditorText::of(*text) == value) return;
        text->setPlainText(value);
        // The cursor goes to the end, so typing continues after the existing text.
        text->moveCursor(QTextCursor::End);
        controller_->controlTextShouldBeginEditing(value);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LinesTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    // Time text is written as typed; dialog text goes through EditorText::of, so no-break spaces
    // the user never touched are kept.
    if (auto* field = qobject_cast<QLineEdit*>(editor))
        model->setData(index, field->text(), Qt::EditRole);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        model->setData(index, EditorText::of(*text), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void LinesTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto display = index.data(SubtitleLinesTableModel::DisplayTextRole)
                             .value<std::shared_ptr<platform::AttributedText>>();
    // Other columns, and dialog cells without display text, paint as the base delegate paints
    // them.
    if (index.column() != SubtitleLinesTableModel::dialogColumn || !display) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws the background, selection and focus with the text cleared, so only the
    // laid-out document draws the dialog.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const double scale = pointScale(widget);
    // The side insets are the ones dialogCellHeight subtracts, so the text wraps at the width it
    // was measured at.
    const QRectF area = QRectF(option.rect)
                            .adjusted(platform::TextMeasurer::kCellInset, kTopInset,
                                      -platform::TextMeasurer::kCellInset, 0.0);
    const auto document = laidOut(*display, area.width(), scale);
    const double height = document->size().height() * scale;
    painter->save();
    painter->setClipRect(option.rect);
    // Text shorter than the cell is centred: in an area 40 pixels high, text 20 high starts 10
    // lower. Taller text starts at the top inset and is clipped at the cell.
    painter->translate(area.left(), area.top() + std::max(0.0, (area.height() - height) / 2.0));
    painter->scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    // Selected rows draw text in the palette's highlighted text colour.
    if (option.state & QStyle::State_Selected)
        context.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
    document->documentLayout()->draw(painter, context);
    painter->restore();
}

double LinesTableDelegate::dialogCellHeight(const platform::AttributedText& display,
                                            double cellWidth, const QWidget* widget) {
    // A line without text (not yet translated) gets the row of one line of
    // text, not a sliver: the user is to type into it.
    if (display.string().isEmpty())
        return dialogCellHeight(*DialogDisplayStyle::baseText(QStringLiteral(" ")), cellWidth,
                                widget);
    const double scale = pointScale(widget);
    // With a 300-pixel column at 96 dpi, the text lays out at (300 − 2·kCellInset)/0.75 units
    // wide; its height in units times 0.75, plus 3 pixels of insets, is the row's height.
    const double width = cellWidth - 2 * platform::TextMeasurer::kCellInset;
    return laidOut(display, width, scale)->size().height() * scale + kTopInset + kBottomInset;
}

int LinesTableDelegate::openDialogRow() const {
    // -1 while no dialog editor has been made.
    return dialogEditor_ ? rowOfEditor(dialogEditor_) : -1;
}

void LinesTableDelegate::tagEditor(QWidget* editor, int row, int column) {
    editor->setProperty(kRow, row);
    editor->setProperty(kColumn, column);
}

int LinesTableDelegate::rowOfEditor(const QObject* editor) {
    const QVariant row = editor ? editor->property(kRow) : QVariant();
    // -1 for a null object or one without the tag, such as an editor made by the base class.
    return row.isValid() ? row.toInt() : -1;
}

int LinesTableDelegate::columnOfEditor(const QObject* editor) {
    const QVariant column = editor ? editor->property(kColumn) : QVariant();
    return column.isValid() ? column.toInt() : -1;
}

bool LinesTableDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* text = qobject_cast<QPlainTextEdit*>(watched);
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Only a time editor the user changed, and that stored its opening time, is reported. The
    // event is not consumed, so the base filter still handles Escape.
    if (field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        field->property(kEdited).toBool() && field->property(kTimeBefore).isValid()) {
        // The edit is given up, as in a dialog cell: the base class closes
        // the editor without writing it.
        EditingDelegates::timeCellEditCancelled(*controller_, rowOfEditor(field),
                                                columnOfEditor(field),
                                                field->property(kTimeBefore).toDouble());
    }
    if (text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored so keypad Enter counts as plain; Shift+Return and other
        // modified keys go on to the base filter.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return controller_->doCommandBy(text, QStringLiteral("insertNewline:"));
        if (plain && key->key() == Qt::Key_Backspace)
            return controller_->doCommandBy(text, QStringLiteral("deleteBackward:"));
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
