// TJamShellList: the local pane's file list. It shows one folder of the shell
// namespace with names, icons and detail columns, sorts with the shell's
// comparison, keeps itself current by watching the folder, follows the other
// local views through a shared link, and runs the shell's commands, the
// clipboard and drag and drop on its items.
#pragma once

#include "localviews/ShellControls.h"
#include "localviews/ShellLink.h"
#include "localviews/ShellListModel.h"
#include "platform/ViewStyle.h"
#include "platform/shell/ShellFileOperation.h"

#include <QPointer>
#include <QTreeView>
#include <array>
#include <functional>
#include <memory>

class QListView;
class QMenu;
class QTimer;

namespace lb {

class TJamShellChangeNotifier;
class TJamShellLink;
class TJamShellListIcons;
class TMessageWindow;
struct TMessage;

using TOnDragDownLoad = std::function<void(const QString& path)>;
using TOnAddItem = std::function<void(TJamShellListItem& item, bool& canAdd)>;
using TOnOperation = std::function<void(QObject* sender, TJamShellOperations operation, const QStringList& files,
                                        const QString& destination)>;
using TNotifyEvent = std::function<void(QObject* sender)>;

class TJamShellList : public QTreeView {
    Q_OBJECT
    friend class TJamShellListModel;
    friend class TJamShellListIcons;

public:
    explicit TJamShellList(QWidget* parent = nullptr);
    ~TJamShellList() override;

    // --- Properties -------------------------------------------------------
    TShowLanguage Language() const { return FLanguage; }
    void SetLanguage(TShowLanguage language); // repopulates, also for the same value
    bool SortAscending() const { return FSortAscending; }
    void SetSortAscending(bool value); // true: the shell's order reversed
    bool Details() const { return FDetails; }
    void SetDetails(bool value);
    bool FileSystemOnly() const { return Browser.FileSystemOnly; }
    void SetFileSystemOnly(bool value);
    QString Filter() const { return Browser.Filter; }
    void SetFilter(const QString& mask);
    bool ShowFolders() const { return FShowFolders; }
    void SetShowFolders(bool value);
    bool ShowParentFolder() const { return FShowParentFolder; }
    void SetShowParentFolder(bool value);
    TJamShellShowOptions ShowOptions() const { return FShowOptions; }
    void SetShowOptions(TJamShellShowOptions options);
    TJamShellLink* ShellLink() const { return FShellLink; }
    void SetShellLink(TJamShellLink* link);
    QString Version() const { return QStringLiteral("TJamShellList V3.11"); }
    // vsReport shows the details in this view. The other styles show the
    // names in IconView(), laid over this view with the same model and
    // selection: vsIcon a grid of large icons, vsSmallIcon a grid of small
    // ones, vsList a column-wrapping list.
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style);
    QListView* IconView() const;
    // The view that shows the items in the current style.
    QAbstractItemView* ShownView() const;

    bool ReadOnly = false;
    bool OleDragDrop = true;
    bool ShellContextMenu = true;
    bool CreateLinkOnDrop = false;
    QMenu* PopupMenu = nullptr;
    QMenu* BackgroundPopupMenu = nullptr;

    // Set by the main window while it drags remote entries; a drop then only
    // reports the target folder through OnDragDownLoad.
    bool DownLoadDrag = false;

    int SortColumnIndex = 0;
    int ColumnCount = 0;
    uint8_t ClipboardMode = 0; // 0 none, 1 cut, 2 copy

    // --- Events -----------------------------------------------------------
    TOnDragDownLoad OnDragDownLoad;
    TOnAddItem OnAddItem;
    TOnOperation OnOperation;
    TNotifyEvent OnCreateColumns;
    TNotifyEvent OnPopulated;
    TNotifyEvent OnDblClick;
    std::function<void(QObject* sender, int column)> OnColumnClick;
    std::function<void(QObject* sender, QKeyEvent* key)> OnKeyDown;
    std::function<void(QObject* sender, int row, bool& allowEdit)> OnEditing;

    // --- Navigation -------------------------------------------------------
    // The current folder's path ending with "/"; empty for a virtual folder.
    QString Path() const { return Browser.Path(); }
    // Opens a folder by path (empty: Computer). Throws TShellError, with the
    // list unchanged, when the path is not a folder or cannot be read. Paths
    // compare exactly.
    void SetPath(const QString& path);
    TJamShellFolder SpecialFolder() const;
    void SetSpecialFolder(TJamShellFolder kind);
    void SetFolderID(const TShellID& folder);
    TShellID GetFolderID() const { return Browser.Folder(); }
    void GoUp();
    // Path plus the item's object name, as a local path text (its bytes kept,
    // see LocalPath.h); empty for no item, the parent item or a virtual one.
    QString GetItemPath(int row) const;

    // --- Content ----------------------------------------------------------
    void Populate();
    void RefreshItems();
    void RefreshLater();
    void Sort();
    void SortColumn(int index);
    void DoOperation(TJamShellOperations operation, QStringList files, const QString& destination);

    int ItemCount() const { return static_cast<int>(Model->Items.size()); }
    const TJamShellListItem& Item(int row) const { return *Model->Items[static_cast<size_t>(row)]; }
    QString ItemCaption(int row) const { return TJamShellListModel::Caption(Item(row)); }
    int FindItem(const QString& caption) const; // exact caption, -1 when none
    QString ColumnCaption(int column) const;
    QList<int> SelectedRows() const;
    void SelectItem(int row, bool selected = true);
    // Object names of the selected items (the parent item excepted); setting
    // them selects exactly those items.
    QStringList SelectedNames() const;
    void SetSelectedNames(const QStringList& names);

    // Widths of the first file-system layout by column index.
    static int DefaultColumnWidth(int index, int screenWidth);

    // --- Commands ---------------------------------------------------------
    bool InvokeItemCommand(const QString& verb);
    bool InvokeFolderCommand(const QString& verb);
    void SelectAll();
    void ClearCutState();

    // The window the link talks to.
    TMessageWindow* Window() const { return MessageWindow; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    // Where a drop at a point would go.
    struct TDropTarget {
        QString Folder;    // empty: no target
        int Row = -1;      // the item that is the target, -1 for the background
    };

    void WndProc(TMessage& message);
    void BuildColumns();
    void ApplyColumnWidths();
    void ApplyViewStyle();
    void ShowIconView(bool show);
    bool AddObject(const TShellObject& object);
    void AddParentItem();
    bool LessThan(const TJamShellListItem& a, const TJamShellListItem& b) const;
    void TellLinkFolder();
    // Throws TShellError, in the user's words, for a folder whose entries
    // cannot be listed: the list never shows such a folder as empty.
    static void RequireReadable(const TShellID& folder);
    // Shows the error when the list is set to show errors.
    void ReportError(const TShellError& error);
    // Shows `target`'s folder when it can be listed; otherwise says so and
    // stays where it is.
    bool TryEnter(const TShellBrowser& target);
    void EnterFolder(const TJamShellListItem& item);
    bool EditItem(int row, const QString& newName);
    bool CanEditItem(int row) const; // without asking OnEditing
    // False when OnEditing refuses the edit box that `trigger` would open in
    // a view with these triggers.
    bool MayEdit(const QModelIndex& index, EditTrigger trigger, EditTriggers triggers);
    // The list's own keys; true when the key is consumed.
    bool HandleKey(QKeyEvent* event);
    void DoubleClicked(Qt::MouseButton button);

    QStringList SelectedPaths(bool* allValid = nullptr) const;
    bool RunVerb(const QString& verb, const QList<int>& rows, QStringList& done);
    bool Paste(const QString& folder, QStringList& done, TJamShellOperations& code);
    void MarkCut(const QList<int>& rows);

    TDropTarget DropTargetAt(const QPoint& point) const;
    Qt::DropAction DropActionFor(const QDropEvent* event, const TDropTarget& target) const;
    void SetDropRow(int row);
    void DragCleanup();

    TShellBrowser Browser;
    TJamShellListModel* Model = nullptr;
    TJamShellListIcons* Icons = nullptr;
    TMessageWindow* MessageWindow = nullptr;
    TJamShellChangeNotifier* Notifier = nullptr;
    QTimer* RefreshTimer = nullptr;
    QPointer<TJamShellLink> FShellLink;

    TShowLanguage FLanguage = SLChina;
    TViewStyle FViewStyle = vsReport;
    bool FSortAscending = false;
    bool FDetails = true;
    bool FShowFolders = true;
    bool FShowParentFolder = false;
    TJamShellShowOptions FShowOptions = soShowNethood | soShowRecycleBin | soShowErrorMessages | soShowFiles;
    bool FirstLayout = true;
    bool FileSystemShown = false;
    bool Populated = false;
    std::array<int, 256> ColumnWidths{};
    std::array<int, 256> ColumnDetails{};
    std::vector<int> PendingWidths;

    int DragButton = 0;   // mouse buttons of the list's own drag, 0 when none
    int DropButtons = 0;
    qint64 LastScrollTick = 0;
};

} // namespace lb
