// TSkiffListView: the client's last listing as a list of remote entries,
// folders first and then files, each group sorted by one column, with type
// names and icons by extension, a chosen set of columns whose captions
// follow the interface language, and incremental search by name. It binds
// itself to a TSkiff and reloads whenever the client finishes a listing.
//
// One item model feeds two views that share one selection: a report view
// with a header and an icon view for the large-icon, small-icon and list
// styles. Rows are virtual: a row's texts and icon are made when it is shown.
#pragma once

#include "engine/FtpData.h"
#include "platform/ViewStyle.h"
#include "remoteviews/FtpListViewColumns.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QItemSelectionModel;
class QListView;
class QMimeData;
class QDropEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QKeyEvent;
class QStackedLayout;
class QTreeView;
class QAbstractItemView;

namespace lb {

class TSkiff;
class TSkiffFileInfoList;
class TSkiffListModel;
template <class Base>
class TSkiffItemView;


class TSkiffListView : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TColumnClickEvent = std::function<void(QObject* Sender, TFtpFileInfo Kind)>;

    explicit TSkiffListView(QWidget* Parent = nullptr);
    // Leaves the client's listener table, so a client that lives on never
    // calls into a destroyed view.
    ~TSkiffListView() override;

    // ---- Properties ----
    TLanguage Language() const { return FLanguage; }
    // Puts that language's captions into the column table and rebuilds.
    void SetLanguage(TLanguage Value);
    // The word folder rows show as their type (empty: the MIME database's).
    void SetFolderTypeName(const QString& Value);
    TFtpFileInfos ViewColumns() const { return FViewColumns; }
    // A changed set rebuilds the columns and reloads (in report view).
    void SetViewColumns(TFtpFileInfos Value);
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value);
    bool WebStyle() const { return FWebStyle; }
    // Hot tracking with the hand cursor.
    void SetWebStyle(bool Value);
    bool Accept() const { return FAccept; }
    // Accept local files dropped onto the list.
    void SetAccept(bool Value);
    bool MultiSelect() const;
    void SetMultiSelect(bool Value);
    const std::vector<std::string>& Filter() const { return FFilter; }
    // File-name masks ("*.txt"); empty shows every file.
    void SetFilter(std::vector<std::string> Masks) { FFilter = std::move(Masks); }
    TSkiff* Client() const { return FClient; }
    // Moves the listing-done registration to Value and loads its entries;
    // nullptr empties the list.
    void SetClient(TSkiff* Value);

    // Plain fields: the sort column and direction (RefreshList applies them).
    TSkiffSortBase SortType = stName;
    bool Ascending = true;

    // Fired when a drag of selected rows starts; without a handler the view
    // runs the drag itself with the private payload (CreateDragData).
    TNotifyEvent OnBeginDrag;
    // Fired when local files were dropped (Accept); read DroppedFiles().
    TNotifyEvent OnFileDropped;
    // Double click (left button) and key presses of either view; a key
    // handler returns true when it consumed the key.
    TNotifyEvent OnDblClick;
    std::function<bool(QObject* Sender, int Key, Qt::KeyboardModifiers Modifiers)> OnKeyDown;
    // A form's drag and drop: while OnDropEnter is set these decide instead
    // of Accept. Own is true when the drag came from this list. OnDropOver
    // returns the effect at a point of the shown view's viewport: 0 none,
    // 1 copy, 2 move.
    std::function<bool(const QMimeData* Data, bool Own)> OnDropEnter;
    std::function<int(const QPoint& ViewportPoint, bool Own)> OnDropOver;
    std::function<void(const QMimeData* Data, bool Own)> OnDropped;
    std::function<void()> OnDropLeave;
    // A header click; the constructor installs ColumnClick, a form may
    // replace it.
    TColumnClickEvent OnColumnClick;

    // ---- Operations ----
    // LoadFromClient when a client is set.
    void RefreshList();
    // Copies the client's folders and files (files through Filter), sorts
    // both by SortType and shows them. A call made while a load runs (from a
    // handler the load's message processing ran) is deferred: the running
    // load repeats once when it is done, so the newest listing is shown.
    void LoadFromClient();
    // Rebuilds the columns from ViewColumns, keeping widths the user set,
    // then loads from the client.
    void RebuildColumns();
    // The built-in header-click behaviour: the sort column's header inverts
    // the direction, another header sorts ascending by its column.
    void ColumnClick(TFtpFileInfo Kind);
    // Removes every row (the connection ended, or the language changed
    // while not connected).
    void ClearRows();

    // Names (as received) of the selected folder / file rows, in row order.
    std::vector<std::string> GetSelectedFolders() const;
    std::vector<std::string> GetSelectedFiles() const;
    // The listing entries of the selected folder / file rows, in row order:
    // what a command on the selection acts on, with no name looked up again.
    std::vector<SkiffFileInfo> GetSelectedEntries(bool Folders) const;
    // The row exists and is a folder.
    bool IsFolderItem(int Row) const;
    // Incremental search: the first row from StartRow on whose name begins
    // with Text (a to z in any case), from row 0 on when Wrap; -1 if none.
    int FindItem(const QString& Text, int StartRow, bool Wrap) const;
    // The drag payload of the selected rows (caller owns it): the private
    // remote-entry format only, never file URLs.
    QMimeData* CreateDragData() const;
    // Local paths of the last drop, in drop order.
    const QStringList& DroppedFiles() const { return FDroppedFiles; }

    // The row at a point of the shown view's viewport; -1 for none.
    int RowAt(const QPoint& ViewportPoint) const;
    // The row shown as a drop target (-1: none).
    void SetDropHighlightRow(int Row);
    int DropHighlightRow() const;
    // Scrolls the shown view one line each way: -1 left or up, 1 right or
    // down, 0 not; a bar with nothing to scroll stays.
    void ScrollLine(int Horizontal, int Vertical);
    const TFtpColumnInfo& ColumnInfo(TFtpFileInfo Kind) const { return Columns[Kind]; }
    TSkiffListModel* Model() const { return FModel; }
    QItemSelectionModel* SelectionModel() const { return Selection; }
    QTreeView* ReportView() const;
    QListView* IconView() const;
    // The view the current style shows.
    QAbstractItemView* ActiveView() const;

private:
    // Gives a freshly loaded list a current row (the first), selecting
    // nothing.
    void KeepCurrentRow();
    void ShowView(QAbstractItemView* View);
    template <class Base>
    friend class TSkiffItemView;

    void ConfigureViews();
    void Detach();
    void LoadOnce();
    void ShowSorted(TSkiffFileInfoList& Folders, TSkiffFileInfoList& Files, std::string SourceFolder);
    bool CollectFiles(TSkiffFileInfoList& Out);
    void SortCopies(TSkiffFileInfoList& Folders, TSkiffFileInfoList& Files) const;
    void WriteBackWidths();
    void ApplyColumnWidths();
    void UpdateSortIndicator();
    void HeaderClicked(int Section);
    std::vector<int> SelectedRows() const;
    std::vector<std::string> SelectedNames(bool Folders) const;

    // Called by the two views.
    bool HandleStartDrag();
    bool AcceptsDrop(const QMimeData* Mime) const;
    void FilesDropped(const QMimeData* Mime);
    bool OwnDrag(const QDropEvent* Event) const;
    bool TakeDropEffect(QDropEvent* Event, bool Own) const;
    void ViewDragEnter(QDragEnterEvent* Event);
    void ViewDragMove(QDragMoveEvent* Event);
    void ViewDragLeave();
    void ViewDrop(QDropEvent* Event);
    bool ViewKey(QKeyEvent* Event);

    TSkiffListModel* FModel = nullptr;
    QItemSelectionModel* Selection = nullptr;
    TSkiffItemView<QTreeView>* Report = nullptr;
    TSkiffItemView<QListView>* Icons = nullptr;
    QStackedLayout* Stack = nullptr;

    TFtpColumnTable Columns;
    TLanguage FLanguage = TLanguage::China;
    TFtpFileInfos FViewColumns{ffName, ffSize, ffType, ffModified};
    TViewStyle FViewStyle = vsIcon;
    bool FWebStyle = false;
    bool FAccept = false;
    std::vector<std::string> FFilter;
    QPointer<TSkiff> FClient;
    int ListenerSlot = -1;
    bool Loading = false;
    bool ReloadPending = false;
    // Which listing the rows were copied from.
    struct TLoadedListing {
        const TSkiff* Client = nullptr;
        uint64_t Serial = 0;
        std::vector<std::string> Filter;
    } Loaded;
    QStringList FDroppedFiles;
};

} // namespace lb
