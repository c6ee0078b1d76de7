#include "engine/FtpIndex.h"

#include "engine/Ftp.h"
#include "engine/FtpCache.h"
#include "engine/FtpMisc.h"
#include "engine/FtpTypes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace lb::test {
namespace {

using Descriptions = std::map<std::string, std::string>;

// A text of exactly `width` bytes: cut, or padded with blanks.
std::string Pad(const std::string& text, std::size_t width)
{
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    return padded;
}

std::string Lines(int count, const std::string& text = "x")
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += text + "\r\n";
    return lines;
}

class FtpIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        FillLists();
    }

    // Both lists afresh, every entry with an old description.
    void FillLists()
    {
        Directories.Clear();
        Files.Clear();
        Directories.Add("pub", "drwxr-xr-x", "2026-01-02 03:04", "0", "", "o", "g", "old");
        Directories.Add("incoming", "drwxr-xr-x", "2026-01-02 03:04", "0", "", "o", "g", "old");
        for (const char* name : {"readme", "a b.zip", "FILE.ZIP", "prog.exe", "pub"})
            Files.Add(name, "-rw-r--r--", "2026-01-02 03:04", "1", "", "o", "g", "old");
    }

    std::string Write(const std::string& bytes)
    {
        const std::string fileName = Temp.filePath("index.txt").toStdString();
        QFile file(QString::fromStdString(fileName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
        return fileName;
    }

    // Every description of both lists, keyed "d:name" or "f:name"; entries
    // without one are left out.
    static Descriptions Described(const TSkiffFileInfoList& directories, const TSkiffFileInfoList& files)
    {
        Descriptions result;
        for (const auto& [prefix, list] : {std::pair{"d:", &directories}, std::pair{"f:", &files}})
            for (int i = 0; i < list->Count(); ++i)
                if (const std::string& text = list->Field(i, TSkiffFileInfoList::colDescription); !text.empty())
                    result[prefix + list->Field(i, TSkiffFileInfoList::colName)] = text;
        return result;
    }

    QTemporaryDir Temp;
    TSkiffFileInfoList Directories;
    TSkiffFileInfoList Files;
};

struct LayoutCase {
    const char* Layout;
    std::string File;
    Descriptions Expected;
};

TEST_F(FtpIndexTest, EveryLayoutDescribesTheEntriesItNames)
{
    const std::string hyphens(78, '-');
    const std::string asterisks(78, '*');
    const LayoutCase cases[] = {
        {"generic",
         "\"a b.zip\" Archive with a blank\r\n"
         "  readme   Notes first  \r\n"
         "\r\n"
         "PUB Public area\r\n"
         "unknown Not listed\r\n"
         "lonely\r\n"
         "\"prog.exe unclosed quote\r\n",
         {{"f:a b.zip", "Archive with a blank"}, {"f:readme", "Notes first"}, {"d:pub", "Public area"},
          {"f:pub", "Public area"}}},
        {"file/ext columns",
         "Index of files\r\nupdated daily\r\n"
         "File     Ext     Size   Date     Time   Description\r\n"
         "----\r\n"
         + Pad("FILE", 9) + Pad("ZIP", 31) + "Zipped things\r\n"
         + "PROG     EX\r\n"
         + "  readme\r\n",
         {{"f:FILE.ZIP", "Zipped things"}}},
        {"keeper",
         "# do not edit by hand! Maintained by the Index KEEPER\r\n"
         "readme Written before the rule\r\n"
         + hyphens + "\r\n"
         "pub/ Public area\r\n"
         "readme Notes\r\n"
         "incoming/\r\n"
         "prog.exe/ A folder that is a file\r\n",
         {{"d:pub", "Public area"}, {"f:readme", "Notes"}}},
        {"since date",
         "Files of the archive as of today\r\n"
         "Some files may have been added or deleted since that date.  See\r\n"
         + Lines(7) + Pad("readme", 33) + "Read me first\r\n"
         + "prog.exe\r\n"
         + Pad("a b.zip", 33) + "   Spaced   \r\n",
         {{"f:readme", "Read me first"}, {"f:a b.zip", "Spaced"}}},
        {"pairs",
         "Header\r\n"
         "** WinSite (tm):  The Planet's Largest Software Archive for Windows\r\n"
         + Lines(20) + Pad("readme", 13) + " 12345 01-02-03\r\n"
         + "   Read me first\r\n"
         + "prog.exe\r\n"
         + "A program\r\n"
         + asterisks + "\r\n"
         + "a b.zip\r\n"
         + "After the rule\r\n",
         {{"f:readme", "Read me first"}, {"f:prog.exe", "A program"}}},
        {"pairs without a closing rule",
         "Header\r\n"
         "** WinSite (tm):  The Planet's Largest Software Archive for Windows\r\n"
         + Lines(20) + "pub\r\nThe folder\r\nreadme\r\n",
         {{"d:pub", "The folder"}, {"f:pub", "The folder"}}},
    };
    for (const LayoutCase& c : cases) {
        FillLists();
        EXPECT_TRUE(ReadIndexFile(Write(c.File), Directories, Files)) << c.Layout;
        EXPECT_EQ(Described(Directories, Files), c.Expected) << c.Layout;
    }
}

// Beside "readme" a "README" is another file: each line describes the entry
// of exactly its name; a name listed in no case at all still finds its
// entry ignoring case.
TEST_F(FtpIndexTest, ANameDescribesTheEntryOfExactlyThatName)
{
    Files.Add("README", "-rw-r--r--", "2026-01-02 03:04", "1", "", "o", "g", "old");
    EXPECT_TRUE(ReadIndexFile(Write("README Upper\r\nreadme Lower\r\nfile.zip Folded\r\n"), Directories, Files));
    EXPECT_EQ(Described(Directories, Files),
              (Descriptions{{"f:README", "Upper"}, {"f:readme", "Lower"}, {"f:FILE.ZIP", "Folded"}}));
}

TEST_F(FtpIndexTest, ControlBytesBecomeBlanksAndLinesMayEndAnyWay)
{
    const char bytes[] = "readme Tab\there\x01 and\x7f"
                         "bell\rpub  nul\0byte\nprog.exe last";
    EXPECT_TRUE(ReadIndexFile(Write(std::string(bytes, sizeof bytes - 1)), Directories, Files));
    EXPECT_EQ(Described(Directories, Files),
              (Descriptions{{"f:readme", "Tab here  and bell"}, {"d:pub", "nul byte"}, {"f:pub", "nul byte"},
                            {"f:prog.exe", "last"}}));
}

TEST_F(FtpIndexTest, AFileThatCannotBeTakenClearsEveryDescription)
{
    const std::string missing = Temp.filePath("missing.txt").toStdString();
    EXPECT_FALSE(ReadIndexFile(missing, Directories, Files));
    EXPECT_TRUE(Described(Directories, Files).empty());

    FillLists();
    std::string huge = "readme Too late\r\n";
    huge.resize(MaxIndexFileSize + 1, ' ');
    EXPECT_FALSE(ReadIndexFile(Write(huge), Directories, Files));
    EXPECT_TRUE(Described(Directories, Files).empty());
}

TEST_F(FtpIndexTest, TheClientKeepsTheNewDescriptionsInItsCacheAndTellsTheViews)
{
    const QByteArray oldHome = qgetenv("LANTERNBAY_HOME");
    qputenv("LANTERNBAY_HOME", Temp.filePath("home").toUtf8());
    InitFtpCache();

    TSkiff client;
    client.SetServer("127.0.0.1");
    client.Port = 21;
    client.Username = "bob";
    client.CurrentDirectory = "/pub";
    client.NoError = true;
    client.Files->Assign(Files);
    client.Directories->Assign(Directories);
    const uint64_t serial = client.ListingSerial;
    int fired = 0;
    client.OnIndexFileReceived = [&fired](QObject*) { ++fired; };

    EXPECT_TRUE(IndexFileReceived(client, Write("readme Line\vwith a\x0c" "feed\r\n")));

    EXPECT_GT(client.ListingSerial, serial);
    EXPECT_EQ(fired, 1);
    TSkiffFileInfoList cached;
    ASSERT_TRUE(LoadListingCache(GetCacheFileName("127.0.0.1", "bob", "/pub", 21, false), cached, 0));
    ASSERT_EQ(cached.Count(), Files.Count());
    const int readme = cached.IndexOfName("readme");
    ASSERT_GE(readme, 0);
    EXPECT_EQ(cached.Field(readme, TSkiffFileInfoList::colDescription), "Line with a feed");

    qputenv("LANTERNBAY_HOME", oldHome);
    InitFtpMisc();
}

} // namespace
} // namespace lb::test
