// The queue window's commands from the main window: deleting, reordering by
// dragging, editing a row, and saving and loading the queue.
#include "PaneTestSupport.h"

#include "app/dialogs/LocalDirForm.h"
#include "app/dialogs/QueueInfoForm.h"
#include "app/queue/QueueFile.h"
#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "localviews/ShellTree.h"
#include "platform/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/LocalPath.h"
#include "platform/MimeComment.h"
#include "platform/ProgramFolders.h"
#include "platform/shell/ShellWords.h"
#include "support/ByteNames.h"
#include "support/FileAccessLimit.h"
#include "support/LocalByteNames.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

namespace lb {
namespace {

using namespace test;

TQueueRow Row(const std::string& caption, const char* direction, const std::string& size = "1 KB")
{
    TQueueRow row;
    row.Caption = caption;
    row.SubItems = {size, direction, "/remote/" + caption, ""};
    return row;
}

std::vector<std::string> Captions(const TMainForm& f)
{
    std::vector<std::string> captions;
    for (const TQueueRow& row : f.QueueModel->Rows())
        captions.push_back(row.Caption);
    return captions;
}

void SelectQueueRows(TMainForm& f, const std::vector<int>& rows)
{
    f.ListViewSend->selectionModel()->clearSelection();
    for (const int row : rows)
        f.ListViewSend->selectionModel()->select(f.QueueModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The file dialog as the user sees it: shown, with the folder's list read.
QAbstractItemView* ShowFileDialog(QDialog& dialog)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
    if (fileDialog == nullptr)
        return nullptr;
    dialog.show();
    dialog.activateWindow();
    WaitFor([&] { return dialog.isActiveWindow(); });
    return dialog.findChild<QAbstractItemView*>(fileDialog->viewMode() == QFileDialog::Detail ? QStringLiteral("treeView")
                                                                                           : QStringLiteral("listView"));
}

// Types `name` into the file dialog's name field and presses Enter there.
int TypeNameAndEnter(QDialog& dialog, const QString& name)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (ShowFileDialog(dialog) == nullptr || edit == nullptr)
        return QDialog::Rejected;
    edit->setFocus();
    TypeInto(edit, name);
    EXPECT_EQ(edit->text(), name);
    QTest::keyClick(edit, Qt::Key_Return);
    WaitFor([&] { return !dialog.isVisible(); });
    return dialog.result();
}

// The names the dialog's list shows in its folder.
std::set<std::string> ShownNames(const QAbstractItemView& list)
{
    std::set<std::string> names;
    for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row)
        names.insert(list.model()->index(row, 0, list.rootIndex()).data().toString().toStdString());
    return names;
}

// Presses `key` in the queue list with the focus on it, as the user does.
void PressInQueue(TMainForm& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    f.activateWindow();
    f.ListViewSend->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == f.ListViewSend; }));
    PressKey(f.ListViewSend, key, modifiers);
}

int RowY(const TMainForm& f, int row) { return f.ListViewSend->visualRect(f.QueueModel->index(row, 0)).center().y(); }

class QueueWindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ProgramFolder() + QStringLiteral("/Config.ini"));
        Windows = StartWindow();
    }
    TMainForm& Form() { return *Windows.MainForm; }
    void Fill(const std::vector<std::string>& captions)
    {
        std::vector<TQueueRow> rows;
        for (const std::string& caption : captions)
            rows.push_back(Row(caption, UploadDirection));
        Form().QueueModel->Clear();
        Form().QueueModel->AppendRows(rows);
        Pump(10);
    }
    TStartupWindows Windows;
};

TEST_F(QueueWindowCommandsTest, DeleteTakesOnlyTheUpperSelectedRowAfterTheQuestion)
{
    TMainForm& f = Form();
    Fill({"A", "B", "C"});
    TBoxes boxes;
    boxes.Answers = {IDCANCEL};
    SelectQueueRows(f, {2, 1});
    f.RunCommand(TCommand::DeleteSelectQueue);
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"A", "B", "C"}));
    SelectQueueRows(f, {2, 1});
    f.RunCommand(TCommand::DeleteSelectQueue);
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"A", "C"}));
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[0], QString::fromUtf8("   您是否确定删除选定的队列项目？"));

    f.RunCommand(TCommand::DeleteAllQueue);
    EXPECT_EQ(boxes.Texts.back(), QString::fromUtf8("   您是否确定删除所有队列项目？"));
    EXPECT_EQ(f.QueueModel->Count(), 0);
}

TEST_F(QueueWindowCommandsTest, DroppingARowMovesItOntoTheTargetsPlace)
{
    TMainForm& f = Form();
    struct Case {
        int Moving;
        int Target;
        std::vector<std::string> Order;
    };
    const std::vector<Case> cases = {
        {0, 0, {"1", "2", "3"}},
        {0, 2, {"2", "3", "1"}},
        {2, 0, {"3", "1", "2"}},
        {1, 2, {"1", "3", "2"}},
    };
    for (const Case& c : cases) {
        Fill({"1", "2", "3"});
        SelectQueueRows(f, {c.Moving});
        f.ListViewSendDragDrop(RowY(f, c.Target));
        EXPECT_EQ(Captions(f), c.Order) << c.Moving << " onto " << c.Target;
        const QModelIndexList selected = f.ListViewSend->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), c.Target);
    }
    // Below the last row there is nothing to drop on.
    Fill({"1", "2", "3"});
    SelectQueueRows(f, {0});
    EXPECT_FALSE(f.ListViewSendDragDrop(f.ListViewSend->viewport()->height() - 1));
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(QueueWindowCommandsTest, ReorderingIsRefusedWhileARunIsOn)
{
    TMainForm& f = Form();
    Fill({"1", "2", "3"});
    SelectQueueRows(f, {0});
    f.RunState.RunMode = TRunMode::Queue;
    f.QueueModel->SetRunning(true);
    EXPECT_FALSE(f.ListViewSendDragDrop(RowY(f, 2)));
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"1", "2", "3"}));
    // The model refuses it too, whoever asks.
    f.RunState.RunMode = TRunMode::Idle;
    EXPECT_FALSE(f.QueueModel->MoveRow(0, 2));
    f.QueueModel->SetRunning(false);
    EXPECT_TRUE(f.ListViewSendDragDrop(RowY(f, 2)));
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(QueueWindowCommandsTest, DraggingNearAnEdgeScrollsOneLinePerStep)
{
    TMainForm& f = Form();
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i)
        many.push_back(std::to_string(i));
    Fill(many);
    QScrollBar* bar = f.ListViewSend->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 5);
    const int height = f.ListViewSend->viewport()->height();
    const int start = bar->value();
    f.ListViewSendDragOver(height - 5);
    EXPECT_EQ(bar->value(), start + bar->singleStep());
    f.ListViewSendDragOver(height - 5);
    EXPECT_EQ(bar->value(), start + 2 * bar->singleStep());
    f.ListViewSendDragOver(height / 2);
    EXPECT_EQ(bar->value(), start + 2 * bar->singleStep());
    f.ListViewSendDragOver(5);
    EXPECT_EQ(bar->value(), start + bar->singleStep());
    // The row under the pointer takes the focus mark.
    EXPECT_EQ(f.ListViewSend->currentIndex().row(), f.ListViewSend->indexAt(QPoint(1, 5)).row());
}

TEST_F(QueueWindowCommandsTest, EditingWritesBackOnlyToARowThatStillExists)
{
    TMainForm& f = Form();
    QTemporaryDir local;
    QFile file(local.filePath("data.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'x'));
    file.close();
    TQueueRow failedUpload = Row(local.filePath("data.bin").toStdString(), UploadDirection, "3 KB");
    failedUpload.SubItems[TQueueRow::Status] = FailedStatus(true);
    TQueueRow download = Row("/somewhere", DownloadDirection, "5 KB");
    f.QueueModel->AppendRows({failedUpload, download});
    TDialogs dialogs;
    QString localText;
    bool removeMeanwhile = false;
    dialogs.Other = [&](QDialog& dialog) {
        auto* form = qobject_cast<TQueueInfoForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        if (!localText.isNull())
            form->LocalFilePath->setText(localText);
        if (removeMeanwhile)
            f.QueueModel->Remove(f.QueueModel->HandleAt(0));
        return int(QDialog::Accepted);
    };

    // Confirmed as it was: the failed status goes, the row stays a file row.
    SelectQueueRows(f, {0});
    f.RunCommand(TCommand::ModifySelectQueue);
    TQueueRow row = f.QueueModel->Rows()[0];
    EXPECT_EQ(row.SubItems[TQueueRow::Status], "");
    EXPECT_EQ(row.SubItems[TQueueRow::Size], "3 KB");

    // An upload row edited to a folder becomes a folder row.
    localText = local.path();
    f.RunCommand(TCommand::ModifySelectQueue);
    row = f.QueueModel->Rows()[0];
    EXPECT_EQ(row.Caption, local.path().toStdString());
    EXPECT_EQ(row.SubItems[TQueueRow::Size], FolderMarker);

    // A download row unchanged keeps its size text.
    localText = QString();
    SelectQueueRows(f, {1});
    f.RunCommand(TCommand::ModifySelectQueue);
    EXPECT_EQ(f.QueueModel->Rows()[1].SubItems[TQueueRow::Size], "5 KB");

    // The edited row went while the editor was open: nothing is written.
    SelectQueueRows(f, {0});
    removeMeanwhile = true;
    localText = QStringLiteral("/elsewhere");
    const std::vector<TQueueRow> before = f.QueueModel->Rows();
    f.RunCommand(TCommand::ModifySelectQueue);
    ASSERT_EQ(f.QueueModel->Count(), 1);
    EXPECT_EQ(f.QueueModel->Rows()[0], before[1]);
}

// A row whose local name is not UTF-8, beside the U+FFFD twin its converted
// name would be: the editor shows it as it reads, and confirmed unchanged the
// row still names that file, never the twin.
TEST_F(QueueWindowCommandsTest, EditingARowWhoseLocalNameIsNotUtf8KeepsItsBytes)
{
    TMainForm& f = Form();
    QTemporaryDir local;
    const QByteArray folder = QFile::encodeName(local.path());
    const QByteArray gbk = folder + '/' + test::GbkFile.Name;
    const test::TBytesTreesRemover remover{{gbk}};
    ASSERT_TRUE(test::WriteBytesFile(gbk, test::GbkFile.Content));
    ASSERT_TRUE(test::WriteBytesFile(folder + '/' + test::TwinFile.Name, test::TwinFile.Content));
    f.QueueModel->AppendRows({Row(gbk.toStdString(), UploadDirection, "1 KB")});
    TDialogs dialogs;
    QString shown;
    dialogs.Other = [&](QDialog& dialog) {
        auto* form = qobject_cast<TQueueInfoForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        shown = form->LocalFilePath->text();
        return int(QDialog::Accepted);
    };
    SelectQueueRows(f, {0});
    f.RunCommand(TCommand::ModifySelectQueue);
    EXPECT_EQ(shown, local.path() + QStringLiteral("/中.txt"));
    EXPECT_EQ(f.QueueModel->Rows()[0].Caption, gbk.toStdString());
}

// The editor's browse button with the local folder picker: a folder named
// in GBK is found, taken and shown by its bytes, also where a folder of the
// same text in UTF-8 or the U+FFFD twin of its converted name stands beside
// it.
TEST_F(QueueWindowCommandsTest, TheEditorsBrowseButtonTakesAFolderByItsBytes)
{
    TMainForm& f = Form();
    QTemporaryDir local;
    const QByteArray folder = QFile::encodeName(local.path());
    const QByteArray gbk = folder + "/\xD6\xD0";                    // 中 in GBK
    const QByteArray utf8 = folder + "/\xE4\xB8\xAD";              // 中 in UTF-8
    const QByteArray other = folder + "/\xCE\xC4";                  // 文 in GBK
    const QByteArray twin = folder + "/\xEF\xBF\xBD\xEF\xBF\xBD"; // what both GBK names become when converted
    const test::TBytesTreesRemover remover{{gbk, other}};
    for (const QByteArray& made : {gbk, utf8, other, twin})
        ASSERT_EQ(mkdir(made.constData(), 0755), 0);
    f.QueueModel->AppendRows({Row(gbk.toStdString(), DownloadDirection, "")});

    struct Case {
        const char* What;
        QByteArray Picked;  // empty: the picker is left as it opened
        QString ShownAfter; // the editor's text once the picker closed
        QByteArray Kept;    // the row's local folder afterwards
    };
    const Case cases[] = {
        {"the row's folder is selected when the picker opens", {}, local.path() + QStringLiteral("/中"), gbk},
        {"another GBK folder beside the twin", other, local.path() + QStringLiteral("/文"), other},
        {"back to the first", gbk, local.path() + QStringLiteral("/中"), gbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QString selectedOnOpening;
        QString shownAfter;
        TDialogs dialogs;
        dialogs.Other = [&](QDialog& dialog) {
            if (auto* picker = qobject_cast<TLocalDirForm*>(&dialog)) {
                TJamShellTree& tree = *picker->JamShellTree1;
                selectedOnOpening = tree.GetNodePath(tree.Selected());
                if (!c.Picked.isEmpty())
                    tree.SetSelectedFolder(LocalPathText(c.Picked));
                return int(QDialog::Accepted);
            }
            auto* form = qobject_cast<TQueueInfoForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            form->LocalFilePathButton->trigger();
            shownAfter = form->LocalFilePath->text();
            return int(QDialog::Accepted);
        };
        const QByteArray before = QByteArray::fromStdString(f.QueueModel->Rows()[0].Caption);
        SelectQueueRows(f, {0});
        ASSERT_TRUE(ChooseFromPopup(f, f.ListViewSend, TPopup::QueuePopupMenu, "popModifySelectQueue"));
        EXPECT_EQ(LocalPathBytes(selectedOnOpening), before);
        EXPECT_EQ(shownAfter, c.ShownAfter);
        EXPECT_EQ(QByteArray::fromStdString(f.QueueModel->Rows()[0].Caption), c.Kept);
    }
}

// A remote path in GBK bytes shows as its text in the row and the editor;
// confirmed unchanged it keeps its bytes, and a path typed anew on a server
// whose folders list GBK names is spelled in GBK.
TEST_F(QueueWindowCommandsTest, EditingKeepsAGbkRemotePathsBytes)
{
    std::string why;
    const std::unique_ptr<VsftpdServer> server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    const std::string folder = "/\xD7\xCA\xC1\xCF";      // /资料
    const std::string file = "/\xD6\xD0\xCE\xC4.txt"; // /中文.txt
    const test::TBytesTreesRemover remover{{QByteArray::fromStdString(server->UploadDir() + folder)}};
    ASSERT_TRUE(MakeFolderAt(server->UploadDir() + folder));
    ASSERT_TRUE(WriteBytesAt(server->UploadDir() + folder + file, "zh"));
    TMainForm& f = Form();
    TQueueRow download = Row("/somewhere", DownloadDirection, "5 KB");
    const std::string gbk = "/upload" + folder + file;
    download.SubItems[TQueueRow::Remote] = gbk;
    f.QueueModel->AppendRows({download});
    EXPECT_EQ(f.QueueModel->index(0, TQueueModel::colRemote).data().toString(), QStringLiteral("/upload/资料/中文.txt"));
    TDialogs dialogs;
    QString offered;
    QString remoteText;
    dialogs.Other = [&](QDialog& dialog) {
        auto* form = qobject_cast<TQueueInfoForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        offered = form->RemoteFilePath->text();
        if (!remoteText.isNull())
            form->RemoteFilePath->setText(remoteText);
        return int(QDialog::Accepted);
    };

    SelectQueueRows(f, {0});
    f.RunCommand(TCommand::ModifySelectQueue);
    EXPECT_EQ(offered, QStringLiteral("/upload/资料/中文.txt"));
    EXPECT_EQ(f.QueueModel->Rows()[0].SubItems[TQueueRow::Remote], gbk);

    // The listings of /upload and of /upload/资料 show GBK names.
    ASSERT_TRUE(ConnectTo(f, server->Port()));
    ASSERT_TRUE(TypeRemoteFolder(f, QStringLiteral("/upload")));
    ASSERT_TRUE(TypeRemoteFolder(f, QStringLiteral("/upload/资料")));
    ASSERT_TRUE(WaitForRemote(f, file.substr(1)));
    remoteText = QStringLiteral("/upload/资料/新名字");
    f.RunCommand(TCommand::ModifySelectQueue);
    EXPECT_EQ(f.QueueModel->Rows()[0].SubItems[TQueueRow::Remote], "/upload" + folder + "/\xD0\xC2\xC3\xFB\xD7\xD6");
}

TEST_F(QueueWindowCommandsTest, SaveAndLoadKeepTheirFolderAcrossARestartAndReportErrors)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("queue.TQU");
    {
        TMainForm& f = Form();
        Fill({"/a", "/b"});
        TDialogs dialogs;
        dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, name); };
        f.RunCommand(TCommand::SaveQueue);
        ASSERT_TRUE(QFile::exists(name));
        f.close();
    }
    Windows = StartWindow();
    TMainForm& f = Form();
    EXPECT_EQ(f.QueueModel->Count(), 0);
    TDialogs dialogs;
    QString openedIn;
    QString answer = name;
    dialogs.Other = [&](QDialog& dialog) {
        if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog))
            openedIn = fileDialog->directory().absolutePath();
        return AnswerFileDialog(dialog, answer);
    };
    f.RunCommand(TCommand::LoadQueue);
    EXPECT_EQ(openedIn, folder.path());
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"/a", "/b"}));

    // Not a queue file: the error, and the queue stays as it was.
    TBoxes boxes;
    QFile other(folder.filePath("other.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a queue");
    other.close();
    answer = other.fileName();
    f.RunCommand(TCommand::LoadQueue);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], QString::fromUtf8("   打开队列错误。\r   ") + other.fileName() + QString::fromUtf8("（不是队列文件）"));
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"/a", "/b"}));

    // A file that cannot be written: the save error with the file and why,
    // the folder kept.
    answer = folder.filePath("missing/queue.TQU");
    f.RunCommand(TCommand::SaveQueue);
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[1], QString::fromUtf8("   保存队列错误。\r   ") + answer + QStringLiteral("（") + ShellErrnoText(ENOENT)
                                  + QStringLiteral("）"));
    EXPECT_EQ(TIniFile(ProgramFolder() + "/Config.ini").ReadString("Load", "OpenQueuePath", QString()), folder.path() + "/");

    // A folder whose name holds a line break is never stored: the saved
    // folder stays as it was.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("line\nbreak")));
    answer = folder.filePath("line\nbreak/queue.TQU");
    f.RunCommand(TCommand::SaveQueue);
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(TIniFile(ProgramFolder() + "/Config.ini").ReadString("Load", "OpenQueuePath", QString()), folder.path() + "/");
}

// A loaded row whose remote path has thousands of parts shows at once: each
// part's folder is found once per path, not by walking up from every part.
TEST_F(QueueWindowCommandsTest, ARemotePathOfThousandsOfPartsShowsAtOnce)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("deep.TQU"));
    std::string deep;
    for (int part = 0; part < 4000; ++part)
        deep += "/a";
    TQueueRow row = Row("deep.txt", DownloadDirection);
    row.SubItems[TQueueRow::Remote] = deep + "/deep.txt";
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QueueFileBytes({row}));
    file.close();

    TMainForm& f = Form();
    TDialogs dialogs;
    dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, name); };
    QElapsedTimer timer;
    timer.start();
    PressInQueue(f, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(f.QueueModel->Count(), 1);
    const QString shown = f.QueueModel->index(0, TQueueModel::colRemote).data().toString();
    f.ListViewSend->viewport()->repaint();
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(shown.toStdString(), row.SubItems[TQueueRow::Remote]);
}

// A queue file that cannot be loaded is told by its name and what is wrong
// with it, in the script chosen from the 选项 menu; the queue stays.
TEST_F(QueueWindowCommandsTest, AQueueFileThatCannotBeLoadedIsToldByNameAndWhy)
{
    QTemporaryDir folder;
    TMainForm& f = Form();
    Fill({"/a", "/b"});
    const QString saved = folder.filePath("saved.TQU");
    TDialogs dialogs;
    QString answer = saved;
    dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, answer); };
    PressInQueue(f, Qt::Key_S, Qt::ControlModifier);
    QFile whole(saved);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = folder.filePath("cut.TQU");
    const QString locked = folder.filePath("locked.TQU");
    for (const auto& [path, content] : {std::pair{cut, bytes.left(bytes.size() - 3)}, std::pair{locked, bytes}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    Fill({"/kept"});
    const struct {
        const char* Script;
        bool FromMenu; // the queue menu's item, or Ctrl+O in the queue list
        const char* Told;
        const char* Cut;
        const char* Locked;
    } cases[] = {
        {"mmiSimpleLanguage", false, "   打开队列错误。\r   ", "（文件在第 %1 字节处已损坏）", "（没有权限）"},
        {"mmiMuiltLanguage", true, "   打開隊列錯誤。\r   ", "（文件在第 %1 字節處已損壞）", "（沒有權限）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiOption", c.Script));
        const auto load = [&] {
            if (c.FromMenu)
                ASSERT_TRUE(ChooseFromMenuBar(f, "mmiQueue", "mmiLoadQueue"));
            else
                PressInQueue(f, Qt::Key_O, Qt::ControlModifier);
        };
        TBoxes boxes;
        answer = cut;
        load();
        answer = locked;
        {
            TFileAccessLimit limit;
            ASSERT_TRUE(limit.Active());
            load();
        }
        const QString told = QString::fromUtf8(c.Told);
        EXPECT_EQ(boxes.Texts, (std::vector<QString>{told + cut + QString::fromUtf8(c.Cut).arg(bytes.size() - 3),
                                                     told + locked + QString::fromUtf8(c.Locked)}));
        EXPECT_EQ(Captions(f), std::vector<std::string>{"/kept"});
    }
}

// The save window takes the name as typed, as one name (Qt's dialog would
// read quotes as a list of names), and adds the queue files' extension to a
// name that has none; the load window's filter then shows every one of them,
// and a click on one loads it.
TEST_F(QueueWindowCommandsTest, TheSaveWindowTakesTheTypedNameWholeWithTheQueueExtension)
{
    QTemporaryDir folder;
    TIniFile(ProgramFolder() + "/Config.ini").WriteString(QStringLiteral("Load"), QStringLiteral("OpenQueuePath"), folder.path() + "/");
    TMainForm& f = Form();
    Fill({"/a", "/b"});
    TDialogs dialogs;
    const struct {
        const char* Typed;
        const char* Saved;
    } names[] = {{"本周队列", "本周队列.TQU"},
                 {"bad day 队列", "bad day 队列.TQU"},
                 {"队列 #1 \"坏日子\"", "队列 #1 \"坏日子\".TQU"},
                 {"x.tqu", "x.tqu"}};
    std::set<std::string> saved;
    for (const auto& name : names) {
        SCOPED_TRACE(name.Typed);
        dialogs.Other = [&](QDialog& dialog) { return TypeNameAndEnter(dialog, QString::fromUtf8(name.Typed)); };
        PressInQueue(f, Qt::Key_S, Qt::ControlModifier);
        saved.insert(name.Saved);
        EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromUtf8(name.Saved))));
    }
    std::set<std::string> written;
    for (const QString& file : QDir(folder.path()).entryList(QDir::Files))
        written.insert(file.toStdString());
    EXPECT_EQ(written, saved);

    f.QueueModel->Clear();
    const QString quoted = QString::fromUtf8(names[2].Saved);
    std::set<std::string> shown;
    dialogs.Other = [&](QDialog& dialog) {
        QAbstractItemView* list = ShowFileDialog(dialog);
        if (list == nullptr)
            return int(QDialog::Rejected);
        WaitFor([&] { return (shown = ShownNames(*list)) == saved; });
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            if (index.data().toString() == quoted)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        }
        QTest::keyClick(list, Qt::Key_Return);
        WaitFor([&] { return !dialog.isVisible(); });
        return dialog.result();
    };
    PressInQueue(f, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(shown, saved);
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"/a", "/b"}));
}

// The queue file's open and save dialogs speak the interface's script in
// their list too, under an English locale: types in Chinese, and dates as
// the panes write them, shown whole.
TEST_F(QueueWindowCommandsTest, TheQueueFileDialogsNameTypesInTheScriptAndShowDatesWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("子文件夹")));
    {
        QFile notes(folder.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMainForm& f = Form();
    Fill({"/a", "/b"});
    TDialogs dialogs;
    dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, folder.filePath("queue.TQU")); };
    f.activateWindow();
    f.ListViewSend->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == f.ListViewSend; }));
    PressKey(f.ListViewSend, Qt::Key_S, Qt::ControlModifier); // the dialogs open in this folder from now on
    ASSERT_TRUE(QFile::exists(folder.filePath("queue.TQU")));

    const struct {
        bool Simple;
        const char* Folder;
        QLocale Language;
    } scripts[] = {{true, "文件夹", QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)},
                   {false, "文件夾", QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)}};
    const QMimeType text = QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain"));
    for (const auto& script : scripts) {
        f.SetInterfaceLanguage(script.Simple);
        for (const TCommand command : {TCommand::LoadQueue, TCommand::SaveQueue}) {
            const QString name = QStringLiteral("queue-%1-dialog-%2")
                                     .arg(command == TCommand::LoadQueue ? "open" : "save")
                                     .arg(script.Simple ? "simplified" : "traditional");
            SCOPED_TRACE(name.toStdString());
            bool looked = false;
            dialogs.Other = [&](QDialog& dialog) {
                auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
                auto* model = dialog.findChild<QFileSystemModel*>();
                auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                if (fileDialog == nullptr || model == nullptr || details == nullptr)
                    return int(QDialog::Rejected);
                fileDialog->setViewMode(QFileDialog::Detail);
                dialog.show();
                // What the list shows: the model behind the dialog's view.
                const QAbstractItemModel* shown = details->model();
                const auto cell = [&](const char* name, int column) {
                    const QModelIndex row = fileDialog->proxyModel() ? fileDialog->proxyModel()->mapFromSource(model->index(folder.filePath(QString::fromUtf8(name))))
                                                                      : model->index(folder.filePath(QString::fromUtf8(name)));
                    return shown->index(row.row(), column, row.parent()).data().toString();
                };
                EXPECT_TRUE(WaitFor([&] { return !cell("notes.txt", 3).isEmpty() && !cell("子文件夹", 3).isEmpty(); }));
                EXPECT_EQ(cell("子文件夹", 2), QString::fromUtf8(script.Folder));
                EXPECT_EQ(cell("notes.txt", 2), MimeComment(text, script.Language));
                EXPECT_NE(cell("notes.txt", 2), text.comment());
                const QString date = cell("notes.txt", 3);
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$")).match(date).hasMatch()) << date.toStdString();
                EXPECT_GE(details->header()->sectionSize(3), details->fontMetrics().horizontalAdvance(date) + 12) << date.toStdString();
                EXPECT_FALSE(SaveScreenshot(dialog, name).isEmpty());
                // Nothing of the date is cut at the list's edge.
                EXPECT_LE(details->header()->sectionViewportPosition(3) + details->header()->sectionSize(3), details->viewport()->width());
                looked = true;
                return int(QDialog::Rejected);
            };
            // Closed dialogs leave no window active here: the user's click
            // on the queue gives it back.
            f.activateWindow();
            f.ListViewSend->setFocus();
            ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == f.ListViewSend; }));
            PressKey(f.ListViewSend, command == TCommand::LoadQueue ? Qt::Key_O : Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(looked);
        }
    }
    QLocale::setDefault(before);
}

} // namespace
} // namespace lb
