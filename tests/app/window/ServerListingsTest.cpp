// Listings that do not show a whole folder, from the program's own window
// against servers that produce them: a passing failure of the listing with
// dot names, proftpd reading "-a" as the name of an entry, and pure-ftpd
// cutting a long listing short. Nothing the run did not fetch passes for
// done, and a name a cut listing leaves out is asked about before it is
// replaced.
#include "PaneTestSupport.h"

#include "app/dialogs/OverOpear.h"
#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "support/FakeFtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kRunMs = 60000;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ServerListingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetMessageBoxScript(nullptr);
        SetExecModalScript(nullptr);
    }

    // The main window on a fresh local folder, connected to the server at
    // `port` (anonymously without a user); message boxes are kept and OK'd.
    void OpenWindowOn(uint16_t port, const QString& user = QString(), const QString& password = QString())
    {
        Windows = test::StartWindow();
        F = Windows.MainForm.get();
        Boxes.clear();
        SetMessageBoxScript([this](const QString& text, const QString&, TMsgType, TMsgButtons) {
            Boxes.push_back(text);
            return IDOK;
        });
        // A question nobody expected keeps what is there.
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
        Local = std::make_unique<QTemporaryDir>();
        F->JamShellList1->SetPath(Local->path());
        ASSERT_TRUE(test::ConnectTo(*F, port, user, password));
    }
    bool Idle() { return WaitFor([this] { return test::Settled(*F); }, kRunMs); }
    void EnterRemote(const QString& folder) { ASSERT_TRUE(test::TypeRemoteFolder(*F, folder)); }
    // The rows named selected in the remote list, `key` pressed on it, and
    // the run waited for.
    void PressOnRemote(const std::vector<std::string>& names, int key, Qt::KeyboardModifiers modifiers)
    {
        ASSERT_TRUE(test::WaitForRemote(*F, names.front()));
        test::SelectRemote(*F, names);
        test::PressKey(F->SkiffListView1->ActiveView(), key, modifiers);
        ASSERT_TRUE(Idle());
    }
    void Download(const std::string& name) { PressOnRemote({name}, Qt::Key_T, Qt::ControlModifier); }
    void Delete(const std::string& name) { PressOnRemote({name}, Qt::Key_Delete, Qt::NoModifier); }
    QString Status() const { return F->StatusPanel->text(); }
    QByteArray LocalBytes(const std::string& relative) const
    {
        return ReadAll(Local->filePath(QString::fromStdString(relative)));
    }

    TStartupWindows Windows;
    TMainForm* F = nullptr;
    std::unique_ptr<QTemporaryDir> Local;
    std::vector<QString> Boxes;
};

// A server that hides dot names from a plain LIST answers the first listing
// with dot names with a passing failure. That folder fails and the run says
// so; the option is not given up: the next Ctrl+T brings the site whole. A
// 421 is the server ending the session: the run tells the lost connection,
// and after a new connection the option still holds.
TEST_F(ServerListingsTest, APassingFailureOfTheListingWithDotNamesFailsThatFolderAlone)
{
    const std::map<std::string, std::string> site = {
        {"site/index.html", "<html></html>"},
        {"site/.htaccess", "Options -Indexes\n"},
        {"site/conf/.env", "KEY=1\n"},
    };
    const struct {
        const char* Reply;
        bool Ends;
    } cases[] = {
        {"421 Too many connections, try later.", true},
        {"425 Can't open data connection.", false},
        {"450 Requested file action not taken.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        std::string why;
        test::PyFtpdServer::TManners manners;
        manners.FirstReplies = {{"LIST -a", c.Reply}};
        manners.HideDotNames = true;
        const auto server = test::PyFtpdServer::Start("tester", "pw", &why, manners);
        LB_REQUIRE_SERVER(server, why);
        for (const auto& [path, bytes] : site)
            ASSERT_TRUE(server->AddFile(path, bytes));
        OpenWindowOn(server->Port(), "tester", "pw");

        if (c.Ends) {
            test::SelectRemote(*F, {"site"});
            test::PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
            ASSERT_TRUE(WaitFor([this] { return !F->RunState.Running() && !F->Skiff1->Busy; }, kRunMs));
            EXPECT_FALSE(F->Skiff1->Connected);
            EXPECT_EQ(Status(), "连接已断开，传送未完成");
            ASSERT_TRUE(test::ConnectTo(*F, server->Port(), "tester", "pw"));
        } else {
            Download("site");
            EXPECT_NE(Status(), "完成");
        }
        EXPECT_TRUE(test::LogText(*F).contains(QString::fromLatin1(c.Reply).left(3))) << test::LogText(*F).toStdString();
        EXPECT_FALSE(QFileInfo::exists(Local->filePath("site/index.html")));

        Download("site");
        EXPECT_EQ(Status(), "完成");
        for (const auto& [path, bytes] : site)
            EXPECT_EQ(LocalBytes(path), QByteArray::fromStdString(bytes)) << path;
    }
}

// proftpd reads "LIST -a" in a folder holding an entry named "-a" as the
// listing of that entry: a file's line, or a folder's contents. A folder
// download brings every file of such a folder, its dot file included, and a
// folder delete removes it whole.
TEST_F(ServerListingsTest, AFolderHoldingAnEntryNamedLikeTheOptionIsWalkedWhole)
{
    struct Case {
        const char* What;
        std::map<std::string, std::string> Files;
    };
    std::map<std::string, std::string> nine = {{"dir/-a", "option"}, {"dir/.hidden", "dot"}};
    for (int i = 1; i <= 9; ++i)
        nine["dir/f" + std::to_string(i) + ".txt"] = "file " + std::to_string(i);
    const Case cases[] = {
        {"a file named -a beside nine others", nine},
        {"a folder named -a", {{"dir/-a/inner.txt", "inner"}, {"dir/top.txt", "top"}, {"dir/.top", "dot"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string why;
        const auto server = test::ProftpdServer::Start(&why);
        LB_REQUIRE_SERVER(server, why);
        for (const auto& [path, bytes] : c.Files)
            ASSERT_TRUE(server->AddFile(path, bytes));
        // The anonymous session may delete in every folder.
        for (const std::string folder : {"", "/dir", "/dir/-a"})
            ::chmod((server->Root() + folder).c_str(), 0777);
        OpenWindowOn(server->Port());

        Download("dir");
        EXPECT_EQ(Status(), "完成");
        for (const auto& [path, bytes] : c.Files)
            EXPECT_EQ(LocalBytes(path), QByteArray::fromStdString(bytes)) << path;

        Boxes.clear();
        Delete("dir");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(server->Root() + "/dir"))) << test::LogText(*F).toStdString();
        EXPECT_EQ(Boxes.size(), 1u) << Boxes.back().toStdString(); // the question only
    }
}

// The listing of a folder of 10,054 files, which pure-ftpd cuts at its
// default 10,000 entries, leaves a file out. The log says the listing was
// cut, and an upload over the file left out asks first, as over a hidden
// name: 取消 keeps the server's file, 覆盖 replaces it.
TEST_F(ServerListingsTest, AnUploadOverANameACutListingLeftOutAsksFirst)
{
    std::string why;
    const auto server = test::PureFtpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    const QString big = QString::fromStdString(server->Root() + "/big");
    ASSERT_TRUE(QDir().mkpath(big));
    ASSERT_EQ(::chmod(big.toLocal8Bit().constData(), 0777), 0);
    for (int i = 1; i <= 10054; ++i) {
        QFile file(big + QString::asprintf("/f%05d.txt", i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString kept = big + "/f10054.txt";
    const QByteArray serverBytes(23, 's'), localBytes(46, 'l');
    OpenWindowOn(server->Port(), test::PureFtpdServer::kUser, test::PureFtpdServer::kPassword);
    EnterRemote("/big");
    ASSERT_EQ(test::RemoteNames(*F).count("f10054.txt"), 0u) << "the listing was not cut";
    EXPECT_TRUE(test::LogText(*F).contains("服务器截断了 /big 的文件列表")) << test::LogText(*F).toStdString();
    QFile local(Local->filePath("f10054.txt"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(localBytes);
    local.close();

    struct Case {
        const char* What;
        QPushButton* TOverDialog::*Button;
        QByteArray After;
    } const cases[] = {
        {"取消", &TOverDialog::CancelButton, serverBytes},
        {"覆盖", &TOverDialog::OverButton, localBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QFile onServer(kept);
        ASSERT_TRUE(onServer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        onServer.write(serverBytes);
        onServer.close();
        ASSERT_TRUE(onServer.setPermissions(onServer.permissions() | QFile::WriteOther));
        std::vector<QString> asked;
        SetExecModalScript([&asked, &c](QDialog& dialog) {
            if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
                asked.push_back(over->MsgText->text());
                (over->*c.Button)->click();
            }
            return dialog.result();
        });
        F->JamShellList1->RefreshItems();
        ASSERT_TRUE(WaitFor([this] { return F->JamShellList1->FindItem("f10054.txt") >= 0; }));
        test::SelectLocal(*F, {"f10054.txt"});
        test::PressKey(F->JamShellList1, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(asked.size(), 1u) << test::LogText(*F).right(3000).toStdString();
        EXPECT_TRUE(asked[0].contains("f10054.txt")) << asked[0].toStdString();
        EXPECT_EQ(ReadAll(kept), c.After);
    }
}

// A server set to cut each listing at 20 entries holds 25 files in a
// folder: a folder download brings what was listed, fails that folder's
// row and says why; a folder delete leaves the folder and says so, here in
// the traditional script.
TEST_F(ServerListingsTest, AWalkThroughACutFolderFailsAndSaysWhy)
{
    std::string why;
    const auto server = test::PureFtpdServer::Start(&why, 20);
    LB_REQUIRE_SERVER(server, why);
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(server->AddFile(QString::asprintf("many/f%02d.txt", i).toStdString(), "x"));
    for (const std::string folder : {"", "/many"})
        ASSERT_EQ(::chmod((server->Root() + folder).c_str(), 0777), 0);
    for (int i = 1; i <= 25; ++i)
        ::chmod(QString::asprintf("%s/many/f%02d.txt", server->Root().c_str(), i).toLocal8Bit().constData(), 0666);
    OpenWindowOn(server->Port(), test::PureFtpdServer::kUser, test::PureFtpdServer::kPassword);

    Download("many");
    EXPECT_NE(Status(), "完成");
    EXPECT_TRUE(test::LogText(*F).contains("服务器截断了 /many 的文件列表")) << test::LogText(*F).toStdString();
    // The 20 entries include "." and "..".
    EXPECT_EQ(QDir(Local->filePath("many")).entryList(QDir::Files).size(), 18);

    ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", "mmiMuiltLanguage"));
    Boxes.clear();
    Delete("many");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(server->Root() + "/many")));
    EXPECT_TRUE(test::LogText(*F).contains("服務器截斷了 /many 的文件列表")) << test::LogText(*F).toStdString();
    ASSERT_EQ(Boxes.size(), 2u) << Boxes[0].toStdString() << Boxes.back().toStdString(); // the question, then what remains
    EXPECT_EQ(Boxes[1], QString::fromUtf8("刪除未完成，還有 1 個項目未刪除"));
}

// A folder the session may enter but not read (mode 0711, another
// owner's) below a folder downloaded and deleted whole. vsftpd says so on
// the final line of the listing's reply, pure-ftpd on a continuation line
// before a plain "226 0 matches total". The download brings the rest, fails
// its row and says which folder the server could not read, in the script
// chosen; a visit of the folder lists it afresh each time (nothing kept in
// the cache passes for its content); the delete leaves the folder and says
// why.
TEST_F(ServerListingsTest, AFolderTheServerCannotReadFailsTheWalkAndSaysWhy)
{
    struct Server {
        const char* What;
        std::function<std::unique_ptr<test::RealFtpServer>(std::string*)> Start;
        QString User;
        QString Password;
        std::string Top; // where the site goes, writable for the session
    };
    const Server servers[] = {
        {"vsftpd", [](std::string* why) { return std::unique_ptr<test::RealFtpServer>(test::VsftpdServer::Start(why)); },
         {}, {}, "upload"},
        {"pure-ftpd",
         [](std::string* why) { return std::unique_ptr<test::RealFtpServer>(test::PureFtpdServer::Start(why)); },
         test::PureFtpdServer::kUser, test::PureFtpdServer::kPassword, "top"},
    };
    const struct {
        const char* Item;
        const char* Unreadable;
        const char* Failed;
        const char* RowFailed;
        const char* Listing;
    } scripts[] = {
        {"mmiSimpleLanguage", "服务器无法读取文件夹 %1 的内容", "1 个项目传送失败", "错误", "获取目录文件名列表"},
        {"mmiMuiltLanguage", "服務器無法讀取文件夾 %1 的內容", "1 個項目傳送失敗", "錯誤", "獲取目錄文件名列表"},
    };
    for (const Server& s : servers) {
        SCOPED_TRACE(s.What);
        std::string why;
        const auto server = s.Start(&why);
        LB_REQUIRE_SERVER(server, why);
        const std::string top = server->Root() + "/" + s.Top;
        ASSERT_TRUE(server->AddFile(s.Top + "/site/index.html", "<html></html>"));
        ASSERT_TRUE(server->AddFile(s.Top + "/site/private/secret.txt", "secret"));
        for (const std::string& folder : {top, top + "/site"})
            ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        const std::string unreadable = top + "/site/private";
        ASSERT_EQ(::chown(unreadable.c_str(), 1, 1), 0);
        ASSERT_EQ(::chmod(unreadable.c_str(), 0711), 0);
        const QString shown = QString::fromStdString("/" + s.Top + "/site/private");
        OpenWindowOn(server->Port(), s.User, s.Password);
        EnterRemote(QString::fromStdString("/" + s.Top));

        for (const auto& script : scripts) {
            SCOPED_TRACE(script.Item);
            ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", script.Item));
            F->SkiffMessenger1->Clear();
            F->QueueModel->Clear();
            Download("site");
            const QString told = QString::fromUtf8(script.Unreadable).arg(shown);
            EXPECT_EQ(Status(), QString::fromUtf8(script.Failed));
            ASSERT_EQ(F->QueueModel->Count(), 1);
            EXPECT_EQ(F->QueueModel->Rows()[0].SubItems[TQueueRow::Status], script.RowFailed);
            EXPECT_TRUE(test::LogText(*F).contains(told)) << test::LogText(*F).toStdString();
            EXPECT_EQ(LocalBytes("site/index.html"), "<html></html>");

            // Each visit lists the folder: an empty listing kept in the
            // cache would show an empty folder with no word.
            for (int visit = 0; visit < 2; ++visit) {
                F->SkiffMessenger1->Clear();
                EnterRemote(shown);
                const QString log = test::LogText(*F);
                EXPECT_TRUE(log.contains(QString::fromUtf8(script.Listing))) << visit << log.toStdString();
                EXPECT_TRUE(log.contains(told)) << visit << log.toStdString();
                EnterRemote(QString::fromStdString("/" + s.Top));
            }
        }

        F->SkiffMessenger1->Clear();
        Boxes.clear();
        Delete("site");
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(unreadable + "/secret.txt")));
        EXPECT_TRUE(test::LogText(*F).contains(QString::fromUtf8(scripts[1].Unreadable).arg(shown)))
            << test::LogText(*F).toStdString();
        ASSERT_EQ(Boxes.size(), 2u) << Boxes.back().toStdString(); // the question, then what remains
        EXPECT_TRUE(Boxes[1].startsWith(QString::fromUtf8("刪除未完成"))) << Boxes[1].toStdString();
        ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", scripts[0].Item));
    }
}

// A server that says on a continuation line of the listing's final reply
// that it cut the output ("226-Output truncated to 3 matches" before "226
// Transfer complete"): the log says the listing was cut, in the script
// chosen, and the folder's next visit lists it again instead of taking the
// cut listing from the cache for the whole folder.
TEST_F(ServerListingsTest, ACutSaidOnAContinuationLineIsToldAndNotCached)
{
    const std::string lines = "drwxr-xr-x 2 ftp ftp 4096 Jan 01 2020 sub\r\n"
                              "-rw-r--r-- 1 ftp ftp 1 Jan 01 2020 b.txt\r\n"
                              "-rw-r--r-- 1 ftp ftp 1 Jan 01 2020 c.txt\r\n";
    test::FakeFtpServer server;
    const auto listing = [&server, &lines] {
        server.PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST").Reply("150 Here comes the listing").DataAccept()
            .DataSend(lines).DataClose().Reply("226-Output truncated to 3 matches").Reply("226 Transfer complete");
    };
    server.Reply("220 ready").Expect("USER anonymous").Reply("331 password").ExpectPrefix("PASS ").Reply("230 in")
        .Expect("SYST").Reply("215 UNIX Type: L8").Expect("REST 100").Reply("500 no").Expect("PWD")
        .Reply("257 \"/\" is current").Expect("TYPE A").Reply("200 ok");
    listing();
    server.Expect("CWD /sub").Reply("250 ok").Expect("PWD").Reply("257 \"/sub\"").PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST")
        .Reply("150 Here comes the listing").DataAccept().DataClose().Reply("226 Transfer complete");
    server.Expect("CWD /").Reply("250 ok").Expect("PWD").Reply("257 \"/\"");
    listing();
    server.Start();
    OpenWindowOn(server.Port());
    ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", "mmiSimpleLanguage"));
    ASSERT_TRUE(test::WaitForRemote(*F, "c.txt")) << server.Failures() << test::LogText(*F).toStdString();
    EXPECT_TRUE(test::LogText(*F).contains("服务器截断了 / 的文件列表")) << test::LogText(*F).toStdString();

    ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", "mmiMuiltLanguage"));
    EnterRemote(QStringLiteral("/sub"));
    F->SkiffMessenger1->Clear();
    EnterRemote(QStringLiteral("/"));
    EXPECT_TRUE(test::WaitFor([&server] { return server.WaitDone(0); })) << server.Failures() << test::LogText(*F).toStdString();
    EXPECT_TRUE(test::LogText(*F).contains("服務器截斷了 / 的文件列表")) << test::LogText(*F).toStdString();
    ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", "mmiSimpleLanguage"));
}

} // namespace
} // namespace lb
