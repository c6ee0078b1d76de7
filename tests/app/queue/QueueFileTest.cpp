// The queue file: round trip, the exact bytes of small files, and damaged
// files that must change nothing.
#include "app/queue/QueueFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lb {
namespace {

const std::vector<TQueueRow> TwoRows = {
    {"/home/u/文件", {"文件夹", "==>", "/pub", ""}, 0},
    {"/home/u", {"1,206 KB", "<==", "/pub/a.bin", "错误"}, -7},
};

QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class QueueFile : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }
    QTemporaryDir Dir;
};

TEST_F(QueueFile, RoundTripKeepsRowsAndImageIndexes)
{
    TQueueModel queue;
    queue.AppendRows(TwoRows);
    ASSERT_TRUE(SaveQueue(queue, Path("q.tqu")));

    TQueueModel loaded;
    loaded.Append(TQueueRow{"old", {"", "", "", ""}, 1});
    ASSERT_TRUE(LoadQueue(loaded, Path("q.tqu")));
    EXPECT_EQ(loaded.Rows(), TwoRows);
    EXPECT_EQ(loaded.data(loaded.index(1, 0), Qt::DecorationRole).toInt(), -7);
}

TEST_F(QueueFile, EmptyQueueIsSeventeenBytes)
{
    TQueueModel queue;
    ASSERT_TRUE(SaveQueue(queue, Path("empty.tqu")));
    EXPECT_EQ(ReadAll(Path("empty.tqu")), QByteArray("Lanternbay-QUE\0\0\0", 17));

    TQueueModel loaded;
    loaded.AppendRows(TwoRows);
    ASSERT_TRUE(LoadQueue(loaded, Path("empty.tqu")));
    EXPECT_EQ(loaded.Count(), 0);
}

TEST_F(QueueFile, TextsAreCutAtTheirFirstZeroByte)
{
    QByteArray bytes("Lanternbay-QUE\0\1\0", 17);
    bytes.append(QByteArray("\4\0\5\0\0\0\3\0a\0b", 11));
    for (int n = 0; n < 4; ++n)
        bytes.append(QByteArray("\1\0x", 3));
    std::vector<TQueueRow> rows;
    ASSERT_TRUE(ParseQueueFile(bytes, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Caption, "a");
    EXPECT_EQ(rows[0].ImageIndex, 5);
    EXPECT_EQ(rows[0].SubItems[3], "x");
}

// Every damaged file leaves the queue as it was: each cut of a two-row
// file, counts larger than the bytes, a wrong field count, bytes after the
// last row; a wrong signature is told apart from damage.
TEST_F(QueueFile, DamagedFilesChangeNothing)
{
    const QByteArray whole = QueueFileBytes(TwoRows);
    std::vector<std::pair<std::string, QByteArray>> damaged;
    for (qsizetype size = 15; size < whole.size(); ++size)
        damaged.emplace_back("cut at " + std::to_string(size), whole.left(size));
    QByteArray manyRows = whole;
    manyRows[15] = 3;
    damaged.emplace_back("row count too large", manyRows);
    QByteArray longCaption = whole;
    longCaption[23] = '\x7f';
    damaged.emplace_back("caption longer than the file", longCaption);
    QByteArray fiveFields = whole;
    fiveFields[17] = 5;
    damaged.emplace_back("five fields", fiveFields);
    QByteArray threeFields = whole;
    threeFields[17] = 3;
    damaged.emplace_back("three fields", threeFields);
    damaged.emplace_back("trailing byte", whole + QByteArray(1, 'x'));

    for (const auto& [name, bytes] : damaged) {
        WriteAll(Path("bad.tqu"), bytes);
        TQueueModel queue;
        queue.AppendRows(TwoRows);
        EXPECT_THROW(LoadQueue(queue, Path("bad.tqu")), TQueueFileError) << name;
        EXPECT_EQ(queue.Rows(), TwoRows) << name;
    }

    const QByteArray wrongSignatures[] = {QByteArray("Lanternbay-QUEx\0\0", 17), QByteArray("lanternbay-QUE\0\0\0", 17),
                                          QByteArray("Lanternbay")};
    for (const QByteArray& bytes : wrongSignatures) {
        WriteAll(Path("other.tqu"), bytes);
        TQueueModel queue;
        queue.AppendRows(TwoRows);
        EXPECT_FALSE(LoadQueue(queue, Path("other.tqu"))) << bytes.toStdString();
        EXPECT_EQ(queue.Rows(), TwoRows);
    }
    TQueueModel queue;
    EXPECT_THROW(LoadQueue(queue, Path("missing.tqu")), TQueueFileError);
}

// 65,536 rows do not fit the row count: the save is refused and the file
// already there stays byte for byte.
TEST_F(QueueFile, OversizedQueuesAreNotSaved)
{
    TQueueModel small;
    small.AppendRows(TwoRows);
    ASSERT_TRUE(SaveQueue(small, Path("q.tqu")));
    const QByteArray before = ReadAll(Path("q.tqu"));

    TQueueModel big;
    big.AppendRows(std::vector<TQueueRow>(65'536, TwoRows[1]));
    EXPECT_THROW(SaveQueue(big, Path("q.tqu")), TQueueFileError);
    EXPECT_EQ(ReadAll(Path("q.tqu")), before);

    TQueueModel longText;
    longText.Append(TQueueRow{std::string(65'536, 'a'), {"", "", "", ""}, 0});
    EXPECT_THROW(SaveQueue(longText, Path("q.tqu")), TQueueFileError);
    EXPECT_EQ(ReadAll(Path("q.tqu")), before);

    EXPECT_THROW(SaveQueue(small, Path("no/such/folder/q.tqu")), TQueueFileError);
}

} // namespace
} // namespace lb
