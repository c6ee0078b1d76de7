// What the list does on keys, mouse and menus: the shell's verbs on the
// selection and on the folder, the clipboard and its cut state, and renaming
// in place.
#include "localviews/ShellList.h"

#include "localviews/ShellLink.h"
#include "platform/CurrentRowKeys.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellOperationUi.h"
#include "platform/shell/ShellVerbs.h"
#include "platform/shell/ShellWords.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>

#include <cstdlib>
#include <memory>

namespace lb {

namespace {

// The verb's case is ignored, so "Delete" and "delete" pick the same branch wherever a verb is
// tested.
bool Is(const QString& verb, const char* name) { return verb.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

} // namespace

// --- Keys and mouse -------------------------------------------------------

void TJamShellList::keyPressEvent(QKeyEvent* event)
{
    // While a name is being edited the keys bypass HandleKey, so Backspace or Enter in that state
    // cannot leave the folder or open an item. Otherwise the base class sees just the keys
    // HandleKey leaves over.
    if (state() == QAbstractItemView::EditingState || !HandleKey(event))
        QTreeView::keyPressEvent(event);
}

// Carries out the list's own keys and returns true if the key was used up. The icon view calls
// this too, so a key added here works in both views.
bool TJamShellList::HandleKey(QKeyEvent* event)
{
    // Has to come before the switch, because the verbs below act on the selection as this call
    // leaves it.
    SelectCurrentRowForKey(*this, *event);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    bool consumed = true;
    switch (event->key()) {
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_A:
        // Without Ctrl these are plain letters. They stay unconsumed so that the base view can use
        // them for its search by typing.
        if (!ctrl) {
            consumed = false;
        } else if (event->key() == Qt::Key_X) {
            // In a read-only list Ctrl+X and Ctrl+V do nothing, yet they still count as consumed
            // and do not reach the base view.
            if (!ReadOnly)
                InvokeItemCommand(QStringLiteral("cut"));
        } else if (event->key() == Qt::Key_C) {
            InvokeItemCommand(QStringLiteral("copy"));
        } else if (event->key() == Qt::Key_V) {
            if (!ReadOnly)
                InvokeFolderCommand(QStringLiteral("paste"));
        } else {
            SelectAll();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::AltModifier)
            InvokeItemCommand(QStringLiteral("properties"));
        else
            InvokeItemCommand(QStringLiteral("default"));
        break;
    case Qt::Key_Backspace:
        GoUp();
        break;
    case Qt::Key_F5:
        Populate();
        if (FShellLink)
            FShellLink->Refresh(MessageWindow);
        // F5 is left over on purpose after the refresh, so the base view still gets to see the
        // key.
        consumed = false;
        break;
    default:
        consumed = false;
    }
    // The handler is told of used and unused keys alike, after the list has acted. Since
    // `consumed` is settled by then, the handler does not change the return value.
    if (OnKeyDown)
        OnKeyDown(this, event);
    if (consumed)
        event->accept();
    return consumed;
}

void TJamShellList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    DoubleClicked(event->button());
}

// Shared by both views' double-click handlers. A set OnDblClick replaces the default verb
// altogether, so folders then open only if that handler sees to it.
void TJamShellList::DoubleClicked(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (OnDblClick)
        OnDblClick(this);
    else
        InvokeItemCommand(QStringLiteral("default"));
}

void TJamShellList::contextMenuEvent(QContextMenuEvent* event)
{
    // The icon view forwards its menu events here, so positions have to be mapped through the view
    // that is showing and not through the list itself.
    const QAbstractItemView* view = ShownView();
    int row = -1;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // A menu asked for by key has no pointer position to go by. It opens at the top left of
        // the first selected row, or near the viewport's corner when nothing is selected.
        const QList<int> rows = SelectedRows();
        row = rows.isEmpty() ? -1 : rows.first();
        at = view->viewport()->mapToGlobal(row >= 0 ? view->visualRect(Model->index(row, 0)).topLeft() : QPoint(1, 1));
    } else {
        row = view->indexAt(view->viewport()->mapFromGlobal(event->globalPos())).row();
    }
    // Each flag holds PopupMenu back in its own area: ShellContextMenu on an item,
    // BackgroundPopupMenu on the empty space, where row is -1.
    QMenu* menu = nullptr;
    if (row >= 0)
        menu = ShellContextMenu ? nullptr : PopupMenu; // the desktop has no shell menu of its own
    else
        menu = BackgroundPopupMenu ? nullptr : PopupMenu;
    if (menu)
        menu->popup(at);
    // Accepted even if no menu was shown, which keeps the event from passing on to the parent
    // widget.
    event->accept();
}

// --- Verbs ----------------------------------------------------------------

QStringList TJamShellList::SelectedPaths(bool* allValid) const
{
    QStringList paths;
    bool valid = true;
    for (int row : SelectedRows()) {
        // The parent item is skipped without touching `valid`, so having it in a larger selection
        // does not make a verb fail.
        if (Item(row).IsParent)
            continue;
        const QString path = GetItemPath(row);
        // An item without a path clears the flag but does not stop the loop. The caller decides
        // whether the partial list is of use; RunVerb refuses it.
        if (path.isEmpty())
            valid = false;
        else
            paths.append(path);
    }
    if (allValid)
        *allValid = valid;
    return paths;
}

// Sets the mark that data() draws dimmed. RowChanged is needed because the views do not notice a
// write to the item itself.
void TJamShellList::MarkCut(const QList<int>& rows)
{
    for (int row : rows) {
        Model->Items[static_cast<size_t>(row)]->Cut = true;
        Model->RowChanged(row);
    }
}

void TJamShellList::ClearCutState()
{
    ClearClipboard();
    // ClipboardMode is 1 after a cut, 2 after a copy and 0 when there is nothing to undo, which
    // saves the walk over the rows.
    if (ClipboardMode != 0)
        for (int row = 0; row < ItemCount(); ++row)
            if (Item(row).Cut) {
                Model->Items[static_cast<size_t>(row)]->Cut = false;
                Model->RowChanged(row);
            }
    ClipboardMode = 0;
}

// Copies or moves the clipboard's files into `folder` and returns true if at least one got there.
// `done` and `code` are written only once the operation has run; on the early return they keep the
// caller's values.
bool TJamShellList::Paste(const QString& folder, QStringList& done, TJamShellOperations& code)
{
    const TClipboardFiles files = ClipboardFiles();
    if (files.Paths.isEmpty() || folder.isEmpty() || IsReadOnlyMedia(folder))
        return false;
    const TShellOpResult result = RunShellOperation(this, files.Cut ? TShellOp::Move : TShellOp::Copy, files.Paths, folder);
    // A cut leaves the clipboard only when everything moved; what did move
    // is reported either way.
    if (files.Cut && result.Ok())
        ClearCutState();
    done = result.Done;
    code = files.Cut ? opPasteMove : opPasteCopy;
    return !done.isEmpty();
}

// Runs a verb on the selected `rows`; `done` receives the paths it handled.
bool TJamShellList::RunVerb(const QString& verb, const QList<int>& rows, QStringList& done)
{
    // The paths come from the current selection and not from `rows`, which serves just for the
    // check on removal below. The caller must therefore pass the rows that are selected now.
    bool allValid = true;
    const QStringList paths = SelectedPaths(&allValid);
    // One item without a path refuses the verb for the whole selection, before anything has been
    // changed.
    if (!allValid || paths.isEmpty()) {
        MessageBox(this, ShellWords().UnnamableItem, ShellWords().Error, mtError, mbOK);
        return false;
    }
    if (Is(verb, "open")) {
        // A failure does not stop the loop. If two of three paths open, `done` holds those two and
        // the result is false.
        for (const QString& path : paths)
            if (ShellOpen(path))
                done.append(path);
        return done.size() == paths.size();
    }
    if (Is(verb, "properties")) {
        ShellProperties(this, paths);
        return true;
    }
    // Cut and delete share this check, and a single item that is no folder entry blocks the whole
    // verb. The parent item is exempt, as SelectedPaths has left it out already.
    const bool removes = Is(verb, "cut") || Is(verb, "delete");
    for (int row : rows)
        if (removes && !Item(row).IsParent && !Item(row).Object.IsFolderEntry())
            return false; // volumes, Home and the desktop folder are never moved or deleted
    if (Is(verb, "copy") || Is(verb, "cut")) {
        // The dimming and ClipboardMode are not set here: InvokeItemCommand does that once this
        // has returned true.
        SetClipboardFiles(paths, Is(verb, "cut"));
        done = paths;
        return true;
    }
    if (Is(verb, "delete")) {
        const QString question = paths.size() == 1 ? ShellWords().TrashOne.arg(LocalPathDisplay(paths.first()))
                                                   : ShellWords().TrashMany.arg(paths.size());
        if (MessageBox(this, question, ShellWords().Confirm, mtConfirmation, mbYesNo) != IDYES)
            return false;
        done = RunShellOperation(this, TShellOp::Trash, paths, QString()).Done;
        // Only what went to the trash leaves the list at once. The operation
        // ran the event loop, so the rows may have been rebuilt meanwhile:
        // they are found again by path.
        for (int row = 0; row < ItemCount(); ++row) {
            const QString path = GetItemPath(row);
            // If A, B and C were to be deleted and `done` holds A and C, B loses its selection
            // while A and C keep theirs.
            if (paths.contains(path) && !done.contains(path))
                SelectItem(row, false);
        }
        // A partial delete counts as success, so the caller reports what is in `done`. With
        // nothing trashed it neither reports nor refreshes.
        return !done.isEmpty();
    }
    return false;
}

// Makes the folder behind `item` the current one. A link that cannot be resolved throws
// TShellError, which the caller has to catch.
void TJamShellList::EnterFolder(const TJamShellListItem& item)
{
    if (item.Object.IsLink) { // a link to a folder opens its target
        // Given a null buffer, realpath allocates the result with malloc, hence the deleter
        // std::free. It resolves the whole chain of links, so the list ends up showing the real
        // path and not the link's.
        const std::unique_ptr<char, decltype(&std::free)> target(realpath(item.Object.ID.Path.constData(), nullptr), &std::free);
        if (!target) // the link points nowhere now
            throw TShellError(ShellWords().FolderUnreadable.arg(LocalPathDisplay(item.Object.FilePath())).toStdString());
        SetPath(LocalPathText(QByteArrayView(target.get())));
        return;
    }
    SetFolderID(item.Object.ID);
}

bool TJamShellList::InvokeItemCommand(const QString& verb)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return false;
    // With the parent item alone selected, "default" goes up. Other verbs do nothing here but
    // still return true.
    if (rows.size() == 1 && Item(rows.first()).IsParent) {
        if (Is(verb, "default"))
            GoUp();
        return true;
    }
    if (Is(verb, "copy"))
        ClipboardMode = 2;
    if (Is(verb, "default")) {
        const TJamShellListItem& item = Item(rows.first());
        if (rows.size() != 1 || !item.Object.IsFolder)
            return false; // double click and Enter open folders only
        // The error is turned into a report here, because this runs inside key and mouse handlers
        // and an exception must not travel through Qt's event loop.
        try {
            EnterFolder(item);
        } catch (const TShellError& error) {
            ReportError(error);
            return false;
        }
        return true;
    }
    QStringList done;
    if (Is(verb, "paste")) {
        if (rows.size() != 1 || !Item(rows.first()).Object.IsFolder)
            return false;
        // Copied before the paste, since the operation runs the event loop and the rows may be
        // rebuilt before the target is reported.
        const QString target = GetItemPath(rows.first());
        TJamShellOperations code = opPasteCopy;
        const bool pasted = Paste(target, done, code);
        if (pasted)
            DoOperation(code, done, target);
        RefreshLater();
        return pasted;
    }
    if (!RunVerb(verb, rows, done))
        return false;
    if (Is(verb, "delete")) {
        DoOperation(opDelete, done, QString());
        RefreshLater();
    } else if (Is(verb, "cut")) {
        // Reached only when the clipboard was set, so a refused cut leaves no item dimmed.
        ClipboardMode = 1;
        MarkCut(rows);
    }
    return true;
}

// Applies a verb to the folder on show instead of the selection. The refresh at the end follows
// whatever the verb and its result.
bool TJamShellList::InvokeFolderCommand(const QString& verb)
{
    bool result = false;
    // On the Desktop the folder that takes files is the desktop folder.
    QString folder = Path();
    if (Browser.Folder().Kind == SF_DESKTOP) {
        folder = DesktopFolderPath();
        // Creates the desktop folder if it is missing; for an existing one mkpath changes nothing.
        QDir().mkpath(folder);
    }
    if (Is(verb, "paste")) {
        QStringList done;
        TJamShellOperations code = opPasteCopy;
        result = Paste(folder, done, code);
        if (result)
            DoOperation(code, done, folder);
    } else if (Is(verb, "open")) {
        result = ShellOpen(folder);
    } else if (Is(verb, "properties") && !folder.isEmpty()) {
        ShellProperties(this, {folder});
        result = true;
    }
    RefreshLater();
    return result;
}

// --- Renaming in place ----------------------------------------------------

bool TJamShellList::CanEditItem(int row) const
{
    // The range test comes before Item(row), which must not see a bad row. The model's flags()
    // asks this as well, so an item refused here is not editable in either view.
    return !ReadOnly && row >= 0 && row < ItemCount() && !Item(row).IsParent && Item(row).Object.CanRename();
}

bool TJamShellList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return MayEdit(index, trigger, editTriggers()) && QTreeView::edit(index, trigger, event);
}

bool TJamShellList::MayEdit(const QModelIndex& index, EditTrigger trigger, EditTriggers triggers)
{
    // Asked once, just before the edit box would open.
    const bool opens = trigger == AllEditTriggers || (triggers & trigger);
    // True means no objection, not that a box will open: the base class still makes its own
    // checks. If only the edit key is among the triggers, a call made for a click returns here
    // without asking OnEditing.
    if (!opens || !index.isValid() || index.column() != 0 || !CanEditItem(index.row()) || !OnEditing)
        return true;
    bool allow = true;
    OnEditing(this, index.row(), allow);
    return allow;
}

// Renames the file behind a row; the model's setData comes here when an edit is committed. False
// means that the item was left as it was.
bool TJamShellList::EditItem(int row, const QString& newName)
{
    if (row < 0 || row >= ItemCount())
        return false;
    TJamShellListItem& item = *Model->Items[static_cast<size_t>(row)];
    // Kept as a copy because item.Object is replaced further down, while the final report still
    // needs the old path.
    const QString oldPath = item.Object.FilePath();
    if (newName == item.Object.DisplayName)
        return false;
    // ShellRename answers with an error text, and an empty one means success.
    const QString error = oldPath.isEmpty() ? ShellWords().CannotRename : ShellRename(oldPath, newName);
    if (!error.isEmpty()) {
        MessageBox(this, error, ShellWords().Rename, mtError, mbOK);
        return false;
    }
    TShellObject renamed;
    // The new path keeps everything up to the last slash: "/home/a/x.txt" renamed to "y.txt" gives
    // "/home/a/" plus "y.txt". Clearing Filled makes data() read icon and details again for the
    // new name.
    if (ReadShellObject(TShellID::FromPath(oldPath.left(oldPath.lastIndexOf(u'/') + 1) + newName), renamed)) {
        item.Object = renamed;
        item.Filled = false;
    }
    Model->RowChanged(row);
    // The target is the bare new name here, not a path as it is for a paste.
    DoOperation(opRename, {oldPath}, newName);
    return true;
}

} // namespace lb
