// Building the tree: rooting, reading a folder's children on first
// expansion, merging a folder's changes into its nodes, finding the node of
// an identifier and following the change notifier.
#include "localviews/ShellTree.h"

#include "platform/WaitCursor.h"
#include "platform/shell/ShellChangeNotifier.h"
#include "platform/shell/ShellImageList.h"

#include <QDir>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

namespace lb {

namespace {

// How closely `candidate` lies above `target` in the namespace: -1 when it is
// neither `target` nor one of its ancestors, more for a closer ancestor, the
// most for `target` itself.
int Closeness(const TShellID& candidate, const TShellID& target)
{
    if (candidate == target)
        return INT_MAX;
    // For the target /home/docs, SF_DESKTOP gives 0, SF_DRIVES 1, the path / gives 3 and /home
    // gives 7. The added 2 keeps even the shortest path above the two virtual folders.
    switch (candidate.Kind) {
    case SF_DESKTOP:
        return 0;
    case SF_DRIVES:
        return target.IsFileSystem() ? 1 : -1;
    default:
        if (!target.IsFileSystem())
            return -1;
        // The slash stops /srv from counting as an ancestor of /srv2; / is tested by itself
        // because adding a slash would give //.
        if (candidate.Path == "/" || target.Path.startsWith(candidate.Path + '/'))
            return 2 + static_cast<int>(candidate.Path.size());
        return -1;
    }
}

bool IsInSubtree(const QTreeWidgetItem* node, const QTreeWidgetItem* top)
{
    for (; node != nullptr; node = node->parent())
        if (node == top)
            return true;
    return false;
}

} // namespace

// --- Rooting --------------------------------------------------------------

TJamShellTreeNode* TJamShellTree::MakeRoot(TJamShellFolder kind)
{
    // The returned node belongs to no tree yet, so the caller must place or delete it. Both throws
    // below come before the node is created and leave none behind.
    TShellBrowser folder;
    if (kind == SF_FILESYSTEMFOLDER && !QDir::isAbsolutePath(FRootedAtFileSystemFolder))
        throw TShellError("Cannot Find Folder: no folder to root at");
    if (kind == SF_FILESYSTEMFOLDER)
        folder.OpenPath(FRootedAtFileSystemFolder);
    else
        folder.OpenSpecial(kind);
    auto item = std::make_unique<TJamShellTreeItem>();
    if (!ReadShellObject(folder.Folder(), item->Object))
        throw TShellError("Cannot Find Folder");
    if (!ShellParentID(item->Object.ID, item->ParentFolder))
        item->ParentFolder = item->Object.ID;
    item->IsFolder = true;
    item->OwnFolder = true;
    auto* root = new TJamShellTreeNode();
    root->setText(0, item->Object.DisplayName);
    root->setIcon(0, TJamSystemImageList::Instance().Icon(TJamSystemImageList::Instance().IconIndex(item->Object)));
    root->SetHasChildren(kind == SF_DESKTOP || HasSubFolders(item->Object) || (FShowOptions & soShowFiles));
    root->Data = std::move(item);
    return root;
}

void TJamShellTree::SetRootedAt(TJamShellFolder kind)
{
    const TWaitCursor wait;
    TJamShellTreeNode* root = nullptr;
    try {
        // The new root is made before the old tree is cleared: if even the Desktop fails, the
        // exception leaves here with the tree and FRootedAt as they were.
        root = MakeRoot(kind);
    } catch (const TShellError&) {
        kind = SF_DESKTOP; // a root that does not exist: the Desktop stands in
        root = MakeRoot(kind);
    }
    FRootedAt = kind;
    {
        const QSignalBlocker quiet(this);
        // Both may point to nodes that clear() deletes, so they are reset first. Blocking signals
        // keeps clear() from reporting a change while there is no root.
        DropNode = nullptr;
        PendingRenamed = nullptr;
        clear();
    }
    addTopLevelItem(root);
    if (!Loading)
        ExpandNode(root);
    Select(root);
    // The kind may have become SF_DESKTOP above, in which case the path that failed is forgotten
    // too.
    if (kind != SF_FILESYSTEMFOLDER)
        FRootedAtFileSystemFolder.clear();
    UpdateWatches();
}

// --- Reading children -----------------------------------------------------

bool TJamShellTree::HasSubFolders(const TShellObject& object) const
{
    if (!object.IsFolder)
        return false;
    if (FShowOptions & soShowFiles)
        return true;
    return ShellHasSubFolders(object.ID, FShowOptions & soShowHidden);
}

void TJamShellTree::ExpandNode(TJamShellTreeNode* node)
{
    if (node == nullptr)
        return;
    if (!node->ChildrenRead)
        ReadChildren(node);
    node->setExpanded(true);
}

void TJamShellTree::ReadChildren(TJamShellTreeNode* node)
{
    // Set before anything can fail, so ExpandNode does not try an unreadable folder again each
    // time; DropChildren clears it.
    node->ChildrenRead = true;
    if (!node->Data || !node->Data->IsFolder)
        return;
    const TWaitCursor wait;
    try {
        Browser.OpenID(node->Data->Object.ID);
    } catch (const TShellError&) {
        node->SetHasChildren(false);
        return;
    }
    std::vector<TShellObject> objects = Browser.Enumerate();
    // Browser must still be open on this folder, as the comparison uses it. Sorting first also
    // lets InsertSorted stop at its first comparison and append.
    std::stable_sort(objects.begin(), objects.end(), [this](const TShellObject& a, const TShellObject& b) {
        return CompareTreeNodeIDs(a, b, Browser) < 0;
    });
    for (const TShellObject& object : objects)
        AddFolderNode(node, object);
    // Counts the nodes and not the objects, since the filter or OnAddFolder may have refused some
    // or all.
    node->SetHasChildren(node->childCount() > 0);
    UpdateWatches();
}

TJamShellTreeNode* TJamShellTree::AddFolderNode(TJamShellTreeNode* parent, const TShellObject& object)
{
    if (!ShellObjectFilter(object, FShowOptions))
        return nullptr;
    auto* node = new TJamShellTreeNode();
    node->setText(0, object.DisplayName);
    node->setIcon(0, TJamSystemImageList::Instance().Icon(TJamSystemImageList::Instance().IconIndex(object)));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->SetHasChildren(HasSubFolders(object));
    node->Data = std::make_unique<TJamShellTreeItem>();
    node->Data->Object = object;
    node->Data->ParentFolder = parent->Data->Object.ID;
    node->Data->IsFolder = object.IsFolder;
    node->Ghosted = object.IsGhosted;
    node->UpdateLook();
    InsertSorted(parent, node);
    if (OnAddFolder) {
        bool canAdd = true;
        // The handler gets the node already in its place in the tree. When it refuses, deleting
        // the node also takes it out of its parent.
        OnAddFolder(node, GetNodePath(node), canAdd);
        if (!canAdd) {
            delete node;
            return nullptr;
        }
    }
    return node;
}

void TJamShellTree::InsertSorted(TJamShellTreeNode* parent, TJamShellTreeNode* child)
{
    // A browser of its own leaves the shared Browser open where the caller put it.
    TShellBrowser folder;
    try {
        folder.OpenID(parent->Data->Object.ID);
    } catch (const TShellError&) {
        parent->addChild(child);
        return;
    }
    // Walks back from the end: putting B among A, C and D moves the position from 3 to 1, where A
    // stops it. An equal neighbour stops it as well, so a new node goes after its equals.
    int at = parent->childCount();
    while (at > 0) { // children are read in order, so new ones mostly go last
        const TJamShellTreeNode* before = parent->Child(at - 1);
        if (!before->Data || CompareTreeNodeIDs(before->Data->Object, child->Data->Object, folder) <= 0)
            break;
        --at;
    }
    parent->insertChild(at, child);
}

void TJamShellTree::ForgetNodesBelow(const TJamShellTreeNode* top, bool includingTop)
{
    // Must run while the nodes still hang in the tree, because IsInSubtree climbs their parent
    // links. Without it DropNode or PendingRenamed could keep pointing to a deleted node.
    for (TJamShellTreeNode** kept : {&DropNode, &PendingRenamed})
        if (*kept && (includingTop || *kept != top) && IsInSubtree(*kept, top))
            *kept = nullptr;
}

void TJamShellTree::DropChildren(TJamShellTreeNode* node)
{
    ForgetNodesBelow(node, false);
    const QList<QTreeWidgetItem*> children = node->takeChildren();
    qDeleteAll(children);
    // Clearing this makes ExpandNode read the folder anew and takes it off the list that
    // WatchedFolders builds.
    node->ChildrenRead = false;
    node->SetHasChildren(true); // read again on the next expansion
}

void TJamShellTree::DeleteNode(TJamShellTreeNode* node)
{
    if (node->parent() == nullptr) { // the root stays; only what it held goes
        DropChildren(node);
        return;
    }
    ForgetNodesBelow(node, true);
    delete node;
}

// --- Refresh --------------------------------------------------------------

void TJamShellTree::RefreshNode(TJamShellTreeNode* node, bool recurse)
{
    if (Loading || node == nullptr || !node->Data || !node->Data->IsFolder)
        return;
    // Children with data start out unseen, a match in the enumeration marks them, and those still
    // unseen afterwards are deleted. For nodes A and B and a folder that now holds only B, B is
    // marked and kept and A goes.
    for (int i = 0; i < node->childCount(); ++i)
        if (node->Child(i)->Data)
            node->Child(i)->Data->Seen = false;
    try {
        Browser.OpenID(node->Data->Object.ID);
    } catch (const TShellError&) {
        // Unless it is the root, the node no longer exists after this, so a caller must not use
        // its pointer once RefreshNode has returned.
        DeleteNode(node); // the folder itself is gone
        UpdateWatches();
        return;
    }
    node->ChildrenRead = true;
    for (const TShellObject& object : Browser.Enumerate()) {
        if (!ShellObjectFilter(object, FShowOptions))
            continue;
        TJamShellTreeNode* found = nullptr;
        for (int i = 0; i < node->childCount() && found == nullptr; ++i)
            if (node->Child(i)->Data && node->Child(i)->Data->Object.ID == object.ID)
                found = node->Child(i);
        if (found == nullptr) {
            // While a name is being edited nothing is inserted and no label is replaced, as either
            // could disturb the editor; a refresh after the edit catches up.
            if (state() != QAbstractItemView::EditingState)
                AddFolderNode(node, object);
            continue;
        }
        found->Data->Seen = true;
        // Virtual folders are named in the interface's language, which may
        // have changed since the node was made.
        if (found->text(0) != object.DisplayName && state() != QAbstractItemView::EditingState)
            found->setText(0, object.DisplayName);
        found->Data->Object = object;
        found->Data->IsFolder = object.IsFolder;
        found->Ghosted = object.IsGhosted;
        found->UpdateLook();
        // Only a node without child nodes needs its folder looked into; the others have something
        // to expand already.
        if (found->childCount() == 0)
            found->SetHasChildren(HasSubFolders(object));
    }
    // Runs backwards because DeleteNode, or RefreshNode on a child whose folder is gone, removes
    // the child at this index; the lower indexes stay valid.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        TJamShellTreeNode* child = node->Child(i);
        if (child->Data && !child->Data->Seen) {
            DeleteNode(child);
            continue;
        }
        if (!recurse)
            continue;
        // Open children are merged level by level, while closed ones that hold nodes are emptied
        // and read again when opened.
        if (child->isExpanded())
            RefreshNode(child, true);
        else if (child->childCount() > 0)
            DropChildren(child);
    }
    if (node->childCount() == 0)
        node->SetHasChildren(false);
    UpdateWatches();
}

void TJamShellTree::Refresh()
{
    TJamShellTreeNode* root = Root();
    if (root == nullptr)
        return;
    const TWaitCursor wait;
    TShellObject fresh;
    if (root->Data && ReadShellObject(root->Data->Object.ID, fresh) && root->text(0) != fresh.DisplayName)
        root->setText(0, fresh.DisplayName);
    // A root whose folder was read refreshes even when it held nothing, so
    // the first folder made in it shows.
    if (root->ChildrenRead || root->childCount() > 0)
        RefreshNode(root, true);
}

void TJamShellTree::RefreshSelected()
{
    TJamShellTreeNode* node = Selected();
    if (node == nullptr)
        return;
    const TWaitCursor wait;
    if (node->text(0).isEmpty() && node->ParentNode())
        node = node->ParentNode();
    RefreshNode(node, true);
    // The folders that held cut folders: what was moved away leaves them.
    std::vector<TShellID> holders;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        auto* cut = static_cast<TJamShellTreeNode*>(*it);
        if (cut->Cut && cut->ParentNode() && cut->ParentNode()->Data)
            holders.push_back(cut->ParentNode()->Data->Object.ID);
    }
    // Identifiers were collected instead of pointers because each refresh can delete nodes. A
    // holder is looked up right before its turn, and RefreshNode ignores one that is gone.
    for (const TShellID& holder : holders)
        RefreshNode(FindNode(holder), true);
}

// --- Search ---------------------------------------------------------------

bool TJamShellTree::FindIDList(const TShellID& id, TFindAction action)
{
    // Walks down from the root, stepping each time to the child closest to the identifier, then
    // hands the last node reached to ApplyAction, whether or not it is the target. The result is
    // true only when the target itself was reached.
    TJamShellTreeNode* node = Root();
    if (node == nullptr || !node->Data)
        return false;
    const TWaitCursor wait;
    bool found = node->Data->Object.ID == id;
    // Outside a file-system root nothing is reached below the root itself.
    bool descend = Closeness(node->Data->Object.ID, id) >= 0;
    while (descend && !found) {
        // Only Select opens folders on the way. The other actions stay within what is open: a
        // closed node loses its children, the walk ends there, and the next expansion reads them
        // again.
        if (action == TFindAction::Select)
            ExpandNode(node);
        else if (!node->isExpanded() && node->childCount() > 0)
            DropChildren(node);
        TJamShellTreeNode* best = nullptr;
        // Starting at -1 with a strict comparison rules out children that do not lead to the
        // target; of equals the first wins.
        int bestCloseness = -1;
        for (int i = 0; i < node->childCount(); ++i) {
            TJamShellTreeNode* child = node->Child(i);
            const int closeness = child->Data ? Closeness(child->Data->Object.ID, id) : -1;
            if (closeness > bestCloseness) {
                best = child;
                bestCloseness = closeness;
            }
        }
        if (best == nullptr) {
            // The walk stopped at an ancestor, not at the target. Deleting that node or refreshing
            // its parent would hit the wrong folder, so the ancestor itself is refreshed.
            if (action == TFindAction::RefreshParent || action == TFindAction::Delete)
                action = TFindAction::Refresh;
            break;
        }
        node = best;
        found = node->Data->Object.ID == id;
    }
    ApplyAction(node, action);
    return found;
}

void TJamShellTree::ApplyAction(TJamShellTreeNode* node, TFindAction action)
{
    switch (action) {
    case TFindAction::Select:
        // Compared before Select(), which would make the two equal.
        ImmediateChange = node != Selected();
        Select(node);
        break;
    case TFindAction::Refresh:
        if (node->isExpanded())
            RefreshNode(node, false);
        break;
    case TFindAction::RefreshParent:
        if (node->ParentNode())
            RefreshNode(node->ParentNode(), false);
        break;
    case TFindAction::Delete:
        DeleteNode(node);
        // RefreshNode updates the watches by itself, DeleteNode does not.
        UpdateWatches();
        break;
    }
}

// --- Change notification --------------------------------------------------

void TJamShellTree::NotifierChange(const TShellID& folder)
{
    if (Loading)
        return;
    // One folder can show in several places (Home on the Desktop and below
    // Computer); each node of it that was read follows.
    std::vector<TShellID> parents;
    std::vector<TJamShellTreeNode*> nodes;
    // The nodes are gathered before any is touched, because refreshing adds and deletes items that
    // the iterator would be walking over.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        auto* node = static_cast<TJamShellTreeNode*>(*it);
        if (node->ChildrenRead && node->Data && node->Data->Object.ID == folder)
            nodes.push_back(node);
    }
    for (TJamShellTreeNode* node : nodes) {
        if (node->isExpanded() || node->parent() == nullptr)
            RefreshNode(node, false);
        else
            DropChildren(node); // read again when it is next expanded
    }
    UpdateWatches();
}

std::vector<TShellID> TJamShellTree::WatchedFolders() const
{
    std::vector<TShellID> folders;
    // The iterator takes only a non-const tree; nothing is changed through it. A folder shown by
    // several nodes is listed once.
    for (QTreeWidgetItemIterator it(const_cast<TJamShellTree*>(this)); *it; ++it) {
        const auto* node = static_cast<const TJamShellTreeNode*>(*it);
        if (node->ChildrenRead && node->Data &&
            std::find(folders.begin(), folders.end(), node->Data->Object.ID) == folders.end())
            folders.push_back(node->Data->Object.ID);
    }
    return folders;
}

void TJamShellTree::UpdateWatches()
{
    std::vector<TShellID> folders = WatchedFolders();
    // The order counts too: the same folders met in another tree order are set again.
    if (folders == LastWatched)
        return; // re-adding the same watches would only churn the kernel's
    LastWatched = folders;
    Notifier->SetFolders(folders);
}

} // namespace lb
