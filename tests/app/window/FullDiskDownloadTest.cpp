// Downloads onto a disk that fills up, from the remote pane with Ctrl+T
// against vsftpd, the local pane on a small disk of its own: a file whose
// last blocks do not fit, and a file of which no byte fits. Each fails its
// row and tells the system's reason as the log's last word (never the
// server's "226" success after it), in the script chosen from the 选项
// menu; a file of which nothing was written is not left behind to pass for
// a download, a part is kept for a resume.
#include "PaneTestSupport.h"

#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "support/SmallDisk.h"

#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lb {
namespace {

constexpr uint64_t kDiskBytes = 2 << 20;

TEST(FullDiskDownloadTest, AFailedLocalWriteIsToldLastWithItsReasonAndLeavesNoEmptyFile)
{
    std::string why;
    const auto server = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    struct File {
        const char* Name;
        int Size;
        // The disk is full before the download starts.
        bool FullBefore;
    } const files[] = {
        {"last-blocks.bin", 3000000, false},
        {"first-byte.bin", 100 * 1024, true},
    };
    for (const File& file : files)
        ASSERT_TRUE(server->AddFile(std::string("pub/") + file.Name, std::string(file.Size, 'd')));
    const struct {
        const char* Item;
        const char* CannotWrite;
        const char* DiskFull;
        const char* Failed;
        const char* RowFailed;
    } scripts[] = {
        {"mmiSimpleLanguage", "无法写入本地文件 ", "（磁盘空间不足）", "1 个项目传送失败", "错误"},
        {"mmiMuiltLanguage", "無法寫入本地文件 ", "（磁盤空間不足）", "1 個項目傳送失敗", "錯誤"},
    };
    TStartupWindows windows = test::StartWindow();
    TMainForm& f = *windows.MainForm;
    SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
    ASSERT_TRUE(test::ConnectTo(f, server->Port()));
    ASSERT_TRUE(test::TypeRemoteFolder(f, QStringLiteral("/pub")));
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.Item);
        ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", script.Item));
        for (const File& file : files) {
            SCOPED_TRACE(file.Name);
            test::SmallDisk disk(kDiskBytes);
            LB_REQUIRE_SMALL_DISK(disk);
            if (file.FullBefore) {
                ASSERT_TRUE(disk.Fill());
            }
            f.JamShellList1->SetPath(QString::fromStdString(disk.Path()));
            f.SkiffMessenger1->Clear();
            f.QueueModel->Clear();

            ASSERT_TRUE(test::WaitForRemote(f, file.Name));
            test::SelectRemote(f, {file.Name});
            test::PressKey(f.SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
            ASSERT_TRUE(test::WaitFor([&] { return test::Settled(f); }, 60000));

            const QString local = QString::fromStdString(disk.Path() + "/" + file.Name);
            const QString told = QString::fromUtf8(script.CannotWrite) + local + QString::fromUtf8(script.DiskFull);
            const QString log = test::LogText(f);
            EXPECT_TRUE(log.endsWith(told)) << log.right(600).toStdString();
            EXPECT_EQ(log.count(told), 1) << log.toStdString();
            EXPECT_EQ(f.StatusPanel->text(), QString::fromUtf8(script.Failed));
            ASSERT_EQ(f.QueueModel->Count(), 1);
            EXPECT_EQ(f.QueueModel->Rows()[0].SubItems[TQueueRow::Status], script.RowFailed);
            if (file.FullBefore) {
                EXPECT_FALSE(QFileInfo::exists(local)) << "an empty file passes for a download";
            } else {
                EXPECT_GT(QFileInfo(local).size(), 0) << "the part is kept for a resume";
                EXPECT_LT(QFileInfo(local).size(), file.Size);
            }
            f.JamShellList1->SetPath(QDir::tempPath());
        }
    }
    ASSERT_TRUE(test::ChooseFromMenuBar(f, "mmiOption", "mmiSimpleLanguage"));
    SetMessageBoxScript(nullptr);
}

} // namespace
} // namespace lb
