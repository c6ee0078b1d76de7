// The queue run against vsftpd: done rows go, failed rows stay with their
// status, rows of an unknown direction are left alone, rows added during
// the run wait.
#include "TransferRig.h"

#include "app/queue/QueueRows.h"
#include "app/queue/QueueTexts.h"
#include "app/transfer/TransferCommands.h"
#include "app/transfer/TransferQueue.h"
#include "support/TestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lb::test {
namespace {

using QueueRun = RigTest;

TEST_F(QueueRun, FailedRowsStayAndTheRestGo)
{
    MakeTree(Rig.Remote("q"), {{"a.txt", "a"}, {"c.txt", "c"}, {"tree/", ""}, {"tree/x.txt", "x"}});
    MakeTree(Local, {{"up.txt", "up"}});
    TQueueModel& queue = Rig.Queue;
    queue.Append({Local, {"1 KB", "<==", "/upload/q/a.txt", ""}, 0});
    queue.Append({Local, {"1 KB", "<==", "/upload/q/b-missing.txt", ""}, 0});
    queue.Append({Local, {"1 KB", "<=>", "/upload/q/c.txt", ""}, 0});
    queue.Append({Local + "/up.txt", {"1 KB", "==>", "/upload/q", ""}, 0});
    queue.Append({Local, {"文件夹", "<==", "/upload/q/tree", ""}, 0});
    queue.Append({Local + "/gone", {"文件夹", "==>", "/upload/q", ""}, 0});
    // A row added while the run works waits for the next run.
    bool added = false;
    Rig.Context.Hooks.PopulateLocal = [&] {
        if (!added)
            queue.Append({Local, {"1 KB", "<==", "/upload/q/c.txt", ""}, 0});
        added = true;
    };

    TransferQueue(Rig.Context);

    std::vector<std::string> left;
    for (const TQueueRow& row : queue.Rows())
        left.push_back(row.SubItems[TQueueRow::Direction] + " " + row.SubItems[TQueueRow::Remote] + " "
                       + row.SubItems[TQueueRow::Status]);
    EXPECT_EQ(left, (std::vector<std::string>{"<== /upload/q/b-missing.txt 错误", "<=> /upload/q/c.txt ",
                                              "==> /upload/q 错误", "<== /upload/q/c.txt "}));
    EXPECT_EQ(ReadFile(Local + "/a.txt"), "a");
    EXPECT_EQ(ReadFile(Local + "/tree/x.txt"), "x");
    EXPECT_EQ(ReadFile(Rig.Remote("q/up.txt")), "up");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Local + "/c.txt")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Local + "/b-missing.txt")));
    EXPECT_FALSE(queue.Running());
}

// The commands refuse to start a second run and ask before the first.
TEST_F(QueueRun, CommandsConfirmAndRefuseDuringARun)
{
    MakeTree(Local, {{"one.txt", "1"}});
    std::vector<std::string> asked;
    const TConfirm no = [&asked](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    UploadCommand(Rig.Context, {Local + "/one.txt", Local + "/not-there"}, no);
    EXPECT_EQ(asked, std::vector<std::string>{"   您是否确定要上传“one.txt”文件？"});
    EXPECT_EQ(Rig.Queue.Count(), 0);

    Rig.State.RunMode = TRunMode::Queue;
    UploadCommand(Rig.Context, {Local + "/one.txt"}, no);
    LocalAddToQueue(Rig.Context, {Local + "/one.txt"});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Rig.Queue.Count(), 0);
    Rig.State.RunMode = TRunMode::Idle;

    LocalAddToQueue(Rig.Context, {Local + "/one.txt", Local});
    EXPECT_EQ(Rig.Queue.Count(), 2);
    UploadCommand(Rig.Context, {Local + "/one.txt"}, [](const std::string&) { return true; });
    EXPECT_EQ(ReadFile(Rig.Remote("../one.txt")), "<missing>"); // the anonymous root is read-only
    EXPECT_EQ(DownloadQuestion({"/a/dir"}, {}, false, TNameEncoding::Utf8), "   您是否確定要下載“dir”目錄？");
    EXPECT_EQ(DownloadQuestion({"d"}, {"f1", "f2"}, true, TNameEncoding::Utf8),
              "   您是否确定要下载 3 个选定的文件或目录？");
    // 目录 in GBK is also UTF-8: a GBK server means the Chinese name.
    EXPECT_EQ(DownloadQuestion({"/a/\xC4\xBF\xC2\xBC/"}, {}, true, TNameEncoding::Gb18030),
              "   您是否确定要下载“目录”目录？");
    // A name that is not UTF-8 is asked about as it reads.
    EXPECT_EQ(UploadQuestion({}, {"/x/\xD6\xD0.txt"}, true), "   您是否确定要上传“中.txt”文件？");
    EXPECT_EQ(UploadQuestion({"/x/caf\xE9/"}, {}, true), "   您是否确定要上传“café”目录？");
}

} // namespace
} // namespace lb::test
