// Dragging the selection out and taking drops: local files from other
// programs or from the list itself, and the drop of remote entries, which is
// only ever reported through OnDragDownLoad.
#include "localviews/ShellList.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellOperationUi.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>


namespace lb {

namespace {

// The limit itself is still allowed: 60001 paths start a drag, 60002 do not.
constexpr int MaxDraggedItems = 60001;
constexpr qint64 AutoScrollIntervalMs = 255;

// Accepts null data, for which the answer is false.
bool CarriesRemoteEntries(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(RemoteEntriesMimeType));
}


// Picks from the caller's three codes, so one function serves both dragging out and dropping in.
// Link is the fallback for whatever is neither copy nor move.
TJamShellOperations DropCode(Qt::DropAction action, TJamShellOperations link, TJamShellOperations copy,
                             TJamShellOperations move)
{
    return action == Qt::CopyAction ? copy : (action == Qt::MoveAction ? move : link);
}

} // namespace

// --- Dragging out ---------------------------------------------------------

void TJamShellList::startDrag(Qt::DropActions)
{
    if (!OleDragDrop)
        return;
    QStringList paths;
    bool movable = true;
    for (int row : SelectedRows()) {
        const QString path = GetItemPath(row);
        if (!path.isEmpty())
            paths.append(path);
        // One item that may not be moved takes the move away from the whole drag: a file dragged
        // together with a volume can just be copied or linked.
        movable = movable && (Item(row).IsParent || Item(row).Object.IsFolderEntry());
    }
    // A drag of more items than the table holds is refused rather than cut.
    if (paths.isEmpty() || paths.size() > MaxDraggedItems)
        return;
    Qt::DropActions allowed = Qt::CopyAction | Qt::LinkAction;
    // A move removes files from their source, so the source must be writable. Where the shown
    // folder has no path, the first dragged item stands in for it.
    if (movable && !IsReadOnlyMedia(Path().isEmpty() ? paths.first() : Path()))
        allowed |= Qt::MoveAction;
    // Read before exec, which returns after the button has been released. DragButton stays
    // non-zero while exec runs, and that is how DropActionFor recognises the list's own drag.
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    DragButton = buttons & Qt::RightButton ? 2 : (buttons & Qt::MiddleButton ? 16 : 1);
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeFileMimeData(paths, false));
    const Qt::DropAction result = drag->exec(allowed, Qt::MoveAction);
    DragButton = 0;
    // An ignored drag reports nothing. Otherwise the paths gathered before the drag are reported,
    // whatever the selection is by now.
    if (result != Qt::IgnoreAction)
        DoOperation(DropCode(result, opDragLink, opDragCopy, opDragMove), paths, QString());
}

// --- Drop targets ---------------------------------------------------------

TJamShellList::TDropTarget TJamShellList::DropTargetAt(const QPoint& point) const
{
    // Row is set only if the item under the point takes the drop itself. Callers rely on this to
    // tell an item from the background.
    TDropTarget target;
    const int row = ShownView()->indexAt(point).row();
    if (row >= 0) {
        const TJamShellListItem& item = Item(row);
        if (item.IsParent) {
            TShellID parent;
            // A parent without a file system path cannot take files, so the drop then falls
            // through to the background's folder.
            if (ShellParentID(Browser.Folder(), parent) && parent.IsFileSystem())
                target = {LocalPathText(parent.Path), row};
        } else if (item.Object.IsFolder && !item.Object.FilePath().isEmpty()) {
            target = {item.Object.FilePath(), row};
        }
        if (!target.Folder.isEmpty())
            return target;
    }
    // The background, and files, which take nothing themselves.
    if (!Path().isEmpty())
        target.Folder = Path();
    else if (Browser.Folder().Kind == SF_DESKTOP)
        target.Folder = DesktopFolderPath();
    // Folder may still be empty here; DropActionFor answers that with IgnoreAction.
    return target;
}

Qt::DropAction TJamShellList::DropActionFor(const QDropEvent* event, const TDropTarget& target) const
{
    if (target.Folder.isEmpty() || IsReadOnlyMedia(target.Folder))
        return Qt::IgnoreAction;
    // Has to come before the test for a file list, because remote entries need not carry one.
    if (DownLoadDrag) // remote entries download into a folder that has a path
        return (target.Row >= 0 || !Path().isEmpty()) ? Qt::CopyAction : Qt::IgnoreAction;
    const auto files = FileListFromDataObject(event->mimeData());
    if (!files)
        return Qt::IgnoreAction;
    // The list's own items go nowhere on their own folder's background.
    if (target.Row < 0 && DragButton != 0 && !(event->buttons() & Qt::RightButton))
        return Qt::IgnoreAction;
    // The first file alone is passed on, so one action is chosen for the whole drop.
    return ChooseDropAction(event->modifiers(), event->possibleActions(), CreateLinkOnDrop, files->first(), target.Folder);
}

void TJamShellList::SetDropRow(int row)
{
    // Drag moves arrive in quick succession; without this test each would repaint a row that has
    // not changed.
    if (row == Model->DropRow)
        return;
    const int old = Model->DropRow;
    Model->DropRow = row;
    // The rows may have shrunk since the old row was highlighted, so it is checked before it is
    // repainted.
    if (old >= 0 && old < ItemCount())
        Model->RowChanged(old);
    if (row >= 0)
        Model->RowChanged(row);
}

void TJamShellList::DragCleanup()
{
    SetDropRow(-1);
    DropButtons = 0;
}

void TJamShellList::dragEnterEvent(QDragEnterEvent* event)
{
    // Starts the interval on entry, so that the list does not scroll at once when a drag just
    // crosses its edge.
    LastScrollTick = QDateTime::currentMSecsSinceEpoch();
    if (FileListFromDataObject(event->mimeData()) || CarriesRemoteEntries(event->mimeData()) || DownLoadDrag)
        event->accept(); // the moves decide what may be dropped where
    else
        event->ignore();
}

void TJamShellList::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint point = event->position().toPoint();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Scrolls before the row is looked up, so the target is the item under the pointer after the
    // scroll.
    if (now - LastScrollTick > AutoScrollIntervalMs) {
        AutoScrollControl(ShownView(), point);
        LastScrollTick = now;
    }
    DropButtons = static_cast<int>(event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
    const int row = ShownView()->indexAt(point).row();
    // The selection cannot be dropped onto one of its own items. Remote entries are exempt, as
    // they do not come from this selection.
    if (ReadOnly || (row >= 0 && selectionModel()->isRowSelected(row, {}) && !DownLoadDrag)) {
        SetDropRow(-1);
        event->ignore();
        return;
    }
    const TDropTarget target = DropTargetAt(point);
    const Qt::DropAction action = DropActionFor(event, target);
    // Only an item that takes the drop is highlighted; for the background Row is negative and the
    // highlight goes.
    SetDropRow(action != Qt::IgnoreAction ? target.Row : -1);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Followed by accept() and not acceptProposedAction(), which would put the proposed action
    // back in place of the chosen one.
    event->setDropAction(action);
    event->accept();
}

void TJamShellList::dragLeaveEvent(QDragLeaveEvent* event)
{
    DragCleanup();
    event->accept();
}

void TJamShellList::dropEvent(QDropEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int row = ShownView()->indexAt(point).row();
    const TDropTarget target = DropTargetAt(point);
    const bool onSelected = row >= 0 && selectionModel()->isRowSelected(row, {});
    // Repeats the checks of dragMoveEvent, since the action is worked out afresh for the drop.
    const Qt::DropAction action = ReadOnly || (onSelected && !DownLoadDrag) ? Qt::IgnoreAction : DropActionFor(event, target);
    // Comes after the action is settled and before any operation, so no row stays highlighted
    // while the operation runs the event loop.
    DragCleanup();
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    if (DownLoadDrag) {
        // Remote entries: report where to download, and hand nothing to a
        // file operation. A folder item is named without a trailing "/".
        const QString folder = target.Row >= 0 ? GetItemPath(target.Row) : Path();
        // A folder that is empty or not absolute is not reported, though the drop still ends as an
        // accepted copy.
        if (OnDragDownLoad && QDir::isAbsolutePath(folder))
            OnDragDownLoad(folder);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // The list can be dereferenced because DropActionFor has already ignored a drop without one.
    const QStringList files = *FileListFromDataObject(event->mimeData());
    const TShellOp op = action == Qt::CopyAction ? TShellOp::Copy : (action == Qt::MoveAction ? TShellOp::Move : TShellOp::Link);
    // Read before the operation: it runs the event loop, which may rebuild
    // the rows.
    const QString destination = target.Row >= 0 && !Item(target.Row).IsParent ? GetItemPath(target.Row) : target.Folder;
    const TShellOpResult result = RunShellOperation(this, op, files, target.Folder);
    event->setDropAction(action);
    event->accept();
    // Reports just the files that got through, so a partly failed drop names fewer than were
    // dropped.
    if (!result.Done.isEmpty())
        DoOperation(DropCode(action, opDropLink, opDropCopy, opDropMove), result.Done, destination);
    RefreshLater();
}

} // namespace lb
