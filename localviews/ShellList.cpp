/*
 * Holds the file list's setup, properties, navigation, selection and the reporting of finished
 * operations. Browser is the folder shown: navigation changes it, calls Populate to fill the
 * model, and tells the link, which passes the folder on to the other views. Messages from the link
 * arrive in WndProc, which acts on the same Browser. Changes seen by the notifier, and refresh
 * requests from linked views, only start RefreshTimer, which later calls RefreshItems. A folder is
 * checked with RequireReadable before a path, an identifier or a step up replaces the current one,
 * so a failed check leaves the list where it was.
 */
#include "localviews/ShellList.h"

#include "localviews/ShellLink.h"
#include "localviews/ShellListIcons.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/MessageWindow.h"
#include "platform/shell/ShellChangeNotifier.h"
#include "platform/shell/ShellWords.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

namespace lb {

namespace {
constexpr int RefreshDelayMs = 300;
}

TJamShellList::TJamShellList(QWidget* parent) : QTreeView(parent)
{
    Model = new TJamShellListModel(this);
    setModel(Model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // With equal row heights Qt need not measure each row, which matters in folders with many
    // entries.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Qt's own header sorting stays off; a click reaches SortColumn through the connection below.
    setSortingEnabled(false);
    setAutoScroll(false); // the list scrolls itself while a drag moves over it
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The icon layer shares this view's selection model, so it is built after setModel has put
    // that in place.
    Icons = new TJamShellListIcons(*this);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // The list is sorted first, so an OnColumnClick handler runs after SortColumn has done its
    // work.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortColumn(column);
        if (OnColumnClick)
            OnColumnClick(this, column);
    });

    MessageWindow = new TMessageWindow(this);
    MessageWindow->Procedure = [this](TMessage& message) { WndProc(message); };
    RefreshTimer = new QTimer(this);
    RefreshTimer->setSingleShot(true);
    RefreshTimer->setInterval(RefreshDelayMs);
    connect(RefreshTimer, &QTimer::timeout, this, [this] { RefreshItems(); });
    Notifier = new TJamShellChangeNotifier(this);
    Notifier->OnChange = [this] { RefreshLater(); };
}

TJamShellList::~TJamShellList()
{
    // The message window is a child object and outlives this body, so it has to leave the link
    // here, before the list is gone.
    if (FShellLink)
        FShellLink->UnregisterWindow(MessageWindow);
    delete Icons; // before the selection model it shares goes
    Icons = nullptr;
}

void TJamShellList::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // The icon layer lies over the view without a layout, so its size has to follow by hand.
    Icons->setGeometry(rect());
}

void TJamShellList::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    // A folder opened by path before the first show is kept; only an unpopulated list without a
    // path starts at Computer.
    if (!Populated && Path().isEmpty())
        SetPath(QString()); // Computer
}

// --- Properties -----------------------------------------------------------

void TJamShellList::SetLanguage(TShowLanguage language)
{
    // The language is used as a row index into the caption tables, which have three rows, so a
    // value such as 3 falls back to SLChina.
    FLanguage = language > SLEnglish ? SLChina : language;
    Populate();
}

void TJamShellList::SetSortAscending(bool value)
{
    const bool changed = value != FSortAscending;
    FSortAscending = value;
    if (changed) {
        // The global direction is written before Sort because the comparison reads it: true gives
        // -1, false gives +1.
        ShellSortDirection = value ? -1 : 1;
        Sort();
    }
}

void TJamShellList::SetDetails(bool value)
{
    if (value == FDetails)
        return;
    FDetails = value;
    Populate();
}

void TJamShellList::SetFileSystemOnly(bool value)
{
    Browser.FileSystemOnly = value;
    Populate();
}

void TJamShellList::SetFilter(const QString& mask)
{
    Browser.Filter = mask;
    Populate();
}

void TJamShellList::SetShowFolders(bool value)
{
    if (value == FShowFolders)
        return;
    FShowFolders = value;
    Populate();
}

void TJamShellList::SetShowParentFolder(bool value)
{
    if (value == FShowParentFolder)
        return;
    FShowParentFolder = value;
    Populate();
}

void TJamShellList::SetShowOptions(TJamShellShowOptions options)
{
    if (options == FShowOptions)
        return;
    FShowOptions = options;
    Populate();
}

void TJamShellList::SetShellLink(TJamShellLink* link)
{
    // The old link is left before the new one is joined, so the window never listens to two links.
    // FShellLink turns null by itself when its link is destroyed, and a null `link` just detaches
    // the list.
    if (FShellLink)
        FShellLink->UnregisterWindow(MessageWindow);
    FShellLink = link;
    if (link)
        link->RegisterWindow(MessageWindow);
}

// --- Navigation -----------------------------------------------------------

void TJamShellList::TellLinkFolder()
{
    if (FShellLink)
        FShellLink->SetFolder(MessageWindow, Browser.Folder());
}

void TJamShellList::SetPath(const QString& path)
{
    // Works on a copy, which also carries the filter and FileSystemOnly along; a throw from
    // OpenPath or RequireReadable leaves Browser untouched.
    TShellBrowser target = Browser;
    target.OpenPath(path);
    RequireReadable(target.Folder());
    Browser = target;
    TellLinkFolder();
    Populate();
}

void TJamShellList::RequireReadable(const TShellID& folder)
{
    if (!ShellFolderReadable(folder))
        throw TShellError(ShellWords().FolderUnreadable.arg(LocalPathDisplay(QByteArrayView(folder.Path))).toStdString());
}

void TJamShellList::ReportError(const TShellError& error)
{
    if (FShowOptions & soShowErrorMessages)
        MessageBox(this, QString::fromStdString(error.what()), ShellWords().Error, mtError, mbOK);
}

// The variant for the user's own navigation: unlike SetPath it catches the error, reports it if
// the options allow, and returns false with Browser unchanged.
bool TJamShellList::TryEnter(const TShellBrowser& target)
{
    try {
        RequireReadable(target.Folder());
    } catch (const TShellError& error) {
        ReportError(error);
        return false;
    }
    Browser = target;
    Populate();
    TellLinkFolder();
    return true;
}

TJamShellFolder TJamShellList::SpecialFolder() const
{
    const TJamShellFolder kind = Browser.SpecialFolder();
    // SF_DRIVES counts only while there is no path: with a path such as "/home/" the result is
    // SF_FILESYSTEMFOLDER. BuildColumns relies on this to choose its captions.
    return kind == SF_DRIVES && !Path().isEmpty() ? SF_FILESYSTEMFOLDER : kind;
}

void TJamShellList::SetSpecialFolder(TJamShellFolder kind)
{
    // This kind stands for folders that have a path and names no particular one, so there is
    // nothing to open.
    if (kind == SF_FILESYSTEMFOLDER)
        return;
    Browser.OpenSpecial(kind);
    Populate();
    TellLinkFolder();
}

void TJamShellList::SetFolderID(const TShellID& folder)
{
    // Checked before OpenID, so the exception for an unreadable folder leaves the list as it is.
    RequireReadable(folder);
    Browser.OpenID(folder);
    TellLinkFolder();
    Populate();
}

void TJamShellList::GoUp()
{
    // With a link, another view gets the first chance to go up, and this list then follows through
    // WM_JAMSETFOLDER. If none answers 1, the link sends WM_JAMGOUP back to this list, and WndProc
    // makes the step.
    if (FShellLink) {
        FShellLink->GoUp(MessageWindow);
        return;
    }
    TShellBrowser target = Browser;
    if (target.GoUp())
        TryEnter(target);
}

QString TJamShellList::GetItemPath(int row) const
{
    if (row < 0 || row >= ItemCount())
        return {};
    const TJamShellListItem& item = Item(row);
    if (item.IsParent || item.Object.Name.isEmpty())
        return {};
    const QString name = LocalPathText(item.Object.Name);
    // Path() ends with "/", so "/home/a/" and "b.txt" join to "/home/a/b.txt" without a separator.
    return name.startsWith(u'/') ? name : Path() + name; // volumes are named by their absolute path
}

void TJamShellList::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_JAMSETFOLDER:
        message.Result = 0;
        if (message.WParam != 0) {
            try {
                const TShellID& folder = *reinterpret_cast<const TShellID*>(message.WParam);
                RequireReadable(folder);
                Browser.OpenID(folder);
            } catch (const TShellError& error) {
                // A folder this list cannot open: it says so, stays where it
                // is, and brings the other views back to it.
                ReportError(error);
                // The link is still dispatching and would drop a SetFolder made now; the zero
                // timer sends it once control is back in the event loop.
                QTimer::singleShot(0, this, [this] { TellLinkFolder(); });
                return;
            }
            // TellLinkFolder is not called here, since the folder came from the link.
            Populate();
        }
        return;
    case WM_JAMSELECTALL:
        SelectAll();
        setFocus();
        return;
    case WM_JAMREPOPULATE:
        Populate();
        return;
    case WM_JAMREFRESHLATER:
        RefreshLater();
        return;
    case WM_JAMGOUP: {
        TShellBrowser target = Browser;
        if (target.GoUp())
            TryEnter(target);
        // Answers 1 even at the top or when the parent cannot be read, so the link stops here and
        // asks no further window.
        message.Result = 1;
        return;
    }
    default:
        TMessageWindow::DefWindowProc(message);
    }
}

// --- Items and selection --------------------------------------------------

int TJamShellList::FindItem(const QString& caption) const
{
    for (int row = 0; row < ItemCount(); ++row)
        if (ItemCaption(row) == caption)
            return row;
    return -1;
}

QString TJamShellList::ColumnCaption(int column) const
{
    return Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QList<int> TJamShellList::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt promises no order for selectedRows; DoOperation needs ascending rows to remove them from
    // the end.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TJamShellList::SelectItem(int row, bool selected)
{
    if (row < 0 || row >= ItemCount())
        return;
    selectionModel()->select(Model->index(row, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                       QItemSelectionModel::Rows);
}

QStringList TJamShellList::SelectedNames() const
{
    QStringList names;
    for (int row : SelectedRows()) {
        const TJamShellListItem& item = Item(row);
        if (!item.IsParent)
            names.append(item.Object.Name.isEmpty() ? item.Object.DisplayName : LocalPathText(item.Object.Name));
    }
    return names;
}

// Matches names by their bytes, and items without an object name by display name, the same two
// forms SelectedNames returns. Names not found are passed over.
void TJamShellList::SetSelectedNames(const QStringList& names)
{
    selectionModel()->clearSelection();
    for (const QString& name : names) {
        const QByteArray bytes = LocalPathBytes(name);
        for (int row = 0; row < ItemCount(); ++row) {
            const TJamShellListItem& item = Item(row);
            if (!item.IsParent && (item.Object.Name == bytes || (item.Object.Name.isEmpty() && item.Object.DisplayName == name))) {
                // Selected before it becomes current, because currentChanged tells the link only
                // about a row that is already selected. NoUpdate then keeps the rows selected so
                // far.
                SelectItem(row);
                selectionModel()->setCurrentIndex(Model->index(row, 0), QItemSelectionModel::NoUpdate);
                ShownView()->scrollTo(Model->index(row, 0));
            }
        }
    }
    ShownView()->viewport()->update();
}

void TJamShellList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!FShellLink || !current.isValid() || current.row() >= ItemCount())
        return;
    const TJamShellListItem& item = Item(current.row());
    // A current row that is not selected, as after moving the focus alone, is not reported to the
    // link.
    if (!item.IsParent && selectionModel()->isRowSelected(current.row(), {}))
        FShellLink->SelectObject(MessageWindow, Browser.Folder(), item.Object.ID);
}

void TJamShellList::SelectAll()
{
    // One range per run of rows between parent items (one range in all, as
    // a rule): a range per row makes every later look at the selection
    // walk them all.
    QItemSelection selection;
    int first = 0;
    // Runs one step past the last row to close the final run. With four items and the parent at
    // row 0, first becomes 1 and row 4 adds the range 1 to 3.
    for (int row = 0; row <= ItemCount(); ++row) {
        if (row < ItemCount() && !Item(row).IsParent)
            continue;
        if (row > first)
            selection.select(Model->index(first, 0), Model->index(row - 1, 0));
        first = row + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- Operations -----------------------------------------------------------

void TJamShellList::DoOperation(TJamShellOperations operation, QStringList files, const QString& destination)
{
    if (operation & opDeleteBit) {
        const QList<int> rows = SelectedRows();
        // From the last row up, since each removal shifts the rows below it: of rows 2 and 5, 5
        // goes first.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            Model->Remove(*it);
    }
    if (!files.isEmpty() && OnOperation)
        OnOperation(this, operation, files, destination);
    if ((operation & opNotifyOthersMask) && FShellLink)
        FShellLink->NotifyChange(MessageWindow);
}

// Starting a running timer restarts it, so a burst becomes one refresh: calls at 0 and 200 ms
// refresh at about 500 ms.
void TJamShellList::RefreshLater() { RefreshTimer->start(); }

} // namespace lb
