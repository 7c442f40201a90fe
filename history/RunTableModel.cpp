/*
 * Feeds a table view with a store's runs from a cache that grows as the view scrolls. The view
 * asks canFetchMore and then calls fetchMore, which reads the page after the last cached row and
 * appends it, while data answers from the cache alone. Reload empties the cache, so the next fetch
 * starts again from the newest run.
 */
#include "history/RunTableModel.h"

#include "history/RunStore.h"
#include "history/RunTexts.h"

namespace history {

// Without a store the end counts as reached at once, which keeps fetchMore from using the null
// pointer; Reload keeps to the same rule.
RunTableModel::RunTableModel(RunStore* store, QObject* parent)
    : QAbstractTableModel(parent), store_(store), atEnd_(store == nullptr) {}

int RunTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RunTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(RunColumn::Count);
}

QVariant RunTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto column = static_cast<RunColumn>(index.column());
    if (role == Qt::DisplayRole) return cellText(Run(index.row()), column, false);
    if (role == Qt::ToolTipRole && column == RunColumn::Document)
        return documentText(Run(index.row()));
    if (role == Qt::TextAlignmentRole) {
        const bool text = column == RunColumn::Start || column == RunColumn::Mode ||
                          column == RunColumn::End || column == RunColumn::Document;
        return QVariant::fromValue(text ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant RunTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return columnCaption(static_cast<RunColumn>(section));
}

bool RunTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !atEnd_;
}

void RunTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || atEnd_) return;
    std::optional<RunStore::Cursor> after;
    if (!rows_.empty()) after = RunStore::Cursor{rows_.back().startedUtcMs, rows_.back().id};
    std::vector<RunRecord> page = store_->Page(after, kPageRows);
    // A page short of 256 rows ends the listing: 600 runs come as 256, 256 and 88. With exactly
    // 512, a third, empty page sets the mark.
    if (static_cast<int>(page.size()) < kPageRows) atEnd_ = true;
    if (page.empty()) return;
    const int first = rowCount();
    // Qt takes the last row inclusively, so an empty page has to return before this call.
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(page.begin()),
                 std::make_move_iterator(page.end()));
    endInsertRows();
}

void RunTableModel::Reload() {
    beginResetModel();
    rows_.clear();
    atEnd_ = store_ == nullptr;
    endResetModel();
}

} // namespace history
