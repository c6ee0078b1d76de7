// What the tree does on keys and menus: the shell's verbs on the selected
// folder, the clipboard and its cut state, and renaming a folder in place.
#include "localviews/ShellTree.h"

#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellOperationUi.h"
#include "platform/shell/ShellVerbs.h"
#include "platform/shell/ShellWords.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

#include <sys/stat.h>
#include <utility>

namespace lb {

namespace {

constexpr int KeyDelayMs = 800;

bool Is(const QString& verb, const char* name) { return verb.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

} // namespace

// Hands the text of a finished label edit to the tree, which renames the
// folder instead of storing the text.
class TJamShellTreeRenameDelegate : public QStyledItemDelegate {
public:
    explicit TJamShellTreeRenameDelegate(TJamShellTree* tree) : QStyledItemDelegate(tree), Tree(tree) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        auto* node = static_cast<TJamShellTreeNode*>(Tree->itemFromIndex(index));
        if (line != nullptr && node != nullptr)
            Tree->EditNode(node, line->text());
    }

private:
    TJamShellTree* Tree;
};

// --- Keys and menus -------------------------------------------------------

void TJamShellTree::keyPressEvent(QKeyEvent* event)
{
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool ctrl = keys & Qt::ControlModifier;
    bool swallowed = false;
    switch (event->key()) {
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_A:
        if (!ctrl)
            break;
        swallowed = true;
        if (event->key() == Qt::Key_X && !ReadOnly) {
            InvokeVerb(QStringLiteral("cut"));
        } else if (event->key() == Qt::Key_C) {
            InvokeVerb(QStringLiteral("copy"));
        } else if (event->key() == Qt::Key_V && !ReadOnly) {
            // The paste's own report comes first; this one follows only
            // when something was pasted.
            if (InvokeVerb(QStringLiteral("paste")))
                DoOperation(opPasteKey, LastPasted, SelectedFolder());
        }
        // Ctrl+A selects all in the linked list.
        if (event->key() == Qt::Key_A && FShellLink)
            FShellLink->SelectAll(MessageWindow);
        break;
    case Qt::Key_F2:
        if (Selected())
            InvokeVerb(QStringLiteral("rename"));
        break;
    case Qt::Key_F5:
        Refresh();
        if (FShellLink)
            FShellLink->Refresh(MessageWindow);
        break;
    case Qt::Key_F10:
        if ((keys & Qt::ShiftModifier) && ShellContextMenu && Selected())
            ShowShellMenu(viewport()->mapToGlobal(visualItemRect(Selected()).topLeft()));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (keys & Qt::AltModifier) {
            InvokeVerb(QStringLiteral("properties"));
            swallowed = true;
        }
        break;
    case Qt::Key_Delete:
        if (!ReadOnly)
            InvokeVerb(QStringLiteral("delete"));
        break;
    default:
        break;
    }
    SelectionTimer->setInterval(KeyDelayMs);
    if (swallowed)
        event->accept();
    else
        QTreeWidget::keyPressEvent(event);
}

void TJamShellTree::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard && Selected())
        at = viewport()->mapToGlobal(visualItemRect(Selected()).topLeft());
    if (Selected() && ShellContextMenu)
        ShowShellMenu(at);
    else if (PopupMenu)
        PopupMenu->popup(at);
    event->accept();
}

void TJamShellTree::ShowShellMenu(const QPoint& globalPoint)
{
    // This desktop has no shell menu of its own: the tree's menu stands in.
    if (PopupMenu)
        PopupMenu->popup(globalPoint);
}

// --- Verbs ----------------------------------------------------------------

void TJamShellTree::DoOperation(TJamShellOperations operation, const QStringList& files, const QString& destination)
{
    if (!files.isEmpty() && OnOperation)
        OnOperation(this, operation, files, destination);
}

void TJamShellTree::MarkCut(TJamShellTreeNode* node)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        auto* other = static_cast<TJamShellTreeNode*>(*it);
        if (other->Cut) {
            other->Cut = false;
            other->UpdateLook();
        }
    }
    node->Cut = true;
    node->UpdateLook();
}

bool TJamShellTree::InvokeVerb(const QString& verb)
{
    TJamShellTreeNode* node = Selected();
    if (node == nullptr)
        return false;
    if (!node->Data)
        return true;
    return RunVerb(verb, node);
}

bool TJamShellTree::RunVerb(const QString& verb, TJamShellTreeNode* node)
{
    const QString path = GetNodePath(node);
    if (Is(verb, "rename")) {
        if (!CanEditNode(node))
            return false;
        editItem(node);
        return true;
    }
    if (Is(verb, "properties")) {
        if (path.isEmpty())
            return false;
        ShellProperties(this, {path});
        return true;
    }
    if (Is(verb, "open"))
        return !path.isEmpty() && ShellOpen(path);
    if (Is(verb, "copy")) {
        if (path.isEmpty())
            return false;
        SetClipboardFiles({path}, false);
        return true;
    }
    if (Is(verb, "paste"))
        return !ReadOnly && Paste(path);
    // Cut and delete take the folder away: never the root, a volume, Home or
    // the desktop folder, and nothing on a read-only tree.
    const bool removable = !ReadOnly && node->ParentNode() != nullptr && node->Data->Object.IsFolderEntry() && !path.isEmpty();
    if (Is(verb, "cut")) {
        if (!removable)
            return false;
        SetClipboardFiles({path}, true);
        MarkCut(node);
        return true;
    }
    if (Is(verb, "delete"))
        return removable && DeleteFolder(node, path);
    return false;
}

bool TJamShellTree::DeleteFolder(TJamShellTreeNode* node, const QString& path)
{
    // The question and the operation run event loops in which the notifier
    // may rebuild nodes: from here on nodes are found again by identifier.
    const TShellID id = node->Data->Object.ID;
    const TShellID parentID = node->Data->ParentFolder;
    if (MessageBox(this, ShellWords().TrashOne.arg(LocalPathDisplay(path)), ShellWords().Confirm, mtConfirmation, mbYesNo) != IDYES)
        return false;
    const TShellOpResult result = RunShellOperation(this, TShellOp::Trash, {path}, QString());
    TShellObject still;
    if (result.Done.isEmpty() || ReadShellObject(id, still))
        return false;
    ImmediateChange = true;
    DoOperation(opDelete, {path}, QString());
    if (TJamShellTreeNode* parent = FindNode(parentID)) {
        Select(parent);
        RefreshNode(parent, false);
    }
    return true;
}

bool TJamShellTree::Paste(const QString& folder)
{
    LastPasted.clear();
    const TClipboardFiles files = ClipboardFiles();
    if (files.Paths.isEmpty() || folder.isEmpty() || IsReadOnlyMedia(folder))
        return false;
    const TShellOpResult result = RunShellOperation(this, files.Cut ? TShellOp::Move : TShellOp::Copy, files.Paths, folder);
    if (result.Done.isEmpty())
        return false;
    if (files.Cut && result.Ok())
        ClearClipboard();
    LastPasted = result.Done;
    RefreshSelected();
    struct stat source {};
    const bool sourceStays = lstat(LocalPathBytes(result.Done.first()).constData(), &source) == 0;
    DoOperation(sourceStays ? opPasteCopy : opPasteMove, result.Done, folder);
    return true;
}

// --- Renaming in place ----------------------------------------------------

QAbstractItemDelegate* TJamShellTree::MakeRenameDelegate() { return new TJamShellTreeRenameDelegate(this); }

bool TJamShellTree::CanEditNode(const TJamShellTreeNode* node) const
{
    return !ReadOnly && node != nullptr && node->ParentNode() != nullptr && node->Data && node->Data->Object.CanRename();
}

bool TJamShellTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const auto* node = static_cast<const TJamShellTreeNode*>(itemFromIndex(index));
    const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (opens && !CanEditNode(node))
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

bool TJamShellTree::EditNode(TJamShellTreeNode* node, const QString& newName)
{
    if (!CanEditNode(node) || newName == node->Data->Object.DisplayName)
        return false;
    const QString oldPath = GetNodePath(node);
    // Never "/" or NUL in a name, never "", "." or "..", never onto an
    // existing name.
    const QString error = ShellRename(oldPath, newName);
    if (!error.isEmpty()) {
        MessageBox(this, error, ShellWords().Rename, mtError, mbOK);
        return false;
    }
    const QByteArray folder = node->Data->ParentFolder.Path;
    TShellObject renamed;
    if (!ReadShellObject(TShellID::FromPath(folder + (folder.endsWith('/') ? "" : "/") + LocalPathBytes(newName)), renamed))
        return false;
    node->Data->Object = renamed;
    node->setText(0, renamed.DisplayName);
    DoOperation(opRename, {oldPath}, LocalPathText(renamed.Name));
    // The node moves among its siblings once the edit box has closed: moving
    // it now would pull the row from under the open editor.
    PendingRenamed = node;
    if (FShellLink)
        FShellLink->SetFolder(MessageWindow, renamed.ID);
    return true;
}

void TJamShellTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    if (TJamShellTreeNode* node = std::exchange(PendingRenamed, nullptr))
        PlaceRenamedNode(node);
}

// Puts a renamed node at its new place among its siblings and reads its
// children again under the new name, keeping its expanded state.
void TJamShellTree::PlaceRenamedNode(TJamShellTreeNode* node)
{
    const bool wasExpanded = node->isExpanded();
    TJamShellTreeNode* parent = node->ParentNode();
    const bool wasCurrent = node == Selected();
    DropChildren(node);
    {
        const QSignalBlocker quiet(this);
        parent->removeChild(node);
        InsertSorted(parent, node);
        if (wasCurrent)
            setCurrentItem(node);
    }
    if (wasExpanded)
        ExpandNode(node);
    UpdateWatches();
}

} // namespace lb
