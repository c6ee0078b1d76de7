/*
 * Sets up the folder tree and keeps its selection in step with the views that share its link.
 * Outwards, a selection change runs through Change, which tells the link at once or starts a
 * single-shot timer whose tick does so. Inwards, WndProc turns the link's messages into selections
 * and refreshes. Paths and special folders are first resolved to an identifier, which FindIDList
 * then looks for in the tree. While Loading is set they are only stored, and Loaded has to run to
 * apply them.
 */
#include "localviews/ShellTree.h"

#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/MessageWindow.h"
#include "platform/shell/ShellChangeNotifier.h"

#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

namespace lb {

namespace {

// The delay after a mouse press. keyPressEvent sets 800 instead, so stepping through folders with
// the arrow keys restarts the timer at each step and only the folder where the user pauses is
// reported.
constexpr int ClickDelayMs = 100;

} // namespace

// Counts the ancestors: the root is 0, its children are 1.
int TJamShellTreeNode::Level() const
{
    int level = 0;
    for (const QTreeWidgetItem* node = parent(); node != nullptr; node = node->parent())
        ++level;
    return level;
}

// A folder not yet read has no child items, so the arrow must be forced on; without it the user
// could not expand the node, and expanding is what reads it.
void TJamShellTreeNode::SetHasChildren(bool value)
{
    setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TJamShellTreeNode::UpdateLook()
{
    // An empty variant removes the colour set earlier, so the text follows the palette again
    // instead of a fixed colour.
    if (Cut || Ghosted)
        setForeground(0, QBrush(Qt::gray));
    else
        setData(0, Qt::ForegroundRole, QVariant());
}

TJamShellTree::TJamShellTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setAutoScroll(false); // the tree scrolls itself while a drag moves over it
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    resize(150, 200);
    // A view does not own its delegate; this one is a child of the tree and is deleted with it.
    setItemDelegate(MakeRenameDelegate());
    TickCount = [] { return QDateTime::currentMSecsSinceEpoch(); };

    MessageWindow = new TMessageWindow(this);
    MessageWindow->Procedure = [this](TMessage& message) { WndProc(message); };
    SelectionTimer = new QTimer(this);
    SelectionTimer->setSingleShot(true);
    SelectionTimer->setInterval(ClickDelayMs);
    connect(SelectionTimer, &QTimer::timeout, this, [this] { SelectionTimerTick(); });
    Notifier = new TJamShellChangeNotifier(this);
    Notifier->OnFolderChange = [this](const TShellID& folder) { NotifierChange(folder); };

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        auto* node = static_cast<TJamShellTreeNode*>(item);
        if (node->childCount() == 0)
            ReadChildren(node);
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { Change(static_cast<TJamShellTreeNode*>(current)); });
    // Comes last because building the root can already reach the timer, the notifier and the
    // signal handlers set up above.
    SetRootedAt(SF_DESKTOP);
}

TJamShellTree::~TJamShellTree()
{
    // The link must drop the window while it still exists; as a child of the tree it is deleted
    // after this body.
    if (FShellLink)
        FShellLink->UnregisterWindow(MessageWindow);
    // The base classes delete the items later, when this class's members are gone. A selection
    // signal sent then would run Change on destroyed members.
    disconnect(this, nullptr, this, nullptr);
}

// --- Properties -----------------------------------------------------------

void TJamShellTree::SetRootedAtFileSystemFolder(const QString& path)
{
    FRootedAtFileSystemFolder = path;
    TShellObject object;
    // A relative path, a missing one or a file leaves the present root in place, though the text
    // stored above has changed.
    if (QDir::isAbsolutePath(path) && ReadShellObject(TShellID::FromPath(QDir::cleanPath(path)), object) && object.IsFolder)
        SetRootedAt(SF_FILESYSTEMFOLDER);
}

void TJamShellTree::SetShowOptions(TJamShellShowOptions options)
{
    if (options == FShowOptions)
        return;
    FShowOptions = options;
    Refresh();
}

void TJamShellTree::SetFileSystemOnly(bool value)
{
    Browser.FileSystemOnly = value;
    Refresh();
}

void TJamShellTree::SetFilter(const QString& mask)
{
    Browser.Filter = mask;
    Refresh();
}

void TJamShellTree::SetShellLink(TJamShellLink* link)
{
    // The old link is left first, so the window is registered with one link at a time. FShellLink
    // is a QPointer and reads as null once its link is destroyed.
    if (FShellLink)
        FShellLink->UnregisterWindow(MessageWindow);
    FShellLink = link;
    if (link)
        link->RegisterWindow(MessageWindow);
}

int TJamShellTree::SelectionTimerInterval() const { return SelectionTimer->interval(); }

// --- Nodes ----------------------------------------------------------------

TJamShellTreeNode* TJamShellTree::Root() const { return static_cast<TJamShellTreeNode*>(topLevelItem(0)); }

TJamShellTreeNode* TJamShellTree::Selected() const { return static_cast<TJamShellTreeNode*>(currentItem()); }

TJamShellTreeNode* TJamShellTree::NodeAt(const QPoint& viewportPoint) const
{
    return static_cast<TJamShellTreeNode*>(itemAt(viewportPoint));
}

TJamShellTreeNode* TJamShellTree::FindNode(const TShellID& id) const
{
    // The iterator accepts only a non-const tree; nothing is changed here.
    for (QTreeWidgetItemIterator it(const_cast<TJamShellTree*>(this)); *it; ++it) {
        auto* node = static_cast<TJamShellTreeNode*>(*it);
        if (node->Data && node->Data->Object.ID == id)
            return node;
    }
    return nullptr;
}

QString TJamShellTree::GetNodePath(const QTreeWidgetItem* item) const
{
    const auto* node = static_cast<const TJamShellTreeNode*>(item);
    if (node == nullptr || !node->Data || (node->parent() == nullptr && FRootedAt == SF_DESKTOP))
        return {};
    return node->Data->Object.FilePath();
}

std::optional<TShellID> TJamShellTree::GetSelectedFolderID() const
{
    const TJamShellTreeNode* node = Selected();
    if (node == nullptr || !node->Data)
        return std::nullopt;
    return node->Data->Object.ID;
}

// --- Selection and the link -----------------------------------------------

void TJamShellTree::Select(TJamShellTreeNode* node)
{
    if (node == nullptr)
        return;
    // If the current node changes, Change runs inside this call, so ImmediateChange has to be set
    // beforehand to have an effect.
    setCurrentItem(node);
    scrollToItem(node);
}

void TJamShellTree::Change(TJamShellTreeNode* node)
{
    // Works once: the flag is cleared here, and later changes wait for the timer until someone
    // sets it again.
    if (ImmediateChange) {
        ImmediateChange = false;
        UpdateShellLink(node);
    } else {
        // Starting a running timer restarts it, so of several quick changes only the last one is
        // reported.
        SelectionTimer->start();
    }
    // The handler does not wait for the timer, and it gets a null node when the selection is lost.
    if (OnChange)
        OnChange(this, node);
    if (ExpandOnSelected && node)
        ExpandNode(node);
}

void TJamShellTree::SelectionTimerTick()
{
    SelectionTimer->stop();
    // Asks for the selection now instead of remembering the node that started the timer, which may
    // have been deleted since.
    UpdateShellLink(Selected());
}

void TJamShellTree::UpdateShellLink(TJamShellTreeNode* node)
{
    if (!FShellLink || node == nullptr || !node->Data)
        return;
    // Set before the link is given a folder, because the list's AddParentItem reads it. It is
    // false for the root (level 0) and true from level 1 down, and it is kept up to date even
    // while loading.
    FShellLink->ParentItem = node->Level() >= 1;
    if (Loading)
        return;
    const TJamShellTreeItem& item = *node->Data;
    // A file cannot be entered, so the link gets its folder together with the object to select
    // there.
    if ((FShowOptions & soShowFiles) && !item.IsFolder)
        FShellLink->SelectObject(MessageWindow, item.ParentFolder, item.Object.ID);
    else
        FShellLink->SetFolder(MessageWindow, item.Object.ID);
}

void TJamShellTree::mousePressEvent(QMouseEvent* event)
{
    // Must precede the base call, which may change the selection and start the timer with this
    // interval.
    SelectionTimer->setInterval(ClickDelayMs);
    QTreeWidget::mousePressEvent(event);
}

void TJamShellTree::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_JAMSETFOLDER: {
        message.Result = 0;
        if (message.WParam == 0)
            return;
        // WParam carries a pointer to the sender's identifier. The copy stays intact if the
        // original changes while the selection below runs its handlers.
        const TShellID folder = *reinterpret_cast<const TShellID*>(message.WParam);
        if (folder.Kind == SF_DESKTOP)
            SetSpecialFolder(SF_DESKTOP);
        // The other views may enter folders this tree does not show (hidden
        // ones): it then follows as far as it can, without a message box.
        else if (folder.IsFileSystem())
            SelectPath(LocalPathText(folder.Path), false);
        else
            FindIDList(folder, TFindAction::Select);
        return;
    }
    case WM_JAMREPOPULATE:
        Refresh();
        return;
    case WM_JAMREFRESHLATER:
        RefreshSelected();
        return;
    case WM_JAMGOUP:
        SelectionTimer->setInterval(ClickDelayMs);
        if (TJamShellTreeNode* node = Selected(); node && node->ParentNode())
            Select(node->ParentNode());
        // The answer is 1 even at the root, where there is no parent to select.
        message.Result = 1;
        return;
    default:
        TMessageWindow::DefWindowProc(message);
    }
}

// --- Selecting paths and special folders -----------------------------------

std::optional<TShellID> TJamShellTree::ParsePath(const QString& path) const
{
    const TJamShellTreeNode* root = Root();
    if (root == nullptr)
        return std::nullopt;
    const QString rootPath = GetNodePath(root);
    QString absolute = path;
    if (!QDir::isAbsolutePath(absolute)) {
        if (rootPath.isEmpty())
            return std::nullopt;
        absolute = rootPath + u'/' + path; // relative to the root's own folder
    }
    // Cleaning comes before the prefix test so that ".." cannot lead out of the root: under
    // "/data/a", "../b" becomes "/data/b" and is refused. The slash added in the test keeps
    // "/data/ab" from passing as a folder below "/data/a".
    absolute = QDir::cleanPath(absolute);
    // Below a file-system root only the root and what lies under it parse.
    if (!rootPath.isEmpty() && absolute != rootPath && !absolute.startsWith(rootPath.endsWith(u'/') ? rootPath : rootPath + u'/'))
        return std::nullopt;
    TShellObject object;
    if (!ReadShellObject(TShellID::FromPath(absolute), object))
        return std::nullopt;
    return object.ID;
}

bool TJamShellTree::SelectPath(const QString& path, bool reportFailure)
{
    if (Loading) {
        // A special folder already chosen, other than SF_DRIVES, takes precedence and the path is
        // refused. SF_DRIVES is the initial value, so it does not count as a choice.
        if (StoredSpecialFolder != SF_DRIVES && StoredSpecialFolder != SF_FILESYSTEMFOLDER)
            return false;
        StoredFolder = path;
        StoredSpecialFolder = SF_FILESYSTEMFOLDER;
        return true;
    }
    if (path.isEmpty()) {
        if (FRootedAt == SF_DESKTOP)
            SetSpecialFolder(SF_DRIVES);
        else
            Select(Root());
        return true;
    }
    const std::optional<TShellID> id = ParsePath(path);
    // When FindIDList returns false, the selection may still have moved to the deepest folder
    // reached.
    const bool found = id && FindIDList(*id, TFindAction::Select);
    if (!found && reportFailure && (FShowOptions & soShowErrorMessages))
        MessageBox(this, QStringLiteral("找不到路径: \"%1\"").arg(LocalPathDisplay(path)), QStringLiteral("Error"), mtError, mbOK);
    return found;
}

QString TJamShellTree::SelectedFolder() const { return Loading ? StoredFolder : GetNodePath(Selected()); }

void TJamShellTree::SetSelectedFolder(const QString& path) { SelectPath(path, true); }

TJamShellFolder TJamShellTree::SpecialFolder() const
{
    if (Loading)
        return StoredSpecialFolder;
    const TJamShellTreeNode* node = Selected();
    if (node == nullptr || !node->Data)
        return SF_FILESYSTEMFOLDER;
    return SpecialKindOf(node->Data->Object.ID);
}

void TJamShellTree::SetSpecialFolder(TJamShellFolder kind)
{
    if (Loading) {
        StoredSpecialFolder = kind;
        // The stored path would win in Loaded, so naming a special folder has to clear it.
        if (kind != SF_FILESYSTEMFOLDER)
            StoredFolder.clear();
        return;
    }
    if (kind == SF_FILESYSTEMFOLDER)
        return;
    // A separate browser resolves the folder, leaving the tree's own Browser where it is.
    TShellBrowser special;
    try {
        special.OpenSpecial(kind);
    } catch (const TShellError&) {
        return; // a special folder this system does not have
    }
    FindIDList(special.Folder(), TFindAction::Select);
}

void TJamShellTree::Loaded()
{
    // Cleared first, or the setters below would only store their values again.
    Loading = false;
    if (!StoredFolder.isEmpty())
        SetSelectedFolder(StoredFolder);
    else if (StoredSpecialFolder != SF_FILESYSTEMFOLDER)
        SetSpecialFolder(StoredSpecialFolder);
    // Updates during loading stopped before reaching the link, and no Change runs if the selection
    // did not move, so the link is told here without the timer.
    UpdateShellLink(Selected());
    if (TJamShellTreeNode* root = Root())
        ExpandNode(root);
}

} // namespace lb
