// The local pane's commands: the clipboard verbs, delete to the trash or
// for good, rename and new folder through the input query, open,
// properties, the folder picker, selection, view, hidden files and sort.
#include "app/window/Main.h"

#include "app/dialogs/LocalDirForm.h"
#include "app/window/PaneRules.h"
#include "localviews/ShellList.h"
#include "localviews/ShellTree.h"
#include "platform/InputQuery.h"
#include "platform/LocalFiles.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellFileOperation.h"
#include "platform/shell/ShellOperationUi.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>

#include <sys/stat.h>

namespace lb {

namespace {

// Property that marks the menu items built by ApplyLocalPopupTicks, so that the next rebuild
// removes those and leaves the fixed ones.
constexpr const char* SortColumnItem = "lbSortColumnItem";

// Local paths here are local path texts (their bytes kept): the system is
// asked by those bytes.
bool Present(const QString& path)
{
    struct stat info {};
    // lstat does not follow links, so a link whose target is missing still counts as present and
    // can be renamed.
    return lstat(LocalPathBytes(path).constData(), &info) == 0;
}

bool IsFolder(const QString& path) { return LocalFolderExists(LocalPathString(path)); }

} // namespace

QStringList TMainForm::SelectedLocalItems() const
{
    QStringList paths;
    for (const std::string& path : SelectedLocalPaths())
        paths.append(LocalPathText(path));
    return paths;
}

// Both conditions are needed: an empty path means the list shows no folder to paste into, whatever
// the clipboard flag says.
bool TMainForm::CanPasteLocal() const { return !JamShellList1->Path().isEmpty() && FCanPasteLocal; }

void TMainForm::LocalFileCutClick() { JamShellList1->InvokeItemCommand(QStringLiteral("cut")); }

void TMainForm::LocalFileCopyClick() { JamShellList1->InvokeItemCommand(QStringLiteral("copy")); }

// Paste goes to the folder shown, whereas cut and copy act on the selected items.
void TMainForm::LocalFilePastClick() { JamShellList1->InvokeFolderCommand(QStringLiteral("paste")); }

// Passing true asks for the trash, but a held Shift key still turns it into a permanent delete.
// The question is worded after that choice, so it names what will really happen.
void TMainForm::DeleteLocalFiles(bool useRecycleBin)
{
    // Only while the list has the focus, from a key, a menu or a tool
    // button alike; not while an edit box of the list is open (the Delete
    // key is its own).
    const QWidget* focus = QApplication::focusWidget();
    if (FocusedControl() != TFocus::LocalList || JamShellList1->Path().isEmpty() ||
        (qobject_cast<const QLineEdit*>(focus) != nullptr && JamShellList1->isAncestorOf(focus)))
        return;
    // Reads the keyboard as it is now, so Shift also works with a menu item or tool button, where
    // no key event brings the modifiers along.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        useRecycleBin = false;
    // Captured before the question: change notifications may rebuild the
    // rows while it is open.
    const QStringList paths = SelectedLocalItems();
    if (paths.isEmpty())
        return;
    // Always asked, also for an object that is neither folder nor file.
    if (MessageBox(this, LocalDeleteQuestion(paths, useRecycleBin, SimpleLanguage), windowTitle(), mtConfirmation, mbOKCancel) !=
        IDOK)
        return;
    const TShellOpResult result = RunShellOperation(this, useRecycleBin ? TShellOp::Trash : TShellOp::Delete, paths, QString());
    // One finished item is enough to refresh, so a delete that stopped halfway still shows what is
    // left.
    if (!result.Done.isEmpty())
        JamShellList1->RefreshItems();
}

// Asks once for each selected item. The paths are collected first, so renaming one does not
// disturb the rest, and cancelling one question only moves on to the next item.
void TMainForm::LocalFileReNameClick()
{
    if (FocusedControl() != TFocus::LocalList || JamShellList1->Path().isEmpty())
        return;
    const QStringList paths = SelectedLocalItems();
    const QString prompt = Text(QStringLiteral("请输入新文件名称."), QStringLiteral("請輸入新文件名稱."));
    for (const QString& path : paths) {
        // The editable form of the name is kept for comparison, since that is what the input box
        // returns when the user changes nothing.
        const QString old = LocalNameEditText(LocalFileName(path));
        QString value = old;
        // Cancel, an unchanged name or an empty one ends the loop without renaming. A name refused
        // by CheckFileName puts the old one back and asks again, so pressing OK at once then
        // leaves the item alone.
        while (InputQuery(this, QStringLiteral("本地重命名"), prompt, value) && value != old && !value.isEmpty()) {
            if (!CheckFileName(value)) {
                value = old;
                continue;
            }
            // Never replaces an existing name: the rename fails instead.
            if (Present(path) && !ShellRename(path, value).isEmpty())
                MessageBox(this, Text(QStringLiteral("   本地重新命名失败 "), QStringLiteral("   本地重新命名失敗 ")), windowTitle(), mtError,
                           mbOK);
            // One attempt per item, whether it worked or not. An item that vanished in the
            // meantime is passed over without a message.
            break;
        }
    }
    JamShellList1->RefreshItems();
}

// Cancel, an empty name and a name refused by CheckFileName all come back as an empty string, so
// the caller needs a single test.
QString TMainForm::AskNewFolderName(const QString& simplifiedCaption, const QString& traditionalCaption)
{
    QString name;
    if (!InputQuery(this, Text(simplifiedCaption, traditionalCaption),
                    Text(QStringLiteral("请输入新文件夹的名称."), QStringLiteral("請輸入新文件夾的名稱.")), name))
        return QString();
    return name.isEmpty() || !CheckFileName(name) ? QString() : name;
}

void TMainForm::LocalFileCreateDirectoryClick()
{
    if (!CommandEnabling(Snapshot()).Enabled(TCommand::LocalFileCreateDirectory))
        return;
    const QString value = AskNewFolderName(QStringLiteral("新建本地文件夹"), QStringLiteral("新建本地文件夾"));
    if (value.isEmpty())
        return;
    const QString folder = JamShellList1->Path();
    // The slash is added only where missing: / and a give /a, while /home and a give /home/a.
    const QString target = folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + value;
    // Only an existing folder gets this message. A file of the same name makes mkdir fail and is
    // reported below as a failed creation.
    if (IsFolder(target)) {
        MessageBox(this, LocalFolderExistsText(value, SimpleLanguage), windowTitle(), mtError, mbOK);
        return;
    }
    // The mode is narrowed by the process's umask, so the user's own defaults decide the final
    // permissions.
    if (mkdir(LocalPathBytes(target).constData(), 0777) != 0)
        MessageBox(this,
                   Text(QStringLiteral("   创建本地文件夹“%1”失败！"), QStringLiteral("   創建本地文件夾“%1”失敗！")).arg(value) + QLatin1Char('\r'),
                   windowTitle(), mtError, mbOK);
    JamShellList1->RefreshItems();
}

void TMainForm::LocalFileExecuteClick()
{
    // Nothing happens with no selection or with several items; open is meant for exactly one.
    if (SelectedLocalItems().size() == 1)
        JamShellList1->InvokeItemCommand(QStringLiteral("open"));
}

void TMainForm::LocalFilePropertyClick()
{
    if (FocusedControl() == TFocus::LocalList)
        JamShellList1->InvokeItemCommand(QStringLiteral("properties"));
}

// Applied each time the picker opens, so its size is reset and its captions follow the current
// language.
void TMainForm::PreparePicker(QDialog& picker, QPushButton* ok, QPushButton* cancel, const QString& simplifiedCaption,
                              const QString& traditionalCaption)
{
    picker.resize(314, 339);
    picker.setWindowTitle(Text(simplifiedCaption, traditionalCaption));
    ok->setText(Text(QStringLiteral("确  定"), QStringLiteral("確  定")));
    cancel->setText(QStringLiteral("取  消"));
}

void TMainForm::LocalFileViewDirectoryClick()
{
    if (LocalDirForm == nullptr)
        return;
    TLocalDirForm& form = *LocalDirForm;
    PreparePicker(form, form.bsSkinButton1, form.bsSkinButton2, QStringLiteral("浏览本地目录"), QStringLiteral("浏覽本地目錄"));
    // Clears just the file bit, leaving the tree's other options as they were, so that only
    // folders can be picked. The selection is set after Refresh so that it applies to the
    // refreshed tree.
    form.JamShellTree1->SetShowOptions(form.JamShellTree1->ShowOptions() & ~soShowFiles);
    form.JamShellTree1->Refresh();
    form.JamShellTree1->SetSelectedFolderID(JamShellList1->GetFolderID());
    if (form.ShowModal() != QDialog::Accepted)
        return;
    // With nothing selected in the tree there is no ID, and the list keeps its folder.
    if (const std::optional<TShellID> folder = form.JamShellTree1->GetSelectedFolderID()) {
        try {
            JamShellList1->SetFolderID(*folder);
        } catch (const TShellError& error) {
            // The list stays where it was; the user learns why.
            MessageBox(this, QString::fromStdString(error.what()), windowTitle(), mtError, mbOK);
        }
    }
}

void TMainForm::mmiLocalFileNotSelectClick()
{
    // Inverts the selection row by row: of three rows with 0 and 2 selected, only row 1 is
    // selected afterwards.
    for (int row = 0; row < JamShellList1->ItemCount(); ++row)
        JamShellList1->SelectItem(row, !JamShellList1->selectionModel()->isRowSelected(row, {}));
}

void TMainForm::LocalFileShowAllFileClick(bool checked)
{
    // Only the hidden-files bit changes; writing a fresh value would lose the other show options.
    const TJamShellShowOptions options = JamShellList1->ShowOptions();
    JamShellList1->SetShowOptions(checked ? (options | soShowHidden) : (options & ~soShowHidden));
}

void TMainForm::LocalFileSortUpClick(int tag)
{
    // The ascending item keeps the shell's order; the descending one
    // reverses it.
    JamShellList1->SetSortAscending(tag == 1);
}

void TMainForm::LocalFileSortColumnClick(int column) { JamShellList1->SortColumn(column); }

// Returns true for Delete, F2 and Ctrl+R even when the command is disabled or does nothing, so the
// caller sees these keys as taken. Other keys return false.
bool TMainForm::JamShellList1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const TCommandEnabling enabling = CommandEnabling(Snapshot());
    if (key == Qt::Key_Delete) {
        // Delete alone passes true for the trash, Shift+Delete passes false.
        if (enabling.Enabled(TCommand::LocalFileDelete) && FocusedControl() == TFocus::LocalList)
            DeleteLocalFiles(!(modifiers & Qt::ShiftModifier));
        return true;
    }
    if (key == Qt::Key_F2) {
        if (enabling.Enabled(TCommand::LocalFileReName))
            LocalFileReNameClick();
        return true;
    }
    if (key == Qt::Key_R && (modifiers & Qt::ControlModifier)) {
        LocalFilePropertyClick();
        return true;
    }
    return false;
}

// Brings the menu ticks in line with the list's present state and rebuilds the column items from
// scratch. If the sort item or its menu is absent it stops after the view and hidden-file ticks.
void TMainForm::ApplyLocalPopupTicks()
{
    const int style = JamShellList1->ViewStyle();
    TickItems({"LocalFileViewIcon", "LocalFileViewSmallIcon", "LocalFileViewList", "LocalFileViewReport"}, style);
    TickItems({"LocalFileToolViewIcon", "LocalFileToolViewSmallIcon", "LocalFileToolViewList", "LocalFileToolViewReport"}, style);
    const bool hidden = (JamShellList1->ShowOptions() & soShowHidden) != 0;
    for (const char* name : {"LocalFileShowAllFile", "LocalFileToolShowAllFile"})
        if (QAction* item = Action(QString::fromLatin1(name)))
            item->setChecked(hidden);
    QAction* head = Action(QStringLiteral("LocalFileSort"));
    QMenu* menu = head != nullptr ? head->menu() : nullptr;
    if (menu == nullptr)
        return;
    // The column items follow the folder's columns; the fixed items stay.
    for (QAction* item : menu->actions())
        if (item->property(SortColumnItem).toBool())
            delete item;
    // The old group belongs to the menu, not to its items, so it outlives them and would pile up
    // with each rebuild. Deleting null on the first run does nothing.
    delete menu->findChild<QActionGroup*>(QStringLiteral("lbSortColumns"), Qt::FindDirectChildrenOnly);
    auto* group = new QActionGroup(menu);
    group->setObjectName(QStringLiteral("lbSortColumns"));
    // Taken after the old column items are gone, so it is the first fixed item. Inserting each
    // column before it keeps them on top in column order; with no fixed item it is null and they
    // are appended.
    QAction* before = menu->actions().value(0);
    for (int column = 0; column < JamShellList1->ColumnCount; ++column) {
        auto* item = new QAction(QStringLiteral("按") + JamShellList1->ColumnCaption(column), menu);
        item->setProperty(SortColumnItem, true);
        item->setCheckable(true);
        item->setChecked(column == JamShellList1->SortColumnIndex);
        group->addAction(item);
        // The column is captured by value, because the loop variable is gone by the time the item
        // is clicked.
        connect(item, &QAction::triggered, this, [this, column] { RunCommand(TCommand::LocalFileSortColumn, column); });
        menu->insertAction(before, item);
    }
    // Here 1 stands for ascending, the same value LocalFileSortUpClick tests for in its tag.
    TickItems({"LocalFileSortUp", "LocalFileSortDown"}, JamShellList1->SortAscending() ? 1 : 0);
}

} // namespace lb
