// Dragging a folder out of the tree and taking drops of local files onto its
// folders, with auto-scrolling and hover-expansion while a drag is over it.
#include "localviews/ShellTree.h"

#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellOperationUi.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>


namespace lb {

namespace {

constexpr qint64 AutoScrollIntervalMs = 255;
constexpr qint64 HoverExpandMs = 2000;


// True when `folder` is `path` or lies below it.
bool IsInside(const QString& folder, const QString& path)
{
    // The slash keeps siblings apart: with path /a/b, the folder /a/b/c matches but /a/bc does
    // not. A path that already ends in one, such as /, gets no second, since // would match
    // nothing.
    return folder == path || folder.startsWith(path.endsWith(u'/') ? path : path + u'/');
}

TJamShellOperations DropCode(Qt::DropAction action, TJamShellOperations link, TJamShellOperations copy,
                             TJamShellOperations move)
{
    // Whatever is neither copy nor move counts as a link, so callers rule out Qt::IgnoreAction
    // first.
    return action == Qt::CopyAction ? copy : (action == Qt::MoveAction ? move : link);
}

} // namespace

// --- Dragging out ---------------------------------------------------------

void TJamShellTree::startDrag(Qt::DropActions)
{
    TJamShellTreeNode* node = Selected();
    // Root nodes are not dragged.
    if (!OleDragDrop || node == nullptr || node->ParentNode() == nullptr || !node->Data)
        return;
    const QString path = GetNodePath(node);
    if (path.isEmpty())
        return;
    Qt::DropActions allowed = Qt::CopyAction | Qt::LinkAction;
    if (node->Data->Object.IsFolderEntry() && !ReadOnly && !IsReadOnlyMedia(path))
        allowed |= Qt::MoveAction;
    // Read before exec(), which returns only when the drag is over. Right is tested before middle,
    // and DragButton goes back to 0 afterwards.
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    DragButton = buttons & Qt::RightButton ? 2 : (buttons & Qt::MiddleButton ? 16 : 1);
    // The parent is kept by identifier and not by pointer: exec() runs an event loop in which a
    // refresh may delete nodes.
    const TShellID parentID = node->ParentNode()->Data ? node->ParentNode()->Data->Object.ID : TShellID();
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeFileMimeData({path}, false));
    const Qt::DropAction result = drag->exec(allowed, Qt::MoveAction);
    DragButton = 0;
    RefreshNode(FindNode(parentID), true); // the drag may have moved the folder away
    if (result != Qt::IgnoreAction)
        DoOperation(DropCode(result, opDragLink, opDragCopy, opDragMove), {path}, QString());
}

// --- Drop target ----------------------------------------------------------

Qt::DropAction TJamShellTree::DropActionFor(const QDropEvent* event, TJamShellTreeNode* node) const
{
    const QString folder = GetNodePath(node);
    if (ReadOnly || folder.isEmpty() || !node->Data->IsFolder || IsReadOnlyMedia(folder))
        return Qt::IgnoreAction;
    // One unsuitable file refuses the whole drop: /a and /b dragged onto /a/c are both turned
    // away, because /a would land in itself.
    const auto files = FileListFromDataObject(event->mimeData());
    if (!files)
        return Qt::IgnoreAction;
    // A folder never goes into itself or one of its own sub-folders.
    for (const QString& file : *files)
        if (IsInside(folder, file))
            return Qt::IgnoreAction;
    // The first file alone stands for the list here, so all files get the same action.
    return ChooseDropAction(event->modifiers(), event->possibleActions(), CreateLinkOnDrop, files->first(), folder);
}

void TJamShellTree::SetDropNode(TJamShellTreeNode* node)
{
    // Returning early leaves HoverTick alone, so the hover time adds up over the many moves within
    // one folder; resetting it each time would keep HoverExpandMs from being reached.
    if (node == DropNode)
        return;
    if (DropNode)
        DropNode->setData(0, Qt::BackgroundRole, QVariant());
    DropNode = node;
    if (DropNode)
        DropNode->setBackground(0, palette().highlight());
    HoverTick = TickCount();
}

void TJamShellTree::dragEnterEvent(QDragEnterEvent* event)
{
    LastScrollTick = TickCount();
    // Qt sends no move events after an ignored enter, so any file list is accepted here, even
    // where the first folder would refuse it.
    if (OleDragDrop && FileListFromDataObject(event->mimeData()))
        event->accept(); // the moves decide what may be dropped where
    else
        event->ignore();
}

void TJamShellTree::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (ReadOnly) {
        event->ignore();
        return;
    }
    SetDropNode(NodeAt(point));
    const qint64 now = TickCount();
    if (now - LastScrollTick > AutoScrollIntervalMs) {
        AutoScrollControl(this, point);
        LastScrollTick = now;
    }
    // Opening does not depend on the drop being allowed: a folder that refuses the files still
    // unfolds after 2000 ms, so one deeper down can be reached.
    if (DropNode && !DropNode->isExpanded() && now - HoverTick > HoverExpandMs)
        ExpandNode(DropNode);
    const Qt::DropAction action = DropNode ? DropActionFor(event, DropNode) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TJamShellTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDropNode(nullptr);
    event->accept();
}

void TJamShellTree::dropEvent(QDropEvent* event)
{
    TJamShellTreeNode* node = NodeAt(event->position().toPoint());
    // The action is worked out again for the node under the pointer at release, not taken from the
    // last move.
    const Qt::DropAction action = node ? DropActionFor(event, node) : Qt::IgnoreAction;
    SetDropNode(nullptr);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Path and identifier are copied out now, because the node may be deleted while
    // RunShellOperation runs.
    const QString folder = GetNodePath(node);
    const TShellID folderID = node->Data->Object.ID;
    // An action other than Qt::IgnoreAction means DropActionFor has found a file list, so the
    // optional holds a value.
    const QStringList files = *FileListFromDataObject(event->mimeData());
    const TShellOp op = action == Qt::CopyAction ? TShellOp::Copy : (action == Qt::MoveAction ? TShellOp::Move : TShellOp::Link);
    const TShellOpResult result = RunShellOperation(this, op, files, folder);
    event->setDropAction(action);
    event->accept();
    DoOperation(DropCode(action, opDropLink, opDropCopy, opDropMove), result.Done, folder);
    // The operation ran an event loop: the node is found again.
    if (TJamShellTreeNode* target = FindNode(folderID); target && target->ChildrenRead)
        RefreshNode(target, true);
}

} // namespace lb
