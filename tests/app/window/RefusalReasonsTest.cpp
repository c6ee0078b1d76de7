// What the log's red line tells of a refused or failed transfer, from the
// program's own window: the meaning of the reply's code (a data connection
// that failed, a full server disk, a failure on the server's side, a
// passing failure), never "access denied or file not found" for a reply
// that says something else, and never nothing; in the script chosen from
// the 选项 menu.
#include "PaneTestSupport.h"

#include "support/FakeFtpServer.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lb {
namespace {

constexpr int kRunMs = 60000;

// The last line of the log in the error colour's words: the log shows an
// error line as "【错误】" (or "【錯誤】") followed by its text.
QString LastErrorLine(const TMainForm& f)
{
    const QStringList lines = test::LogText(f).split(u'\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (line->startsWith(QString::fromUtf8("【错误】")) || line->startsWith(QString::fromUtf8("【錯誤】")))
            return *line;
    return {};
}

struct Script {
    const char* Item;
    const char* Error;
};
const Script kScripts[] = {
    {"mmiSimpleLanguage", "【错误】"},
    {"mmiMuiltLanguage", "【錯誤】"},
};

// Ctrl+T on `name` in the pane `list`, and the run waited for.
void Transfer(TMainForm& f, QWidget* list)
{
    test::PressKey(list, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(test::WaitFor([&f] { return test::Settled(f); }, kRunMs));
}

// pyftpdlib answers the first command that starts as a row says with the
// row's reply: the listing with dot names of a folder download, RETR of a
// file download, STOR of an upload.
TEST(RefusalReasonsTest, ARefusalIsToldByWhatItsCodeSays)
{
    enum class Run { FolderDown, FileDown, FileUp };
    const struct {
        const char* Command;
        const char* Reply;
        Run How;
        const char* Told[2];
    } rows[] = {
        {"LIST -a", "425 Can't open data connection.", Run::FolderDown, {"数据连接失败", "數據連接失敗"}},
        {"LIST -a", "450 Requested file action not taken.", Run::FolderDown,
         {"服务器暂时无法执行，请稍后再试", "服務器暫時無法執行，請稍後再試"}},
        {"RETR", "426 Connection closed; transfer aborted.", Run::FileDown, {"数据连接失败", "數據連接失敗"}},
        {"STOR", "451 Requested action aborted: local error in processing.", Run::FileUp,
         {"服务器处理请求时出错", "服務器處理請求時出錯"}},
        {"STOR", "452 Insufficient storage space in system.", Run::FileUp,
         {"服务器磁盘已满或存储空间配额已用完", "服務器磁盤已滿或存儲空間配額已用完"}},
        {"STOR", "552 Exceeded storage allocation.", Run::FileUp,
         {"服务器磁盘已满或存储空间配额已用完", "服務器磁盤已滿或存儲空間配額已用完"}},
    };
    SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
    for (int script = 0; script < 2; ++script) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(kScripts[script].Item) + " " + row.Reply);
            std::string why;
            test::PyFtpdServer::TManners manners;
            manners.FirstReplies = {{row.Command, row.Reply}};
            const auto server = test::PyFtpdServer::Start("tester", "pw", &why, manners);
            LB_REQUIRE_SERVER(server, why);
            ASSERT_TRUE(server->AddFile("site/page.html", "<html></html>"));
            QTemporaryDir local;
            QFile up(local.filePath("up.bin"));
            ASSERT_TRUE(up.open(QIODevice::WriteOnly));
            up.write(QByteArray(64 * 1024, 'u'));
            up.close();
            TStartupWindows windows = test::StartWindow();
            TMainForm& f = *windows.MainForm;
            f.JamShellList1->SetPath(local.path());
            ASSERT_TRUE(test::ConnectTo(f, server->Port(), QStringLiteral("tester"), QStringLiteral("pw")));
            ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", kScripts[script].Item));
            if (row.How == Run::FileUp) {
                test::SelectLocal(f, {QStringLiteral("up.bin")});
                Transfer(f, f.JamShellList1);
            } else {
                if (row.How == Run::FileDown) {
                    ASSERT_TRUE(test::TypeRemoteFolder(f, QStringLiteral("/site")));
                }
                const std::string name = row.How == Run::FileDown ? "page.html" : "site";
                ASSERT_TRUE(test::WaitForRemote(f, name));
                test::SelectRemote(f, {name});
                Transfer(f, f.SkiffListView1->ActiveView());
            }
            EXPECT_EQ(LastErrorLine(f), QString::fromUtf8(kScripts[script].Error) + QString::fromUtf8(row.Told[script]))
                << test::LogText(f).right(800).toStdString();
            ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", kScripts[0].Item));
        }
    }
    SetMessageBoxScript(nullptr);
}

// vsftpd's disk fills up while a file goes up: the red line says the
// server's side failed, as its reply does, in both scripts.
TEST(RefusalReasonsTest, AServerDiskThatFillsUpDuringAnUploadIsToldAsTheReplySays)
{
    std::string why;
    const auto server = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
    QTemporaryDir local;
    QFile up(local.filePath("big.bin"));
    ASSERT_TRUE(up.open(QIODevice::WriteOnly));
    up.write(QByteArray(3000000, 'u'));
    up.close();
    TStartupWindows windows = test::StartWindow();
    TMainForm& f = *windows.MainForm;
    f.JamShellList1->SetPath(local.path());
    ASSERT_TRUE(test::ConnectTo(f, server->Port()));
    const char* told[2] = {"服务器处理请求时出错", "服務器處理請求時出錯"};
    for (int script = 0; script < 2; ++script) {
        SCOPED_TRACE(kScripts[script].Item);
        test::SmallDisk disk(2 << 20, server->UploadDir());
        LB_REQUIRE_SMALL_DISK(disk);
        ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", kScripts[script].Item));
        // Entered once the disk is there: the session's folder is the disk's.
        ASSERT_TRUE(test::TypeRemoteFolder(f, QStringLiteral("/upload")));
        test::SelectLocal(f, {QStringLiteral("big.bin")});
        Transfer(f, f.JamShellList1);
        EXPECT_EQ(LastErrorLine(f), QString::fromUtf8(kScripts[script].Error) + QString::fromUtf8(told[script]))
            << test::LogText(f).right(800).toStdString();
        ASSERT_TRUE(test::TypeRemoteFolder(f, QStringLiteral("/")));
    }
    ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", kScripts[0].Item));
    SetMessageBoxScript(nullptr);
}

// A scripted server lists "/" holding f.bin, then fails its download: the
// data connection cannot be made (the port its PASV names takes nobody), or
// it ends before the 100 bytes RETR's reply announced.
TEST(RefusalReasonsTest, AFailedDataConnectionIsToldAsSuch)
{
    const struct {
        const char* What;
        std::function<void(test::FakeFtpServer&)> Retr;
        const char* Told[2];
    } rows[] = {
        {"no data connection",
         [](test::FakeFtpServer& server) {
             server.Expect("PASV").Reply("227 Entering Passive Mode (127,0,0,1,0,1)").ExpectClosed();
         },
         {"数据连接失败", "數據連接失敗"}},
        {"fewer bytes than announced",
         [](test::FakeFtpServer& server) {
             server.PassiveListen().Expect("PASV").ReplyPasv().Expect("RETR f.bin")
                 .Reply("150 Opening BINARY mode data connection for f.bin (100 bytes).").DataAccept()
                 .DataSend(std::string(10, 'f')).DataClose().Reply("226 Transfer complete.");
         },
         {"文件未完整到达，传输就结束了", "文件未完整到達，傳輸就結束了"}},
    };
    SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
    for (int script = 0; script < 2; ++script) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(kScripts[script].Item) + " " + row.What);
            test::FakeFtpServer server;
            // The folder is listed at the login and again by the run.
            const auto listing = [&server] {
                server.PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST").Reply("150 here").DataAccept()
                    .DataSend("-rw-r--r-- 1 ftp ftp 100 Jan 01 2020 f.bin\r\n").DataClose().Reply("226 done");
            };
            server.Reply("220 ready").Expect("USER anonymous").Reply("331 password").ExpectPrefix("PASS ")
                .Reply("230 in").Expect("SYST").Reply("215 UNIX Type: L8").Expect("REST 100").Reply("500 no")
                .Expect("PWD").Reply("257 \"/\" is current").Expect("TYPE A").Reply("200 ok");
            listing();
            listing();
            server.Expect("TYPE I").Reply("200 binary");
            row.Retr(server);
            server.Start();
            QTemporaryDir local;
            TStartupWindows windows = test::StartWindow();
            TMainForm& f = *windows.MainForm;
            f.JamShellList1->SetPath(local.path());
            ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", kScripts[script].Item));
            ASSERT_TRUE(test::ConnectTo(f, server.Port()));
            ASSERT_TRUE(test::WaitForRemote(f, "f.bin"));
            test::SelectRemote(f, {"f.bin"});
            test::PressKey(f.SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
            ASSERT_TRUE(test::WaitFor([&] { return server.WaitDone(0) && !f.RunState.Running(); }, kRunMs))
                << server.Failures() << test::LogText(f).toStdString();
            EXPECT_TRUE(test::LogText(f).contains(QString::fromUtf8(kScripts[script].Error) + QString::fromUtf8(row.Told[script])))
                << test::LogText(f).right(800).toStdString();
            ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", kScripts[0].Item));
        }
    }
    SetMessageBoxScript(nullptr);
}

} // namespace
} // namespace lb
