/*
 * Checks the disk cache of folder listings: how a site and folder become a file name, what the
 * file holds, when it goes stale, and how damage, failed writes and clearing are handled. The
 * fixture points LANTERNBAY_HOME at a temporary folder before InitFtpCache runs. A typical test
 * gets a name from GetCacheFileName, hands it to SaveListingCache and LoadListingCache, and
 * compares the rows. The cache folder and the startup day are shared by the whole process, so
 * these tests must not run side by side in one process.
 */
#include "engine/FtpCache.h"

#include "engine/FtpMisc.h"
#include "support/FileSizeLimit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace lb::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every test gets its own LANTERNBAY_HOME inside a temporary folder.
class FtpCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        // Saved only when the variable was set, so that TearDown can tell an unset variable from
        // an empty one and restore either.
        if (qEnvironmentVariableIsSet("LANTERNBAY_HOME"))
            OldHome = qgetenv("LANTERNBAY_HOME");
        // A folder that does not exist yet below the temporary one, so that InitFtpCache has to
        // create the home as well and its permissions can be checked.
        Home = Temp.path().toStdString() + "/home";
        qputenv("LANTERNBAY_HOME", QByteArray::fromStdString(Home));
        // Has to come after the variable is set, since the cache folder is made below the home it
        // names.
        InitFtpCache();
    }

    void TearDown() override
    {
        if (OldHome)
            qputenv("LANTERNBAY_HOME", *OldHome);
        else
            qunsetenv("LANTERNBAY_HOME");
        // Runs once the variable is back as it was, so that what it sets up no longer follows the
        // temporary home.
        InitFtpMisc();
    }

    static std::string Folder() { return CacheFolder(); }

    // Keeps site, user and port fixed, so two calls differ only by path and by the kind of
    // listing.
    static std::string NameOf(const std::string& Path, bool Directories = true)
    {
        return GetCacheFileName("server1", "bob", Path, 21, Directories);
    }

    // A listing told apart by its single name, which lets a test see which save a later load came
    // from.
    static TSkiffFileInfoList OneEntry(const std::string& Name)
    {
        TSkiffFileInfoList List;
        List.Add(Name, "-rw-r--r--", "2026-01-02 03:04", "1", "", "o", "g", "");
        return List;
    }

    // Rows chosen to be awkward to store: a size beyond 32 bits, names and descriptions outside
    // ASCII, differing date forms, a link target with a blank and a slash, a description of one
    // blank, and an entry with every field empty.
    static TSkiffFileInfoList Sample()
    {
        TSkiffFileInfoList List;
        List.Add("big.iso", "-rw-r--r--", "2026-11-28 10:15", "5000000000", "", "owner", "group", "");
        List.Add("文件 名.txt", "-rw-------", "01-15-03 10:30 AM", "0", "", "", "", "说明 text");
        List.Add("link", "lrwxrwxrwx", "1/1/80 12:00", "7", "target dir/x", "root", "wheel", " ");
        List.Add("", "", "", "", "", "", "", "");
        return List;
    }

    // Turns a listing into plain vectors, so that two can be compared and printed by gtest. It
    // steps through the column numbers from colAttributes to colGroup, so these must stay
    // consecutive, and a column outside that range is not compared.
    static Rows RowsOf(const TSkiffFileInfoList& List)
    {
        Rows Result;
        for (int I = 0; I < List.Count(); ++I) {
            std::vector<std::string> Row;
            for (int Column = TSkiffFileInfoList::colAttributes; Column <= TSkiffFileInfoList::colGroup; ++Column)
                Row.push_back(List.Field(I, Column));
            Result.push_back(Row);
        }
        return Result;
    }

    // Returns nullopt when the file cannot be opened, which keeps a missing file apart from an
    // empty one.
    static std::optional<std::string> ReadBytes(const std::string& FileName)
    {
        QFile File(QString::fromUtf8(FileName));
        if (!File.open(QIODevice::ReadOnly))
            return std::nullopt;
        return File.readAll().toStdString();
    }

    // A failed ASSERT leaves only this helper; the test that called it runs on.
    static void WriteBytes(const std::string& FileName, const std::string& Bytes)
    {
        QFile File(QString::fromUtf8(FileName));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(File.write(Bytes.data(), qint64(Bytes.size())), qint64(Bytes.size()));
    }

    // Noon keeps the file well inside the given day, so a shift of an hour or so cannot move it to
    // the next or previous date.
    static void SetModified(const std::string& FileName, int Year, int Month, int Day)
    {
        QFile File(QString::fromUtf8(FileName));
        ASSERT_TRUE(File.open(QIODevice::ReadWrite));
        ASSERT_TRUE(File.setFileTime(QDateTime(QDate(Year, Month, Day), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    }

    // The mask drops the file type and keeps the permission bits along with set-user, set-group
    // and sticky, so a comparison with 0700 also shows that none of those is set.
    static unsigned ModeOf(const std::string& Path)
    {
        struct stat Info {};
        EXPECT_EQ(::stat(Path.c_str(), &Info), 0) << Path;
        return Info.st_mode & 07777;
    }

    // Removes the folder and all in it when the fixture is destroyed, which is after TearDown.
    QTemporaryDir Temp;
    std::string Home;
    std::optional<QByteArray> OldHome;
};

// --- Folder -------------------------------------------------------------------

TEST_F(FtpCacheTest, FolderIsCreatedPrivateUnderTheHomeAndKeptOnInitAgain)
{
    EXPECT_EQ(Folder(), Home + "/FtpTempFile/");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Folder())).isDir());
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(Home), 0700u);

    // A listing saved before the second InitFtpCache must still load after it: starting again
    // keeps the cache.
    SaveListingCache(NameOf("/pub"), OneEntry("kept"));
    InitFtpCache();
    TSkiffFileInfoList List;
    ASSERT_TRUE(LoadListingCache(NameOf("/pub"), List, 0));
    EXPECT_EQ(List.Field(0, TSkiffFileInfoList::colName), "kept");
}

TEST_F(FtpCacheTest, FilesArePrivateEvenWhenReplacingAWorldReadableFile)
{
    const std::string Name = NameOf("/pub");
    SaveListingCache(Name, Sample());
    EXPECT_EQ(ModeOf(Name), 0600u);
    // Opens the file to everybody, so the second save has to bring the mode back to 0600 and
    // cannot pass by keeping the old file's mode.
    ASSERT_EQ(::chmod(Name.c_str(), 0644), 0);
    SaveListingCache(Name, Sample());
    EXPECT_EQ(ModeOf(Name), 0600u);
}

// --- File names ---------------------------------------------------------------

TEST_F(FtpCacheTest, NamesOfOrdinaryFolders)
{
    struct Case {
        const char* Host;
        const char* User;
        std::string Path;
        int Port;
        bool Directories;
        std::string Expected;
    };
    // A name is host, port, user and path in turn: "server1[21]-" + "(bob)-" + "-pub-x" +
    // ".cached" for bob's /pub/x. Each "/" in the path becomes "-", so a real "-" there is written
    // %2D. The users anonymous and ftp, in any letter case, get no user part. A bracket is escaped
    // only where it could be taken for a separator: "[" in the host, ")" in the user, "(" at the
    // start of the path.
    const Case Cases[] = {
        {"server1", "anonymous", "/", 21, true, "server1[21]--.cached"},
        {"server1", "anonymous", "/", 21, false, "server1[21]--.cachef"},
        {"server1", "FTP", "/", 21, true, "server1[21]--.cached"},
        {"server1", "Anonymous", "/", 21, false, "server1[21]--.cachef"},
        {"server1", "bob", "/pub/x", 21, true, "server1[21]-(bob)--pub-x.cached"},
        {"server1", "bob", "/pub/x", 21, false, "server1[21]-(bob)--pub-x.cachef"},
        {"server1", "Bob", "/pub/x", 21, false, "server1[21]-(Bob)--pub-x.cachef"},
        {"ftp.my-site.example", "ftp", "/home/user", 2121, true, "ftp.my-site.example[2121]--home-user.cached"},
        {"10.0.0.1", "bob", "/文件/Photos (2020)", 21, true, "10.0.0.1[21]-(bob)--文件-Photos (2020).cached"},
        // Bytes that used to become "-" or "~" are now written so they can
        // be told apart.
        {"server1", "ftp", "C:\\x", 21, true, "server1[21]-C%3A%5Cx.cached"},
        {"server1", "ftp", "/a-b", 21, true, "server1[21]--a%2Db.cached"},
        {"server1", "ftp", "/100%/~me", 21, true, "server1[21]--100%25-%7Eme.cached"},
        {"server1", "ftp", "/a<b>|\"*?", 21, true, "server1[21]--a%3Cb%3E%7C%22%2A%3F.cached"},
        {"server1", "ftp", std::string("/a\tb\x7F") + '\0' + "c", 21, true, "server1[21]--a%09b%7F%00c.cached"},
        {"server1", "ftp", "/caf\xE9", 21, true, "server1[21]--caf%E9.cached"},
        {"server1", "ftp", "(x)", 21, true, "server1[21]-%28x).cached"},
        {"h[1]", "a)b", "/", 21, true, "h%5B1][21]-(a%29b)--.cached"},
        {"h/x", "u/v", "/", 21, true, "h%2Fx[21]-(u%2Fv)--.cached"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(GetCacheFileName(C.Host, C.User, C.Path, C.Port, C.Directories), Folder() + C.Expected)
            << C.Host << " " << C.User << " " << C.Path;
    }
}

TEST_F(FtpCacheTest, DistinctFoldersNeverShareAFile)
{
    struct Site {
        std::string Host, User, Path;
        int Port;
        bool Directories;
    };
    // Long enough to force the cut, so the paths built on it differ only in a last byte that the
    // cut removes.
    const std::string Long(300, 'x');
    // Each group holds paths or sites that a simpler naming would merge. "/a-b" and "/a/b" would
    // meet if "-" were not escaped, and "/a%2Db" would join them if "%" were not.
    const std::vector<Site> Sites = {
        {"h", "ftp", "/a-b", 21, true},
        {"h", "ftp", "/a/b", 21, true},
        {"h", "ftp", "/a%2Db", 21, true},
        {"h", "ftp", "/a~b", 21, true},
        {"h", "ftp", "/a?b", 21, true},
        {"h", "ftp", "/a:b", 21, true},
        {"h", "ftp", "/a\\b", 21, true},
        {"h", "ftp", "/a\xB0", 21, true},
        {"h", "ftp", "/a\xB1", 21, true},
        {"h", "ftp", "/a-b", 21, false},
        // A user's closing bracket or a path that looks like a user part.
        {"h", "a)-(b", "/c", 21, true},
        {"h", "a", "(b)-/c", 21, true},
        {"h", "ftp", "(a)-/c", 21, true},
        {"h", "a", "/c", 21, true},
        {"h", "Bob", "/c", 21, true},
        {"h", "bob", "/c", 21, true},
        // A host that holds what looks like a port.
        {"h[21]-", "ftp", "/", 21, true},
        {"h", "ftp", "[21]-/", 21, true},
        {"h", "ftp", "/", 2121, true},
        // Long paths that differ only past the cut.
        {"h", "ftp", "/" + Long + "1", 21, true},
        {"h", "ftp", "/" + Long + "2", 21, true},
        {"h", "ftp", "/" + Long + "~", 21, true},
    };
    // The insert fails on a name already present, so any two sites that share a file are reported.
    std::set<std::string> Names;
    for (std::size_t I = 0; I < Sites.size(); ++I) {
        const Site& S = Sites[I];
        const std::string Name = GetCacheFileName(S.Host, S.User, S.Path, S.Port, S.Directories);
        EXPECT_TRUE(Names.insert(Name).second) << "shared: " << Name;
        // Stores the site's index as the entry name; had a later site overwritten the file, the
        // second loop would read the wrong number.
        SaveListingCache(Name, OneEntry(std::to_string(I)));
    }
    // Every name is one the file system accepts, and each file holds its own
    // folder's listing.
    for (std::size_t I = 0; I < Sites.size(); ++I) {
        const Site& S = Sites[I];
        TSkiffFileInfoList List;
        // Loading only after all saves also catches names that differ as text but are one file to
        // the file system, as "Bob" and "bob" would be where letter case is ignored.
        ASSERT_TRUE(LoadListingCache(GetCacheFileName(S.Host, S.User, S.Path, S.Port, S.Directories), List, 0))
            << I;
        EXPECT_EQ(List.Field(0, TSkiffFileInfoList::colName), std::to_string(I));
    }
    // As many files as sites: none was merged and no extra visible file was left behind.
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList(QDir::Files).size(), qsizetype(Sites.size()));
}

TEST_F(FtpCacheTest, NamesTooLongAreCutAndHashedAtTheExactLimit)
{
    // "h[21]-" + "-" + n bytes + ".cached": 255 bytes when n is 241.
    const std::string Longest = GetCacheFileName("h", "ftp", "/" + std::string(241, 'x'), 21, true);
    EXPECT_EQ(Longest.size() - Folder().size(), 255u);
    // A "~" marks a cut name. It cannot come from the path, where it is written %7E.
    EXPECT_EQ(Longest.find('~'), std::string::npos);

    // One byte more would make 256, so the name is cut. The last 48 bytes are "~", 40 bytes of
    // hash and ".cached", which leaves the first 207 of the readable name.
    const std::string Cut = GetCacheFileName("h", "ftp", "/" + std::string(242, 'x'), 21, true);
    const std::string CutName = Cut.substr(Folder().size());
    EXPECT_EQ(CutName.size(), 255u);
    EXPECT_EQ(CutName.substr(0, 10), "h[21]--xxx");
    EXPECT_EQ(CutName.substr(CutName.size() - 48), "~" + CutName.substr(CutName.size() - 47, 40) + ".cached");

    // A cut never splits a character, so the name survives QString intact.
    std::string Wide = "/";
    // 120 characters of three bytes make 360, well over the limit. Of the 207 bytes kept,
    // "h[21]--" takes 7, and the other 200 hold 66 whole characters with 2 bytes over, so a cut
    // made by bytes alone would split one.
    for (int I = 0; I < 120; ++I)
        Wide += "文";
    const std::string WideName = GetCacheFileName("h", "ftp", Wide, 21, false);
    EXPECT_LE(WideName.size() - Folder().size(), 255u);
    // Half a character would turn into a replacement character in the QString and not come back as
    // the same bytes.
    EXPECT_EQ(QString::fromUtf8(WideName).toStdString(), WideName);
    SaveListingCache(WideName, Sample());
    TSkiffFileInfoList List;
    ASSERT_TRUE(LoadListingCache(WideName, List, 0));
    EXPECT_EQ(RowsOf(List), RowsOf(Sample()));
}

// --- Contents -----------------------------------------------------------------

TEST_F(FtpCacheTest, RoundTripKeepsEveryFieldInOrder)
{
    const std::string Name = NameOf("/pub");
    SaveListingCache(Name, Sample());
    // The list starts with an entry of its own, which must be gone after the load: loading
    // replaces, it does not append.
    TSkiffFileInfoList List = OneEntry("old");
    ASSERT_TRUE(LoadListingCache(Name, List, 7));
    EXPECT_EQ(RowsOf(List), RowsOf(Sample()));
    EXPECT_EQ(List.Field(0, TSkiffFileInfoList::colSize), "5000000000");
    EXPECT_EQ(List.Field(1, TSkiffFileInfoList::colName), "文件 名.txt");

    // An empty listing is a listing too: it replaces what the list held.
    SaveListingCache(Name, TSkiffFileInfoList());
    EXPECT_EQ(ReadBytes(Name), "0\r\n");
    ASSERT_TRUE(LoadListingCache(Name, List, 7));
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(FtpCacheTest, FileLayoutIsCountThenEightCrLfLinesPerEntry)
{
    const std::string Name = NameOf("/pub");
    TSkiffFileInfoList List;
    // Each field holds a different word, so two lines written in the wrong order show in the
    // comparison.
    List.Add("name", "attr", "date", "size", "link", "owner", "group", "desc");
    SaveListingCache(Name, List);
    EXPECT_EQ(ReadBytes(Name), "1\r\nname\r\nattr\r\ndate\r\nsize\r\nlink\r\nowner\r\ngroup\r\ndesc\r\n");
}

TEST_F(FtpCacheTest, EntryWithCrOrLfInAFieldIsLeftOut)
{
    const std::string Name = NameOf("/pub");
    // Fields are stored one per line, so a CR or LF inside one would shift all the lines after it.
    // Three of the five entries have one, in the name or the description, and are dropped whole.
    TSkiffFileInfoList List;
    List.Add("first", "", "", "1", "", "", "", "");
    List.Add("evil\r\n3", "", "", "2", "", "", "", "");
    List.Add("second", "", "", "3", "", "", "", "line\nbreak");
    List.Add("third", "", "", "4", "", "", "", "cr\r");
    List.Add("last", "", "", "5", "", "", "", "");
    SaveListingCache(Name, List);
    // The count must be that of the entries written, 2, not of those in the list. A missing file
    // reads as empty text here and fails the check.
    ASSERT_EQ(ReadBytes(Name).value_or("").substr(0, 3), "2\r\n");

    TSkiffFileInfoList Loaded;
    ASSERT_TRUE(LoadListingCache(Name, Loaded, 0));
    ASSERT_EQ(Loaded.Count(), 2);
    EXPECT_EQ(Loaded.Field(0, TSkiffFileInfoList::colName), "first");
    EXPECT_EQ(Loaded.Field(1, TSkiffFileInfoList::colName), "last");
}

TEST_F(FtpCacheTest, DamagedFilesMissAndChangeNothing)
{
    // One complete entry of eight lines, with the link and the description empty, so every case
    // differs from a valid file only by what its label says.
    const std::string Entry = "n\r\na\r\nd\r\n1\r\n\r\no\r\ng\r\n\r\n";
    struct Case {
        const char* Label;
        std::string Bytes;
    };
    // The count has to match the lines exactly, in both directions: a count of 1 calls for 8
    // lines, so three entries with 24 are refused just as two entries under a count of 3 are.
    const Case Cases[] = {
        {"empty file", ""},
        {"count not a number", "abc\r\n" + Entry},
        {"count blank", " \r\n" + Entry},
        {"count with junk after it", "1x\r\n" + Entry},
        {"negative count", "-1\r\n" + Entry},
        {"count larger than the entries", "3\r\n" + Entry + Entry},
        {"count lower than the entries", "1\r\n" + Entry + Entry + Entry},
        {"a line after the last entry", "1\r\n" + Entry + "x\r\n"},
        {"count far larger than the file", "2000000000\r\n" + Entry},
        {"count beyond 64 bits", "99999999999999999999999\r\n" + Entry},
        {"entry cut short", "2\r\n" + Entry + "n\r\na\r\nd\r\n"},
        {"binary junk", std::string("\x00\xFF\x13\x37\r\n\x80", 7) + Entry},
    };
    const std::string Name = NameOf("/pub");
    for (const Case& C : Cases) {
        WriteBytes(Name, C.Bytes);
        // Starts from a filled list, so that entries read before the damage was noticed would show
        // up as a change.
        TSkiffFileInfoList List = Sample();
        EXPECT_FALSE(LoadListingCache(Name, List, 0)) << C.Label;
        EXPECT_EQ(RowsOf(List), RowsOf(Sample())) << C.Label;
        // A refused file is left as it stands; the load neither deletes nor repairs it.
        EXPECT_EQ(ReadBytes(Name), C.Bytes) << C.Label;
    }
}

TEST_F(FtpCacheTest, MissingFileMissesAndDeleteRemovesTheFile)
{
    const std::string Name = NameOf("/pub");
    TSkiffFileInfoList List = Sample();
    EXPECT_FALSE(LoadListingCache(Name, List, 0));
    EXPECT_EQ(RowsOf(List), RowsOf(Sample()));

    SaveListingCache(Name, OneEntry("x"));
    // The result tells whether a file was removed, so the second call for the same name returns
    // false.
    EXPECT_TRUE(DeleteListingCache(Name));
    EXPECT_FALSE(DeleteListingCache(Name));
    EXPECT_FALSE(LoadListingCache(Name, List, 0));
    EXPECT_EQ(RowsOf(List), RowsOf(Sample()));
}

// A folder renamed, moved or deleted takes the files of every folder below
// it, of that site alone: names cut and hashed for length too, and none of
// a folder whose name only begins alike.
TEST_F(FtpCacheTest, DeletingBelowAFolderTakesEveryFolderBelowItAndNothingElse)
{
    // For bob the full name would have 18 bytes before the path, 243 of path and 7 of ending, 268
    // in all, so it is cut to 255 and hashed.
    const std::string Long = "/a/" + std::string(240, 'x');
    // The folder /a itself keeps its files, as only those below it go. "/a-b" and "/ab" begin
    // alike but are not below it, and alice's /a/x belongs to another user.
    const struct {
        std::string Path;
        std::string User;
        bool Gone;
    } Cases[] = {
        {"/a", "bob", false},   {"/a/x", "bob", true},  {"/a/x/y", "bob", true}, {"/a-b", "bob", false},
        {"/ab", "bob", false},  {"/b/a", "bob", false}, {"/", "bob", false},     {"/a/x", "alice", false},
        {Long, "bob", true},    {"/b" + Long, "bob", false},
    };
    for (const auto& C : Cases)
        for (const bool Directories : {true, false})
            SaveListingCache(GetCacheFileName("server1", C.User, C.Path, 21, Directories), OneEntry("x"));
    // Makes sure the long path really was cut; without it the case could pass without testing a
    // hashed name.
    ASSERT_NE(NameOf(Long).find('~'), std::string::npos);

    DeleteListingCachesBelow("server1", "bob", "/a", 21);
    // Looks at both kinds of listing for each folder, since one call has to remove the two files
    // together.
    for (const auto& C : Cases)
        for (const bool Directories : {true, false}) {
            TSkiffFileInfoList List;
            EXPECT_EQ(LoadListingCache(GetCacheFileName("server1", C.User, C.Path, 21, Directories), List, 0), !C.Gone)
                << C.Path << " of " << C.User;
        }
}

// --- Expiry -------------------------------------------------------------------

TEST_F(FtpCacheTest, ExpiryCountsCalendarDaysFromTheStartupDay)
{
    struct Case {
        int Written[3];
        int ExpireDays;
        int Startup[3];
        bool Fresh;
    };
    // A file is fresh while the startup day is before the day written plus ExpireDays. Written on
    // 28 November with 7 days, it ends on 5 December: still read on the 4th, refused on the 5th.
    // Zero or fewer days means it never expires, and the largest int must not overflow when the
    // days are added up.
    const Case Cases[] = {
        {{2026, 11, 28}, 7, {2026, 12, 4}, true},
        {{2026, 11, 28}, 7, {2026, 12, 5}, false},
        {{2026, 12, 30}, 7, {2027, 1, 5}, true},
        {{2026, 12, 30}, 7, {2027, 1, 6}, false},
        {{2026, 12, 30}, 1, {2026, 12, 30}, true},
        {{2026, 12, 30}, 1, {2026, 12, 31}, false},
        {{1990, 1, 1}, 0, {2027, 1, 1}, true},
        {{1990, 1, 1}, -5, {2027, 1, 1}, true},
        {{1990, 1, 1}, 2147483647, {2027, 1, 1}, true},
    };
    const std::string Name = NameOf("/pub");
    SaveListingCache(Name, OneEntry("cached"));
    for (const Case& C : Cases) {
        SetModified(Name, C.Written[0], C.Written[1], C.Written[2]);
        // Age is measured against this day and not the clock, so the cases give the same result
        // whenever they run.
        SetCacheStartupDay(DateToDayNumber(C.Startup[0], C.Startup[1], C.Startup[2]));
        TSkiffFileInfoList List = Sample();
        const bool Read = LoadListingCache(Name, List, C.ExpireDays);
        EXPECT_EQ(Read, C.Fresh) << C.Written[0] << "-" << C.Written[1] << "-" << C.Written[2] << " +"
                                 << C.ExpireDays << " at " << C.Startup[0] << "-" << C.Startup[1] << "-"
                                 << C.Startup[2];
        // A stale file counts as a miss, so the list must keep the rows it had.
        EXPECT_EQ(RowsOf(List), RowsOf(C.Fresh ? OneEntry("cached") : Sample()));
    }
}

// --- Failed writes ------------------------------------------------------------

TEST_F(FtpCacheTest, FailedWriteKeepsThePreviousFile)
{
    const std::string Name = NameOf("/pub");
    SaveListingCache(Name, OneEntry("previous"));
    const std::optional<std::string> Before = ReadBytes(Name);

    // 200 entries take far more than the 100 bytes allowed below, so the save is bound to fail
    // part of the way.
    TSkiffFileInfoList Big;
    for (int I = 0; I < 200; ++I)
        Big.Add("entry " + std::to_string(I), "-rw-r--r--", "2026-01-01 00:00", "5000000000", "", "", "", "");
    {
        // Kept in a block of its own, so that the limit is in force for this one save and ends
        // before the checks.
        FileSizeLimit Limit(100);
        SaveListingCache(Name, Big);
    }
    EXPECT_EQ(ReadBytes(Name), Before);
    // Hidden files are counted too, so a half-written temporary file left in the folder would be
    // noticed.
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Hidden).size(), 1);
    TSkiffFileInfoList List;
    ASSERT_TRUE(LoadListingCache(Name, List, 0));
    EXPECT_EQ(RowsOf(List), RowsOf(OneEntry("previous")));
}

TEST_F(FtpCacheTest, FailedWriteCreatesTheFolderAgain)
{
    // Takes the folder away behind the cache's back, so the next save has nowhere to write.
    ASSERT_TRUE(QDir(QString::fromStdString(Folder())).removeRecursively());
    const std::string Name = NameOf("/pub");
    // This save is lost: it only puts the folder back, again with mode 0700. The listing reaches
    // the disk with the next save.
    SaveListingCache(Name, Sample());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Name)));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Folder())).isDir());
    EXPECT_EQ(ModeOf(Folder()), 0700u);

    SaveListingCache(Name, Sample());
    TSkiffFileInfoList List;
    ASSERT_TRUE(LoadListingCache(Name, List, 0));
    EXPECT_EQ(RowsOf(List), RowsOf(Sample()));
}

// --- Clearing -----------------------------------------------------------------

TEST_F(FtpCacheTest, ClearRemovesOnlyTheFilesInsideTheFolder)
{
    const QString F = QString::fromStdString(Folder());
    // Lies beside the cache folder and is the target of the link made below, so it shows whether
    // clearing follows links.
    const QString Outside = QString::fromStdString(Home) + "/outside.txt";
    WriteBytes(Outside.toStdString(), "keep");
    SaveListingCache(NameOf("/pub", true), Sample());
    SaveListingCache(NameOf("/pub", false), Sample());
    WriteBytes((F + ".hidden").toStdString(), "x");
    ASSERT_TRUE(QFile::link(Outside, F + "link-to-outside"));
    ASSERT_TRUE(QDir(F).mkdir("sub"));
    // Only what lies directly in the folder is cleared, so a subfolder and the file in it must
    // both remain.
    WriteBytes((F + "sub/inner").toStdString(), "keep");

    ClearCacheFolder();

    // Hidden and system entries are listed as well, so a leftover dot file or link cannot go
    // unseen; "sub" has to be the only entry.
    EXPECT_EQ(QDir(F).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_EQ(ReadBytes((F + "sub/inner").toStdString()), "keep");
    EXPECT_EQ(ReadBytes(Outside.toStdString()), "keep");
}

} // namespace
} // namespace lb::test
