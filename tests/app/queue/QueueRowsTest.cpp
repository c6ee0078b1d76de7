// Rows added for selections, and the queue's guard against whole-queue
// changes during a run.
#include "app/queue/QueueRows.h"

#include "app/queue/QueueTexts.h"
#include "engine/Ftp.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lb {
namespace {

std::vector<std::string> Captions(const TQueueModel& queue)
{
    std::vector<std::string> captions;
    for (const TQueueRow& row : queue.Rows())
        captions.push_back(row.Caption + "|" + row.SubItems[0] + "|" + row.SubItems[1] + "|" + row.SubItems[2]);
    return captions;
}

TEST(QueueRows, UploadRowsFoldersFirst)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("f.bin").toStdString();
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(1025, 'x'));
    out.close();

    TQueueModel queue;
    AddUploadToQueue(queue, false, {}, {file, "/gone/x"}, "/up");
    AddUploadToQueue(queue, true, {"/data/a"}, {file}, "/up");
    EXPECT_EQ(Captions(queue), (std::vector<std::string>{"/data/a|文件夹|==>|/up", file + "|2 KB|==>|/up"}));

    // Without a remote folder nothing changes, even with Clear.
    AddUploadToQueue(queue, true, {"/data/b"}, {}, "");
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.data(queue.index(0, 0), Qt::DecorationRole).toInt(), 0);
}

// A local path keeps its bytes in the row (that is what the run opens) and
// shows decoded, each part on its own: a GBK name in a UTF-8 folder reads
// as its text, not as replacement characters.
TEST(QueueRows, LocalPathsThatAreNotUtf8KeepTheirBytesAndShowDecoded)
{
    TQueueModel queue;
    const std::string gbk = "/\xE6\x96\x87/\xD6\xD0.txt";
    AddUploadToQueue(queue, false, {"/up/\xB2\xE2\xCA\xD4"}, {gbk}, "/up");
    ASSERT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.Rows()[1].Caption, gbk);
    EXPECT_EQ(queue.data(queue.index(0, 0), Qt::DisplayRole).toString(), QString::fromUtf8("/up/测试"));
    EXPECT_EQ(queue.data(queue.index(1, 0), Qt::DisplayRole).toString(), QString::fromUtf8("/文/中.txt"));
}

TEST(QueueRows, DownloadRowsTakePathsAndListedSizes)
{
    TSkiff client;
    client.CurrentDirectory = "/home";
    client.Files->Add("Big.iso", "-rw-r--r--", "2024-01-01 00:00", "3221225472", "", "u", "g", "");
    client.Files->Add("odd", "-rw-r--r--", "2024-01-01 00:00", "1.2M", "", "u", "g", "");

    TQueueModel queue;
    AddDownloadToQueue(queue, false, {"sub", "/pub/x"}, {"big.iso", "odd", "unlisted"}, "/local", client);
    EXPECT_EQ(Captions(queue), (std::vector<std::string>{
                                   "/local|文件夹|<==|/home/sub", "/local|文件夹|<==|/pub/x",
                                   "/local|3,145,728 KB|<==|/home/big.iso", "/local|1.2M|<==|/home/odd",
                                   "/local|0 KB|<==|/home/unlisted"}));
    EXPECT_EQ(QueueRemotePath("x", "/"), "/x");
}

TEST(QueueRows, WholeQueueChangesWaitForTheRun)
{
    TQueueModel queue;
    const TQueueHandle first = queue.Append(TQueueRow{"a", {"1 KB", "==>", "/", ""}, 0});
    queue.Append(TQueueRow{"b", {"1 KB", "==>", "/", ""}, 0});
    queue.SetRunning(true);
    queue.Clear();
    EXPECT_FALSE(queue.Replace({}));
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_TRUE(queue.Remove(first)); // the run itself still removes its rows
    EXPECT_EQ(queue.IndexOf(first), -1);
    queue.SetRunning(false);
    EXPECT_EQ(queue.Count(), 0);
}

} // namespace
} // namespace lb
