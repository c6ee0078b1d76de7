// What the log's red line tells of a refused transfer, from the program's
// own window: the meaning of the reply's code (a data connection that
// failed, a full server disk, a failure on the server's side, a passing
// failure), never "access denied or file not found" for a reply that says
// something else; in the script chosen from the 选项 menu.
#include "PaneTestSupport.h"

#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
} // namespace lb
