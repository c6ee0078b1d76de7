/*
 * Checks the tree that a folder view walks through: the virtual desktop at the top, the computer
 * with its volumes, and real folders below them. A TShellBrowser is first opened on a special
 * folder or a path, then enumerated, and its objects carry the raw name beside the displayed one.
 * Sorting, filtering, size texts and the test for subfolders are checked on small folders made for
 * the purpose. The last test changes watched folders and waits for the notifier's callbacks, which
 * arrive some time after the change.
 */
#include "platform/shell/ShellNamespace.h"
#include "platform/shell/ShellChangeNotifier.h"
#include "platform/LocalPath.h"

#include "support/ShellTestEnv.h"
#include "support/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lb::test {
namespace {

class ShellNamespaceTest : public ::testing::Test {
protected:
    TShellTestEnv Env;

    std::vector<TShellObject> List(const QString& path)
    {
        TShellBrowser browser;
        browser.OpenPath(path);
        return browser.Enumerate();
    }
    // The pointer leads into the given vector, so that vector must stay alive and unsorted while
    // the pointer is in use. A missing name gives null.
    static const TShellObject* Find(const std::vector<TShellObject>& objects, const QByteArray& name)
    {
        for (const TShellObject& object : objects)
            if (object.Name == name)
                return &object;
        return nullptr;
    }
};

TEST_F(ShellNamespaceTest, DesktopHoldsComputerFirstThenHomeAndTheDesktopFolder)
{
    TShellBrowser browser;
    // SF_DESKTOP is the virtual top of the tree and has no path of its own. The user's real
    // desktop folder is a separate child with the kind SF_DESKTOPDIRECTORY.
    browser.OpenSpecial(SF_DESKTOP);
    EXPECT_EQ(browser.Path(), QString());
    const auto children = browser.Enumerate();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].ID, TShellID::Drives());
    EXPECT_EQ(children[1].SpecialKind, SF_PERSONAL);
    EXPECT_EQ(children[1].FilePath(), Env.Home());
    EXPECT_EQ(children[2].SpecialKind, SF_DESKTOPDIRECTORY);
    EXPECT_EQ(children[2].FilePath(), Env.Desktop());

    browser.OpenSpecial(SF_DRIVES);
    const auto drives = browser.Enumerate();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].ID.Path, QByteArray("/"));
    EXPECT_EQ(drives[0].Name, QByteArray("/")); // object names of volumes are absolute paths
}

TEST_F(ShellNamespaceTest, FolderObjectsCarryKindLinkHiddenAndRawNames)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/file.txt", "12345");
    QDir().mkpath(dir + "/sub");
    TShellTestEnv::MakeFile(dir + "/.hidden");
    QFile::link(dir + "/sub", dir + "/linkdir");
    // The bytes FF and FE do not occur in valid UTF-8. The path is therefore put together as bytes
    // and opened with fopen, without a detour through QString.
    const QByteArray badName = QFile::encodeName(dir) + "/bad\xff\xfe.txt";
    FILE* bad = fopen(badName.constData(), "w");
    ASSERT_NE(bad, nullptr);
    fclose(bad);

    const auto objects = List(dir);
    ASSERT_EQ(objects.size(), 5u);
    const TShellObject* file = Find(objects, "file.txt");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsFolder);
    EXPECT_EQ(file->Size, 5);
    EXPECT_EQ(file->FilePath(), dir + "/file.txt");
    EXPECT_TRUE(Find(objects, "sub")->IsFolder);
    EXPECT_TRUE(Find(objects, ".hidden")->IsGhosted);
    const TShellObject* link = Find(objects, "linkdir");
    // A link to a folder carries both marks: it can be opened like a folder and still be
    // recognised as a link.
    EXPECT_TRUE(link->IsFolder && link->IsLink);

    // A name that is not UTF-8 shows decoded (here as Latin-1) and names
    // itself, by its bytes, for every operation.
    const TShellObject* invalid = Find(objects, "bad\xff\xfe.txt");
    ASSERT_TRUE(invalid);
    // Read as Latin-1, FF is U+00FF and FE is U+00FE, which are written C3 BF and C3 BE in UTF-8.
    // This text is for display; the path in the next check still leads back to the original bytes.
    EXPECT_EQ(invalid->DisplayName, QString::fromUtf8("bad\xc3\xbf\xc3\xbe.txt"));
    EXPECT_EQ(LocalPathBytes(invalid->FilePath()), badName);
    EXPECT_TRUE(invalid->CanRename());
    unlink(badName.constData());
}

TEST_F(ShellNamespaceTest, OpeningIsExactAndAFailureKeepsTheFolder)
{
    QDir().mkpath(Env.Work() + "/abc");
    TShellBrowser browser;
    browser.OpenPath(Env.Work() + "/abc");
    EXPECT_EQ(browser.Path(), Env.Work() + "/abc/");
    // Caught by hand instead of with EXPECT_THROW, because the wording of the message is compared
    // as well.
    try {
        browser.OpenPath(Env.Work() + "/ABC");
        FAIL() << "a folder in another case is another folder";
    } catch (const TShellError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), "Cannot Find Folder: " + Env.Work() + "/ABC");
    }
    // The failed call must not have changed the browser, so a view built on it still shows a valid
    // folder.
    EXPECT_EQ(browser.Path(), Env.Work() + "/abc/");
    QDir().mkpath(Env.Work() + "/ABC");
    browser.OpenPath(Env.Work() + "/ABC");
    EXPECT_EQ(browser.Path(), Env.Work() + "/ABC/");
    // Relative paths are refused, as is a path that exists but names a file.
    EXPECT_THROW(browser.OpenPath("relative/path"), TShellError);
    TShellTestEnv::MakeFile(Env.Work() + "/plain");
    EXPECT_THROW(browser.OpenPath(Env.Work() + "/plain"), TShellError);
}

TEST_F(ShellNamespaceTest, GoingUpEndsAtTheDesktop)
{
    QDir().mkpath(Env.Work() + "/a");
    TShellBrowser browser;
    browser.OpenPath(Env.Work() + "/a");
    int steps = 0;
    // For a work folder /t/w the start is /t/w/a, and the steps lead to /t/w, /t, / and Computer.
    // That makes four, which is the two slashes in /t/w plus two. The loop ends at Computer
    // because it is not a file system folder.
    while (browser.Folder().IsFileSystem() && browser.GoUp())
        ++steps;
    EXPECT_EQ(steps, Env.Work().count(u'/') + 2); // down to "/", then Computer
    EXPECT_EQ(browser.Folder(), TShellID::Drives());
    EXPECT_EQ(browser.SpecialFolder(), SF_DRIVES);
    EXPECT_TRUE(browser.GoUp());
    EXPECT_EQ(browser.SpecialFolder(), SF_DESKTOP);
    EXPECT_FALSE(browser.GoUp());
}

TEST_F(ShellNamespaceTest, CompareSortsFoldersFirstThenByColumn)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/b.txt", "1");
    TShellTestEnv::MakeFile(dir + "/A.txt", "123");
    QDir().mkpath(dir + "/zfolder");
    TShellBrowser browser;
    browser.OpenPath(dir);
    auto objects = browser.Enumerate();
    // Size comes last, and the check after the loop relies on that order still being in place. The
    // folder has to lead under both columns, although its name would sort last.
    for (int column : {0, 1}) {
        std::sort(objects.begin(), objects.end(),
                  [&](const TShellObject& a, const TShellObject& b) { return browser.Compare(a, b, column) < 0; });
        EXPECT_EQ(objects[0].Name, QByteArray("zfolder")) << column;
    }
    // b.txt has 1 byte and A.txt has 3, so the order by size is the reverse of the order by name.
    EXPECT_EQ(objects[1].Name, QByteArray("b.txt")); // smaller first by size
    EXPECT_LT(browser.Compare(*Find(objects, "A.txt"), *Find(objects, "b.txt"), 0), 0);
}

TEST_F(ShellNamespaceTest, FilterMasksFilesButNotFolders)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/a.txt");
    TShellTestEnv::MakeFile(dir + "/b.doc");
    QDir().mkpath(dir + "/c.dir");
    TShellBrowser browser;
    // Set before the folder is opened. The mask does not match c.dir, but folders stay listed so
    // that the user can still go into them.
    browser.Filter = "*.txt";
    browser.OpenPath(dir);
    const auto objects = browser.Enumerate();
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_TRUE(Find(objects, "a.txt") && Find(objects, "c.dir"));
}

TEST(ShellTextTest, SizesRoundUpToKilobytes)
{
    const struct {
        int64_t Bytes;
        // Sizes are rounded up, so one byte already shows as 1 KB and 1025 bytes as 2 KB. 1234567
        // / 1024 is about 1205.6 and becomes 1,206. A negative size gives an empty text.
        const char* Text;
    } cases[] = {{0, "0 KB"}, {1, "1 KB"}, {1024, "1 KB"}, {1025, "2 KB"}, {1234567, "1,206 KB"}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ShellSizeText(c.Bytes), QString(c.Text)) << c.Bytes;
    // The cast comes before the shift, since shifting a 32-bit int by 40 is undefined. 5 * 2^40
    // bytes are 5 * 2^30 KB, a number that no longer fits 32 bits.
    EXPECT_EQ(ShellSizeText(int64_t(5) << 40), QString("5,368,709,120 KB")); // 64-bit sizes
}

} // namespace
} // namespace lb::test

namespace lb::test {
namespace {

TEST(ShellSubFolderTest, OnlyFoldersCountAndHiddenOnesOnRequest)
{
    TShellTestEnv env;
    const QString base = env.Work();
    QDir().mkpath(base + "/files");
    TShellTestEnv::MakeFile(base + "/files/f");
    QDir().mkpath(base + "/hidden/.h");
    QDir().mkpath(base + "/linked");
    QFile::link(base + "/files", base + "/linked/l");
    QDir().mkpath(base + "/plain/sub");
    const struct {
        const char* Folder;
        // A link to a folder counts as a subfolder, a plain file does not, and a dot folder counts
        // when hidden ones are asked for.
        bool Visible, WithHidden;
    } cases[] = {{"files", false, false}, {"hidden", false, true}, {"linked", true, true}, {"plain", true, true}};
    for (const auto& c : cases) {
        const TShellID id = TShellID::FromPath(base + "/" + c.Folder);
        EXPECT_EQ(ShellHasSubFolders(id, false), c.Visible) << c.Folder;
        EXPECT_EQ(ShellHasSubFolders(id, true), c.WithHidden) << c.Folder;
    }
    EXPECT_TRUE(ShellHasSubFolders(TShellID::Drives(), false));
}

TEST(ShellChangeNotifierTest, ReportsWhichWatchedFolderChanged)
{
    TShellTestEnv env;
    const QString first = env.Work() + "/one", second = env.Work() + "/two";
    QDir().mkpath(first);
    QDir().mkpath(second);
    TJamShellChangeNotifier notifier;
    std::vector<TShellID> changed;
    int changes = 0;
    notifier.OnFolderChange = [&](const TShellID& folder) { changed.push_back(folder); };
    notifier.OnChange = [&] { ++changes; };
    notifier.SetFolders({TShellID::FromPath(first), TShellID::FromPath(second)});
    TShellTestEnv::MakeFile(second + "/new");
    // The report does not arrive within MakeFile, so the test waits for the first one. A single
    // new file may cause several reports, which is why their number is left open.
    ASSERT_TRUE(WaitFor([&] { return !changed.empty(); }));
    EXPECT_EQ(changed.front(), TShellID::FromPath(second));
    // Both callbacks must fire equally often, whatever the number of reports.
    EXPECT_EQ(changes, static_cast<int>(changed.size()));

    // SetFolder replaces the whole watched set, not just its first entry.
    notifier.SetFolder(TShellID::FromPath(first)); // the second is no longer watched
    // Late reports about the earlier file get time to arrive before the list is cleared; otherwise
    // they would look like reports from the folder no longer watched.
    Pump(50);
    changed.clear();
    // The unwatched folder is changed first, so a wrong report about it has had its chance by the
    // time the watched one is seen. The pause after the wait catches stragglers.
    TShellTestEnv::MakeFile(second + "/other");
    TShellTestEnv::MakeFile(first + "/seen");
    ASSERT_TRUE(WaitFor([&] { return !changed.empty(); }));
    Pump(50);
    for (const TShellID& folder : changed)
        EXPECT_EQ(folder, TShellID::FromPath(first));
}

} // namespace
} // namespace lb::test
