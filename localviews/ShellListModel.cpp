/*
 * Serves the rows, colours, flags and headers of the local file list to its views from one vector
 * of items. The list writes Items, Columns and DropRow directly, so a change to an item shows only
 * after RowChanged. Icons and detail texts are read by Fill when data() first needs them and are
 * kept until Filled is cleared, as after a rename. Edits run the other way: setData passes the new
 * name to the list's EditItem, which renames the file and signals the row.
 */
#include "localviews/ShellListModel.h"

#include "localviews/ShellList.h"
#include "platform/shell/ShellImageList.h"

#include <QApplication>
#include <QPalette>

namespace lb {

TJamShellListModel::TJamShellListModel(TJamShellList* list) : QAbstractTableModel(list), List(list) {}

int TJamShellListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(Items.size());
}

int TJamShellListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Columns.size());
}

QString TJamShellListModel::Caption(const TJamShellListItem& item)
{
    return item.IsParent ? QStringLiteral(" .. ") : item.Object.DisplayName;
}

void TJamShellListModel::Fill(TJamShellListItem& item) const
{
    item.Filled = true;
    if (item.IsParent) {
        item.ImageIndex = TJamSystemImageList::Instance().FolderIconIndex();
        return;
    }
    item.ImageIndex = TJamSystemImageList::Instance().IconIndex(item.Object);
    item.Details.clear();
    // Without details the texts stay empty, yet the item counts as filled and is not read again.
    if (!List->Details())
        return;
    // Starts at 1 because the first column shows the caption. ColumnDetails must run parallel to
    // Columns.
    for (size_t column = 1; column < Columns.size(); ++column)
        item.Details.append(List->Browser.ColumnText(item.Object, List->ColumnDetails[column]));
}

QVariant TJamShellListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    TJamShellListItem& item = *Items[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return Caption(item);
        if (!item.Filled)
            Fill(item);
        // Details leaves out the first column, so column 2 reads entry 1. value() gives an empty
        // string where there is no entry, as for the parent item.
        return item.Details.value(column - 1);
    case Qt::DecorationRole:
        if (column != 0)
            return {};
        if (!item.Filled)
            Fill(item);
        return TJamSystemImageList::Instance().Icon(item.ImageIndex);
    case Qt::TextAlignmentRole:
        return static_cast<size_t>(column) < Columns.size() && Columns[static_cast<size_t>(column)].AlignRight
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (item.Cut || item.Object.IsGhosted) // dimmed, like the cut state
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::BackgroundRole:
        if (index.row() == DropRow)
            return QApplication::palette().brush(QPalette::Active, QPalette::Highlight);
        return {};
    default:
        return {};
    }
}

bool TJamShellListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0)
        return false;
    // No dataChanged is sent here, since EditItem signals the row itself.
    return List->EditItem(index.row(), value.toString());
}

QVariant TJamShellListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= Columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return Columns[static_cast<size_t>(section)].Caption;
    if (role == Qt::TextAlignmentRole && Columns[static_cast<size_t>(section)].AlignRight)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TJamShellListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty background, which has to accept drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 0 && List->CanEditItem(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

void TJamShellListModel::Append(std::unique_ptr<TJamShellListItem> item)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    Items.push_back(std::move(item));
    endInsertRows();
}

void TJamShellListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    Items.erase(Items.begin() + row);
    // Keeps the highlight on the same item: with DropRow 5, removing row 2 makes it 4, and
    // removing row 5 itself clears it.
    if (DropRow == row)
        DropRow = -1;
    else if (DropRow > row)
        --DropRow;
    endRemoveRows();
}

void TJamShellListModel::RowChanged(int row)
{
    // Covers the whole row, because the cut dimming and the drop highlight apply to each column.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace lb
