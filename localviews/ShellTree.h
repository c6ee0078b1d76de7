// TJamShellTree: the local folder tree. It shows one root of the shell
// namespace (the Desktop, another special folder or a file-system folder),
// reads a node's folders only when the node is first expanded, keeps the
// folders it has read current through a change notifier, follows the other
// local views through a shared link, and runs the shell's commands, in-place
// renaming and drag and drop on its folders.
#pragma once

#include "localviews/ShellControls.h"
#include "localviews/ShellLink.h"
#include "localviews/ShellList.h"

#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QTimer;

namespace lb {

class TJamShellChangeNotifier;
class TMessageWindow;
struct TMessage;

// What a node stands for.
struct TJamShellTreeItem {
    TShellObject Object;    // the object: its absolute identifier, names and flags
    TShellID ParentFolder;  // the folder that lists it; the root's own parent
    bool Seen = true;       // found again by the last refresh
    bool IsFolder = false;  // only folders are read and refreshed
    bool OwnFolder = false; // the root: typed paths are taken relative to it
};

class TJamShellTreeNode : public QTreeWidgetItem {
public:
    TJamShellTreeNode() = default;
    explicit TJamShellTreeNode(TJamShellTreeNode* parent) : QTreeWidgetItem(parent) {}

    std::unique_ptr<TJamShellTreeItem> Data;
    bool ChildrenRead = false; // the folder's children were read (it is watched)
    bool Cut = false;          // put on the clipboard with cut
    bool Ghosted = false;      // a hidden object: drawn dimmed like a cut one

    TJamShellTreeNode* ParentNode() const { return static_cast<TJamShellTreeNode*>(parent()); }
    TJamShellTreeNode* Child(int index) const { return static_cast<TJamShellTreeNode*>(child(index)); }
    int Level() const;
    void SetHasChildren(bool value);
    void UpdateLook(); // dimmed when cut or ghosted
};

// What FindIDList does with the node it reaches.
enum class TFindAction { Select, Refresh, RefreshParent, Delete };

// Reported after Ctrl+V, behind the paste's own copy or move report.
constexpr TJamShellOperations opPasteKey = 0x120;

using TOnAddNode = std::function<void(TJamShellTreeNode* node, const QString& path, bool& canAdd)>;

class TJamShellTree : public QTreeWidget {
    Q_OBJECT
    friend class TJamShellTreeRenameDelegate;

public:
    explicit TJamShellTree(QWidget* parent = nullptr);
    ~TJamShellTree() override;

    // --- Properties -------------------------------------------------------
    TJamShellFolder RootedAt() const { return FRootedAt; }
    void SetRootedAt(TJamShellFolder kind); // rebuilds the tree under that root
    QString RootedAtFileSystemFolder() const { return FRootedAtFileSystemFolder; }
    // Stored; when it names an existing folder the tree is rooted there.
    void SetRootedAtFileSystemFolder(const QString& path);
    // The selected folder's path; writing selects a path (an empty one selects
    // Computer on a Desktop root, else the root).
    QString SelectedFolder() const;
    void SetSelectedFolder(const QString& path);
    TJamShellFolder SpecialFolder() const;
    void SetSpecialFolder(TJamShellFolder kind);
    TJamShellShowOptions ShowOptions() const { return FShowOptions; }
    void SetShowOptions(TJamShellShowOptions options);
    bool FileSystemOnly() const { return Browser.FileSystemOnly; }
    void SetFileSystemOnly(bool value);
    QString Filter() const { return Browser.Filter; }
    void SetFilter(const QString& mask);
    TJamShellLink* ShellLink() const { return FShellLink; }
    void SetShellLink(TJamShellLink* link);
    QString Version() const { return QStringLiteral("TJamShellTree V3.11"); }

    bool ReadOnly = false;
    bool OleDragDrop = true;
    bool ShellContextMenu = true;
    bool CreateLinkOnDrop = false;
    bool ExpandOnSelected = false;
    // The next selection change reaches the link at once instead of through
    // the selection timer.
    bool ImmediateChange = true;
    QMenu* PopupMenu = nullptr;

    // --- Events -----------------------------------------------------------
    TOnAddNode OnAddFolder;
    TOnOperation OnOperation;
    std::function<void(QObject* sender, TJamShellTreeNode* node)> OnChange;
    // Milliseconds of a steady clock; drags time their scrolling and their
    // hover-expansion with it (tests replace it).
    std::function<qint64()> TickCount;

    // --- Loading ----------------------------------------------------------
    // Between these two, SelectedFolder and SpecialFolder only store their
    // values; Loaded applies them and expands the root.
    void BeginLoading() { Loading = true; }
    void Loaded();
    bool IsLoading() const { return Loading; }

    // --- Nodes ------------------------------------------------------------
    TJamShellTreeNode* Root() const;
    TJamShellTreeNode* Selected() const;
    TJamShellTreeNode* NodeAt(const QPoint& viewportPoint) const;
    // The first node read so far whose object is `id`.
    TJamShellTreeNode* FindNode(const TShellID& id) const;
    // The node's file-system path: empty for no node, a node without data,
    // the Desktop root and objects without a path.
    QString GetNodePath(const QTreeWidgetItem* node) const;
    // Reads the node's children when it has none yet, then opens it.
    void ExpandNode(TJamShellTreeNode* node);

    // --- Refresh and search -----------------------------------------------
    void RefreshNode(TJamShellTreeNode* node, bool recurse);
    void Refresh();
    void RefreshSelected();
    // Walks from the root towards `id`, reading folders on the way only for
    // Select, and applies `action` to the deepest node reached; true when
    // that node is `id` itself.
    bool FindIDList(const TShellID& id, TFindAction action);
    std::optional<TShellID> GetSelectedFolderID() const;
    void SetSelectedFolderID(const TShellID& id) { FindIDList(id, TFindAction::Select); }

    // --- Commands ---------------------------------------------------------
    // "cut", "copy", "paste", "delete", "rename", "properties", "open" on
    // the selected folder; false without a selection or when refused.
    bool InvokeVerb(const QString& verb);

    // The window the link talks to, and the selection timer's interval.
    TMessageWindow* Window() const { return MessageWindow; }
    int SelectionTimerInterval() const;
    // The folders whose changes the tree hears about.
    std::vector<TShellID> WatchedFolders() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void WndProc(TMessage& message);
    void Change(TJamShellTreeNode* node);
    void SelectionTimerTick();
    void UpdateShellLink(TJamShellTreeNode* node);
    void Select(TJamShellTreeNode* node);

    // Rooting, reading and merging.
    TJamShellTreeNode* MakeRoot(TJamShellFolder kind);
    void ReadChildren(TJamShellTreeNode* node);
    TJamShellTreeNode* AddFolderNode(TJamShellTreeNode* parent, const TShellObject& object);
    void InsertSorted(TJamShellTreeNode* parent, TJamShellTreeNode* child);
    bool HasSubFolders(const TShellObject& object) const;
    void DropChildren(TJamShellTreeNode* node);
    // Clears the pointers the tree keeps to nodes that are about to go.
    void ForgetNodesBelow(const TJamShellTreeNode* top, bool includingTop);
    void DeleteNode(TJamShellTreeNode* node);
    void ApplyAction(TJamShellTreeNode* node, TFindAction action);
    void NotifierChange(const TShellID& folder);
    void UpdateWatches();
    bool SelectPath(const QString& path, bool reportFailure);
    std::optional<TShellID> ParsePath(const QString& path) const;

    // Commands.
    QAbstractItemDelegate* MakeRenameDelegate();
    bool CanEditNode(const TJamShellTreeNode* node) const;
    bool EditNode(TJamShellTreeNode* node, const QString& newName);
    void PlaceRenamedNode(TJamShellTreeNode* node);
    bool RunVerb(const QString& verb, TJamShellTreeNode* node);
    bool DeleteFolder(TJamShellTreeNode* node, const QString& path);
    bool Paste(const QString& folder);
    void MarkCut(TJamShellTreeNode* node);
    void DoOperation(TJamShellOperations operation, const QStringList& files, const QString& destination);
    void ShowShellMenu(const QPoint& globalPoint);

    // Drag and drop.
    Qt::DropAction DropActionFor(const QDropEvent* event, TJamShellTreeNode* node) const;
    void SetDropNode(TJamShellTreeNode* node);

    TShellBrowser Browser;
    TMessageWindow* MessageWindow = nullptr;
    TJamShellChangeNotifier* Notifier = nullptr;
    QTimer* SelectionTimer = nullptr;
    QPointer<TJamShellLink> FShellLink;

    TJamShellFolder FRootedAt = SF_DESKTOP;
    QString FRootedAtFileSystemFolder;
    TJamShellShowOptions FShowOptions = soShowNethood | soShowRecycleBin | soShowErrorMessages;
    bool Loading = false;
    QString StoredFolder;
    TJamShellFolder StoredSpecialFolder = SF_DRIVES;
    QStringList LastPasted; // what the last paste handled
    TJamShellTreeNode* PendingRenamed = nullptr; // placed when its edit box closes

    std::vector<TShellID> LastWatched;
    TJamShellTreeNode* DropNode = nullptr;
    int DragButton = 0; // 1 left, 2 right, 16 middle; 0 when no drag of the tree's own runs
    qint64 LastScrollTick = 0;
    qint64 HoverTick = 0;
};

} // namespace lb
