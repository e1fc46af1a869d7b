/*
 * Presents a subtitle's lines as table rows in either SRT or ASS form, fixed at construction, with
 * columns for include check box, number, times, dialog text, spell result and conflict. It keeps
 * its own copy of the subtitle's line list, turning an extension of that list into row inserts and
 * any other change into a full reset. A row starts watching its line's change signals the first
 * time the view asks for its data. Those changes are gathered into one row range and redrawn once
 * control returns to the event loop. The selection is read from the view's selection model set on
 * it, sorted by row.
 */
#include "editor/SubtitleLinesTableModel.h"

#include <QColor>
#include <QFont>
#include <QItemSelectionModel>
#include <algorithm>

#include "document/SCSubtitle.h"
#include "platform/AttributedText.h"
#include "platform/ValueTransformer.h"

namespace {

// Shown in place of text for lines the OCR did not read.
const QString kUnreadText = QStringLiteral("Not read by the OCR");

}  // namespace

SubtitleLinesTableModel::SubtitleLinesTableModel(bool srtForm, QObject* parent)
    : QAbstractTableModel(parent), srtForm_(srtForm) {
    setObjectName(QStringLiteral("subtitleTableController"));
}

void SubtitleLinesTableModel::setSubtitle(std::shared_ptr<SCSubtitle> subtitle) {
    // Old line watches are cut while lines_ still holds the old list, since the watch flags index
    // it; the new rows start unwatched. Heights are asked for every row once the reset is done.
    disconnect(linesConnection_);
    subtitle_ = std::move(subtitle);
    if (subtitle_)
        linesConnection_ = connect(subtitle_.get(), &SCSubtitle::subtitleLinesArrayChanged, this,
                                   &SubtitleLinesTableModel::linesArrayChanged);
    beginResetModel();
    unwatchAll();
    lines_ = subtitle_ ? subtitle_->subtitleLinesArray() : SCSubtitleLineList{};
    watched_.assign(std::size_t(lines_.size()), 0);
    endResetModel();
    if (!lines_.isEmpty()) emit rowHeightsNeeded(0, int(lines_.size()) - 1);
}

void SubtitleLinesTableModel::linesArrayChanged() {
    const SCSubtitleLineList& lines = subtitle_->subtitleLinesArray();
    const qsizetype before = lines_.size();
    // The new list counts as an extension only if it is longer and begins with the same line
    // objects. Example: 10 lines becoming 15 with the first 10 unchanged inserts rows 10 to 14 and
    // asks heights for just those; any other change, even the same count reordered, resets.
    if (lines.size() > before && std::equal(lines_.begin(), lines_.end(), lines.begin())) {
        beginInsertRows(QModelIndex(), int(before), int(lines.size()) - 1);
        lines_ = lines;
        // Watch flags of existing rows are kept, because their row numbers do not move.
        watched_.resize(std::size_t(lines_.size()), 0);
        endInsertRows();
        emit rowHeightsNeeded(int(before), int(lines_.size()) - 1);
        return;
    }
    beginResetModel();
    unwatchAll();
    lines_ = lines;
    watched_.assign(std::size_t(lines_.size()), 0);
    // A pending changed range refers to old row numbers, so it is dropped along with the reset.
    changedFirst_ = changedLast_ = -1;
    endResetModel();
    if (!lines_.isEmpty()) emit rowHeightsNeeded(0, int(lines_.size()) - 1);
}

SCSubtitleLinePtr SubtitleLinesTableModel::lineAt(int row) const {
    return row >= 0 && row < lines_.size() ? lines_[row] : nullptr;
}

std::shared_ptr<platform::AttributedText> SubtitleLinesTableModel::displayTextOf(
    const SCSubtitleLine& line) const {
    return srtForm_ ? line.userTextSRT() : line.userTextASS();
}

// Sorted ascending, so selectedObjects lists lines in table order whatever order they were
// selected in.
QList<int> SubtitleLinesTableModel::selectedRows() const {
    QList<int> rows;
    if (!selection_) return rows;
    for (const QModelIndex& index : selection_->selectedRows()) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

SCSubtitleLineList SubtitleLinesTableModel::selectedObjects() const {
    SCSubtitleLineList selected;
    for (int row : selectedRows())
        if (auto line = lineAt(row)) selected.append(line);
    return selected;
}

int SubtitleLinesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

int SubtitleLinesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(numberOfColumns);
}

QVariant SubtitleLinesTableModel::data(const QModelIndex& index, int role) const {
    const SCSubtitleLinePtr line = lineAt(index.row());
    if (!line) return {};
    // Asking for any role of a row starts watching that row's line, so only rows the view has
    // needed are connected.
    watchRow(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::CheckStateRole:
            if (column == includeColumn) return line->isExcluded() ? Qt::Unchecked : Qt::Checked;
            return {};
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (column) {
                case numberColumn:
                    return index.row() + 1;
                case startColumn:
                    return srtForm_ ? line->userStartTimeStringSRT()
                                    : line->userStartTimeStringASS();
                case endColumn:
                    return srtForm_ ? line->userEndTimeStringSRT() : line->userEndTimeStringASS();
                case dialogColumn:
                    // Editing starts from the unformatted text, while display shows the OCR mark
                    // or the plain string of the formatted text.
                    if (role == Qt::EditRole)
                        return srtForm_ ? line->unformattedTextSRT() : line->unformattedTextASS();
                    if (line->isUnreadByOcr()) return kUnreadText;
                    if (const auto display = displayTextOf(*line)) return display->string();
                    return QString();
                case spellColumn:
                    return srtForm_ ? line->spellCheckResultLabelSRT()
                                    : line->spellCheckResultLabel();
                case conflictColumn:
                    return line->timeConflict();
                default:
                    return {};
            }
        case DisplayTextRole:
            // An unread line shows its mark as plain text.
            if (column == dialogColumn && !line->isUnreadByOcr())
                return QVariant::fromValue(displayTextOf(*line));
            return {};
        case Qt::ToolTipRole:
            if (column == dialogColumn && line->isUnreadByOcr()) return line->ocrFailure();
            return {};
        case Qt::FontRole:
            if (column == dialogColumn && line->isUnreadByOcr()) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
        case Qt::ForegroundRole:
            if (column == dialogColumn && line->isUnreadByOcr()) return QColor(Qt::red).darker(130);
            // Times are coloured from the exclusion state by the registered gray transformer; with
            // none registered they keep the default colour.
            if (column == startColumn || column == endColumn) {
                static const QString name = QStringLiteral("SCTrueToGrayTransformer");
                if (auto gray = platform::ValueTransformer::valueTransformerForName(name))
                    return gray->transformedValue(line->isExcluded());
            }
            return {};
        case Qt::TextAlignmentRole:
            // The mark of an unread line stands where its text would.
            return column == dialogColumn && !line->isUnreadByOcr()
                       ? QVariant()
                       : QVariant(int(Qt::AlignHCenter | Qt::AlignVCenter));
        default:
            return {};
    }
}

bool SubtitleLinesTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const SCSubtitleLinePtr line = lineAt(index.row());
    if (!line) return false;
    const int column = index.column();
    if (role == Qt::CheckStateRole && column == includeColumn) {
        // The line holds the new state before the check box's action runs.
        line->setIsExcluded(value.value<Qt::CheckState>() != Qt::Checked);
        // The whole row is redrawn because exclusion also recolours the times, and the controller
        // is then told which row was toggled.
        emit dataChanged(this->index(index.row(), 0),
                         this->index(index.row(), numberOfColumns - 1));
        emit includeCheckBoxToggled(index.row());
        return true;
    }
    // Time edits return the line setter's own result, and dialog edits always succeed. No
    // dataChanged is sent here: an edited row has been shown, so it is watched and its change
    // signal redraws it.
    if (role != Qt::EditRole) return false;
    const QString text = value.toString();
    switch (column) {
        case startColumn:
            return srtForm_ ? line->setUserStartTimeStringSRT(text)
                            : line->setUserStartTimeStringASS(text);
        case endColumn:
            return srtForm_ ? line->setUserEndTimeStringSRT(text)
                            : line->setUserEndTimeStringASS(text);
        case dialogColumn:
            if (srtForm_)
                line->setUnformattedTextSRT(text);
            else
                line->setUnformattedTextASS(text);
            return true;
        default:
            return false;
    }
}

// Only the times and the dialog can be edited in place, and only the include column is checkable.
Qt::ItemFlags SubtitleLinesTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (index.column()) {
        case includeColumn:
            return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        case startColumn:
        case endColumn:
        case dialogColumn:
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        default:
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
}

QVariant SubtitleLinesTableModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case numberColumn:
            return QStringLiteral("#");
        case startColumn:
            return QStringLiteral("Start");
        case endColumn:
            return QStringLiteral("End");
        case dialogColumn:
            return QStringLiteral("Dialog");
        case spellColumn:
            return QStringLiteral("S");
        case conflictColumn:
            return QStringLiteral("Conflict");
        default:
            return QString();
    }
}

void SubtitleLinesTableModel::reloadData() {
    if (lines_.isEmpty()) return;
    emit dataChanged(index(0, 0), index(int(lines_.size()) - 1, numberOfColumns - 1));
}

// Rows outside the list are skipped, and each valid row gets its own notice.
void SubtitleLinesTableModel::reloadRows(const QList<int>& rows) {
    for (int row : rows)
        if (row >= 0 && row < lines_.size())
            emit dataChanged(index(row, 0), index(row, numberOfColumns - 1));
}

void SubtitleLinesTableModel::reloadRange(int first, int last) {
    // Clamped to the rows present. Example: with 20 lines, (-3, 50) becomes rows 0 to 19; a range
    // left empty sends nothing.
    first = std::max(first, 0);
    last = std::min<int>(last, int(lines_.size()) - 1);
    if (first <= last) emit dataChanged(index(first, 0), index(last, numberOfColumns - 1));
}

void SubtitleLinesTableModel::watchRow(int row) const {
    // Each line is connected once and flagged in watched_, and the cast is needed because data()
    // is const. The row number is captured by value, which stays correct because rows are only
    // appended; a reset disconnects every watch before rows are renumbered.
    auto& watched = watched_[std::size_t(row)];
    if (watched) return;
    watched = 1;
    auto* self = const_cast<SubtitleLinesTableModel*>(this);
    SCSubtitleLine* line = lines_[row].get();
    const auto changed = [self, row] { self->rowChanged(row); };
    for (auto signal :
         {&SCSubtitleLine::isExcludedChanged, &SCSubtitleLine::timeConflictChanged,
          &SCSubtitleLine::unformattedTextSRTChanged, &SCSubtitleLine::unformattedTextASSChanged,
          &SCSubtitleLine::userStartTimeStringSRTChanged,
          &SCSubtitleLine::userStartTimeStringASSChanged,
          &SCSubtitleLine::userEndTimeStringSRTChanged,
          &SCSubtitleLine::userEndTimeStringASSChanged})
        connect(line, signal, self, changed);
}

void SubtitleLinesTableModel::unwatchAll() {
    // disconnect(this) cuts every connection from the line to this model, and only lines that were
    // watched are visited.
    for (std::size_t row = 0; row < watched_.size(); ++row)
        if (watched_[row]) lines_[qsizetype(row)]->disconnect(this);
}

void SubtitleLinesTableModel::rowChanged(int row) {
    // The first change posts a queued flush, and further changes before it runs only widen the
    // range. Example: rows 7, 3 and 12 changing in one pass give one redraw of rows 3 to 12.
    const bool queued = changedFirst_ >= 0;
    changedFirst_ = queued ? std::min(changedFirst_, row) : row;
    changedLast_ = queued ? std::max(changedLast_, row) : row;
    if (!queued)
        QMetaObject::invokeMethod(this, &SubtitleLinesTableModel::flushChangedRows,
                                  Qt::QueuedConnection);
}

void SubtitleLinesTableModel::flushChangedRows() {
    // The range is cleared before the signal, so changes made by its receivers queue a new flush.
    // The end is clamped to the current row count.
    if (changedFirst_ < 0) return;
    const int first = changedFirst_;
    const int last = std::min<int>(changedLast_, int(lines_.size()) - 1);
    changedFirst_ = changedLast_ = -1;
    if (first <= last) emit dataChanged(index(first, 0), index(last, numberOfColumns - 1));
}
