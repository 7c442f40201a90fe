#pragma once

#include "history/RunRecord.h"

#include <QAbstractTableModel>
#include <vector>

namespace history {

class RunStore;

// The runs of a store, newest first, for a table view. Rows are read from the database a
// page at a time as the view scrolls to them (canFetchMore / fetchMore), so a long history
// opens at once.
class RunTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    // store may be null (no history): the table is empty.
    explicit RunTableModel(RunStore* store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const RunRecord& Run(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // Reads again from the newest run.
    void Reload();

private:
    RunStore* store_;
    std::vector<RunRecord> rows_;
    bool atEnd_ = false;
};

} // namespace history
