// The shared text and path routines, by table; local dates under a fixed
// time zone.
#include "app/queue/IFunction.h"

#include "engine/FtpCache.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace lb {
namespace {

std::string MakeFile(const QTemporaryDir& dir, const char* name, qsizetype bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    return path.toStdString();
}

TEST(IFunction, SizeTexts)
{
    struct Case {
        int64_t bytes;
        const char* text;
    };
    const Case cases[] = {{-1, "0 KB"},        {0, "0 KB"},          {1, "1 KB"},
                          {1024, "1 KB"},      {1025, "2 KB"},       {1'234'567, "1,206 KB"},
                          {3LL << 30, "3,145,728 KB"}};
    for (const Case& c : cases)
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;

    QTemporaryDir dir;
    EXPECT_EQ(FileSizeText(MakeFile(dir, "empty", 0)), "0 KB");
    EXPECT_EQ(FileSizeText(MakeFile(dir, "one", 1)), "1 KB");
    EXPECT_EQ(FileSizeText(MakeFile(dir, "k1025", 1025)), "2 KB");
    EXPECT_EQ(FileSizeText(dir.filePath("missing").toStdString()), "0 KB");
    EXPECT_EQ(GetFileSizeOf(dir.filePath("missing").toStdString()), -1);
}

TEST(IFunction, PathTexts)
{
    struct Case {
        std::string (*routine)(const std::string&);
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {ExtractRemoteName, "/pub/a/b", "b"},       {ExtractRemoteName, "/pub/a/b/", "b/"},
        {ExtractRemoteName, "readme.txt", "readme.txt"}, {ExtractRemoteName, "/", ""},
        {ExtractRemoteDir, "/pub/a/x.txt", "/pub/a"}, {ExtractRemoteDir, "/x.txt", "/"},
        {ExtractRemoteDir, "/pub/", "/pub"},         {ExtractRemoteDir, "/", "/"},
        {ExtractRemoteDir, "abc", ""},               {ExtractLocalFolderName, "/data/docs/", "docs"},
        {ExtractLocalFolderName, "/data/docs", "docs"}, {ExtractLocalFolderName, "/", ""},
        {IncludeTrailingSlash, "", "/"},             {IncludeTrailingSlash, "/pub", "/pub/"},
        {IncludeTrailingSlash, "/pub/", "/pub/"},    {IncludeTrailingBackslash, "/tmp", "/tmp/"},
        {GetShortFileName, "/tmp/a b.txt", "a b.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.routine(c.in), c.out) << c.in;
    EXPECT_TRUE(IsDotEntry(".."));
    EXPECT_FALSE(IsDotEntry("..."));
}

TEST(IFunction, CommonPermissions)
{
    EXPECT_EQ(CommonPermissions({}), "----------");
    EXPECT_EQ(CommonPermissions({"drwxr-xr-x"}), "drwxr-xr-x");
    EXPECT_EQ(CommonPermissions({"drwxr-xr-x", "-rw-r--r--"}), "drw-r--r--");
    EXPECT_EQ(CommonPermissions({"drwxr-xr-x", "-rw"}), "----------");
}

// Local times follow the machine's zone (the fixed +8 hours of old gives the
// same text only in UTC+8).
TEST(IFunction, DragScrollingNearTheEdges)
{
    struct Case {
        int x, y, horizontal, vertical;
    };
    const Case cases[] = {{24, 100, -1, 0}, {25, 100, 0, 0},  {176, 100, 1, 0}, {175, 100, 0, 0},
                          {100, 19, 0, -1}, {100, 20, 0, 0},  {100, 181, 0, 1}, {0, 0, -1, -1}};
    for (const Case& c : cases) {
        const TDragScroll scroll = AutoScrollOnDrag(c.x, c.y, 200, 200);
        EXPECT_EQ(scroll.Horizontal, c.horizontal) << c.x << "," << c.y;
        EXPECT_EQ(scroll.Vertical, c.vertical) << c.x << "," << c.y;
    }
}

TEST(IFunction, DroppedFiles)
{
    EXPECT_EQ(DataObjectToFileList(nullptr), std::nullopt);
    QMimeData data;
    data.setText("/etc/passwd");
    EXPECT_EQ(DataObjectToFileList(&data), std::nullopt);
    data.setUrls({QUrl("https://example.invalid/x"), QUrl::fromLocalFile("/tmp/a b"), QUrl::fromLocalFile("/tmp/c")});
    EXPECT_EQ(DataObjectToFileList(&data), (std::vector<std::string>{"/tmp/a b", "/tmp/c"}));
    // A path that is not UTF-8 comes back as its bytes.
    data.setData("text/uri-list", "file:///tmp/%D6%D0.txt\r\n");
    EXPECT_EQ(DataObjectToFileList(&data), (std::vector<std::string>{"/tmp/\xD6\xD0.txt"}));
}

TEST(IFunction, LocalFileDatesInShanghai)
{
    const char* oldZone = std::getenv("TZ");
    const std::string saved = oldZone ? oldZone : "";
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();

    QTemporaryDir dir;
    const std::string path = MakeFile(dir, "dated", 3);
    const time_t written = 1102604040; // 2004-12-09 14:54 UTC
    const timeval times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
    EXPECT_EQ(FileDateText(path), "2004-12-09 22:54");
    EXPECT_EQ(FileDateText(dir.filePath("missing").toStdString()), "");
    // A name that is not UTF-8 gives its own date, not that of its U+FFFD twin.
    const std::string gbk = QFile::encodeName(dir.path()).toStdString() + "/\xD6\xD0";
    const std::string twin = QFile::encodeName(dir.path()).toStdString() + "/\xEF\xBF\xBD\xEF\xBF\xBD";
    for (const std::string& name : {gbk, twin})
        ASSERT_EQ(::close(::open(name.c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    ASSERT_EQ(utimes(gbk.c_str(), times), 0);
    EXPECT_EQ(FileDateText(gbk), "2004-12-09 22:54");
    EXPECT_EQ(unlink(gbk.c_str()), 0);

    const int64_t fileTime = (static_cast<int64_t>(written) + 11'644'473'600) * 10'000'000;
    EXPECT_EQ(FileTimeToDateTime(fileTime).toString("yyyy-MM-dd hh:mm").toStdString(), "2004-12-09 22:54");

    if (oldZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(IFunction, ClearTempFolderEmptiesOnlyTheCacheFolder)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("LANTERNBAY_HOME");
    qputenv("LANTERNBAY_HOME", home.path().toUtf8());
    InitFtpCache();
    EXPECT_EQ(GetWindowsDir(), home.path().toStdString());
    const QDir base(home.path());
    ASSERT_TRUE(base.mkpath("FtpTempFile/keep"));
    QFile(base.filePath("FtpTempFile/a.cachef")).open(QIODevice::WriteOnly);
    QFile(base.filePath("Config.ini")).open(QIODevice::WriteOnly);

    ClearTempFolder();

    EXPECT_FALSE(QFile::exists(base.filePath("FtpTempFile/a.cachef")));
    EXPECT_TRUE(QDir(base.filePath("FtpTempFile/keep")).exists());
    EXPECT_TRUE(QFile::exists(base.filePath("Config.ini")));
    qputenv("LANTERNBAY_HOME", oldHome);
    InitFtpCache();
}

} // namespace
} // namespace lb
