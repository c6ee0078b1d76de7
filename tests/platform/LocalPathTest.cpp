#include "platform/LocalPath.h"
#include "platform/LocalFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {
namespace {

struct PathCase {
    const char* What;
    QByteArray Bytes;
    const char* Shown; // UTF-8
};

const PathCase PathCases[] = {
    {"UTF-8", "/home/\xE4\xB8\xAD\xE6\x96\x87.txt", "/home/中文.txt"},
    {"GBK in a UTF-8 folder", "/\xE6\x96\x87/\xD6\xD0\xCE\xC4.txt", "/文/中文.txt"},
    {"Latin-1", "/tmp/caf\xE9", "/tmp/café"},
    {"U+FFFD twin", "/tmp/\xEF\xBF\xBD\xEF\xBF\xBD.txt", "/tmp/\xEF\xBF\xBD\xEF\xBF\xBD.txt"},
    // Neither UTF-8 nor GB18030: every byte as its own character.
    {"stray byte after a four-byte character", "/\xF0\x9F\x98\x80\x80", "/\xC3\xB0\xC2\x9F\xC2\x98\xC2\x80\xC2\x80"},
    {"cut UTF-8 sequence, read as GB18030", "/a\xE4\xB8", "/a涓"},
    {"every high byte", QByteArray("\x80\x81\xfe\xff"), "\xC2\x80\xC2\x81\xC3\xBE\xC3\xBF"},
};

TEST(LocalPath, TextKeepsEveryPathsBytesAndShowsItDecoded)
{
    for (const PathCase& c : PathCases) {
        SCOPED_TRACE(c.What);
        const QString text = LocalPathText(c.Bytes);
        EXPECT_EQ(LocalPathBytes(text), c.Bytes);
        EXPECT_EQ(LocalPathString(text), c.Bytes.toStdString());
        EXPECT_EQ(LocalPathText(c.Bytes.toStdString()), text);
        EXPECT_EQ(LocalPathDisplay(text), QString::fromUtf8(c.Shown));
        // Names that differ as bytes differ as texts, and the text of a
        // name that is not UTF-8 is never that of its converted twin.
        EXPECT_EQ(text == QString::fromUtf8(c.Bytes), c.Bytes == QString::fromUtf8(c.Bytes).toUtf8());
    }
    EXPECT_NE(LocalPathText(QByteArray("\xD6\xD0.txt")), LocalPathText(QByteArray("\xEF\xBF\xBD.txt")));
    EXPECT_EQ(LocalFileName(LocalPathText(QByteArray("/a/\xD6\xD0"))), LocalPathText(QByteArray("\xD6\xD0")));
}

// A byte-order mark (EF BB BF, U+FEFF) is part of a name like any other
// character: a name it leads is not the name without it, on disk nor on
// screen, where U+FEFF would otherwise show as nothing at all.
TEST(LocalPath, AByteOrderMarkIsKeptAndShown)
{
    const PathCase cases[] = {
        {"leading a name", "\xEF\xBB\xBFreport.txt", "<BOM>report.txt"},
        {"the whole name", "\xEF\xBB\xBF", "<BOM>"},
        {"twice", "\xEF\xBB\xBF\xEF\xBB\xBF", "<BOM><BOM>"},
        {"leading a path", "\xEF\xBB\xBF/a", "<BOM>/a"},
        {"leading the last component", "/tmp/\xEF\xBB\xBF", "/tmp/<BOM>"},
        {"inside a name", "/tmp/a\xEF\xBB\xBF" "b", "/tmp/a<BOM>b"},
        {"after a byte that is not UTF-8", "\xFF\xEF\xBB\xBF" "a", "\xC3\xBF\xC3\xAF\xC2\xBB\xC2\xBF" "a"},
        {"in a UTF-8 name beside a GBK one", "/\xEF\xBB\xBF\xE6\x96\x87/\xD6\xD0", "/<BOM>文/中"},
        {"in GB18030", "/\x84\x31\x95\x33\xD6\xD0", "/<BOM>中"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString text = LocalPathText(c.Bytes);
        EXPECT_EQ(LocalPathBytes(text), c.Bytes);
        EXPECT_EQ(LocalPathText(c.Bytes.toStdString()), text);
        EXPECT_EQ(LocalPathDisplay(text), QString::fromUtf8(c.Shown));
        EXPECT_EQ(LocalPathDisplay(QByteArrayView(c.Bytes)), QString::fromUtf8(c.Shown));
    }
    const QByteArray marked = "\xEF\xBB\xBFreport.txt";
    EXPECT_NE(LocalPathText(marked), LocalPathText(QByteArray("report.txt")));
    EXPECT_EQ(LocalFileName(LocalPathText("/a/" + marked)), LocalPathText(marked));
    EXPECT_EQ(LocalPathText("/a/" + marked), LocalPathText(QByteArray("/a/")) + LocalPathText(marked));
    const QUrl url = LocalFileUrl(LocalPathText("/a/" + marked));
    EXPECT_EQ(LocalPathBytes(LocalPathOfUrl(url)), "/a/" + marked);
}

TEST(LocalPath, FilesAreOpenedByTheirBytesAndNeverThroughAConvertedName)
{
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string gbk = folder + "/\xD6\xD0\xCE\xC4.txt";
    const std::string twin = folder + "/\xEF\xBF\xBD\xEF\xBF\xBD.txt";
    QFile writer;
    ASSERT_TRUE(OpenLocalFile(writer, twin, QIODevice::ReadWrite));
    writer.write("twin");
    writer.close();
    EXPECT_FALSE(LocalFileExists(gbk));
    QFile reader;
    EXPECT_FALSE(OpenLocalFile(reader, gbk, QIODevice::ReadOnly)); // not the twin

    ASSERT_TRUE(OpenLocalFile(writer, gbk, QIODevice::ReadWrite));
    writer.write("gbk");
    writer.close();
    ASSERT_TRUE(OpenLocalFile(reader, gbk, QIODevice::ReadOnly));
    EXPECT_EQ(reader.readAll(), "gbk");
    reader.close();
    EXPECT_TRUE(OpenLocalFile(reader, twin, QIODevice::ReadOnly));
    EXPECT_EQ(reader.readAll(), "twin");
    reader.close();

    // Only regular files are read; a FIFO is refused without waiting for a writer.
    const std::string fifo = folder + "/\xB2\xE2";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(OpenLocalFile(reader, fifo, QIODevice::ReadOnly));
    EXPECT_FALSE(OpenLocalFile(reader, folder, QIODevice::ReadOnly));

    const std::string deep = folder + "/\xB2\xE2\xCA\xD4/\xB1\xA8/x";
    EXPECT_TRUE(MakeLocalFolders(deep));
    EXPECT_TRUE(MakeLocalFolders(deep)); // already there
    EXPECT_FALSE(MakeLocalFolders(gbk + "/below")); // a file in the way
    for (const std::string& path : {gbk, twin, fifo})
        EXPECT_TRUE(RemoveLocalFile(path));
    EXPECT_FALSE(LocalFileExists(gbk) || LocalFileExists(twin));
    for (const std::string& path : {deep, folder + "/\xB2\xE2\xCA\xD4/\xB1\xA8", folder + "/\xB2\xE2\xCA\xD4"})
        EXPECT_EQ(rmdir(path.c_str()), 0);
}

} // namespace
} // namespace lb
