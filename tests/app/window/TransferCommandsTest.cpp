// Transfers from the program's own window against vsftpd: a folder down and
// back up, a stopped run, and the rest of the queue run afterwards.
#include "PaneTestSupport.h"

#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "app/dialogs/OverOpear.h"
#include "app/queue/QueueModel.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/ExecModal.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "support/LocalByteNames.h"
#include "support/RealFtpServers.h"
#include "support/Screenshots.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kWaitMs = 20000;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TransferCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = test::VsftpdServer::Start(&why);
        if (!Server) {
            Why = why;
            return;
        }
        Windows = CreateStartupWindows(QSize(1024, 768));
        F = Windows.MainForm.get();
        F->show();
        SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
        F->JamShellList1->SetPath(Local.path());
        TConnectRequest request;
        request.Anonymous = true;
        request.Host = QStringLiteral("127.0.0.1");
        request.Port = Server->Port();
        ASSERT_TRUE(F->ConnectToSite(request));
        ASSERT_TRUE(Idle());
    }
    void TearDown() override
    {
        SetMessageBoxScript(nullptr);
        SetExecModalScript(nullptr);
    }

    bool Idle()
    {
        return WaitFor([this] { return F->Skiff1->LoggedIn && !F->Skiff1->Busy && !F->RunState.Running(); }, kWaitMs);
    }

    void EnterRemote(const std::string& folder)
    {
        F->Skiff1->ChangeDirectory(folder);
        ASSERT_TRUE(WaitFor([&] { return F->Skiff1->CurrentDirectory == folder && !F->Skiff1->Busy; }, kWaitMs));
        ASSERT_TRUE(Idle());
    }

    void SelectRemote(const QString& name)
    {
        const int row = F->SkiffListView1->FindItem(name, 0, true);
        ASSERT_GE(row, 0) << name.toStdString();
        F->SkiffListView1->SelectionModel()->select(F->SkiffListView1->Model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    void SelectLocal(const QString& name)
    {
        F->JamShellList1->RefreshItems();
        ASSERT_TRUE(WaitFor([&] { return F->JamShellList1->FindItem(name) >= 0; }, kWaitMs)) << name.toStdString();
        F->JamShellList1->clearSelection();
        F->JamShellList1->SelectItem(F->JamShellList1->FindItem(name));
    }

    // The bytes of a local folder `name` made now, and of the folder on the
    // server it goes up to.
    QByteArray NewLocalFolder(const QByteArray& name)
    {
        const QByteArray path = LocalPathBytes(Local.path()) + '/' + name;
        EXPECT_EQ(mkdir(path.constData(), 0755), 0);
        return path;
    }
    QByteArray Uploaded(const QByteArray& name) const { return QByteArray::fromStdString(Server->UploadDir()) + '/' + name; }

    // Sends the local folder `name` from the local pane into the remote
    // folder shown.
    void UploadFolder(const QString& name)
    {
        SelectLocal(name);
        F->RunCommand(TCommand::LocalFileUpLoad);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(F->StatusPanel->text(), "完成");
    }

    std::unique_ptr<test::VsftpdServer> Server;
    std::string Why;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
    QTemporaryDir Local;
};

TEST_F(TransferCommandsTest, AFolderGoesDownAndComesBackUpByteForByte)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(Server->AddFile("pub/deep/er/leaf.bin", std::string(70000, 'x')));
    ASSERT_TRUE(Server->AddFile("pub/deep/mid.txt", "middle"));
    EnterRemote("/pub");
    EnterRemote("/");
    SelectRemote(QStringLiteral("pub"));
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ReadAll(Local.filePath("pub/readme.txt")), ReadAll(QString::fromStdString(Server->Root() + "/pub/readme.txt")));
    EXPECT_EQ(ReadAll(Local.filePath("pub/deep/er/leaf.bin")), QByteArray(70000, 'x'));
    EXPECT_EQ(F->QueueModel->Count(), 0);

    EnterRemote("/upload");
    F->JamShellList1->SetPath(Local.path());
    SelectLocal(QStringLiteral("pub"));
    F->RunCommand(TCommand::LocalFileUpLoad);
    ASSERT_TRUE(Idle());
    const QString up = QString::fromStdString(Server->UploadDir());
    EXPECT_EQ(ReadAll(up + "/pub/deep/er/leaf.bin"), QByteArray(70000, 'x'));
    EXPECT_EQ(ReadAll(up + "/pub/deep/mid.txt"), "middle");
    EXPECT_EQ(F->QueueModel->Count(), 0);
}

// A local folder of GBK and Latin-1 names beside the U+FFFD twin that a
// converted GBK name would open instead, with a GBK sub-folder in the middle
// of the walk: every file goes up under its own bytes with its own content.
TEST_F(TransferCommandsTest, ALocalFolderOfNamesThatAreNotUtf8GoesUpByteForByte)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray local = NewLocalFolder("mixed");
    const QByteArray up = Uploaded("mixed");
    const test::TBytesTreesRemover remover{{local, up}};
    ASSERT_TRUE(test::MakeByteNamedFolder(local));
    EnterRemote("/upload");
    UploadFolder(QStringLiteral("mixed"));
    EXPECT_EQ(test::BytesFolderNames(up), test::BytesFolderNames(local));
    for (const test::TByteName* file : {&test::GbkFile, &test::GbkFile2, &test::LatinFile, &test::TwinFile})
        EXPECT_EQ(test::ReadBytesFile(up + '/' + file->Name), file->Content) << file->What;
    for (const test::TByteName* file : {&test::GbkInner, &test::PlainInner})
        EXPECT_EQ(test::ReadBytesFile(up + '/' + test::GbkFolder + '/' + file->Name), file->Content) << file->What;
    EXPECT_EQ(F->QueueModel->Count(), 0);
}

// Ctrl+T on a named pipe sends nothing and says why, naming it; beside a
// file, the file still goes and only the pipe is named.
TEST_F(TransferCommandsTest, AnUploadOfANamedPipeSaysWhyItIsNotSent)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_EQ(mkfifo(QFile::encodeName(Local.filePath("pipe")).constData(), 0644), 0);
    {
        QFile file(Local.filePath("plain.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("p");
    }
    EnterRemote("/upload");
    QStringList told;
    SetMessageBoxScript([&](const QString& text, const QString&, TMsgType type, TMsgButtons) {
        if (type == mtInformation)
            told << text;
        return IDOK;
    });
    const struct {
        bool Simple;
        QStringList Names;
        const char* Told;
        bool PlainSent;
    } cases[] = {
        {true, {"pipe"}, "   “pipe”不是文件或文件夹，不能上传。", false},
        {false, {"pipe"}, "   “pipe”不是文件或文件夾，不能上傳。", false},
        {true, {"pipe", "plain.txt"}, "   “pipe”不是文件或文件夹，不能上传。", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Names.join(',').toStdString() + (c.Simple ? " simplified" : " traditional"));
        F->SetInterfaceLanguage(c.Simple);
        told.clear();
        F->JamShellList1->RefreshItems();
        ASSERT_TRUE(WaitFor([&] { return F->JamShellList1->FindItem("plain.txt") >= 0 && F->JamShellList1->FindItem("pipe") >= 0; }, kWaitMs));
        F->JamShellList1->clearSelection();
        for (const QString& name : c.Names)
            F->JamShellList1->SelectItem(F->JamShellList1->FindItem(name));
        F->activateWindow();
        F->JamShellList1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(told, QStringList{QString::fromUtf8(c.Told)});
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Server->UploadDir()) + "/pipe"));
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(Server->UploadDir()) + "/plain.txt"), c.PlainSent);
    }
}

// Once the connection knows its server spells names in GB18030, an upload
// names UTF-8 local files in GB18030 and sends GBK names as they are.
TEST_F(TransferCommandsTest, OnAGb18030ConnectionUtf8LocalNamesGoUpInGb18030)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray local = NewLocalFolder("gb");
    const QByteArray up = Uploaded("gb");
    const test::TBytesTreesRemover remover{{local, up}};
    ASSERT_TRUE(test::WriteBytesFile(local + "/\xE6\x8A\xA5\xE5\x91\x8A.txt", "utf-8 named")); // 报告.txt
    ASSERT_TRUE(test::WriteBytesFile(local + '/' + test::GbkFile.Name, test::GbkFile.Content));
    ASSERT_TRUE(test::WriteBytesFile(local + '/' + test::LatinFile.Name, test::LatinFile.Content));
    EnterRemote("/upload");
    F->Skiff1->NameEncoding = TNameEncoding::Gb18030;
    UploadFolder(QStringLiteral("gb"));
    EXPECT_EQ(test::ReadBytesFile(up + '/' + test::GbkInner.Name), "utf-8 named"); // 报告.txt in GBK
    EXPECT_EQ(test::ReadBytesFile(up + '/' + test::GbkFile.Name), test::GbkFile.Content);
    EXPECT_EQ(test::ReadBytesFile(up + '/' + test::LatinFile.Name), test::LatinFile.Content);
    EXPECT_EQ(test::BytesFolderNames(up).size(), 3);
}

// A download into a local folder whose name is not UTF-8 lands in that
// folder, never in the U+FFFD twin folder its converted name would be.
TEST_F(TransferCommandsTest, ADownloadIntoALocalFolderWhoseNameIsNotUtf8LandsThere)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray gbk = NewLocalFolder("\xD6\xD0");
    const QByteArray twin = NewLocalFolder("\xEF\xBF\xBD\xEF\xBF\xBD");
    const test::TBytesTreesRemover remover{{gbk, twin}};
    F->JamShellList1->SetPath(LocalPathText(gbk));
    EnterRemote("/");
    SelectRemote(QStringLiteral("hello.txt"));
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(Idle());
    SelectRemote(QStringLiteral("pub"));
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    EXPECT_EQ(test::ReadBytesFile(gbk + "/hello.txt"), "Hello from the test server\r\n");
    EXPECT_EQ(test::ReadBytesFile(gbk + "/pub/readme.txt"),
              ReadAll(QString::fromStdString(Server->Root() + "/pub/readme.txt")));
    EXPECT_TRUE(test::BytesFolderNames(twin).isEmpty());
    EXPECT_EQ(LocalPathBytes(F->JamShellList1->Path()), gbk + '/');
}

TEST_F(TransferCommandsTest, AStoppedRunKeepsTheRestQueuedAndTheQueueRunFinishesIt)
{
    LB_REQUIRE_SERVER(Server, Why);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(Server->AddFile("five/f" + std::to_string(i) + ".bin", std::string(300000 + i, char('0' + i))));
    EnterRemote("/five");
    F->SkiffListView1->SelectionModel()->select(
        QItemSelection(F->SkiffListView1->Model()->index(0, 0), F->SkiffListView1->Model()->index(4, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The stop comes as the third file starts, as a user's click would.
    std::set<std::string> started;
    F->Skiff1->AddInfoListener([&](QObject*, FtpInfo info, const std::string&) {
        if (info == infoTransferStarted && started.insert(F->Skiff1->RemoteFile).second && started.size() == 3)
            QTimer::singleShot(0, F, [this] { F->RunCommand(TCommand::RemoteFileStop); });
    });
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    EXPECT_EQ(ReadAll(Local.filePath("f1.bin")).size(), 300001);
    EXPECT_EQ(ReadAll(Local.filePath("f2.bin")).size(), 300002);
    ASSERT_EQ(F->QueueModel->Count(), 3);

    // The stopped file is there in part: the question comes, and is
    // answered with overwrite.
    int asked = 0;
    SetExecModalScript([&](QDialog& dialog) {
        if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
            ++asked;
            over->OverButton->click();
        }
        return dialog.result();
    });
    F->RunCommand(TCommand::TransferAllQueue);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(F->QueueModel->Count(), 0);
    EXPECT_EQ(asked, 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ReadAll(Local.filePath(QStringLiteral("f%1.bin").arg(i))), QByteArray(300000 + i, char('0' + i))) << i;
}

// A file that cannot be written locally (a folder holds its name): the
// log names the file, its row stays failed, and the status bar says so
// instead of "完成".
TEST_F(TransferCommandsTest, ALocalFileThatCannotBeWrittenIsToldAndTheRunNotDone)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(Server->AddFile("two/a.txt", "a"));
    ASSERT_TRUE(Server->AddFile("two/b.txt", "b"));
    ASSERT_TRUE(QDir(Local.path()).mkdir(QStringLiteral("a.txt")));
    EnterRemote("/two");
    F->SkiffListView1->SelectionModel()->select(
        QItemSelection(F->SkiffListView1->Model()->index(0, 0), F->SkiffListView1->Model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ReadAll(Local.filePath("b.txt")), "b");
    EXPECT_EQ(F->StatusPanel->text(), QString::fromUtf8("1 个项目传送失败"));
    ASSERT_EQ(F->QueueModel->Count(), 1);
    const QString log = test::LogText(*F);
    EXPECT_TRUE(log.contains(QString::fromUtf8("无法打开本地文件 ") + Local.filePath("a.txt"))) << log.toStdString();
    EXPECT_TRUE(test::MissingGlyphs(*F->StatusPanel).isEmpty());
    EXPECT_FALSE(test::SaveScreenshot(*F, QStringLiteral("main-run-failed")).isEmpty());
}

// Files in a folder of root's that user ftp may not change stay: the delete
// ends with a message that says how many entries remain.
TEST_F(TransferCommandsTest, ADeleteThatLeavesEntriesSaysHowMany)
{
    LB_REQUIRE_SERVER(Server, Why);
    const std::string up = Server->UploadDir();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(up + "/t/ro")));
    ASSERT_EQ(::chmod((up + "/t").c_str(), 0777), 0);
    for (const char* name : {"/t/gone.txt", "/t/ro/stays.txt"}) {
        QFile file(QString::fromStdString(up + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EnterRemote("/upload");
    test::SelectRemote(*F, {"t"});
    std::vector<QString> boxes;
    SetMessageBoxScript([&boxes](const QString& text, const QString&, TMsgType, TMsgButtons) {
        boxes.push_back(text);
        return IDOK;
    });
    F->RunCommand(TCommand::RemoteFileDelete);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(up + "/t/gone.txt")));
    // stays.txt, ro and t
    ASSERT_EQ(boxes.size(), 2u); // the question, then what remains
    EXPECT_EQ(boxes[1], QString::fromUtf8("删除未完成，还有 3 个项目未删除"));
}

} // namespace
} // namespace lb
