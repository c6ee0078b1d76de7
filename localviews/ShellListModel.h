// The items of the local file list and the model that shows them. Detail
// texts and icons are read only when the view first displays an item.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

namespace lb {

class TJamShellList;

struct TJamShellListItem {
    TShellObject Object;     // empty for the parent item
    bool Seen = true;        // found again by the last refresh
    bool IsParent = false;   // the parent-folder item " .. "
    bool Cut = false;        // put on the clipboard with cut: drawn dimmed
    int ImageIndex = -1;     // system image index, -1 until displayed
    bool Filled = false;     // Details read
    QStringList Details;     // texts of the columns after the first
};

struct TJamShellListColumn {
    QString Caption;
    bool AlignRight = false;
};

class TJamShellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TJamShellListModel(TJamShellList* list);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::vector<std::unique_ptr<TJamShellListItem>> Items;
    std::vector<TJamShellListColumn> Columns;
    int DropRow = -1; // the item highlighted as a drop target

    // Reset helpers for the list, which owns the logic.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Append(std::unique_ptr<TJamShellListItem> item);
    void Remove(int row);
    void RowChanged(int row);
    // Reorders Items by `less`, keeping the selection and the current item.
    template <typename Less>
    void Reorder(Less less);

    static QString Caption(const TJamShellListItem& item);

private:
    void Fill(TJamShellListItem& item) const;

    TJamShellList* List;
};

} // namespace lb

#include <algorithm>
#include <unordered_map>

namespace lb {

template <typename Less>
void TJamShellListModel::Reorder(Less less)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const TJamShellListItem*> owners;
    owners.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        owners.push_back(Items[static_cast<size_t>(index.row())].get());
    std::stable_sort(Items.begin(), Items.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    std::unordered_map<const TJamShellListItem*, int> rows;
    for (size_t i = 0; i < Items.size(); ++i)
        rows.emplace(Items[i].get(), static_cast<int>(i));
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rows[owners[static_cast<size_t>(i)]], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace lb
