// The remote pane's commands: moving between folders, the popup's ticks,
// view, columns and sort, selection, rename, delete, move, new folder,
// properties with CHMOD, opening a remote file and the folder picker.
#include "app/window/Main.h"

#include "app/dialogs/PropertyForm.h"
#include "app/dialogs/PropertyPermissions.h"
#include "app/dialogs/RemoteDirForm.h"
#include "app/lang/MessageWords.h"
#include "app/lang/RunWords.h"
#include "app/queue/IFunction.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/LocalStamp.h"
#include "app/transfer/MoveTarget.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/RemoteDelete.h"
#include "app/window/PaneRules.h"
#include "engine/Ftp.h"
#include "engine/FtpData.h"
#include "engine/FtpLocalName.h"
#include "engine/FtpNameCodec.h"
#include "localviews/ShellList.h"
#include "platform/Application.h"
#include "platform/InputQuery.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "remoteviews/FtpMsg.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <sys/stat.h>

namespace lb {

namespace {

// Tells, as a command on remote entries ends, that the connection ended
// under it: what it had not done yet stays undone, and the user is told so.
class TCutWatch {
public:
    TCutWatch(TMainForm& form, const TScriptText& cut) : TCutWatch(form, cut, form.Skiff1->Connected) {}
    // The command started with a window the user answered: the connection
    // may have ended while it was open.
    TCutWatch(TMainForm& form, const TScriptText& cut, bool connectedAtStart)
        : Form(form), Cut(cut), ConnectedAtStart(connectedAtStart)
    {
    }
    ~TCutWatch()
    {
        if (!ConnectedAtStart || Form.Skiff1->Connected)
            return;
        try {
            TellConnectionCut(Form.TransferContext(), Cut.In(Form.SimpleLanguage).toStdString());
        } catch (...) {
            HandleException();
        }
    }
    TCutWatch(const TCutWatch&) = delete;
    TCutWatch& operator=(const TCutWatch&) = delete;

private:
    TMainForm& Form;
    TScriptText Cut;
    bool ConnectedAtStart;
};

// Holds a run mode for the life of a command and gives the window back its
// idle state on every path, telling a connection that ended under it.
class TModeHold {
public:
    TModeHold(TMainForm& form, TRunMode mode, const TScriptText& cut) : Form(form), Watch(form, cut)
    {
        Form.RunState.RunMode = mode;
    }
    ~TModeHold()
    {
        Form.RunState.RunMode = TRunMode::Idle;
        Form.RunEnded();
    }
    TModeHold(const TModeHold&) = delete;
    TModeHold& operator=(const TModeHold&) = delete;

private:
    TMainForm& Form;
    TCutWatch Watch;
};

// Captions of the selected rows in list order.
std::vector<std::string> SelectedCaptions(const TSkiffListView& list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.Model()->rowCount(); ++row)
        if (list.SelectionModel()->isRowSelected(row, {}))
            names.push_back(list.Model()->Name(row));
    return names;
}

// Every cell of the list; empty when it has no rows.
QItemSelection WholeList(const TSkiffListModel& model)
{
    if (model.rowCount() == 0)
        return {};
    return QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1));
}

} // namespace

bool TMainForm::WaitClient()
{
    QPointer<TSkiff> client(Skiff1);
    WaitWhile([client] { return client && client->Busy; });
    return !client.isNull();
}

bool TMainForm::MayRenameOntoTarget()
{
    // A connection gone meanwhile has nothing left to rename.
    if (!Skiff1->Connected)
        return false;
    const std::string& target = Skiff1->RenameTarget;
    const std::string folder = RenameTargetFolder(target);
    if (!RenameTargetNames || RenameTargetNames->Folder() != folder)
        RenameTargetNames.emplace(*Skiff1, folder);
    const TRenameCheck check = RenameTargetNames->Check(Skiff1->RenameSourceName(), target, Skiff1->RenameTargetSize);
    if (check.Question != TRenameQuestion::None) {
        const QString name = WithByteOrderMarksShown(ShownPath(*Skiff1, target));
        const QString other = WithByteOrderMarksShown(ShownName(*Skiff1, check.OtherName));
        const TScriptText& words = check.Question == TRenameQuestion::Exists      ? MessageWords::RenameTargetExists
                                   : check.Question == TRenameQuestion::OtherCase ? MessageWords::RenameTargetOtherCase
                                                                                  : MessageWords::RenameTargetMayBeThere;
        // Both names at once: a name may hold "%2".
        const QString question = check.Question == TRenameQuestion::OtherCase ? words.In(SimpleLanguage).arg(name, other)
                                                                                : words.In(SimpleLanguage).arg(name);
        if (MessageBox(this, question, QStringLiteral("Lanternbay"), mtConfirmation, mbOKCancel) != IDOK
            || !Skiff1->Connected)
            return false;
    }
    RenameTargetNames->Took(target);
    return true;
}

bool TMainForm::RemoteListActive() const { return FocusedControl() == TFocus::RemoteList; }

bool TMainForm::CheckFileName(const QString& name)
{
    if (FileNameAllowed(name))
        return true;
    MessageBox(this, BadFileNameText(SimpleLanguage), windowTitle(), mtError, mbOK);
    return false;
}

// ---- Folders -------------------------------------------------------------

void TMainForm::SkiffListView1DblClick()
{
    if (!ClientReady())
        return;
    const std::vector<std::string> folders = SkiffListView1->GetSelectedFolders();
    if (folders.empty())
        return;
    Skiff1->ChangeDirectory(folders.front());
    WaitClient();
}

bool TMainForm::SkiffListView1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Backspace) {
        RunCommand(TCommand::RemoteFileGoUp);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (modifiers & Qt::AltModifier)
        RemoteFilePropertyClick();
    else
        SkiffListView1DblClick();
    return true;
}

void TMainForm::RemoteFileDirectoryEnterKey(const QString& text)
{
    // A typed path goes out as typed, each part spelled the way its folder
    // spells names: two folders may read alike, so a text never stands for
    // a history entry's bytes.
    if (!ClientReady() || text.isEmpty() || NamesCurrentFolder(text))
        return;
    // Refused, it is sought part by part in the server's other spelling.
    const std::string sent = ServerPath(*Skiff1, text);
    TypedFolder.Begin(text.toStdString(), Skiff1->CurrentDirectory, sent);
    if (!Skiff1->ChangeDirectory(sent))
        TypedFolder.Clear();
    WaitClient();
}

bool TMainForm::NamesCurrentFolder(const QString& text) const
{
    const std::string& current = Skiff1->CurrentDirectory;
    return ServerPath(*Skiff1, text) == current || text == RemoteDirHistory.ShownAs(current);
}

// ---- View, columns, sort, selection -------------------------------------

void TMainForm::ApplyRemotePopupTicks()
{
    const int style = SkiffListView1->ViewStyle();
    TickItems({"RemoteFileViewIcon", "RemoteFileViewSmallIcon", "RemoteFileViewList", "RemoteFileViewReport"}, style);
    TickItems({"RemoteFileToolViewIcon", "RemoteFileToolViewSmallIcon", "RemoteFileToolViewList", "RemoteFileToolViewReport"}, style);
    TickItems({"RemoteFileSortName", "RemoteFileSortSize", "RemoteFileSortType", "RemoteFileSortDate"},
              static_cast<int>(SkiffListView1->SortType));
    TickItems({"RemoteFileSortUp", "RemoteFileSortDown"}, SkiffListView1->Ascending ? 0 : 1);
    static const char* const columns[] = {"RemoteFileShowColumnsSize", "RemoteFileShowColumnsType", "RemoteFileShowColumnsDate",
                                          "RemoteFileShowColumnsProperty", "RemoteFileShowColumnsDescription",
                                          "RemoteFileShowColumnsOwner"};
    for (int tag = 1; tag <= 6; ++tag)
        if (QAction* item = Action(QString::fromLatin1(columns[tag - 1])))
            item->setChecked(SkiffListView1->ViewColumns().Contains(static_cast<TFtpFileInfo>(tag)));
}

void TMainForm::RemoteFileShowColumnsSizeClick(int tag)
{
    if (SkiffListView1->ViewStyle() != vsReport || tag < ffSize || tag > ffOwner)
        return;
    const auto kind = static_cast<TFtpFileInfo>(tag);
    const TFtpFileInfos columns = SkiffListView1->ViewColumns();
    SkiffListView1->SetViewColumns(columns.Contains(kind) ? columns.Without(kind) : columns.With(kind));
    if (!Skiff1->Connected)
        SkiffListView1->ClearRows();
}

void TMainForm::RemoteFileSortNameClick(int tag)
{
    if (tag < stName || tag > stDateTime)
        return;
    SkiffListView1->SortType = static_cast<TSkiffSortBase>(tag);
    SkiffListView1->RefreshList();
}

void TMainForm::RemoteFileSortUpClick(int tag)
{
    SkiffListView1->Ascending = tag == 0;
    SkiffListView1->RefreshList();
}

void TMainForm::mmiRemoteFileSelectAllClick()
{
    SkiffListView1->SelectionModel()->select(WholeList(*SkiffListView1->Model()), QItemSelectionModel::Select);
}

void TMainForm::mmiRemoteFileNotSelectClick()
{
    SkiffListView1->SelectionModel()->select(WholeList(*SkiffListView1->Model()),
                                             QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// ---- Rename, delete, move, new folder -------------------------------------

void TMainForm::RemoteFileReNameClick()
{
    if (!RemoteListActive() || !ClientReady())
        return;
    const std::vector<std::string> names = SelectedCaptions(*SkiffListView1);
    if (names.empty())
        return;
    bool renamed = false;
    RenameTargetNames.reset();
    {
        TModeHold hold(*this, TRunMode::RemoteRename, RunWords::RenameCut);
        const QString caption = Text(QStringLiteral("远程重命名"), QStringLiteral("遠程重命名"));
        const QString prompt = Text(QStringLiteral("请输入新文件名称."), QStringLiteral("請輸入新文件名稱."));
        for (const std::string& name : names) {
            // Nothing is asked about the entries a lost connection left.
            if (!Skiff1->Connected)
                break;
            const QString old = ShownName(*Skiff1, name);
            QString value = old;
            // A refused name asks again for the same entry, from its old name.
            while (InputQuery(this, caption, prompt, value) && value != old && !value.isEmpty()) {
                if (!CheckFileName(value)) {
                    value = old;
                    continue;
                }
                if (!Skiff1->Connected)
                    break;
                // The entry by its listed bytes, the new name as this
                // server spells names.
                Skiff1->Rename(name, ServerName(*Skiff1, value));
                renamed = true;
                if (!WaitClient())
                    return;
                break;
            }
        }
    }
    if (renamed)
        RefreshRemoteList(true);
}

void TMainForm::RemoteFileDeleteClick()
{
    // A busy client is refused too: the walk must start from a settled
    // folder and listing.
    if (!RemoteListActive() || !ClientReady())
        return;
    const std::vector<std::string> folders = SkiffListView1->GetSelectedFolders();
    const std::vector<std::string> files = SkiffListView1->GetSelectedFiles();
    if (folders.empty() && files.empty())
        return;
    // Taken before the question: what was selected is what goes, link or
    // folder as its own row says.
    const std::vector<SkiffFileInfo> folderEntries = SkiffListView1->GetSelectedEntries(true);
    const bool connected = Skiff1->Connected;
    if (MessageBox(this, RemoteDeleteQuestion(folders, files, SimpleLanguage, Skiff1->NameEncoding), windowTitle(), mtConfirmation, mbOKCancel) != IDOK)
        return;
    // The connection ended while the question was open: nothing went.
    if (connected && !Skiff1->Connected) {
        TellConnectionCut(TransferContext(), RunWords::DeleteCut.In(SimpleLanguage)
                                                 .arg(folders.size() + files.size())
                                                 .arg(0)
                                                 .toStdString());
        return;
    }
    if (!ClientReady())
        return;
    TTransferContext context = TransferContext();
    try {
        DeleteRemoteItems(context, folderEntries, files);
    } catch (...) {
        // The run has put the window back; nothing more to tell.
    }
    RunState.RunMode = TRunMode::Idle;
    RunEnded();
}

void TMainForm::RemoteFileMoveClick()
{
    if (!RemoteListActive() || !ClientReady())
        return;
    const std::vector<std::string> names = SelectedCaptions(*SkiffListView1);
    if (names.empty())
        return;
    {
        TModeHold hold(*this, TRunMode::RemoteMove, RunWords::MoveCut);
        const QString current = ShownPath(*Skiff1, Skiff1->CurrentDirectory);
        QString target = current;
        if (!InputQuery(this, Text(QStringLiteral("移动文件"), QStringLiteral("移動文件")),
                        Text(QStringLiteral("将文件移动到..."), QStringLiteral("將文件移動到...")), target))
            return;
        if (target == current || target.isEmpty() || !MoveTargetAllowed(target) || !Skiff1->Connected)
            return;
        if (!MoveRemoteEntries(names, ServerPath(*Skiff1, target)))
            return;
    }
    RefreshRemoteList(true);
}

bool TMainForm::MoveRemoteEntries(const std::vector<std::string>& names, const std::string& folder)
{
    RenameTargetNames.reset();
    try {
        TTransferContext context = TransferContext();
        RenameTargetNames.emplace(LearnMoveTargets(context, folder));
    } catch (...) {
        // Nothing learnt: each entry is asked about as a name that may be
        // there.
        HandleException();
    }
    // A connection that ended while the folder was listed moves nothing.
    if (!Skiff1->Connected)
        return true;
    Skiff1->MoveFiles(names, folder);
    return WaitClient();
}

void TMainForm::RemoteFileCreateDirectoryClick()
{
    if (!ClientReady())
        return;
    const QString name = AskNewFolderName(QStringLiteral("新建远程文件夹"), QStringLiteral("新建遠程文件夾"));
    if (name.isEmpty())
        return;
    const std::string folder = ServerName(*Skiff1, name);
    if (Skiff1->IndexOfDirectory(folder) >= 0) {
        MessageBox(this, RemoteFolderExistsText(name, SimpleLanguage), windowTitle(), mtError, mbOK);
        return;
    }
    if (!ClientReady())
        return;
    Skiff1->MakeDirectory(folder);
    WaitClient();
}

// ---- Properties ------------------------------------------------------------

std::vector<std::string> TMainForm::GetSelectedEntryInfos() const
{
    std::vector<std::string> infos;
    for (const bool folders : {true, false})
        for (const SkiffFileInfo& entry : SkiffListView1->GetSelectedEntries(folders))
            infos.push_back(entry.Attributes);
    return infos;
}

void TMainForm::RemoteFilePropertyClick()
{
    if (!RemoteListActive() || !ClientReady())
        return;
    const std::vector<std::string> names = SelectedCaptions(*SkiffListView1);
    if (names.empty())
        return;
    const std::vector<std::string> folders = SkiffListView1->GetSelectedFolders();
    const std::vector<std::string> files = SkiffListView1->GetSelectedFiles();
    TPropertyForm form(this);
    form.SimpleLanguage = SimpleLanguage;
    form.setWindowTitle(Text(QStringLiteral("属性"), QStringLiteral("屬性")));
    const QString typeLabel = Text(QStringLiteral("类型："), QStringLiteral("類型："));
    const QString sizeLabel = QStringLiteral("大小：");
    const QString dateLabel = QStringLiteral("日期：");
    form.PropertyType->setText(typeLabel);
    form.PropertySize->setText(sizeLabel);
    form.PropertyDate->setText(dateLabel);
    if (names.size() > 1) {
        form.PropertyFileName->setText(Text(QStringLiteral("选择：%1 个文件夹,%2 个文件"), QStringLiteral("選擇：%1 個文件夾,%2 個文件"))
                                           .arg(folders.size())
                                           .arg(files.size()));
        form.PermissionText = QString::fromStdString(CommonPermissions(GetSelectedEntryInfos()));
    } else {
        const std::string& name = names.front();
        const bool folder = !folders.empty();
        form.PropertyFileName->setText(ShownName(*Skiff1, name));
        form.PropertyIcon->setPixmap(QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon).pixmap(32, 32));
        // The row's own entry: another with a name differing only in case
        // may stand beside it.
        const SkiffFileInfo entry = SkiffListView1->GetSelectedEntries(folder).front();
        if (folder) {
            form.PropertyType->setText(typeLabel + Text(QStringLiteral("文件夹"), QStringLiteral("文件夾")));
        } else {
            // The type by the name alone, as the list beside it names it in
            // the interface's language: the file is not read.
            form.PropertyType->setText(typeLabel + SkiffListView1->Model()->FileTypeName(name));
            form.PropertySize->setText(sizeLabel + QString::fromStdString(entry.Size) +
                                       Text(QStringLiteral(" 字节"), QStringLiteral(" 字節")));
        }
        form.PropertyDate->setText(dateLabel + QString::fromStdString(entry.Date));
        form.PermissionText = QString::fromStdString(entry.Attributes);
    }
    form.PropertyPosition->setText(QStringLiteral("位置：") + ShownPath(*Skiff1, Skiff1->CurrentDirectory));
    const bool connected = Skiff1->Connected;
    if (form.ShowModal() != QDialog::Accepted || !form.PermissionChanged)
        return;
    // Only one to three octal digits ever reach the SITE CHMOD command.
    const QString mode = form.PropertyValue->text();
    if (!PermissionValueIsValid(mode))
        return;
    const TCutWatch watch(*this, RunWords::ChmodCut, connected);
    for (const std::string& name : names) {
        if (!ClientReady())
            return;
        Skiff1->Chmod(name, mode.toStdString());
        if (!WaitClient())
            return;
    }
    RefreshRemoteList(true);
}

// ---- Open a remote file, the folder picker -------------------------------

void TMainForm::RemoteFileExecuteClick()
{
    if (!ClientReady() || JamShellList1->Path().isEmpty())
        return;
    const std::vector<std::string> folders = SkiffListView1->GetSelectedFolders();
    const std::vector<std::string> files = SkiffListView1->GetSelectedFiles();
    if (!folders.empty() || files.size() != 1)
        return;
    const std::string name = files.front();
    const std::optional<int64_t> size = SizeTextValue(SkiffListView1->GetSelectedEntries(false).front().Size);
    const std::string folder = LocalPathString(JamShellList1->Path());
    // A name that is no single component is never downloaded under it.
    const std::optional<std::string> joined = JoinLocalName(folder, name, Skiff1->NameEncoding);
    const TLocalStamp before = LocalStampOf(joined.value_or(std::string()));
    // An answer given for all files of an earlier run does not decide this one.
    RunState.OverwriteForAll = false;
    TTransferContext context = TransferContext();
    try {
        DownloadSelection(context, {}, files, folder);
    } catch (...) {
    }
    RunEnded();
    if (!joined)
        return;
    // The checks and the opening name the file by its bytes (the folder's
    // name need not be UTF-8).
    const QString local = LocalPathText(*joined);
    struct stat info {};
    // An unknown size counts as empty: nothing is opened.
    const int64_t expected = size.value_or(0);
    if (expected < 1 || lstat(joined->c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != expected)
        return;
    // The file is handed over as a document only: no exec bit, and never
    // a program, desktop entry or script. The mode changes only on a file
    // written just now; a file the user kept keeps its mode, and is not
    // opened when it may be run.
    const bool written = WrittenSince(before, *joined);
    if (written)
        chmod(joined->c_str(), info.st_mode & 0666);
    if ((!written && (info.st_mode & 0111) != 0) || !OpenableDocument(local)) {
        MessageBox(this,
                   Text(QStringLiteral("   此文件是程序或脚本，未打开。文件已保存在：\r%1"),
                        QStringLiteral("   此文件是程序或腳本，未打開。文件已保存在：\r%1"))
                       .arg(LocalPathDisplay(local)),
                   windowTitle(), mtInformation, mbOK);
        return;
    }
    if (OpenDocument)
        OpenDocument(local);
}

void TMainForm::RemoteFileViewDirectoryClick()
{
    if (!ClientReady())
        return;
    if (RemoteDirForm == nullptr)
        return;
    TRemoteDirForm& form = *RemoteDirForm;
    PreparePicker(form, form.bsSkinButton1, form.bsSkinButton2, QStringLiteral("浏览远程目录"), QStringLiteral("浏覽遠程目錄"));
    form.SavedDirectory = Skiff1->CurrentDirectory;
    form.ShowModal();
}

} // namespace lb
