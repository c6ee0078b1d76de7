// Transfers from the program's own window against vsftpd: a folder down and
// back up, a stopped run, and the rest of the queue run afterwards.
#include "PaneTestSupport.h"
#include "WindowPlaceSupport.h"

#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "app/dialogs/OverOpear.h"
#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/Application.h"
#include "platform/ExecModal.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "support/FileAccessLimit.h"
#include "support/FileSizeLimit.h"
#include "support/LocalByteNames.h"
#include "support/RealFtpServers.h"
#include "support/Screenshots.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <stdexcept>

#include <sys/stat.h>

namespace lb {
namespace {

using test::LogText;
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
        OpenWindowOn(Server->Port());
    }
    // The main window on the temporary local folder, connected to the
    // server at `port` (anonymously without a user).
    void OpenWindowOn(uint16_t port, const std::string& user = std::string(), const std::string& password = std::string())
    {
        Windows = CreateStartupWindows(QSize(1024, 768));
        F = Windows.MainForm.get();
        F->show();
        SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
        F->JamShellList1->SetPath(Local.path());
        TConnectRequest request;
        request.Anonymous = user.empty();
        request.User = user;
        request.Password = password;
        request.Host = QStringLiteral("127.0.0.1");
        request.Port = port;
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
        RunToTheEnd(TCommand::LocalFileUpLoad);
        EXPECT_EQ(F->StatusPanel->text(), "完成");
    }

    // Starts an upload or a download as the user does, with Ctrl+T on the
    // focused list whose selection goes, and waits until its run has ended.
    void RunToTheEnd(TCommand command)
    {
        ASSERT_TRUE(command == TCommand::LocalFileUpLoad || command == TCommand::RemoteFileDownLoad);
        QWidget* list = command == TCommand::LocalFileUpLoad ? static_cast<QWidget*>(F->JamShellList1) : F->SkiffListView1->ActiveView();
        F->activateWindow();
        list->setFocus();
        ASSERT_TRUE(WaitFor([list] { return QApplication::focusWidget() == list; }));
        test::PressKey(list, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(Idle());
    }
    // The same, started by a click on the pane's tool button `name`.
    void ClickToTheEnd(const char* name)
    {
        ASSERT_TRUE(test::ClickToolButton(*F, name)) << name;
        ASSERT_TRUE(Idle());
    }
    // Chooses the queue menu's item `name` as the user does, with the menu
    // opened on the focused queue, and waits until the run has ended.
    void ChooseFromQueueMenu(const char* name)
    {
        ASSERT_TRUE(test::ChooseFromPopup(*F, F->ListViewSend, TPopup::QueuePopupMenu, name)) << name;
        EXPECT_FALSE(F->Popup(TPopup::QueuePopupMenu)->isVisible());
        ASSERT_TRUE(Idle());
    }
    // A file on the server that the anonymous session may replace, in
    // folders it may write to; `relative` is below the upload folder.
    void AddReplaceable(const std::string& relative, const std::string& bytes)
    {
        ASSERT_TRUE(Server->AddFile("upload/" + relative, bytes));
        std::string path = Server->UploadDir() + "/" + relative;
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        while ((path = path.substr(0, path.rfind('/'))) != Server->UploadDir())
            ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    }
    void WriteLocal(const QString& relative, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir(Local.path()).mkpath(QFileInfo(relative).path()));
        QFile file(Local.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Every file-exists question is answered by `answer` once its text is
    // kept; returns the texts asked so far.
    std::shared_ptr<std::vector<QString>> AnswerFileExists(std::function<void(TOverDialog&)> answer)
    {
        auto asked = std::make_shared<std::vector<QString>>();
        SetExecModalScript([asked, answer](QDialog& dialog) {
            if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
                asked->push_back(over->MsgText->text());
                answer(*over);
            }
            return dialog.result();
        });
        return asked;
    }

    // The questions asked: their texts and whether 续传 was offered.
    struct TAsked {
        std::vector<QString> Texts;
        std::vector<bool> ResumeOffered;
    };
    // The first question is answered 全部 + 续传, every later one with the
    // button `later` (全部 ticked when `laterForAll`).
    std::shared_ptr<TAsked> ResumeForAllThen(QPushButton* TOverDialog::*later, bool laterForAll)
    {
        auto asked = std::make_shared<TAsked>();
        AnswerFileExists([asked, later, laterForAll](TOverDialog& over) {
            asked->Texts.push_back(over.MsgText->text());
            asked->ResumeOffered.push_back(over.ResumeButton->isEnabled());
            const bool first = asked->Texts.size() == 1;
            over.AllOverOperation->setChecked(first || laterForAll);
            (over.*(first ? &TOverDialog::ResumeButton : later))->click();
        });
        return asked;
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

// vsftpd leaves dot names out of a plain listing. A web site's folder taken
// down with Ctrl+T arrives whole, its hidden files byte for byte; the list
// still shows each folder as plain LIST does.
TEST_F(TransferCommandsTest, AFolderGoesDownWithItsDotFiles)
{
    LB_REQUIRE_SERVER(Server, Why);
    const std::map<std::string, std::string> site = {
        {"網站/.htaccess", "Options -Indexes\n"},
        {"網站/index.html", "<html>首頁</html>"},
        {"網站/設定/.env", "KEY=祕密\n"},
    };
    for (const auto& [path, bytes] : site)
        ASSERT_TRUE(Server->AddFile(path, bytes));
    QWidget* view = F->SkiffListView1->ActiveView();
    F->activateWindow();
    view->setFocus();
    test::PressKey(view, Qt::Key_F5);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(test::WaitForRemote(*F, "網站"));
    SelectRemote(QStringLiteral("網站"));
    RunToTheEnd(TCommand::RemoteFileDownLoad);

    EXPECT_EQ(F->StatusPanel->text(), "完成");
    for (const auto& [path, bytes] : site)
        EXPECT_EQ(ReadAll(Local.filePath(QString::fromStdString(path))), QByteArray::fromStdString(bytes)) << path;
    EXPECT_EQ(F->Skiff1->CurrentDirectory, "/");
    SelectRemote(QStringLiteral("網站"));
    test::PressKey(view, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return test::Settled(*F) && F->Skiff1->CurrentDirectory == "/網站"; }, kWaitMs));
    EXPECT_EQ(test::RemoteNames(*F), (std::set<std::string>{"index.html", "設定"}));
}

// A queued folder goes down the same way; the run ends in the folder the
// user was in, which the list shows as plain LIST does.
TEST_F(TransferCommandsTest, AQueuedFolderGoesDownWithItsDotFilesAndTheListShowsItsPlainListing)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(Server->AddFile("網站/.htaccess", "Options -Indexes\n"));
    ASSERT_TRUE(Server->AddFile("網站/index.html", "<html>首頁</html>"));
    ASSERT_TRUE(Server->AddFile(".profile", "p"));
    QWidget* view = F->SkiffListView1->ActiveView();
    F->activateWindow();
    view->setFocus();
    test::PressKey(view, Qt::Key_F5);
    ASSERT_TRUE(test::WaitForRemote(*F, "網站"));
    SelectRemote(QStringLiteral("網站"));
    test::PressKey(view, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(F->QueueModel->Count(), 1);
    ChooseFromQueueMenu("popTransferAllQueue");

    EXPECT_EQ(F->QueueModel->Count(), 0);
    EXPECT_EQ(ReadAll(Local.filePath("網站/.htaccess")), "Options -Indexes\n");
    EXPECT_EQ(F->Skiff1->CurrentDirectory, "/");
    EXPECT_EQ(test::RemoteNames(*F).count("網站"), 1u);
    EXPECT_EQ(test::RemoteNames(*F).count(".profile"), 0u);
}

// The same server would refuse to remove a folder that still holds a dot
// file: a delete empties every folder of its hidden files as well.
TEST_F(TransferCommandsTest, AFolderDeleteTakesItsDotFilesWithIt)
{
    LB_REQUIRE_SERVER(Server, Why);
    AddReplaceable("站/.htaccess", "h");
    AddReplaceable("站/設定/.env", "e");
    AddReplaceable("站/index.html", "i");
    ASSERT_EQ(::chmod(Server->UploadDir().c_str(), 0777), 0); // where 站 is removed from
    EnterRemote("/upload");
    std::vector<QString> boxes;
    SetMessageBoxScript([&boxes](const QString& text, const QString&, TMsgType, TMsgButtons) {
        boxes.push_back(text);
        return IDOK;
    });
    test::SelectRemote(*F, {"站"});
    test::PressKey(F->SkiffListView1->ActiveView(), Qt::Key_Delete);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Server->UploadDir() + "/站"))) << test::LogText(*F).toStdString();
    EXPECT_EQ(boxes.size(), 1u); // the question only
    EXPECT_EQ(test::RemoteNames(*F).count("站"), 0u);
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

// Once a folder's listing shows GBK names, an upload into it (and into a
// folder it makes there) names UTF-8 local files in GB18030 and sends GBK
// names as they are.
TEST_F(TransferCommandsTest, OnAGb18030ConnectionUtf8LocalNamesGoUpInGb18030)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray local = NewLocalFolder("gb");
    const QByteArray up = Uploaded("gb");
    const test::TBytesTreesRemover remover{{local, up, Uploaded(test::GbkInner.Name)}};
    ASSERT_TRUE(test::WriteBytesFile(Uploaded(test::GbkInner.Name), "gbk names here"));
    ASSERT_TRUE(test::WriteBytesFile(local + "/\xE6\x8A\xA5\xE5\x91\x8A.txt", "utf-8 named")); // 报告.txt
    ASSERT_TRUE(test::WriteBytesFile(local + '/' + test::GbkFile.Name, test::GbkFile.Content));
    ASSERT_TRUE(test::WriteBytesFile(local + '/' + test::LatinFile.Name, test::LatinFile.Content));
    EnterRemote("/upload");
    ASSERT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
    UploadFolder(QStringLiteral("gb"));
    EXPECT_EQ(test::ReadBytesFile(up + '/' + test::GbkInner.Name), "utf-8 named"); // 报告.txt in GBK
    EXPECT_EQ(test::ReadBytesFile(up + '/' + test::GbkFile.Name), test::GbkFile.Content);
    EXPECT_EQ(test::ReadBytesFile(up + '/' + test::LatinFile.Name), test::LatinFile.Content);
    EXPECT_EQ(test::BytesFolderNames(up).size(), 3);
}

// Two local names that meet on a server folder listing GBK names: a folder
// named 中文 in GBK bytes and one named 中文 in UTF-8 (spelled in GBK on the
// server), and two files 中.txt the same way. The files go into one name
// only as the file-exists question is answered; the second folder is not
// merged into the first's: it fails, the log names it and the run's end
// says a row failed.
TEST_F(TransferCommandsTest, TwoLocalNamesThatMeetOnTheServerAreNeverMergedSilently)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray gbkName = "\xD6\xD0\xCE\xC4", utf8Name = "\xE4\xB8\xAD\xE6\x96\x87";
    const QByteArray gbkFile = "\xD6\xD0.txt", utf8File = "\xE4\xB8\xAD.txt";
    const struct {
        const char* Name;
        QPushButton* TOverDialog::*Button;
        QByteArray Kept; // the server's 中.txt afterwards
    } answers[] = {
        {"overwrite", &TOverDialog::OverButton, "utf-8 file"},
        {"skip", &TOverDialog::CancelButton, "gbk file"},
    };
    int run = 0;
    for (const auto& a : answers) {
        SCOPED_TRACE(a.Name);
        const QByteArray parent = "meet" + QByteArray::number(++run);
        const QByteArray local = NewLocalFolder(parent);
        const QByteArray up = Uploaded(parent);
        const test::TBytesTreesRemover remover{{local, up, Uploaded(test::GbkInner.Name)}};
        ASSERT_TRUE(test::WriteBytesFile(Uploaded(test::GbkInner.Name), "gbk names here"));
        ASSERT_EQ(mkdir((local + '/' + gbkName).constData(), 0755), 0);
        ASSERT_EQ(mkdir((local + '/' + utf8Name).constData(), 0755), 0);
        ASSERT_TRUE(test::WriteBytesFile(local + '/' + gbkName + "/inner.txt", "in the GBK folder"));
        ASSERT_TRUE(test::WriteBytesFile(local + '/' + utf8Name + "/u.txt", "in the UTF-8 folder"));
        ASSERT_TRUE(test::WriteBytesFile(local + '/' + gbkFile, "gbk file"));
        ASSERT_TRUE(test::WriteBytesFile(local + '/' + utf8File, "utf-8 file"));
        EnterRemote("/upload");
        ASSERT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
        std::vector<QString> asked;
        AnswerFileExists([&](TOverDialog& over) {
            asked.push_back(over.MsgText->text());
            (over.*a.Button)->click();
        });
        F->SkiffMessenger1->Clear();
        SelectLocal(QString::fromUtf8(parent));
        RunToTheEnd(TCommand::LocalFileUpLoad);

        EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("【 远程文件 中.txt 已存在,替换已存的文件吗 】")});
        EXPECT_EQ(test::ReadBytesFile(up + '/' + gbkFile), a.Kept);
        // The GBK folder went first (its bytes sort first) and keeps its
        // server folder to itself.
        EXPECT_EQ(test::BytesFolderNames(up + '/' + gbkName), QByteArrayList{"inner.txt"});
        EXPECT_EQ(test::BytesFolderNames(up), (QByteArrayList{gbkFile, gbkName}));
        const QString told = QStringLiteral("服务器上的同名文件夹已用于本次上传的另一个文件夹，未上传：");
        const QString log = test::LogText(*F);
        EXPECT_EQ(log.count(told), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(told + QString::fromUtf8(local + '/'))) << log.toStdString();
        EXPECT_EQ(F->StatusPanel->text(), "1 个项目传送失败");
    }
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

// A name led by a byte-order mark beside the same name without it: each
// comes down to a local file of its own, and a marked local name goes up
// below a folder that lists GBK names with its mark spelled in GB18030
// (84 31 95 33).
TEST_F(TransferCommandsTest, ANameLedByAByteOrderMarkKeepsItGoingDownAndUp)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray bom = "\xEF\xBB\xBF";
    ASSERT_TRUE(Server->AddFile("marks/a.txt", "plain"));
    ASSERT_TRUE(Server->AddFile("marks/" + bom.toStdString() + "a.txt", "marked"));
    EnterRemote("/marks");
    ASSERT_EQ(F->SkiffListView1->Model()->rowCount(), 2);
    // Two names, two files: no file-exists question comes (closed: skip).
    int asked = 0;
    SetExecModalScript([&asked](QDialog&) {
        ++asked;
        return int(QDialog::Rejected);
    });
    F->SkiffListView1->SelectionModel()->select(
        QItemSelection(F->SkiffListView1->Model()->index(0, 0), F->SkiffListView1->Model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RunToTheEnd(TCommand::RemoteFileDownLoad);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    const QByteArray down = LocalPathBytes(Local.path());
    EXPECT_EQ(test::BytesFolderNames(down), QByteArrayList({"a.txt", bom + "a.txt"}));
    EXPECT_EQ(test::ReadBytesFile(down + "/a.txt"), "plain");
    EXPECT_EQ(test::ReadBytesFile(down + '/' + bom + "a.txt"), "marked");

    const QByteArray local = NewLocalFolder("up");
    const QByteArray up = Uploaded("up");
    const test::TBytesTreesRemover remover{{local, up, Uploaded(test::GbkInner.Name)}};
    ASSERT_TRUE(test::WriteBytesFile(local + "/b.txt", "plain up"));
    ASSERT_TRUE(test::WriteBytesFile(local + '/' + bom + "b.txt", "marked up"));
    ASSERT_TRUE(test::WriteBytesFile(Uploaded(test::GbkInner.Name), "gbk names here"));
    EnterRemote("/upload");
    ASSERT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
    UploadFolder(QStringLiteral("up"));
    EXPECT_EQ(test::BytesFolderNames(up), QByteArrayList({"b.txt", "\x84\x31\x95\x33" "b.txt"}));
    EXPECT_EQ(test::ReadBytesFile(up + "/b.txt"), "plain up");
    EXPECT_EQ(test::ReadBytesFile(up + "/\x84\x31\x95\x33" "b.txt"), "marked up");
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

// A local file that fails a transfer is told with the system's reason, in
// the script chosen from the 选项 menu: a disk that takes no more bytes, a
// file the user may not read.
TEST_F(TransferCommandsTest, ALocalFileThatFailsATransferIsToldWithTheSystemsReason)
{
    LB_REQUIRE_SERVER(Server, Why);
    constexpr rlim_t room = 64 * 1024;
    ASSERT_TRUE(Server->AddFile("full/down5.bin", std::string(4 * room, 'd')));
    WriteLocal(QStringLiteral("secret.bin"), "secret");
    ASSERT_TRUE(QFile::setPermissions(Local.filePath("secret.bin"), QFileDevice::Permissions()));
    const struct {
        const char* Script;
        bool Simplified;
        const char* CannotWrite;
        const char* TooLarge;
        const char* CannotOpen;
        const char* NoPermission;
    } cases[] = {
        // The simplified script last: the choice is kept in the settings the
        // later tests start with.
        {"mmiMuiltLanguage", false, "無法寫入本地文件 ", "（文件超過了允許的最大大小）", "無法打開本地文件 ", "（沒有權限）"},
        {"mmiSimpleLanguage", true, "无法写入本地文件 ", "（文件超过了允许的最大大小）", "无法打开本地文件 ", "（没有权限）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", c.Script));
        F->SkiffMessenger1->Clear();
        EnterRemote("/full");
        SelectRemote(QStringLiteral("down5.bin"));
        {
            test::FileSizeLimit full(room);
            RunToTheEnd(TCommand::RemoteFileDownLoad);
        }
        SelectLocal(QStringLiteral("secret.bin"));
        {
            test::TFileAccessLimit limit;
            ASSERT_TRUE(limit.Active());
            RunToTheEnd(TCommand::LocalFileUpLoad);
        }
        const QString log = test::LogText(*F);
        const QString written = QString::fromUtf8(c.CannotWrite) + Local.filePath("down5.bin") + QString::fromUtf8(c.TooLarge);
        const QString opened = QString::fromUtf8(c.CannotOpen) + Local.filePath("secret.bin") + QString::fromUtf8(c.NoPermission);
        EXPECT_TRUE(log.contains(written)) << log.toStdString();
        EXPECT_TRUE(log.contains(opened)) << log.toStdString();
        QFile::remove(Local.filePath("down5.bin"));
    }
}

// vsftpd leaves dot names out of its listings, as most servers do: an
// upload over a hidden file asks first, alone and inside a folder sent into
// an existing one, and skipping keeps the server's bytes.
TEST_F(TransferCommandsTest, AnUploadOverAHiddenServerFileAsksFirst)
{
    LB_REQUIRE_SERVER(Server, Why);
    AddReplaceable("site/index.html", "home page");
    AddReplaceable("site/.htaccess", "server rules");
    AddReplaceable("site/conf/.env", "server env");
    WriteLocal(QStringLiteral(".htaccess"), "local rules");
    WriteLocal(QStringLiteral("conf/.env"), "local env");
    WriteLocal(QStringLiteral("conf/app.ini"), "ini");
    F->JamShellList1->SetShowOptions(F->JamShellList1->ShowOptions() | soShowHidden);
    std::vector<QString> remoteSizes;
    const auto asked = AnswerFileExists([&remoteSizes](TOverDialog& over) {
        remoteSizes.push_back(over.RemoteFileSize->text());
        over.CancelButton->click();
    });
    EnterRemote("/upload/site");

    SelectLocal(QStringLiteral(".htaccess"));
    RunToTheEnd(TCommand::LocalFileUpLoad);
    ASSERT_EQ(asked->size(), 1u);
    EXPECT_EQ(asked->at(0), QString::fromUtf8("【 远程文件 .htaccess 已存在,替换已存的文件吗 】"));
    EXPECT_EQ(test::ReadBytesFile(Uploaded("site/.htaccess")), "server rules");

    SelectLocal(QStringLiteral("conf"));
    ClickToTheEnd("LocalFileToolUpload");
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ(test::ReadBytesFile(Uploaded("site/conf/.env")), "server env");
    EXPECT_EQ(test::ReadBytesFile(Uploaded("site/conf/app.ini")), "ini");
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    // The sizes shown are the server's own.
    EXPECT_EQ(remoteSizes, (std::vector<QString>{QString::fromUtf8("12 字节"), QString::fromUtf8("10 字节")}));
}

// The file-exists question takes its place each time it is asked: centred
// on the main window, wherever that window stands, so that a click from
// habit lands on the same button every time.
TEST_F(TransferCommandsTest, TheFileExistsQuestionOpensCentredOnTheMainWindowEveryTime)
{
    LB_REQUIRE_SERVER(Server, Why);
    AddReplaceable("again/same.txt", "server bytes");
    WriteLocal(QStringLiteral("same.txt"), "local bytes");
    EnterRemote("/upload/again");
    test::ExpectItOpensCentredEveryTime(
        *F, test::IsA<TOverDialog>,
        [this](TMainForm&) {
            SelectLocal(QStringLiteral("same.txt"));
            RunToTheEnd(TCommand::LocalFileUpLoad);
        },
        [](QDialog& dialog) { static_cast<TOverDialog&>(dialog).CancelButton->click(); });
    EXPECT_EQ(test::ReadBytesFile(Uploaded("again/same.txt")), "server bytes");
}

// A run that asks whether to replace a file does not show the end of the run
// before it while the question is open: a done run beside an open question
// reads as if the new one were over. Both ways, each after a run that was
// done.
TEST_F(TransferCommandsTest, WhileANewRunAsksTheStatusBarNoLongerShowsTheLastRunsEnd)
{
    LB_REQUIRE_SERVER(Server, Why);
    AddReplaceable("asks/same.txt", "server bytes");
    AddReplaceable("asks/fresh.txt", "fresh");
    WriteLocal(QStringLiteral("same.txt"), "local bytes");
    WriteLocal(QStringLiteral("new.txt"), "new");
    EnterRemote("/upload/asks");
    QStringList shownWhileAsked;
    AnswerFileExists([&](TOverDialog& over) {
        shownWhileAsked << F->StatusPanel->text();
        over.CancelButton->click();
    });
    const struct {
        const char* Name;
        std::function<void()> DoneRun;
        std::function<void()> AskingRun;
    } cases[] = {
        {"upload",
         [&] {
             SelectLocal(QStringLiteral("new.txt"));
             RunToTheEnd(TCommand::LocalFileUpLoad);
         },
         [&] {
             SelectLocal(QStringLiteral("same.txt"));
             RunToTheEnd(TCommand::LocalFileUpLoad);
         }},
        {"download",
         [&] {
             SelectRemote(QStringLiteral("fresh.txt"));
             RunToTheEnd(TCommand::RemoteFileDownLoad);
         },
         [&] {
             SelectRemote(QStringLiteral("same.txt"));
             RunToTheEnd(TCommand::RemoteFileDownLoad);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        shownWhileAsked.clear();
        c.DoneRun();
        ASSERT_EQ(F->StatusPanel->text(), "完成");
        c.AskingRun();
        ASSERT_EQ(shownWhileAsked.size(), 1);
        EXPECT_NE(shownWhileAsked.front(), "完成");
    }
    EXPECT_EQ(test::ReadBytesFile(Uploaded("asks/same.txt")), "server bytes");
    EXPECT_EQ(ReadAll(Local.filePath("same.txt")), "local bytes");
}

// The user may take longer over the file-exists question than the server's
// silence bound allows: the connection stays, and the transfer goes on with
// the answer, down and up.
TEST_F(TransferCommandsTest, TheUsersTimeOverTheQuestionIsNotTheServersSilence)
{
    LB_REQUIRE_SERVER(Server, Why);
    AddReplaceable("slow/down.txt", "server down");
    AddReplaceable("slow/up.txt", "server up");
    WriteLocal(QStringLiteral("down.txt"), "local down");
    WriteLocal(QStringLiteral("up.txt"), "local up");
    F->Skiff1->TimeOut = 2;
    const auto asked = AnswerFileExists([](TOverDialog& over) {
        test::Pump(4000);
        over.OverButton->click();
    });
    EnterRemote("/upload/slow");

    SelectRemote(QStringLiteral("down.txt"));
    ClickToTheEnd("RemoteFileToolDownLoad");
    EXPECT_EQ(asked->size(), 1u);
    EXPECT_EQ(ReadAll(Local.filePath("down.txt")), "server down");
    EXPECT_EQ(F->StatusPanel->text(), "完成");

    SelectLocal(QStringLiteral("up.txt"));
    RunToTheEnd(TCommand::LocalFileUpLoad);
    EXPECT_EQ(asked->size(), 2u);
    EXPECT_EQ(test::ReadBytesFile(Uploaded("slow/up.txt")), "local up");
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    EXPECT_TRUE(F->Skiff1->Connected);
}

// The files below a folder on the server, dot files too, by their path
// below it.
std::map<QString, QByteArray> FilesBelow(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// A name the server lists only in another letter case, or one this run sent
// in another case, may be that file on a server that ignores case: it is
// asked about naming the file the server holds in the other case (in the
// interface's script), with no size and no 续传. On
// vsftpd, which tells case apart, it is another file: a resume from the
// other one's size would write a file that starts with NUL bytes. Each way
// the user sends: a selection, a folder's walk, the queue; each answer.
TEST_F(TransferCommandsTest, ANameKnownOnlyInAnotherCaseIsAskedAboutButNeverResumed)
{
    LB_REQUIRE_SERVER(Server, Why);
    const QByteArray readme(1000, 'R'), served(500, 'r'), upper(300, 'A'), lower(1000, 'a');
    WriteLocal(QStringLiteral("one/README.txt"), readme);
    WriteLocal(QStringLiteral("two/A.txt"), upper);
    WriteLocal(QStringLiteral("two/a.txt"), lower);
    WriteLocal(QStringLiteral("docs/README.txt"), readme);
    WriteLocal(QStringLiteral("pair/A.txt"), upper);
    WriteLocal(QStringLiteral("pair/a.txt"), lower);
    struct Answered {
        QString Text;
        bool ResumeOffered;
        QString RemoteSize;
    };
    std::vector<Answered> asked;
    QPushButton* TOverDialog::*answer = nullptr;
    AnswerFileExists([&](TOverDialog& over) {
        asked.push_back({over.MsgText->text(), over.ResumeButton->isEnabled(), over.RemoteFileSize->text()});
        (over.*answer)->click();
    });
    using Files = std::map<QString, QByteArray>;
    const struct {
        const char* What;
        QString Pane;            // the local folder shown, below the test's own
        QStringList Selected;    // what is sent from it
        bool Queued;             // Ctrl+Q, then the queue run; else Ctrl+T
        const char* ServerFile;  // 500 bytes in the remote folder, or none
        QString Asked;           // the question's text; empty: not checked
        Files Overwritten, Skipped; // the remote folder afterwards
        bool Simple = true;
    } cases[] = {
        {"listed in another case", "one", {"README.txt"}, false, "readme.txt",
         "【 服务器上有仅大小写不同的文件 readme.txt,上传 README.txt 可能会替换它,替换吗 】",
         {{"readme.txt", served}, {"README.txt", readme}}, {{"readme.txt", served}}},
        {"listed in another case, traditional", "one", {"README.txt"}, false, "readme.txt",
         "【 服務器上有僅大小寫不同的文件 readme.txt,上傳 README.txt 可能會替換它,替換嗎 】",
         {{"readme.txt", served}, {"README.txt", readme}}, {{"readme.txt", served}}, false},
        {"sent just before in another case", "two", {"A.txt", "a.txt"}, false, nullptr,
         "【 服务器上有仅大小写不同的文件 A.txt,上传 a.txt 可能会替换它,替换吗 】",
         {{"A.txt", upper}, {"a.txt", lower}}, {{"A.txt", upper}}},
        {"a folder's walk, listed in another case", "", {"docs"}, false, "docs/readme.txt",
         "【 服务器上有仅大小写不同的文件 readme.txt,上传 README.txt 可能会替换它,替换吗 】",
         {{"docs/readme.txt", served}, {"docs/README.txt", readme}}, {{"docs/readme.txt", served}}},
        {"a folder's walk, sent just before in another case", "", {"pair"}, false, nullptr,
         "【 服务器上有仅大小写不同的文件 A.txt,上传 a.txt 可能会替换它,替换吗 】",
         {{"pair/A.txt", upper}, {"pair/a.txt", lower}}, {{"pair/A.txt", upper}}},
        // The folder the walk made has no listing of its own: the one the
        // client holds is its parent's.
        {"a folder's walk into a folder it made, the name one level up", "", {"pair"}, false, "a.txt", "",
         {{"a.txt", served}, {"pair/A.txt", upper}, {"pair/a.txt", lower}}, {{"a.txt", served}, {"pair/A.txt", upper}}},
        {"the queue run, listed in another case", "one", {"README.txt"}, true, "readme.txt",
         "【 服务器上有仅大小写不同的文件 readme.txt,上传 README.txt 可能会替换它,替换吗 】",
         {{"readme.txt", served}, {"README.txt", readme}}, {{"readme.txt", served}}},
    };
    const struct {
        const char* Name;
        QPushButton* TOverDialog::*Button;
    } answers[] = {{"overwrite", &TOverDialog::OverButton}, {"skip", &TOverDialog::CancelButton}};
    int folder = 0;
    for (const auto& a : answers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(a.Name) + ": " + c.What);
            const std::string remote = "case" + std::to_string(++folder);
            if (c.ServerFile)
                AddReplaceable(remote + "/" + c.ServerFile, served.toStdString());
            else
                AddReplaceable(remote + "/.keep", "");
            F->SetInterfaceLanguage(c.Simple);
            EnterRemote("/upload/" + remote);
            F->JamShellList1->SetPath(c.Pane.isEmpty() ? Local.path() : Local.filePath(c.Pane));
            F->JamShellList1->RefreshItems();
            ASSERT_TRUE(WaitFor([&] { return F->JamShellList1->FindItem(c.Selected.back()) >= 0; }, kWaitMs));
            F->JamShellList1->clearSelection();
            for (const QString& name : c.Selected)
                F->JamShellList1->SelectItem(F->JamShellList1->FindItem(name));
            answer = a.Button;
            asked.clear();
            if (c.Queued) {
                F->JamShellList1->setFocus();
                ASSERT_TRUE(WaitFor([this] { return QApplication::focusWidget() == F->JamShellList1; }));
                test::PressKey(F->JamShellList1, Qt::Key_Q, Qt::ControlModifier);
                ASSERT_EQ(F->QueueModel->Count(), 1);
                ChooseFromQueueMenu("popTransferAllQueue");
            } else {
                RunToTheEnd(TCommand::LocalFileUpLoad);
            }
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_FALSE(asked[0].ResumeOffered);
            if (!c.Asked.isEmpty()) {
                EXPECT_EQ(asked[0].Text.toStdString(), c.Asked.toStdString());
                EXPECT_EQ(asked[0].RemoteSize.toStdString(), "");
            }
            Files onServer = FilesBelow(QString::fromStdString(Server->UploadDir() + "/" + remote));
            onServer.erase(QStringLiteral(".keep"));
            EXPECT_EQ(onServer, a.Button == &TOverDialog::OverButton ? c.Overwritten : c.Skipped);
            EXPECT_EQ(F->StatusPanel->text(), "完成");
            EXPECT_EQ(F->QueueModel->Count(), 0);
        }
    }
}

// 全部 + 续传 at the first question, then later files the answer does not
// fit, down and up: one already whole on the other side is skipped with the
// "same size" line, one that fits is resumed unasked, and one longer on the
// target's side is asked about on its own. Its answer is for that file,
// unless 全部 is ticked again, which then stands for the files after it.
TEST_F(TransferCommandsTest, AResumeForAllAsksAboutALaterFileItDoesNotFit)
{
    LB_REQUIRE_SERVER(Server, Why);
    const auto bytes = [](int count, char c) { return QByteArray(count, c); };
    struct Later {
        const char* Name;
        QPushButton* TOverDialog::*Button; // the answer to the question about b.bin
        bool ForAll;
    };
    const Later answers[] = {{"overwrite", &TOverDialog::OverButton, false},
                             {"skip", &TOverDialog::CancelButton, false},
                             {"overwrite for all", &TOverDialog::OverButton, true},
                             {"skip for all", &TOverDialog::CancelButton, true}};
    const QString sameSize = QString::fromUtf8("远程文件和本地文件大小一样,跳过");
    int folder = 0;
    const struct {
        const char* Name;
        bool Download;
        bool Queued; // Ctrl+Q, then the queue run; else Ctrl+T
    } kinds[] = {{"down", true, false}, {"up", false, false}, {"down, queued", true, true}, {"up, queued", false, true}};
    for (const auto& kind : kinds) {
        const bool download = kind.Download;
        for (const Later& later : answers) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + later.Name);
            const std::string name = "fit" + std::to_string(++folder);
            // The source of each file, and the target's part of it: a.bin and
            // d.bin are shorter on the target, b.bin longer, c.bin equal.
            const QByteArray sourceA = bytes(300, 'a'), sourceB = bytes(300, 'b'), sourceC = bytes(300, 'c'),
                             sourceD = bytes(300, 'd');
            const std::map<QString, QByteArray> target = {{"a.bin", bytes(100, 'A')},
                                                          {"b.bin", bytes(400, 'B')},
                                                          {"c.bin", sourceC},
                                                          {"d.bin", bytes(100, 'D')}};
            const std::map<QString, QByteArray> source = {{"a.bin", sourceA}, {"b.bin", sourceB}, {"c.bin", sourceC},
                                                          {"d.bin", sourceD}};
            for (const auto& [file, content] : download ? source : target)
                AddReplaceable(name + "/" + file.toStdString(), content.toStdString());
            for (const auto& [file, content] : download ? target : source)
                WriteLocal(QString::fromStdString(name) + "/" + file, content);
            const auto asked = ResumeForAllThen(later.Button, later.ForAll);
            EnterRemote("/upload/" + name);
            F->JamShellList1->SetPath(Local.filePath(QString::fromStdString(name)));
            F->JamShellList1->RefreshItems();
            ASSERT_TRUE(WaitFor([this] { return F->JamShellList1->FindItem(QStringLiteral("d.bin")) >= 0; }, kWaitMs));
            if (download) {
                const QAbstractItemModel* model = F->SkiffListView1->Model();
                F->SkiffListView1->SelectionModel()->select(QItemSelection(model->index(0, 0), model->index(3, 0)),
                                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            } else {
                F->JamShellList1->clearSelection();
                for (const char* file : {"a.bin", "b.bin", "c.bin", "d.bin"})
                    F->JamShellList1->SelectItem(F->JamShellList1->FindItem(file));
            }
            const int sameSizeLines = LogText(*F).count(sameSize);
            if (kind.Queued) {
                QWidget* list = download ? F->SkiffListView1->ActiveView() : static_cast<QWidget*>(F->JamShellList1);
                list->setFocus();
                ASSERT_TRUE(WaitFor([list] { return QApplication::focusWidget() == list; }));
                test::PressKey(list, Qt::Key_Q, Qt::ControlModifier);
                ASSERT_EQ(F->QueueModel->Count(), 4);
                ChooseFromQueueMenu("popTransferAllQueue");
            } else {
                RunToTheEnd(download ? TCommand::RemoteFileDownLoad : TCommand::LocalFileUpLoad);
            }

            const std::string where = download ? "本地文件" : "远程文件";
            ASSERT_EQ(asked->Texts.size(), 2u);
            EXPECT_EQ(asked->Texts[1].toStdString(), "【 " + where + " b.bin 已存在,替换已存的文件吗 】");
            EXPECT_EQ(asked->ResumeOffered, (std::vector<bool>{true, false}));
            const bool stillResume = !later.ForAll;
            const bool overwrite = later.Button == &TOverDialog::OverButton;
            const std::map<QString, QByteArray> expected = {
                {"a.bin", bytes(100, 'A') + sourceA.mid(100)},
                {"b.bin", overwrite ? sourceB : target.at("b.bin")},
                {"c.bin", sourceC},
                {"d.bin", stillResume ? bytes(100, 'D') + sourceD.mid(100) : overwrite ? sourceD : target.at("d.bin")},
            };
            const QString targetFolder = download ? Local.filePath(QString::fromStdString(name))
                                                  : QString::fromStdString(Server->UploadDir() + "/" + name);
            EXPECT_EQ(FilesBelow(targetFolder), expected);
            // The "same size" line for c.bin, while the resume for all stands.
            EXPECT_EQ(LogText(*F).count(sameSize) - sameSizeLines, stillResume ? 1 : 0);
            EXPECT_EQ(F->StatusPanel->text(), "完成");
            EXPECT_EQ(F->QueueModel->Count(), 0);
        }
    }
}

// The user's own folder may be a link (~/www -> /srv/www): a file and a
// folder downloaded from the pane showing it, and a queue row naming it,
// land in the link's target; the link stays a link.
TEST_F(TransferCommandsTest, ADownloadIntoALinkedLocalFolderLandsInItsTarget)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(Server->AddFile("queued/q.txt", "queued"));
    const QString target = Local.filePath("srv-www");
    const QString link = Local.filePath("www");
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile::link(target, link));
    F->JamShellList1->SetPath(link);
    EnterRemote("/");
    SelectRemote(QStringLiteral("hello.txt"));
    RunToTheEnd(TCommand::RemoteFileDownLoad);
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    SelectRemote(QStringLiteral("pub"));
    RunToTheEnd(TCommand::RemoteFileDownLoad);
    EXPECT_EQ(F->StatusPanel->text(), "完成");

    TQueueRow row;
    row.Caption = link.toStdString();
    row.SubItems = {FolderMarker, DownloadDirection, "/queued", ""};
    F->QueueModel->AppendRows({row});
    F->ListViewSend->selectionModel()->select(F->QueueModel->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ChooseFromQueueMenu("popTransferSelectQueue");
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    EXPECT_EQ(F->QueueModel->Count(), 0);

    EXPECT_EQ(ReadAll(target + "/hello.txt"), "Hello from the test server\r\n");
    EXPECT_EQ(ReadAll(target + "/pub/readme.txt"), ReadAll(QString::fromStdString(Server->Root() + "/pub/readme.txt")));
    EXPECT_EQ(ReadAll(target + "/queued/q.txt"), "queued");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
}

// A download onto a local link of the same name writes nothing through it:
// the log names the file, its row stays failed and the run is not "完成",
// in either script.
TEST_F(TransferCommandsTest, ADownloadOntoALocalLinkIsToldAndNotDone)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(Server->AddFile("one/a.txt", "from the server"));
    const QString elsewhere = Local.filePath("elsewhere.txt");
    ASSERT_TRUE(test::WriteBytesFile(QFile::encodeName(elsewhere), "keep"));
    const QString link = Local.filePath("a.txt");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EnterRemote("/one");
    const struct {
        bool Simplified;
        const char* Told;
        const char* Status;
        const char* Failed;
    } scripts[] = {
        {true, "本地同名项目是符号链接，跳过：", "1 个项目传送失败", "错误"},
        {false, "本地同名項目是符號鏈接，跳過：", "1 個項目傳送失敗", "錯誤"},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.Simplified);
        F->SetInterfaceLanguage(script.Simplified);
        SelectRemote(QStringLiteral("a.txt"));
        RunToTheEnd(TCommand::RemoteFileDownLoad);
        EXPECT_TRUE(test::LogText(*F).contains(QString::fromUtf8(script.Told) + link)) << test::LogText(*F).toStdString();
        EXPECT_EQ(F->StatusPanel->text(), QString::fromUtf8(script.Status));
        ASSERT_EQ(F->QueueModel->Count(), 1);
        EXPECT_EQ(F->QueueModel->Rows()[0].SubItems[TQueueRow::Status], script.Failed);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), elsewhere);
        EXPECT_EQ(ReadAll(elsewhere), "keep");
    }
}

// The queue menu's "transfer this row" where a step breaks unexpectedly
// (here the file-exists question throws): the row is failed, not left
// "正在传送" nor removed as done, the status bar tells the run did not
// complete, and nothing reached the server. The question is asked by the
// run itself where the server cannot resume (pyftpdlib refusing REST: the
// client sends no SIZE), and by the client, inside its reply to SIZE, where
// it can (vsftpd).
TEST_F(TransferCommandsTest, ASingleQueueRowThatBreaksIsFailedAndTold)
{
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(test::WriteBytesFile(QFile::encodeName(Local.filePath("same.txt")), "new"));
    const struct {
        const char* Name;
        bool RefusesRest;
        const char* End;
    } cases[] = {
        {"the run asks", true, "传送出错，未能完成"},
        {"the client asks", false, "1 个项目传送失败"},
    };
    std::vector<std::string> handled;
    SetExceptionHandler([&handled](const std::string& message) { handled.push_back(message); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<test::PyFtpdServer> py;
        QString onServer = QString::fromStdString(Server->UploadDir() + "/same.txt");
        if (c.RefusesRest) {
            std::string why;
            py = test::PyFtpdServer::Start("tester", "pw", &why, 0, {{"REST", "502 Command not implemented."}});
            if (!py)
                GTEST_SKIP() << why;
            ASSERT_TRUE(py->AddFile("upload/same.txt", "old"));
            onServer = QString::fromStdString(py->Root() + "/upload/same.txt");
            OpenWindowOn(py->Port(), "tester", "pw");
            ASSERT_FALSE(F->Skiff1->CanResume); // what the server said to REST 100
        } else {
            ASSERT_TRUE(test::WriteBytesFile(QFile::encodeName(onServer), "old"));
            OpenWindowOn(Server->Port());
        }
        TQueueRow row;
        row.Caption = Local.filePath("same.txt").toStdString();
        row.SubItems = {"1 KB", UploadDirection, "/upload", ""};
        F->QueueModel->AppendRows({row});
        F->ListViewSend->selectionModel()->select(F->QueueModel->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SetExecModalScript([](QDialog& dialog) -> int {
            if (qobject_cast<TOverDialog*>(&dialog) != nullptr)
                throw std::runtime_error("the question broke");
            return QDialog::Rejected;
        });
        ChooseFromQueueMenu("popTransferSelectQueue");
        ASSERT_EQ(F->QueueModel->Count(), 1);
        EXPECT_EQ(F->QueueModel->Rows()[0].SubItems[TQueueRow::Status], "错误");
        EXPECT_EQ(F->StatusPanel->text(), QString::fromUtf8(c.End));
        // The run tells the protocol log; an error inside the client's reply
        // handling goes to the program's error handler.
        if (c.RefusesRest)
            EXPECT_TRUE(test::LogText(*F).contains(QStringLiteral("the question broke")));
        else
            EXPECT_EQ(handled, std::vector<std::string>{"the question broke"});
        EXPECT_EQ(ReadAll(onServer), "old");
        SetExecModalScript({});
    }
    SetExceptionHandler({});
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

// The window on pyftpdlib made to answer every SIZE as a server that will
// not tell sizes does: 502 where SIZE is unknown, or "550 <name>: Operation
// not permitted" where it is denied for every file.
class SizeRefusedTransferTest : public TransferCommandsTest {
protected:
    void SetUp() override {}

    // The server holding `files` (name, bytes) and the window connected.
    void StartServer(const std::string& sizeReply, const std::vector<std::pair<std::string, std::string>>& files)
    {
        Py = test::PyFtpdServer::Start("tester", "pw", &Why, 0, {{"SIZE", sizeReply}});
        if (!Py)
            return;
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(Py->AddFile(name, bytes));
        OpenWindowOn(Py->Port(), "tester", "pw");
        F->JamShellList1->SetShowOptions(F->JamShellList1->ShowOptions() | soShowHidden);
    }
    QByteArray OnServer(const std::string& name) const { return ReadAll(QString::fromStdString(Py->Root() + "/" + name)); }
    // Sends the local file `name` with Ctrl+T on the local list.
    void Upload(const QString& name)
    {
        SelectLocal(name);
        RunToTheEnd(TCommand::LocalFileUpLoad);
    }
    // Every question answered 续传 where it is offered, 取消 otherwise;
    // Offered and Sizes keep what each question showed.
    std::shared_ptr<std::vector<QString>> ResumeWhereOffered()
    {
        return AnswerFileExists([this](TOverDialog& over) {
            Offered.push_back(over.ResumeButton->isEnabled());
            Sizes.push_back(over.RemoteFileSize->text());
            (over.ResumeButton->isEnabled() ? over.ResumeButton : over.CancelButton)->click();
        });
    }

    std::unique_ptr<test::PyFtpdServer> Py;
    std::vector<bool> Offered;
    std::vector<QString> Sizes;
};

// A folder sent to a server that refuses SIZE, 全部 + 续传 answered at its
// first listed file: a later file the answer fits is resumed unasked, one
// equal in size is skipped with the "same size" line, and a dot file of no
// known size (the server does not hold it) is asked about on its own and
// goes up whole when the user says so. An ordinary new name goes up
// unasked.
TEST_F(SizeRefusedTransferTest, AResumeForAllAsksAboutAFileOfUnknownSize)
{
    const struct {
        const char* What;
        const char* SizeReply;
        QPushButton* TOverDialog::*Button; // the answer about sub/.env
    } cases[] = {
        {"502, overwrite", "502 Command not implemented.", &TOverDialog::OverButton},
        {"502, skip", "502 Command not implemented.", &TOverDialog::CancelButton},
        {"550, overwrite", "550 {arg}: Operation not permitted", &TOverDialog::OverButton},
        {"550, skip", "550 {arg}: Operation not permitted", &TOverDialog::CancelButton},
    };
    const QString sameSize = QString::fromUtf8("远程文件和本地文件大小一样,跳过");
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        StartServer(c.SizeReply, {{"site/first.bin", std::string(100, 'F')},
                                  {"site/same.bin", std::string(300, 'e')},
                                  {"site/sub/.held", std::string(20, 'H')},
                                  {"site/sub/keep.txt", "keep"}});
        LB_REQUIRE_SERVER(Py, Why);
        ASSERT_FALSE(HasFatalFailure());
        const QString site = QStringLiteral("site%1").arg(++run);
        // The local folder is named as the server's: it goes up into it.
        WriteLocal(site + "/site/first.bin", QByteArray(300, 'f'));
        WriteLocal(site + "/site/same.bin", QByteArray(300, 'e'));
        WriteLocal(site + "/site/new.txt", "new");
        WriteLocal(site + "/site/sub/.held", QByteArray(30, 'h'));
        WriteLocal(site + "/site/sub/.env", "local env");
        const auto asked = ResumeForAllThen(c.Button, false);
        F->JamShellList1->SetPath(Local.filePath(site));
        UploadFolder(QStringLiteral("site"));

        ASSERT_EQ(asked->Texts.size(), 2u);
        EXPECT_EQ(asked->Texts[0].toStdString(), "【 远程文件 first.bin 已存在,替换已存的文件吗 】");
        EXPECT_EQ(asked->Texts[1].toStdString(), "【 服务器上可能有隐藏的同名文件 .env(大小未知),替换吗 】");
        EXPECT_EQ(asked->ResumeOffered, (std::vector<bool>{true, false}));
        EXPECT_EQ(OnServer("site/first.bin"), QByteArray(100, 'F') + QByteArray(200, 'f'));
        EXPECT_EQ(OnServer("site/same.bin"), QByteArray(300, 'e'));
        EXPECT_EQ(OnServer("site/new.txt"), "new");
        EXPECT_EQ(OnServer("site/sub/.held"), QByteArray(20, 'H') + QByteArray(10, 'h'));
        EXPECT_EQ(OnServer("site/sub/.env"), c.Button == &TOverDialog::OverButton ? QByteArray("local env") : "<missing>");
        EXPECT_EQ(LogText(*F).count(sameSize), 1); // same.bin, and nothing else
    }
}

// 续传 is offered from the listed size when SIZE is refused: the click
// sends the rest after the server's own part. A dot name nothing shows on
// the server is asked about without being said to be there.
TEST_F(SizeRefusedTransferTest, AResumeOfferedWithoutSizeGoesOnFromTheListedSize)
{
    StartServer("502 Command not implemented.", {{"f.bin", std::string(500, 'S')}});
    LB_REQUIRE_SERVER(Py, Why);
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray local = QByteArray(500, 'L') + QByteArray(500, 'R');
    WriteLocal(QStringLiteral("f.bin"), local);
    WriteLocal(QStringLiteral(".env"), "local env");
    const auto asked = ResumeWhereOffered();

    Upload(QStringLiteral("f.bin"));
    ASSERT_EQ(asked->size(), 1u);
    EXPECT_EQ(asked->at(0), QString::fromUtf8("【 远程文件 f.bin 已存在,替换已存的文件吗 】"));
    EXPECT_EQ(Sizes, std::vector<QString>{QString::fromUtf8("500 字节")});
    EXPECT_EQ(Offered, std::vector<bool>{true});
    EXPECT_EQ(OnServer("f.bin"), QByteArray(500, 'S') + QByteArray(500, 'R'));
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    EXPECT_EQ(F->QueueModel->Count(), 0);

    Upload(QStringLiteral(".env"));
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ(asked->at(1), QString::fromUtf8("【 服务器上可能有隐藏的同名文件 .env(大小未知),替换吗 】"));
    EXPECT_EQ(Offered.back(), false);
    EXPECT_EQ(OnServer(".env"), "<missing>");
}

// Once SIZE has been refused the client sends it no more; a listed file
// sent after that is asked about as the first one was: its listed size
// shown, 续传 Offered and carried out from that size.
TEST_F(SizeRefusedTransferTest, TheSecondListedFileIsOfferedResumeAsTheFirstWas)
{
    StartServer("502 Command not implemented.",
                {{"f.bin", std::string(500, 'S')}, {"g.bin", std::string(500, 'T')}});
    LB_REQUIRE_SERVER(Py, Why);
    ASSERT_FALSE(HasFatalFailure());
    WriteLocal(QStringLiteral("f.bin"), QByteArray(500, 'L') + QByteArray(500, 'R'));
    WriteLocal(QStringLiteral("g.bin"), QByteArray(500, 'M') + QByteArray(500, 'Q'));
    const auto asked = ResumeWhereOffered();

    Upload(QStringLiteral("f.bin"));
    Upload(QStringLiteral("g.bin"));
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ(asked->at(1), QString::fromUtf8("【 远程文件 g.bin 已存在,替换已存的文件吗 】"));
    EXPECT_EQ(Sizes, (std::vector<QString>{QString::fromUtf8("500 字节"), QString::fromUtf8("500 字节")}));
    EXPECT_EQ(Offered, (std::vector<bool>{true, true}));
    EXPECT_EQ(OnServer("f.bin"), QByteArray(500, 'S') + QByteArray(500, 'R'));
    EXPECT_EQ(OnServer("g.bin"), QByteArray(500, 'T') + QByteArray(500, 'Q'));
    EXPECT_EQ(F->StatusPanel->text(), "完成");
    EXPECT_EQ(F->QueueModel->Count(), 0);
}

// A 550 to SIZE says nothing of whether the file is there: a listed name
// and a dot name are asked about (skip keeps the server's bytes), an
// unlisted ordinary name is new and goes up unasked, and a resumed download
// goes on from the local size.
TEST_F(SizeRefusedTransferTest, ASizeDeniedWith550NeverPassesForANewFile)
{
    const std::string remote = std::string(4000, 'A') + std::string(1000, 'B');
    StartServer("550 {arg}: Operation not permitted", {{"notes.txt", std::string(23, 's')}, {"big.bin", remote}});
    LB_REQUIRE_SERVER(Py, Why);
    ASSERT_FALSE(HasFatalFailure());
    WriteLocal(QStringLiteral("notes.txt"), QByteArray(46, 'l'));
    WriteLocal(QStringLiteral(".htaccess"), "local rules");
    WriteLocal(QStringLiteral("new.txt"), "new");
    WriteLocal(QStringLiteral("big.bin"), QByteArray(1000, 'L'));
    std::vector<QString> sizes;
    QPushButton* TOverDialog::*answer = &TOverDialog::CancelButton;
    const auto asked = AnswerFileExists([&](TOverDialog& over) {
        sizes.push_back(over.RemoteFileSize->text());
        (over.*answer)->click();
    });

    Upload(QStringLiteral("notes.txt"));
    ASSERT_EQ(asked->size(), 1u);
    EXPECT_EQ(asked->at(0), QString::fromUtf8("【 远程文件 notes.txt 已存在,替换已存的文件吗 】"));
    EXPECT_EQ(sizes.at(0), QString::fromUtf8("23 字节"));
    EXPECT_EQ(OnServer("notes.txt"), QByteArray(23, 's'));

    Upload(QStringLiteral(".htaccess"));
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ(asked->at(1), QString::fromUtf8("【 服务器上可能有隐藏的同名文件 .htaccess(大小未知),替换吗 】"));
    EXPECT_EQ(OnServer(".htaccess"), "<missing>");

    Upload(QStringLiteral("new.txt"));
    EXPECT_EQ(asked->size(), 2u);
    EXPECT_EQ(OnServer("new.txt"), "new");
    EXPECT_EQ(F->StatusPanel->text(), "完成");

    answer = &TOverDialog::ResumeButton;
    SelectRemote(QStringLiteral("big.bin"));
    RunToTheEnd(TCommand::RemoteFileDownLoad);
    ASSERT_EQ(asked->size(), 3u);
    EXPECT_EQ(ReadAll(Local.filePath("big.bin")), QByteArray(1000, 'L') + QByteArray::fromStdString(remote.substr(1000)));
    EXPECT_EQ(F->StatusPanel->text(), "完成");
}

} // namespace
} // namespace lb
