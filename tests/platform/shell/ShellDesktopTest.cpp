/*
 * Exercises the desktop side of the shell layer: files on the clipboard, icon indexes for listed
 * objects, and the question asked when a copy meets an existing file. Clipboard data is written
 * and read back both through the clipboard and through standalone QMimeData objects, so the exact
 * bytes other programs see are checked too. The icon list and the message box script are shared
 * between callers, so the script is removed again at the end of its test.
 */
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellImageList.h"
#include "platform/shell/ShellNamespace.h"
#include "platform/shell/ShellOperationUi.h"

#include "support/ShellTestEnv.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace lb::test {
namespace {

TEST(ShellClipboardTest, FilesTravelInTheThreeFormatsWithTheCutFlag)
{
    for (bool cut : {false, true}) {
        SetClipboardFiles({"/tmp/a b", "/tmp/c"}, cut);
        const TClipboardFiles files = ClipboardFiles();
        EXPECT_EQ(files.Paths, QStringList({"/tmp/a b", "/tmp/c"}));
        EXPECT_EQ(files.Cut, cut);
        std::unique_ptr<QMimeData> data(MakeFileMimeData({"/tmp/a b"}, cut));
        // The entry ends with a line break in this format, which trimmed removes before the
        // comparison.
        EXPECT_EQ(data->data("text/uri-list").trimmed(), QByteArray("file:///tmp/a%20b"));
        EXPECT_EQ(data->data("x-special/gnome-copied-files"), QByteArray(cut ? "cut\nfile:///tmp/a%20b" : "copy\nfile:///tmp/a%20b"));
        // This format's presence depends on the flag: a copy must not carry it at all.
        EXPECT_EQ(data->hasFormat("application/x-kde-cutselection"), cut);
    }
    ClearClipboard();
    EXPECT_TRUE(ClipboardFiles().Paths.isEmpty());
}

// A path that is not UTF-8 travels as its bytes, percent-encoded, and comes
// back as the same path, never as its U+FFFD twin; another program's URL of
// such bytes reads the same way.
TEST(ShellClipboardTest, PathsThatAreNotUtf8TravelAsTheirBytes)
{
    const QString gbk = LocalPathText(QByteArray("/tmp/\xD6\xD0.txt"));
    const QString chinese = QStringLiteral("/tmp/中 文");
    std::unique_ptr<QMimeData> data(MakeFileMimeData({gbk, chinese}, false));
    // Each path takes its own line ending in CR LF, in the order given. The two GBK bytes become
    // %D6%D0, while the UTF-8 path is encoded from its three-byte characters and its blank becomes
    // %20.
    EXPECT_EQ(data->data("text/uri-list"), QByteArray("file:///tmp/%D6%D0.txt\r\nfile:///tmp/%E4%B8%AD%20%E6%96%87\r\n"));
    EXPECT_EQ(FilesFromMimeData(data.get()).Paths, QStringList({gbk, chinese}));
    QMimeData other;
    // Lower-case hex digits must decode to the same bytes as the upper-case ones written above.
    other.setData("text/uri-list", "file:///tmp/%d6%d0.txt\r\n");
    EXPECT_EQ(FilesFromMimeData(&other).Paths, QStringList({gbk}));
}

TEST(ShellClipboardTest, RemoteEntriesAndNonLocalUrlsAreNeverFiles)
{
    QMimeData remote;
    // The marker for remote entries wins even though the same data holds a usable local URL.
    // Without that rule, dragged remote entries could be treated as local files.
    remote.setData(RemoteEntriesMimeType, "ftp entries");
    remote.setUrls({QUrl::fromLocalFile("/tmp/x")});
    EXPECT_TRUE(FilesFromMimeData(&remote).Paths.isEmpty());
    QMimeData web;
    // Foreign schemes are dropped one by one, so the local file in the mixed list still comes
    // through.
    web.setUrls({QUrl("ftp://host/file"), QUrl("http://host/"), QUrl::fromLocalFile("/tmp/y")});
    EXPECT_EQ(FilesFromMimeData(&web).Paths, QStringList({"/tmp/y"}));
    EXPECT_TRUE(FilesFromMimeData(nullptr).Paths.isEmpty());
}

TEST(ShellImageListTest, IndexesAreSharedAndStable)
{
    TShellTestEnv env;
    TShellTestEnv::MakeFile(env.Work() + "/a.txt");
    TShellTestEnv::MakeFile(env.Work() + "/b.txt");
    TShellTestEnv::MakeFile(env.Work() + "/c.png");
    QDir().mkpath(env.Work() + "/d");
    TShellBrowser browser;
    browser.OpenPath(env.Work());
    auto& list = TJamSystemImageList::Instance();
    std::map<QByteArray, int> first;
    for (const TShellObject& object : browser.Enumerate())
        first[object.Name] = list.IconIndex(object);
    EXPECT_EQ(first["a.txt"], first["b.txt"]);
    EXPECT_NE(first["a.txt"], first["c.png"]);
    EXPECT_EQ(first["d"], list.FolderIconIndex());
    // A second enumeration produces new objects, so equal indexes show that the answer does not
    // depend on the particular object asked about.
    for (const TShellObject& object : browser.Enumerate())
        EXPECT_EQ(list.IconIndex(object), first[object.Name]);
    EXPECT_TRUE(list.Icon(-1).isNull());
}

TEST(ShellOperationUiTest, ConflictQuestionsGoThroughTheMessageBox)
{
    TShellTestEnv env;
    const QString source = TShellTestEnv::MakeFile(env.Work() + "/s/f", "new");
    const QString target = TShellTestEnv::MakeFile(env.Work() + "/d/f", "old");
    QStringList asked;
    // The order matters: cancel and no leave the old target in place, so the next round meets the
    // same conflict. Yes replaces it and therefore comes last.
    for (int answer : {IDCANCEL, IDNO, IDYES}) {
        SetMessageBoxScript([&](const QString& text, const QString&, TMsgType, TMsgButtons buttons) {
            asked.append(text);
            EXPECT_EQ(buttons, mbYesNoCancel);
            return answer;
        });
        const TShellOpResult result = RunShellOperation(nullptr, TShellOp::Copy, {source}, env.Work() + "/d");
        EXPECT_EQ(TShellTestEnv::Read(target), answer == IDYES ? "new" : "old");
        EXPECT_EQ(result.Ok(), answer == IDYES);
    }
    // The script refers to local variables of this test, so it must be gone before they are.
    SetMessageBoxScript(nullptr);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked.value(0).contains(target));
}

} // namespace
} // namespace lb::test
