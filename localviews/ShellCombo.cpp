/*
 * Keeps the places shown as a flat list of entries, with level, permanence and shell ID stored as
 * item data beside each text. Fill builds the permanent entries; SetFolderIDList, reached by a
 * window message or a typed path, replaces the path parts and selects the place. Its moves and the
 * user's choices end in SelectionChanged, which drops later path parts, refreshes the edit and
 * tells the link. Insertions and removals run under a signal blocker on the combo.
 */
#include "localviews/ShellCombo.h"

#include "platform/LocalPath.h"
#include "platform/MessageWindow.h"
#include "platform/shell/ShellImageList.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

namespace lb {

namespace {

// Where an entry keeps the fields of its TJamComboItem; the entry's text is
// the object name.
enum TComboRole : int {
    RoleDisplayName = Qt::UserRole + 1,
    RoleLevel,
    RoleImageIndex,
    RoleDriveRoot,
    RolePermanent,
    RoleIDKind,
    RoleIDPath,
};

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

TJamShellCombo::TJamShellCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    EditBox = new QLineEdit(this);
    EditBox->setFrame(false);
    EditBox->setContextMenuPolicy(Qt::PreventContextMenu);
    EditBox->installEventFilter(this);
    MessageWindow = new TMessageWindow(this);
    MessageWindow->Procedure = [this](TMessage& message) { WndProc(message); };
    InstallDrawing();
    connect(this, &QComboBox::activated, this, [this](int) { SelectionChanged(); });
    // Entries that other code puts in as plain strings become entries of
    // ours once the insertion is over.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { AdoptPlainEntries(); }, Qt::QueuedConnection);
    // Filling comes last because it selects an entry, and SelectionChanged writes that entry into
    // EditBox. No link is set yet, so none is told.
    Fill();
}

TJamShellCombo::~TJamShellCombo()
{
    if (FShellLink)
        FShellLink->UnregisterWindow(MessageWindow);
}

// --- Properties -----------------------------------------------------------

void TJamShellCombo::SetShellLink(TJamShellLink* link)
{
    // The old link lets go of the window before the new one takes it; a null link only detaches.
    if (FShellLink)
        FShellLink->UnregisterWindow(MessageWindow);
    FShellLink = link;
    if (link)
        link->RegisterWindow(MessageWindow);
}

void TJamShellCombo::SetItemIndex(int index)
{
    if (index == currentIndex())
        return;
    // QComboBox emits activated only for a choice by the user, so the handler connected in the
    // constructor does not run for this call.
    setCurrentIndex(index);
    SelectionChanged(); // tells the link; once is enough
}

QString TJamShellCombo::Text() const
{
    if (Editable() && !EditBox->text().isEmpty())
        return EditBox->text();
    return currentText();
}

void TJamShellCombo::SetText(const QString& text)
{
    FText = text;
    EditBox->setText(text);
}

// isHidden stays false while the edit merely waits for its parent to be shown; isVisible would
// call it not editable until then.
bool TJamShellCombo::Editable() const { return !EditBox->isHidden(); }

void TJamShellCombo::SetEditable(bool value) { EditBox->setVisible(value); }

void TJamShellCombo::SetShowOptions(TJamShellShowOptions options)
{
    FShowOptions = options & ~soShowFiles;
    update();
}

void TJamShellCombo::SetFileSystemOnly(bool value)
{
    Browser.FileSystemOnly = value;
    update();
}

void TJamShellCombo::Loaded()
{
    // While Loading is set, SelectionChanged updates the list and the edit but leaves the link
    // alone. The call below sends the link the selection it has not heard of.
    Loading = false;
    SelectionChanged();
}

// --- Entries --------------------------------------------------------------

TJamComboItem TJamShellCombo::Item(int index) const
{
    TJamComboItem item;
    if (index < 0 || index >= count())
        return item;
    item.ObjectName = itemText(index);
    item.DisplayName = itemData(index, RoleDisplayName).toString();
    item.Level = itemData(index, RoleLevel).toInt();
    item.ImageIndex = itemData(index, RoleImageIndex).toInt();
    item.IsDriveRoot = itemData(index, RoleDriveRoot).toBool();
    item.Permanent = itemData(index, RolePermanent).toBool();
    const QVariant kind = itemData(index, RoleIDKind);
    if (kind.isValid())
        item.IDList = TShellID{static_cast<TJamShellFolder>(kind.toInt()), itemData(index, RoleIDPath).toByteArray()};
    return item;
}

void TJamShellCombo::AddItem(int index, QString objectName, const QString& displayName, int imageIndex, int level,
                             const std::optional<TShellID>& id, bool permanent, bool isDriveRoot)
{
    if (objectName.isEmpty())
        objectName = displayName;
    if (objectName.isEmpty())
        return;
    if (index < 0 || index > count())
        index = count();
    // Blocks the combo's signals, which would announce the first entry of an empty combo as
    // selected. The model's rowsInserted still goes out and queues AdoptPlainEntries.
    const QSignalBlocker quiet(this);
    insertItem(index, imageIndex >= 0 ? TJamSystemImageList::Instance().Icon(imageIndex) : QIcon(), objectName);
    setItemData(index, displayName, RoleDisplayName);
    setItemData(index, level, RoleLevel);
    setItemData(index, imageIndex, RoleImageIndex);
    setItemData(index, isDriveRoot, RoleDriveRoot);
    setItemData(index, permanent, RolePermanent);
    if (id) {
        setItemData(index, static_cast<int>(id->Kind), RoleIDKind);
        setItemData(index, id->Path, RoleIDPath);
    }
}

void TJamShellCombo::RemoveNonPermanent(int keep)
{
    const QSignalBlocker quiet(this);
    // Runs from the end so that a removal does not shift the entries still to be checked.
    for (int index = count() - 1; index > keep; --index)
        if (!itemData(index, RolePermanent).toBool())
            removeItem(index);
}

// Runs after this class's own insertions as well, because AddItem also makes the model report new
// rows. An unmarked entry is taken out and put back through AddItem; the pass this queues finds it
// marked.
void TJamShellCombo::AdoptPlainEntries()
{
    for (int index = 0; index < count(); ++index) {
        // AddItem gives this role a value on its entries, so a missing value marks a plain string.
        // Path parts hold false, hence the test for existence and not for truth.
        if (itemData(index, RolePermanent).isValid())
            continue;
        const QString text = itemText(index);
        TShellObject object;
        const bool known = QDir::isAbsolutePath(text) && ReadShellObject(TShellID::FromPath(QDir::cleanPath(text)), object);
        const int icon = known ? TJamSystemImageList::Instance().IconIndex(object) : TJamSystemImageList::Instance().FolderIconIndex();
        const bool wasCurrent = index == currentIndex();
        {
            const QSignalBlocker quiet(this);
            removeItem(index);
        }
        // Without an ID the entry can be selected, but SelectionChanged will not send it to the
        // link.
        AddItem(index, QString(), known ? object.DisplayName : text, icon, 0, std::nullopt, true);
        if (wasCurrent) {
            const QSignalBlocker quiet(this);
            setCurrentIndex(index);
        }
    }
}

// Builds the list from the top: the Desktop at level 0, its folders at level 1, then Computer's
// contents at level 2.
void TJamShellCombo::Fill()
{
    {
        const QSignalBlocker quiet(this);
        clear();
    }
    TShellObject desktop;
    ReadShellObject(TShellID::Desktop(), desktop);
    AddItem(0, desktop.DisplayName, desktop.DisplayName, TJamSystemImageList::Instance().IconIndex(desktop), 0,
            desktop.ID, true);
    FillLevel(1, 1, TShellID::Desktop());
    // Computer's volumes go right below Computer, wherever the Desktop lists it.
    for (int index = 1; index < count(); ++index) {
        if (Item(index).IDList == TShellID::Drives()) {
            FillLevel(index + 1, Item(index).Level + 1, TShellID::Drives());
            break;
        }
    }
    {
        const QSignalBlocker quiet(this);
        // Inserting the Desktop into the empty combo already selected index 0. Without this reset
        // SetItemIndex would see no change when only the Desktop exists, and SelectionChanged
        // would not run.
        setCurrentIndex(-1);
    }
    SetItemIndex(count() > 1 ? 1 : 0);
}

void TJamShellCombo::FillLevel(int index, int level, const TShellID& folder)
{
    try {
        Browser.OpenID(folder);
    } catch (const TShellError&) {
        return;
    }
    // Volumes first in the shell's order, then the other folders.
    int drivePoint = index;
    // Both points start together. A volume goes in at drivePoint and pushes the other folders
    // down, so otherPoint moves as well. With index 5 and the order volume A, folder X, volume B,
    // A lands at 5, X at 6, then B at 6, which leaves A, B, X.
    int otherPoint = index;
    for (const TShellObject& object : Browser.Enumerate()) {
        if (!object.IsFolder || !ShellObjectFilter(object, FShowOptions))
            continue;
        const bool drive = folder.Kind == SF_DRIVES && object.ID.IsFileSystem();
        // Home and the desktop folder are named as the Desktop shows them,
        // not by their paths.
        const QString name = drive || object.IsFolderEntry() ? LocalPathDisplay(QByteArrayView(object.Name)) : object.DisplayName;
        const int icon = TJamSystemImageList::Instance().IconIndex(object);
        if (drive) {
            AddItem(drivePoint++, name, object.DisplayName, icon, level, object.ID, true, true);
            ++otherPoint;
        } else {
            AddItem(otherPoint++, name, object.DisplayName, icon, level, object.ID, true);
        }
    }
}

// --- Navigation -----------------------------------------------------------

void TJamShellCombo::WndProc(TMessage& message)
{
    if (message.Msg == WM_JAMSETFOLDER) {
        message.Result = 0;
        // WParam carries the address of a TShellID that has to stay alive until this call returns.
        // A zero is answered as handled and moves nothing.
        if (message.WParam != 0)
            SetFolderIDList(*reinterpret_cast<const TShellID*>(message.WParam));
        return;
    }
    TMessageWindow::DefWindowProc(message);
}

void TJamShellCombo::SetFolderIDList(const TShellID& id)
{
    // A path that is not valid UTF-8 would not survive the conversion to QString, so it is matched
    // by its ID like the places that have no path.
    if (id.IsFileSystem() && IsValidUtf8(id.Path)) {
        SelectDrivePath(QString::fromUtf8(id.Path));
    } else {
        RemoveNonPermanent(-1);
        for (int index = 0; index < count(); ++index) {
            if (Item(index).IDList == id) {
                setCurrentIndex(index);
                SelectionChanged();
                return;
            }
        }
        AddIDListParts(id);
    }
    SelectionChanged();
}

// Returns the volume whose root is the longest one holding the path, or -1. For "/media/usb/a"
// both "/" and "/media/usb" match, and the second wins with 10 characters against 1.
int TJamShellCombo::DriveEntryOf(const QString& path) const
{
    int best = -1;
    qsizetype bestLength = -1;
    for (int index = 0; index < count(); ++index) {
        const TJamComboItem item = Item(index);
        const QString& root = item.ObjectName;
        // The slash added to the root keeps "/media/usb2" from counting as a folder on
        // "/media/usb".
        const bool holds = path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (item.IsDriveRoot && holds && root.size() > bestLength) {
            best = index;
            bestLength = root.size();
        }
    }
    return best;
}

void TJamShellCombo::SelectDrivePath(const QString& path)
{
    // Old parts go first, because their removal shifts the entries below them and would make the
    // volume's index wrong.
    RemoveNonPermanent(-1);
    const int drive = DriveEntryOf(path);
    if (drive < 0)
        return;
    // The parts come from the path itself, so a folder the shell would not
    // list (a hidden one) still gets its entries.
    const QString root = itemText(drive);
    // With root "/" the path "/home/docs" leaves "home/docs" and gives two parts. With root
    // "/media/usb" the rest starts with a slash, and skipping empty parts drops the blank piece
    // before it.
    const QStringList parts = path.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    int at = drive + 1;
    int level = Item(drive).Level + 1;
    QString folder = root;
    for (const QString& part : parts) {
        folder = JoinPath(folder, part);
        TShellObject object;
        const int icon = ReadShellObject(TShellID::FromPath(folder), object)
                             ? TJamSystemImageList::Instance().IconIndex(object)
                             : TJamSystemImageList::Instance().FolderIconIndex();
        // Below a volume at level 2, "home" goes in at level 3 and "docs" after it at level 4.
        // Neither is permanent, so the next navigation removes them.
        AddItem(at++, part, part, icon, level++, TShellID::FromPath(folder), false);
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(at - 1);
}

void TJamShellCombo::AddIDListParts(const TShellID& id)
{
    RemoveNonPermanent(-1);
    if (count() == 0)
        return;
    // The way down to `id`, and the deepest step of it that has an entry.
    std::vector<TShellID> way{id};
    for (TShellID parent; ShellParentID(way.back(), parent);)
        way.push_back(parent);
    int start = 0;
    size_t next = way.size();
    for (size_t step = way.size(); step-- > 0 && next == way.size();) {
        for (int index = 0; index < count(); ++index) {
            if (Item(index).IDList == way[step]) {
                start = index;
                next = step;
            }
        }
    }
    int at = start + 1;
    int level = Item(start).Level + 1;
    for (size_t step = next; step-- > 0;) {
        TShellObject object;
        // A step that cannot be read ends the chain, and the selection falls on the entry reached
        // so far.
        if (!ReadShellObject(way[step], object))
            break;
        AddItem(at++, object.DisplayName, object.DisplayName, TJamSystemImageList::Instance().IconIndex(object), level++,
                object.ID, false);
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(at - 1);
}

void TJamShellCombo::ShowCurrentText()
{
    const TJamComboItem item = Item(currentIndex());
    if (ShowFullPath) {
        QString text = item.IDList && item.IDList->IsFileSystem() ? LocalPathDisplay(QByteArrayView(item.IDList->Path)) : QString();
        if (text.isEmpty())
            text = currentText();
        SetText(text);
    } else {
        EditBox->setText(currentText());
    }
    EditBox->update();
}

void TJamShellCombo::Retitle()
{
    // The entries named by the shell rather than by a path: the Desktop and
    // what it lists (Computer, Home, the desktop folder).
    std::vector<TShellObject> named(1);
    ReadShellObject(TShellID::Desktop(), named.front());
    try {
        Browser.OpenID(TShellID::Desktop());
        for (TShellObject& object : Browser.Enumerate())
            named.push_back(std::move(object));
    } catch (const TShellError&) {
    }
    for (int index = 0; index < count(); ++index) {
        const TJamComboItem item = Item(index);
        // Volumes, entries deeper than level 1 and adopted strings without an ID keep their texts.
        if (!item.IDList || item.IsDriveRoot || item.Level > 1)
            continue;
        for (const TShellObject& object : named)
            if (object.ID == *item.IDList) {
                setItemText(index, object.DisplayName);
                setItemData(index, object.DisplayName, RoleDisplayName);
            }
    }
    ShowCurrentText();
}

void TJamShellCombo::SelectionChanged()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    // Only entries after the selection can go, so index stays valid. Choosing "home" while "home"
    // and "docs" are listed removes "docs".
    RemoveNonPermanent(index);
    const TJamComboItem item = Item(index);
    ShowCurrentText();
    if (FShellLink && !Loading && item.IDList)
        FShellLink->SetFolder(MessageWindow, *item.IDList);
}

// --- The edit -------------------------------------------------------------

void TJamShellCombo::TypedPath()
{
    const QString text = EditBox->text().trimmed();
    TShellObject object;
    if (!QDir::isAbsolutePath(text) || !ReadShellObject(TShellID::FromPath(QDir::cleanPath(text)), object) ||
        !object.IsFolder)
        return; // the edit keeps the text
    SetFolderIDList(object.ID);
    EditBox->update();
}

bool TJamShellCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != EditBox)
        return QComboBox::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            TypedPath();
            // Enter is used up here: neither OnKeyPress nor the edit itself receives it.
            return true;
        }
        if (OnKeyPress)
            OnKeyPress(this, key);
    } else if (event->type() == QEvent::KeyRelease && OnKeyUp) {
        OnKeyUp(this, static_cast<QKeyEvent*>(event));
    }
    return false;
}

void TJamShellCombo::showPopup()
{
    if (EditBox->hasFocus())
        setFocus();
    QComboBox::showPopup();
}

void TJamShellCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (OnCloseUp)
        OnCloseUp(this);
}

void TJamShellCombo::contextMenuEvent(QContextMenuEvent* event)
{
    // This desktop has no shell menu for the combo; only the control's own.
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
    // Accepted even without a PopupMenu, which keeps the request from passing on to the parent
    // widget.
    event->accept();
}

} // namespace lb
