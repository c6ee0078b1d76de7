// Filling the list: population, adding objects, sorting and the refresh that
// merges the folder's changes into the items.
#include "localviews/ShellList.h"
#include "platform/LocalPath.h"
#include "platform/WaitCursor.h"

#include "localviews/ShellLink.h"
#include "platform/shell/ShellChangeNotifier.h"
#include "platform/shell/ShellImageList.h"

#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QTimer>

namespace lb {

namespace {

// Above this many items a refresh repopulates instead of merging.
constexpr int MergeLimit = 300;

} // namespace

// Puts the object through three tests in turn: FShowFolders, the show options, then the OnAddItem
// handler, which may refuse it. The item goes straight into Model->Items without telling the
// model, so a caller must be inside a reset, as Populate is, or take the item back and append it
// through the model, as RefreshItems does.
bool TJamShellList::AddObject(const TShellObject& object)
{
    if (!FShowFolders && object.IsFolder)
        return false;
    if (!ShellObjectFilter(object, FShowOptions))
        return false;
    auto item = std::make_unique<TJamShellListItem>();
    item->Object = object;
    if (OnAddItem) {
        bool canAdd = true;
        OnAddItem(*item, canAdd);
        if (!canAdd)
            return false;
    }
    Model->Items.push_back(std::move(item));
    return true;
}

// Without a link, a folder other than the desktop gets the parent item; with one, the link's
// ParentItem flag must be set too. The item is given no name, so code walking the list tests
// IsParent before using its Object.
void TJamShellList::AddParentItem()
{
    if (Browser.Folder().Kind == SF_DESKTOP || (FShellLink && !FShellLink->ParentItem))
        return;
    auto item = std::make_unique<TJamShellListItem>();
    item->IsParent = true;
    item->Object.IsFolder = true;
    item->ImageIndex = TJamSystemImageList::Instance().FolderIconIndex();
    Model->Items.push_back(std::move(item));
}

void TJamShellList::Populate()
{
    TWaitCursor wait;
    Populated = true;
    Model->BeginReset();
    Model->Items.clear();
    Model->DropRow = -1;
    BuildColumns();
    if (OnCreateColumns)
        OnCreateColumns(this);
    std::vector<TShellObject> objects = Browser.Enumerate();
    Model->Items.reserve(objects.size() + 1);
    for (TShellObject& object : objects)
        AddObject(object);
    if (FShowParentFolder)
        AddParentItem();
    ShellSortDirection = FSortAscending ? -1 : 1;
    // The columns were just rebuilt, and a sort column beyond the new count falls back to the
    // first.
    if (SortColumnIndex >= ColumnCount)
        SortColumnIndex = 0;
    // Sorting inside the open reset needs no row moves announced; Sort runs outside one and goes
    // through Reorder.
    std::stable_sort(Model->Items.begin(), Model->Items.end(),
                     [this](const auto& a, const auto& b) { return LessThan(*a, *b); });
    Model->EndReset();
    // The first item is current, selected or not: Home and End move at once
    // in a folder just entered.
    if (ItemCount() > 0)
        selectionModel()->setCurrentIndex(Model->index(0, 0), QItemSelectionModel::NoUpdate);
    ApplyColumnWidths();
    if (OnPopulated)
        OnPopulated(this);
    Notifier->SetFolder(Browser.Folder());
}

bool TJamShellList::LessThan(const TJamShellListItem& a, const TJamShellListItem& b) const
{
    if (a.IsParent != b.IsParent)
        return a.IsParent;
    // Two parent items count as equal, because a sort predicate must not put an item before
    // itself.
    if (a.IsParent)
        return false;
    const int result = Browser.Compare(a.Object, b.Object, SortColumnIndex);
    // A folder and a file are compared without the direction. With direction -1 and a result of
    // -1, a folder still precedes a file, while of two files the second now comes first.
    if (ShellSortDirection > 0 || a.Object.IsFolder != b.Object.IsFolder)
        return result < 0; // folders stay before files in both directions
    return result > 0;
}

void TJamShellList::Sort()
{
    if (SortColumnIndex >= ColumnCount)
        SortColumnIndex = 0;
    Model->Reorder([this](const TJamShellListItem& a, const TJamShellListItem& b) { return LessThan(a, b); });
}

void TJamShellList::SortColumn(int index)
{
    // Picking a new column starts with direction 1; picking it again gives -1, and a third time 1
    // again.
    if (index == SortColumnIndex && !FSortAscending) {
        FSortAscending = true;
        ShellSortDirection = -1;
    } else {
        FSortAscending = false;
        ShellSortDirection = 1;
    }
    SortColumnIndex = index;
    Sort();
}

void TJamShellList::RefreshItems()
{
    RefreshTimer->stop();
    // The count includes the parent item: 300 rows are still merged, 301 are read anew.
    if (ItemCount() > MergeLimit) {
        Populate();
        return;
    }
    QHash<QByteArray, int> unseen; // exact names: local names are case-sensitive
    for (int row = 0; row < ItemCount(); ++row) {
        TJamShellListItem& item = *Model->Items[static_cast<size_t>(row)];
        if (item.IsParent)
            continue;
        item.Seen = false;
        unseen.insert(item.Object.Name, row);
    }
    for (const TShellObject& object : Browser.Enumerate()) {
        const auto found = unseen.constFind(object.Name);
        // Objects with an empty name are never matched, since they would share one key: they are
        // added anew and their old items go as unseen. A matched item stays without passing
        // AddObject's tests again.
        if (!object.Name.isEmpty() && found != unseen.constEnd()) {
            TJamShellListItem& item = *Model->Items[static_cast<size_t>(*found)];
            item.Seen = true;
            if (item.Object.Size != object.Size || item.Object.Modified != object.Modified) {
                item.Object = object; // keep the detail texts current
                item.Filled = false;
                Model->RowChanged(*found);
            }
            unseen.erase(found);
            continue;
        }
        if (AddObject(object)) { // AddObject appended behind the model's back: announce it
            auto added = std::move(Model->Items.back());
            Model->Items.pop_back();
            Model->Append(std::move(added));
        }
    }
    QStringList vanishedCut;
    // The row advances only past items that stay. After row 1 is removed, the old row 2 is row 1
    // and is looked at next.
    for (int row = 0; row < ItemCount();) {
        const TJamShellListItem& item = Item(row);
        if (item.IsParent || item.Seen) {
            ++row;
            continue;
        }
        // The path is taken before Remove, which ends the life of the item.
        if (item.Cut)
            vanishedCut.append(Path() + LocalPathText(item.Object.Name));
        Model->Remove(row);
    }
    if (!vanishedCut.isEmpty())
        DoOperation(opCutVanished, vanishedCut, QString());
    Sort();
}

} // namespace lb
