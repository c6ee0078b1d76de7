// What a connection that ends under a run leaves, from the real main
// window: the server process is killed (or frozen until the silence bound
// ends the connection) while a file goes down or up, the log names the file
// it cut off and the status bar says the run was not done; a delete, move,
// rename or permission change says so too, and what it had done. A session
// that dies with its last words is told as the connection's end, and a
// download cut before its first byte leaves no empty file behind.
// What the next connection starts with belongs to it alone: its own status,
// and only the start folder its own window names.
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include "app/dialogs/OverOpear.h"
#include "app/dialogs/PropertyForm.h"
#include "app/session/SiteConnect.h"
#include "app/settings/SetWindow.h"
#include "platform/ProgramFolders.h"
#include "support/ByteNames.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>

#include <csignal>
#include <sys/stat.h>

namespace lb {
namespace {

using namespace test;

// Slow enough that a transfer of BigFile is still running when the server
// is killed at its start.
constexpr int64_t SlowRate = 100 * 1000;
const std::string BigFile(4 << 20, 'b');

const QString LostSimplified = QStringLiteral("连接已断开，传送未完成");
const QString WelcomeSimplified = QStringLiteral("欢迎您使用Lanternbay");

// A fixture server with where its login may read and write.
struct TServerUnderTest {
    std::unique_ptr<RealFtpServer> Server;
    QString User; // empty: anonymous
    QString Password;
    std::string Writable; // the folder that takes uploads, as the server shows it
};

TServerUnderTest StartVsftpd(std::string* why, int64_t rate)
{
    std::unique_ptr<VsftpdServer> server = VsftpdServer::Start(why, rate);
    if (!server)
        return {};
    return {std::move(server), {}, {}, "/upload"};
}

TServerUnderTest StartPyFtpd(std::string* why, int64_t rate)
{
    std::unique_ptr<PyFtpdServer> server = PyFtpdServer::Start("tester", "pw", why, rate);
    if (!server)
        return {};
    return {std::move(server), QStringLiteral("tester"), QStringLiteral("pw"), "/"};
}

class LostConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ProgramFolder() + QStringLiteral("/Config.ini"));
        // A window nobody scripted is closed, never left waiting.
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
        Windows = StartWindow();
        F = Windows.MainForm.get();
    }
    void TearDown() override
    {
        SetExecModalScript({});
        Windows = {};
        // The mode chosen here is no setting of the next test's.
        QFile::remove(ProgramFolder() + QStringLiteral("/Config.ini"));
    }

    // Chooses passive or active mode in the settings window, as the user does.
    void ChooseMode(bool passive)
    {
        SetExecModalScript([this, passive](QDialog& dialog) {
            if (&dialog != F->SetForm)
                return int(QDialog::Rejected);
            F->SetForm->SetConnectPassive->setChecked(passive);
            F->SetForm->bsSkinButton1->click();
            return dialog.result();
        });
        PressInWindow(*F, Qt::Key_F6);
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
    }

    // A new local folder for the local pane to show.
    void ShowNewLocalFolder(const QString& name)
    {
        ASSERT_TRUE(QDir(Local.path()).mkdir(name));
        F->JamShellList1->SetPath(Local.filePath(name));
    }

    bool Connect(const TServerUnderTest& s) { return ConnectTo(*F, s.Server->Port(), s.User, s.Password); }

    // Quick connect as the user does it: its tool button once it is enabled,
    // the form filled in, connect. The question about a connection still
    // open is answered from Boxes.
    bool QuickConnect(const TServerUnderTest& s)
    {
        const uint16_t port = s.Server->Port();
        const QString user = s.User;
        const QString password = s.Password;
        SetExecModalScript([port, user, password](QDialog& dialog) {
            auto* form = qobject_cast<TFastConnForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            form->SiteServer->Edit()->setText(QStringLiteral("127.0.0.1"));
            form->SiteAnonymous->setChecked(user.isEmpty());
            form->SiteUserName->setText(user);
            form->SitePassword->setText(password);
            form->SitePort->setText(QString::number(port));
            form->ConnectedButtonExecute();
            return dialog.result();
        });
        if (!ClickToolButton(*F, "RemoteFileToolConnect"))
            return false;
        return WaitFor([&] { return Settled(*F) && F->Skiff1->Port == port && F->RemoteFileDirectory->count() > 0; }, kServerMs);
    }

    // Cuts the connection once the transfer of a file named `name` is under
    // way (as the download starts, or once the upload's first data has
    // gone): the server is killed, or frozen so that the client's silence
    // bound ends it. `cut` tells that it happened.
    int CutWhenUnderWay(std::unique_ptr<RealFtpServer>& server, const std::string& name, bool upload, bool freeze,
                        bool& cut)
    {
        cut = false;
        const FtpInfo underWay = upload ? infoUploadBurst : infoTransferStarted;
        return F->Skiff1->AddInfoListener([=, this, &server, &cut](QObject*, FtpInfo info, const std::string&) {
            if (info != underWay || cut || !F->Skiff1->LocalFile.ends_with("/" + name))
                return;
            cut = true;
            QTimer::singleShot(0, F, [&server, freeze] {
                if (freeze)
                    ::kill(-static_cast<pid_t>(server->ProcessId()), SIGSTOP);
                else
                    server.reset();
            });
        });
    }

    // Kills the server as the `nth` command starting with `prefix` goes
    // out: the command reaches no server. `killed` tells that it happened.
    int KillWhenSent(RealFtpServer& server, const std::string& prefix, int nth, bool& killed)
    {
        killed = false;
        auto sent = std::make_shared<int>(0);
        return F->Skiff1->AddInfoListener([&server, prefix, nth, sent, &killed](QObject*, FtpInfo info, const std::string& text) {
            if (info != infoCommand || !text.starts_with(prefix) || ++*sent != nth)
                return;
            server.Kill();
            killed = true;
        });
    }

    // Waits until the run and the client have come to rest.
    bool RunOver() { return WaitFor([this] { return !F->RunState.Running() && !F->Skiff1->Busy; }, kServerMs); }

    // Presses Ctrl+T on the list whose selection goes; waits until the run
    // has ended.
    void Transfer(QWidget* list)
    {
        F->activateWindow();
        list->setFocus();
        ASSERT_TRUE(WaitFor([list] { return QApplication::focusWidget() == list; }));
        PressKey(list, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([this] { return !F->RunState.Running() && !F->Skiff1->Busy; }, kServerMs))
            << LogText(*F).toStdString();
    }

    // Ctrl+T on big.bin, up from the local list or down from the remote one.
    void TransferBigFile(bool upload)
    {
        if (upload) {
            SelectLocal(*F, {QStringLiteral("big.bin")});
            Transfer(F->JamShellList1);
        } else {
            SelectRemote(*F, {"big.bin"});
            Transfer(F->SkiffListView1->ActiveView());
        }
    }

    TBoxes Boxes;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
    QTemporaryDir Local;
};

// The server process killed mid-transfer, down and up, passive and active,
// vsftpd and pyftpdlib, or frozen until the silence bound cuts the connection: the cut
// file is named in the log once, in the interface's script, and the status
// bar says the connection was lost.
TEST_F(LostConnectionTest, AKilledServerLeavesTheCutFileNamedInTheLog)
{
    const QString downSimplified = QStringLiteral("下载 big.bin 文件失败！");
    const QString upSimplified = QStringLiteral("上传 big.bin 文件失败！");
    const struct {
        const char* Name;
        TServerUnderTest (*Start)(std::string*, int64_t);
        bool Upload;
        bool Passive;
        bool Freeze; // the server stops answering instead of going away
        bool Simple;
        QString Line;
        QString Status;
    } cases[] = {
        {"vsftpd, download", StartVsftpd, false, true, false, true, downSimplified, LostSimplified},
        {"vsftpd, upload", StartVsftpd, true, true, false, true, upSimplified, LostSimplified},
        {"vsftpd, download, active", StartVsftpd, false, false, false, true, downSimplified, LostSimplified},
        {"pyftpdlib, download", StartPyFtpd, false, true, false, false, QStringLiteral("下載 big.bin 文件失敗！"),
         QStringLiteral("連接已斷開，傳送未完成")},
        {"pyftpdlib, upload", StartPyFtpd, true, true, false, true, upSimplified, LostSimplified},
        {"pyftpdlib, upload, active", StartPyFtpd, true, false, false, true, upSimplified, LostSimplified},
        {"pyftpdlib, download, time-out", StartPyFtpd, false, true, true, true, downSimplified, LostSimplified},
        {"pyftpdlib, upload, time-out", StartPyFtpd, true, true, true, true, upSimplified, LostSimplified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowNewLocalFolder(QString::fromLatin1(c.Name));
        if (c.Upload) {
            ASSERT_TRUE(WriteBytesAt(F->JamShellList1->Path().toStdString() + "/big.bin", BigFile, 0644));
        }
        std::string why;
        TServerUnderTest s = c.Start(&why, SlowRate);
        LB_REQUIRE_SERVER(s.Server, why);
        if (!c.Upload) {
            ASSERT_TRUE(s.Server->AddFile("big.bin", BigFile));
        }
        F->SetInterfaceLanguage(c.Simple);
        ChooseMode(c.Passive);
        ASSERT_EQ(F->Skiff1->Passive, c.Passive);
        ASSERT_TRUE(Connect(s));
        if (c.Upload) {
            F->Skiff1->ChangeDirectory(s.Writable);
            ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == s.Writable; }, kServerMs));
        }
        F->Skiff1->TimeOut = 2;
        F->SkiffMessenger1->Clear();
        bool cut = false;
        const int listener = CutWhenUnderWay(s.Server, "big.bin", c.Upload, c.Freeze, cut);
        TransferBigFile(c.Upload);
        F->Skiff1->RemoveInfoListener(listener);
        EXPECT_FALSE(F->Skiff1->Connected);
        EXPECT_TRUE(cut) << "the transfer ended before it was cut";
        const QString log = LogText(*F);
        EXPECT_EQ(log.count(c.Line), 1) << log.toStdString();
        EXPECT_EQ(F->StatusPanel->text(), c.Status);
    }
}

// The end of the last run (a lost connection, a file that failed) is no
// news about the next connection: once quick connect has logged in and
// listed, the status bar no longer shows it.
TEST_F(LostConnectionTest, ANewConnectionDoesNotShowTheLastRunsEnd)
{
    std::string why;
    TServerUnderTest next = StartPyFtpd(&why, 0);
    LB_REQUIRE_SERVER(next.Server, why);
    ASSERT_TRUE(next.Server->AddFile("next.txt", "next"));
    const struct {
        const char* Name;
        bool KillServer;
        QString Status;
    } cases[] = {
        {"lost connection", true, LostSimplified},
        {"failed file", false, QStringLiteral("1 个项目传送失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TServerUnderTest s = StartVsftpd(&why, SlowRate);
        LB_REQUIRE_SERVER(s.Server, why);
        ASSERT_TRUE(s.Server->AddFile("big.bin", BigFile));
        ShowNewLocalFolder(QString::fromLatin1(c.Name));
        // A folder where the file would go: it cannot be written.
        if (!c.KillServer) {
            ASSERT_TRUE(QDir(F->JamShellList1->Path()).mkdir(QStringLiteral("big.bin")));
        }
        ASSERT_TRUE(Connect(s));
        bool cut = false;
        const int listener = c.KillServer ? CutWhenUnderWay(s.Server, "big.bin", false, false, cut) : -1;
        SelectRemote(*F, {"big.bin"});
        Transfer(F->SkiffListView1->ActiveView());
        if (listener >= 0)
            F->Skiff1->RemoveInfoListener(listener);
        EXPECT_EQ(cut, c.KillServer);
        ASSERT_EQ(F->StatusPanel->text(), c.Status) << LogText(*F).toStdString();

        if (F->Skiff1->Connected)
            Boxes.Answers = {IDYES}; // leave the connection still open
        ASSERT_TRUE(QuickConnect(next)) << LogText(*F).toStdString();
        EXPECT_TRUE(Boxes.Answers.empty());
        ASSERT_TRUE(WaitForRemote(*F, "next.txt"));
        EXPECT_EQ(F->StatusPanel->text(), WelcomeSimplified);
        F->DisconnectClick();
        ASSERT_TRUE(WaitFor([this] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kServerMs));
    }
}

// A site's remote folder belongs to that site: a quick connect to another
// server afterwards (its window names no folder) starts where that login
// lands and never asks for the site's folder.
TEST_F(LostConnectionTest, AQuickConnectAfterASiteTriesNoFolderOfThatSite)
{
    std::string why;
    TServerUnderTest site = StartVsftpd(&why, 0);
    LB_REQUIRE_SERVER(site.Server, why);
    TServerUnderTest other = StartPyFtpd(&why, 0);
    LB_REQUIRE_SERVER(other.Server, why);
    ASSERT_TRUE(site.Server->AddFile("资料汇编/inside.txt", "x"));
    ASSERT_TRUE(other.Server->AddFile("other.txt", "o"));
    ScriptNewSite([&](TSiteForm& form) {
        form.SiteServerName->setText(QStringLiteral("127.0.0.1"));
        form.SitePort->setText(QString::number(site.Server->Port()));
        form.AnonymityLogon->setChecked(true);
        form.RemotePath->setText(QStringLiteral("/资料汇编"));
    });
    PressInWindow(*F, Qt::Key_F4);
    ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == "/资料汇编"; }, kServerMs))
        << LogText(*F).toStdString();
    ASSERT_TRUE(WaitForRemote(*F, "inside.txt"));
    F->SkiffMessenger1->Clear();

    Boxes.Answers = {IDYES}; // leave the site's connection
    ASSERT_TRUE(QuickConnect(other)) << LogText(*F).toStdString();
    ASSERT_TRUE(WaitForRemote(*F, "other.txt"));
    EXPECT_EQ(F->Skiff1->CurrentDirectory, "/");
    const QString log = LogText(*F);
    EXPECT_FALSE(log.contains(QStringLiteral("资料汇编"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("起始目录"))) << log.toStdString();
}

// Names f00.bin, f01.bin ... of `count` files.
std::vector<std::string> NumberedFiles(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(QStringLiteral("f%1.bin").arg(i, 2, 10, QLatin1Char('0')).toStdString());
    return names;
}

// A run on remote entries that the connection ends under (the server killed
// as one of its commands goes out): the log, the status bar and a box say
// that it was cut, a delete how many of the chosen entries went; nothing is
// asked about the entries it did not reach.
TEST_F(LostConnectionTest, ARunOnRemoteEntriesCutByALostConnectionSaysSoAndWhatItDid)
{
    enum class TRun { DeleteFiles, DeleteFolder, Move, Rename, Chmod };
    // The key the user presses in the remote list to start the run.
    const auto runKey = [](TRun run) {
        switch (run) {
        case TRun::Move:
            return QKeyCombination(Qt::ControlModifier, Qt::Key_M);
        case TRun::Rename:
            return QKeyCombination(Qt::Key_F2);
        case TRun::Chmod:
            return QKeyCombination(Qt::ControlModifier, Qt::Key_R);
        case TRun::DeleteFiles:
        case TRun::DeleteFolder:
            break;
        }
        return QKeyCombination(Qt::Key_Delete);
    };
    const std::vector<std::string> forty = NumberedFiles(40);
    const std::vector<std::string> three = NumberedFiles(3);
    const struct {
        const char* Name;
        TServerUnderTest (*Start)(std::string*, int64_t);
        TRun Run;
        const std::vector<std::string>& Files;
        const char* KilledAt; // the command going out as the server dies
        int Nth;
        bool Simple;
        QString Told;
        size_t Asked; // texts asked for (a new name, the folder to move to)
        int Left;     // files still where they were
        const char* Item = nullptr; // the remote menu's item chosen instead of the key
    } cases[] = {
        {"vsftpd, delete of 40 files", StartVsftpd, TRun::DeleteFiles, forty, "DELE ", 5, true,
         QStringLiteral("连接已断开，删除未完成：选定的 40 个项目中已删除 4 个"), 0, 36},
        {"vsftpd, delete of a folder", StartVsftpd, TRun::DeleteFolder, forty, "DELE ", 5, false,
         QStringLiteral("連接已斷開，刪除未完成：選定的 1 個項目中已刪除 0 個"), 0, 36},
        {"pyftpdlib, delete of 3 files", StartPyFtpd, TRun::DeleteFiles, three, "DELE ", 1, true,
         QStringLiteral("连接已断开，删除未完成：选定的 3 个项目中已删除 0 个"), 0, 3},
        {"vsftpd, move", StartVsftpd, TRun::Move, three, "RNFR ", 2, true, QStringLiteral("连接已断开，移动未完成"), 1, 2},
        {"vsftpd, move, as the target folder is listed", StartVsftpd, TRun::Move, three, "LIST", 1, true,
         QStringLiteral("连接已断开，移动未完成"), 1, 3},
        {"vsftpd, rename", StartVsftpd, TRun::Rename, three, "RNFR ", 1, false, QStringLiteral("連接已斷開，重命名未完成"),
         1, 3},
        {"pyftpdlib, permissions", StartPyFtpd, TRun::Chmod, three, "SITE CHMOD ", 2, true,
         QStringLiteral("连接已断开，属性修改未完成"), 0, 3},
        {"pyftpdlib, delete of 3 files from the menu", StartPyFtpd, TRun::DeleteFiles, three, "DELE ", 1, true,
         QStringLiteral("连接已断开，删除未完成：选定的 3 个项目中已删除 0 个"), 0, 3, "mmiRemoteFileDelete"},
        {"vsftpd, move from the menu", StartVsftpd, TRun::Move, three, "RNFR ", 2, true,
         QStringLiteral("连接已断开，移动未完成"), 1, 2, "mmiRemoteFileMove"},
        {"vsftpd, rename from the menu", StartVsftpd, TRun::Rename, three, "RNFR ", 1, false,
         QStringLiteral("連接已斷開，重命名未完成"), 1, 3, "mmiRemoteFileReName"},
        {"pyftpdlib, permissions from the menu", StartPyFtpd, TRun::Chmod, three, "SITE CHMOD ", 2, true,
         QStringLiteral("连接已断开，属性修改未完成"), 0, 3, "mmiRemoteFileProperty"},
    };
    TDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        TServerUnderTest s = c.Start(&why, 0);
        LB_REQUIRE_SERVER(s.Server, why);
        // The entries lie in a folder the server's user may change.
        const std::string folder = s.Writable == "/" ? std::string() : s.Writable.substr(1) + "/";
        const std::string within = c.Run == TRun::DeleteFolder ? folder + "gone/" : folder;
        for (const std::string& name : c.Files) {
            ASSERT_TRUE(s.Server->AddFile(within + name, name));
        }
        ASSERT_TRUE(s.Server->AddFolder(folder + "dest"));
        for (const std::string& changed : {within, folder + "dest"}) {
            ASSERT_EQ(::chmod((s.Server->Root() + "/" + changed).c_str(), 0777), 0);
        }
        F->SetInterfaceLanguage(c.Simple);
        ASSERT_TRUE(Connect(s));
        ASSERT_TRUE(TypeRemoteFolder(*F, QString::fromStdString(s.Writable)));
        ASSERT_TRUE(WaitForRemote(*F, c.Run == TRun::DeleteFolder ? "gone" : c.Files.back()));
        F->SkiffMessenger1->Clear();
        Boxes.Texts.clear();
        dialogs.Offered.clear();
        dialogs.Typed = {QStringLiteral("r0.bin"), QStringLiteral("r1.bin"), QStringLiteral("r2.bin")};
        if (c.Run == TRun::Move)
            dialogs.Typed = {QString::fromStdString(s.Writable + "/dest")};
        dialogs.Other = [](QDialog& dialog) {
            auto* form = qobject_cast<TPropertyForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            form->PropertyValue->setText(QStringLiteral("600"));
            form->OKButton->click();
            return int(QDialog::Accepted);
        };
        bool killed = false;
        const int listener = KillWhenSent(*s.Server, c.KilledAt, c.Nth, killed);
        SelectRemote(*F, c.Run == TRun::DeleteFolder ? std::vector<std::string>{"gone"} : c.Files);
        if (c.Item != nullptr) {
            ASSERT_TRUE(ChooseFromMenuBar(*F, "mmiRemoteFile", c.Item));
        } else {
            const QKeyCombination key = runKey(c.Run);
            PressKey(F->SkiffListView1->ActiveView(), key.key(), key.keyboardModifiers());
        }
        ASSERT_TRUE(RunOver());
        F->Skiff1->RemoveInfoListener(listener);
        EXPECT_TRUE(killed) << "the run ended before the server was killed";
        EXPECT_EQ(QDir(QString::fromStdString(s.Server->Root() + "/" + within)).entryList(QDir::Files).size(), c.Left);
        EXPECT_FALSE(F->Skiff1->Connected);
        EXPECT_EQ(std::count(Boxes.Texts.begin(), Boxes.Texts.end(), c.Told), 1) << LogText(*F).toStdString();
        EXPECT_EQ(Boxes.Texts.back(), c.Told);
        EXPECT_EQ(F->StatusPanel->text(), c.Told);
        EXPECT_EQ(LogText(*F).count(c.Told), 1) << LogText(*F).toStdString();
        EXPECT_EQ(dialogs.Offered.size(), c.Asked);
    }
}

// The connection ends while the delete question or the permissions window
// is open (the server killed meanwhile); the user answers OK all the same.
// Nothing is sent, and the log, the status bar and a box say that nothing
// was done, in the interface's script.
TEST_F(LostConnectionTest, AYesGivenAfterTheConnectionEndedIsToldAsUndone)
{
    const struct {
        const char* Name;
        bool Permissions;
        bool Simple;
        QString Told;
    } cases[] = {
        {"delete", false, true, QStringLiteral("连接已断开，删除未完成：选定的 2 个项目中已删除 0 个")},
        {"delete, traditional", false, false, QStringLiteral("連接已斷開，刪除未完成：選定的 2 個項目中已刪除 0 個")},
        {"permissions", true, true, QStringLiteral("连接已断开，属性修改未完成")},
        {"permissions, traditional", true, false, QStringLiteral("連接已斷開，屬性修改未完成")},
    };
    const std::vector<std::string> files = NumberedFiles(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        TServerUnderTest s = StartPyFtpd(&why, 0);
        LB_REQUIRE_SERVER(s.Server, why);
        for (const std::string& name : files)
            ASSERT_TRUE(s.Server->AddFile(name, name));
        F->SetInterfaceLanguage(c.Simple);
        ASSERT_TRUE(Connect(s));
        ASSERT_TRUE(WaitForRemote(*F, files.back()));
        F->SkiffMessenger1->Clear();
        const QString status = F->StatusPanel->text();
        // The server dies while the window is open; then OK.
        const auto endConnection = [&] {
            s.Server->Kill();
            EXPECT_TRUE(WaitFor([this] { return !F->Skiff1->Connected; }, kServerMs));
        };
        std::vector<QString> told;
        int questions = 0;
        SetMessageBoxScript([&](const QString& text, const QString&, TMsgType, TMsgButtons) {
            if (!c.Permissions && questions++ == 0)
                endConnection();
            else
                told.push_back(text);
            return IDOK;
        });
        SetExecModalScript([&](QDialog& dialog) {
            auto* form = qobject_cast<TPropertyForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            endConnection();
            form->PropertyValue->setText(QStringLiteral("600"));
            form->OKButton->click();
            return int(QDialog::Accepted);
        });
        SelectRemote(*F, files);
        if (c.Permissions)
            PressKey(F->SkiffListView1->ActiveView(), Qt::Key_R, Qt::ControlModifier);
        else
            PressKey(F->SkiffListView1->ActiveView(), Qt::Key_Delete);
        ASSERT_TRUE(RunOver());
        SetMessageBoxScript({});
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
        EXPECT_EQ(told, std::vector<QString>{c.Told});
        EXPECT_EQ(F->StatusPanel->text(), c.Told) << "was: " << status.toStdString();
        const QString log = LogText(*F);
        EXPECT_EQ(log.count(c.Told), 1) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("DELE")) || log.contains(QStringLiteral("CHMOD"))) << log.toStdString();
        for (const std::string& name : files) {
            const QFileInfo file(QString::fromStdString(s.Server->Root() + "/" + name));
            EXPECT_TRUE(file.exists()) << name;
            EXPECT_TRUE(file.permissions() & QFileDevice::ReadGroup) << name << ": the mode changed";
        }
    }
}

// vsftpd's process that serves the session dies while a file goes down or
// up: its privileged parent answers "500 OOPS: child died" and closes. The
// reply shows as it came; the red line after it tells the connection's end,
// never a file missing or out of reach, and the cut file is named once.
TEST_F(LostConnectionTest, ASessionThatDiesIsToldAsTheConnectionsEndNotAsAMissingFile)
{
    const struct {
        const char* Name;
        bool Upload;
        bool Simple;
        QString Cut;
        QString Ended;
        QString Missing;
    } cases[] = {
        {"download", false, true, QStringLiteral("下载 big.bin 文件失败！"), QStringLiteral("【错误】连接超时或其它故障而中止"),
         QStringLiteral("访问失败或找不到文件")},
        {"upload", true, false, QStringLiteral("上傳 big.bin 文件失敗！"), QStringLiteral("【錯誤】連接超時或其它故障而中止"),
         QStringLiteral("訪問失敗或找不到文件")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowNewLocalFolder(QStringLiteral("dies ") + QString::fromLatin1(c.Name));
        if (c.Upload) {
            ASSERT_TRUE(WriteBytesAt(F->JamShellList1->Path().toStdString() + "/big.bin", BigFile, 0644));
        }
        std::string why;
        std::unique_ptr<VsftpdServer> server = VsftpdServer::Start(&why, SlowRate);
        LB_REQUIRE_SERVER(server, why);
        ASSERT_TRUE(server->AddFile("big.bin", BigFile));
        VsftpdServer* vsftpd = server.get();
        TServerUnderTest s{std::move(server), {}, {}, "/upload"};
        F->SetInterfaceLanguage(c.Simple);
        ASSERT_TRUE(Connect(s));
        if (c.Upload) {
            ASSERT_TRUE(TypeRemoteFolder(*F, QStringLiteral("/upload")));
        }
        F->SkiffMessenger1->Clear();
        bool killed = false;
        const int listener = F->Skiff1->AddInfoListener([&](QObject*, FtpInfo info, const std::string&) {
            if (info == (c.Upload ? infoUploadBurst : infoTransferStarted) && !killed)
                killed = vsftpd->KillSessionProcesses();
        });
        TransferBigFile(c.Upload);
        F->Skiff1->RemoveInfoListener(listener);
        EXPECT_TRUE(killed);
        EXPECT_FALSE(F->Skiff1->Connected);
        const QString log = LogText(*F);
        EXPECT_TRUE(log.contains(QStringLiteral("500"))) << log.toStdString();
        EXPECT_EQ(log.count(c.Ended), 1) << log.toStdString();
        EXPECT_FALSE(log.contains(c.Missing)) << log.toStdString();
        EXPECT_EQ(log.count(c.Cut), 1) << log.toStdString();
        EXPECT_EQ(F->StatusPanel->text(), c.Simple ? LostSimplified : QStringLiteral("連接已斷開，傳送未完成"));
    }
}


// A download cut before its first byte: the file it made, or emptied once
// the server accepted RETR, goes, so that no empty file passes for the
// server's in a later run. A local file the download never changed (cut
// before RETR was accepted, an empty file that was there, a part to resume
// from) stays as it was. The server is killed as RETR goes out, or answers
// RETR with 150 and sends nothing until it is killed.
TEST_F(LostConnectionTest, ADownloadCutBeforeItsFirstByteLeavesNoEmptyFile)
{
    enum class TCut { AtRetr, AfterAccept };
    const std::string server(4096, 's');
    const struct {
        const char* Name;
        TCut Cut;
        bool Folder;       // the file goes down in a folder walk
        const char* Local; // nullptr: no local file before
        bool Resume;       // the answer to the question (else overwrite)
        const char* After; // nullptr: no local file after
    } cases[] = {
        {"folder, killed as RETR goes out", TCut::AtRetr, true, nullptr, false, nullptr},
        {"new file, accepted", TCut::AfterAccept, false, nullptr, false, nullptr},
        {"overwritten file, accepted", TCut::AfterAccept, false, "old bytes", false, nullptr},
        {"overwritten file, killed as RETR goes out", TCut::AtRetr, false, "kept", false, "kept"},
        {"empty file that was there, accepted", TCut::AfterAccept, false, "", false, ""},
        {"part to resume, accepted", TCut::AfterAccept, false, "part", true, "part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowNewLocalFolder(QString::fromLatin1(c.Name));
        const QString local = F->JamShellList1->Path() + (c.Folder ? QStringLiteral("/d05/f000.bin") : QStringLiteral("/f001.bin"));
        if (c.Local) {
            ASSERT_TRUE(WriteBytesAt(local.toStdString(), c.Local, 0644));
        }
        std::string why;
        // Accepted: the server says 150 to RETR and sends nothing.
        const std::map<std::string, std::string> replies = {{"RETR", "150 Opening data connection."}};
        std::unique_ptr<PyFtpdServer> started =
            PyFtpdServer::Start("tester", "pw", &why, 0, c.Cut == TCut::AfterAccept ? replies : std::map<std::string, std::string>{});
        LB_REQUIRE_SERVER(started, why);
        for (const char* name : {"d05/f000.bin", "f001.bin"})
            ASSERT_TRUE(started->AddFile(name, server));
        TServerUnderTest s{std::move(started), QStringLiteral("tester"), QStringLiteral("pw"), "/"};
        ASSERT_TRUE(Connect(s));
        SetExecModalScript([&c](QDialog& dialog) {
            if (auto* over = qobject_cast<TOverDialog*>(&dialog))
                (c.Resume ? over->ResumeButton : over->OverButton)->click();
            return dialog.result();
        });
        bool cut = false;
        const int listener = c.Cut == TCut::AtRetr ? KillWhenSent(*s.Server, "RETR ", 1, cut)
                                                   : CutWhenUnderWay(s.Server, "f001.bin", false, false, cut);
        SelectRemote(*F, {c.Folder ? "d05" : "f001.bin"});
        Transfer(F->SkiffListView1->ActiveView());
        F->Skiff1->RemoveInfoListener(listener);
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
        EXPECT_TRUE(cut) << "the run ended before the server was killed";
        EXPECT_FALSE(F->Skiff1->Connected);
        EXPECT_EQ(F->StatusPanel->text(), LostSimplified);
        if (c.After) {
            EXPECT_EQ(ReadBytesAt(local.toStdString()), c.After);
        } else {
            EXPECT_FALSE(QFileInfo::exists(local)) << "size " << QFileInfo(local).size();
        }
    }
}

} // namespace
} // namespace lb
