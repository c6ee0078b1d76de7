// Whole trees both ways against vsftpd: byte-identical copies, links that
// are never followed, items that cannot be sent, a refused target, a stop.
#include "TransferRig.h"

#include "app/lang/MessageWords.h"
#include "app/queue/QueueTexts.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/TransferStop.h"
#include "support/TestUtil.h"

#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <algorithm>

namespace lb::test {
namespace {

class TransferTree : public RigTest {
protected:
    // Reduces each row left in the queue to the last part of its remote path and its status:
    // "/upload/five/f3.bin" becomes "f3.bin:已取消". An upload row holds the target folder there, so
    // it shows the folder's name, not the file's.
    std::vector<std::string> Statuses() const
    {
        std::vector<std::string> statuses;
        for (const TQueueRow& row : Rig.Queue.Rows())
            statuses.push_back(ExtractName(row.SubItems[TQueueRow::Remote]) + ":" + row.SubItems[TQueueRow::Status]);
        return statuses;
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // returned.
    static std::string ExtractName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

};

// Holds the contents a copy could spoil: an empty file, an empty folder, 70,000 bytes in one file,
// and a NUL beside a CR LF pair. The length 6 must be given, since a string built from the bare
// literal would end at its first byte, the NUL.
const std::map<std::string, std::string> ThreeLevels = {
    {"t/", ""},
    {"t/a.txt", "alpha\n"},
    {"t/empty.bin", ""},
    {"t/b/", ""},
    {"t/b/c.bin", std::string("\0\1\2\3\r\n", 6)},
    {"t/b/d/", ""},
    {"t/b/d/e.txt", std::string(70'000, 'e')},
    {"t/b/void/", ""},
};

// Keeps the entries below prefix and cuts it off: with "t/", "t/b/c.bin" becomes "b/c.bin". An
// empty prefix copies the whole tree.
std::map<std::string, std::string> Under(const std::map<std::string, std::string>& tree, const std::string& prefix)
{
    std::map<std::string, std::string> part;
    for (const auto& [path, bytes] : tree)
        if (path.rfind(prefix, 0) == 0)
            part[path.substr(prefix.size())] = bytes;
    return part;
}

TEST_F(TransferTree, DownloadsAThreeLevelTreeByteForByte)
{
    MakeTree(Rig.Server->UploadDir(), ThreeLevels);
    MakeTree(Rig.Server->UploadDir(), {{"top.txt", "top"}});
    // The selection below uses the bare names "t" and "top.txt", which mean something only
    // relative to the folder the client is in.
    ShowRemote("/upload");
    const std::string shown = Local + "/shown";
    ASSERT_EQ(::mkdir(shown.c_str(), 0755), 0);
    // Stands for the folder the local pane shows. It differs from the download target, so the
    // check on LocalPaths.back() proves that the pane ends where it began.
    Rig.LocalPaths = {shown};

    // Neither "new" nor "inner" exists yet, so the download has to make the target folders too.
    DownloadSelection(Rig.Context, {"t"}, {"top.txt"}, Local + "/new/inner");

    auto expected = Under(ThreeLevels, "");
    expected["top.txt"] = "top";
    EXPECT_EQ(TreeOf(Local + "/new/inner"), expected);
    EXPECT_EQ(Rig.Queue.Count(), 0);
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload"); // back where the user was
    EXPECT_EQ(Rig.LocalPaths.back(), shown);
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"完成"});
    EXPECT_FALSE(Rig.Sent("CDUP"));
    EXPECT_EQ(Rig.State.RunMode, TRunMode::Idle);
}

// Links on the server are never entered: a link to ".." and one to a
// sibling tree neither loop nor copy what lies outside.
TEST_F(TransferTree, RemoteLinksAreNotFollowed)
{
    MakeTree(Rig.Server->UploadDir(), {{"r/", ""},
                                       {"r/f.txt", "f"},
                                       {"r/s/", ""},
                                       {"r/s/g.txt", "g"},
                                       {"r/s/up", "-> .."},
                                       {"r/s/top", "-> /"},
                                       {"other/", ""},
                                       {"other/secret.txt", "x"},
                                       {"r/side", "-> ../other"}});

    DownloadSelection(Rig.Context, {"/upload/r"}, {}, Local);

    const auto tree = TreeOf(Local);
    EXPECT_EQ(tree.count("r/f.txt"), 1u);
    EXPECT_EQ(tree.count("r/s/g.txt"), 1u);
    // A path below "r/s/up/" would mean that the link to ".." was entered, and "secret" can only
    // come from the sibling tree.
    for (const auto& [path, bytes] : tree)
        EXPECT_TRUE(path.rfind("r/s/up/", 0) != 0 && path.find("secret") == std::string::npos) << path;
    EXPECT_EQ(Rig.State.RunMode, TRunMode::Idle);
    // Each link is named in the log, in the interface's script.
    const auto notFollowed = std::count_if(Rig.LogLines.begin(), Rig.LogLines.end(), [](const std::string& line) {
        return line.rfind("链接不跟随：", 0) == 0 && line.find(" -> ") != std::string::npos;
    });
    // One line each for r/s/up, r/s/top and r/side.
    EXPECT_EQ(notFollowed, 3);
}

TEST_F(TransferTree, UploadSendsRegularFilesOnly)
{
    const std::string tree = Local + "/L";
    // A line feed ends an FTP command, so a name that holds one cannot be sent as a single
    // argument.
    MakeTree(tree, {{"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", "b"}, {"sub/loop", "-> .."}, {"bad\nname", "lf"}});
    // Opening a fifo to read normally blocks until a writer appears, so an upload that tried it
    // would hang the test.
    ASSERT_EQ(::mkfifo((tree + "/fifo").c_str(), 0644), 0);

    UploadSelection(Rig.Context, {tree}, {}, "/upload");

    const std::map<std::string, std::string> sent = {{"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", "b"}};
    EXPECT_EQ(TreeOf(Rig.Remote("L")), sent);
    // The picked folder is one row, so the items left behind inside it mark that row as failed
    // although its regular files arrived.
    EXPECT_EQ(Statuses(), std::vector<std::string>{"upload:错误"});
    EXPECT_EQ(Rig.Queue.Rows()[0].Caption, tree);
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"1 个项目传送失败"}); // the folder: its fifo and LF name stayed
    const std::vector<std::string> told = {"未传送（不是普通文件或文件夹）：" + tree + "/fifo",
                                           "未传送（不是普通文件或文件夹）：" + tree + "/sub/loop"};
    EXPECT_EQ(Rig.LogLines, told);
    // Also in the other script.
    const std::string other = Local + "/T";
    MakeTree(other, {{"k.txt", "k"}});
    ASSERT_EQ(::mkfifo((other + "/pipe").c_str(), 0644), 0);
    Rig.Context.SimpleLanguage = false;
    UploadSelection(Rig.Context, {other}, {}, "/upload");
    // Searched for rather than compared with the whole list, because LogLines still holds the
    // lines of the first upload.
    EXPECT_NE(std::find(Rig.LogLines.begin(), Rig.LogLines.end(), "未傳送（不是普通文件或文件夾）：" + other + "/pipe"), Rig.LogLines.end());
}

// The folder the user picked may itself be a link; it is followed once.
TEST_F(TransferTree, UploadFollowsAPickedLinkOnceAndComesBackDownIdentical)
{
    // "picked" sorts before "real/", so the link is made before its target exists; symlink does
    // not mind that.
    MakeTree(Local, {{"real/", ""}, {"real/x.txt", "x"}, {"real/deep/", ""}, {"real/deep/y.bin", std::string(5000, 'y')},
                     {"picked", "-> real"}});

    UploadSelection(Rig.Context, {Local + "/picked"}, {}, "/upload");
    EXPECT_EQ(Rig.Queue.Count(), 0);
    // The server folder takes the link's name, while its content is that of the link's target.
    EXPECT_EQ(TreeOf(Rig.Remote("picked")), Under(TreeOf(Local + "/real"), ""));

    DownloadSelection(Rig.Context, {"/upload/picked"}, {}, Local + "/back");
    EXPECT_EQ(TreeOf(Local + "/back/picked"), TreeOf(Local + "/real"));
}

// Beside "Docs" on a server that tells case apart, "docs" is a folder of
// its own: made and filled, and "Docs" left as it was.
TEST_F(TransferTree, AFolderBesideOneNamedInAnotherCaseIsMadeAndFilled)
{
    // Remote("u") lies on this machine's disk, so the test needs a file system that keeps "Docs"
    // and "docs" apart.
    MakeTree(Rig.Remote("u"), {{"Docs/", ""}, {"Docs/old.txt", "old"}});
    MakeTree(Local, {{"docs/", ""}, {"docs/new.txt", "new"}, {"docs/in/", ""}, {"docs/in/deep.txt", "deep"}});

    UploadSelection(Rig.Context, {Local + "/docs"}, {}, "/upload/u");

    EXPECT_EQ(TreeOf(Rig.Remote("u")), (std::map<std::string, std::string>{{"Docs/", ""},
                                                                          {"Docs/old.txt", "old"},
                                                                          {"docs/", ""},
                                                                          {"docs/in/", ""},
                                                                          {"docs/in/deep.txt", "deep"},
                                                                          {"docs/new.txt", "new"}}));
    EXPECT_EQ(Rig.Queue.Count(), 0);
}

// A selection of files into one folder is listed once for all of them, and
// once more at the end to show what arrived; a name sent meanwhile counts
// as there.
TEST_F(TransferTree, ASelectionOfFilesListsTheFolderOnce)
{
    // Serves as the source and as the expected result: after the run the server must hold these
    // six files, with f2.txt replaced.
    std::map<std::string, std::string> files;
    std::vector<std::string> picked;
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "f" + std::to_string(n) + ".txt";
        files[name] = "file " + std::to_string(n);
        picked.push_back(Local + "/" + name);
    }
    MakeTree(Local, files);
    MakeTree(Rig.Remote("s"), {{"f2.txt", "server copy"}});
    ShowRemote("/upload/s");
    // ShowRemote has already sent a LIST of its own, which must not count below.
    Rig.Commands.clear();
    // One scripted answer is enough, since f2.txt is the only name already on the server.
    Rig.Answers = {{TOverResult::Overwrite, false}};

    UploadSelection(Rig.Context, {}, picked, "/upload/s");

    EXPECT_EQ(TreeOf(Rig.Remote("s")), files);
    EXPECT_EQ(Rig.Queue.Count(), 0);
    EXPECT_EQ(std::count(Rig.Commands.begin(), Rig.Commands.end(), "LIST"), 2) << ::testing::PrintToString(Rig.Commands);
    // In passive mode each data connection needs its own PASV: six uploads and two listings make
    // 8.
    EXPECT_EQ(std::count(Rig.Commands.begin(), Rig.Commands.end(), "PASV"), 6 + 2);
    ASSERT_EQ(Rig.Questions.size(), 1u); // only the listed name is asked about
    // The size of the old "server copy", 11 bytes, not of the 6-byte "file 2" that replaces it.
    EXPECT_EQ(Rig.Questions[0].RemoteSize, 11);
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload/s");
    EXPECT_EQ(Rig.Client.Files->Count(), 6); // the pane shows what arrived
}

TEST_F(TransferTree, RefusedTargetSendsNothing)
{
    MakeTree(Local, {{"a.txt", "a"}, {"b.txt", "b"}});
    UploadSelection(Rig.Context, {}, {Local + "/a.txt", Local + "/b.txt"}, "/upload/missing");
    // Both rows stay and both fail, because the refused folder is the target of each.
    EXPECT_EQ(Rig.Queue.Count(), 2);
    for (const TQueueRow& row : Rig.Queue.Rows())
        EXPECT_EQ(row.SubItems[TQueueRow::Status], "错误");
    EXPECT_FALSE(Rig.Sent("STOR"));
    // The client is still in the root it had after login.
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/");
}

TEST_F(TransferTree, MissingItemFailsItsRowOnly)
{
    MakeTree(Local, {{"a.txt", "a"}, {"c.txt", "c"}});
    Rig.Context.SimpleLanguage = false;
    // The missing file stands in the middle, so c.txt arriving proves that the run went on after
    // the failure.
    UploadSelection(Rig.Context, {}, {Local + "/a.txt", Local + "/gone.txt", Local + "/c.txt"}, "/upload");
    ASSERT_EQ(Rig.Queue.Count(), 1);
    EXPECT_EQ(Rig.Queue.Rows()[0].Caption, Local + "/gone.txt");
    EXPECT_EQ(Rig.Queue.Rows()[0].SubItems[TQueueRow::Status], "錯誤");
    EXPECT_EQ(ReadFile(Rig.Remote("c.txt")), "c");
}

TEST_F(TransferTree, StopDuringTheThirdOfFiveFiles)
{
    std::map<std::string, std::string> files;
    // File 3 has 64 << 20 = 67,108,864 bytes, so it is still under way when the stop arrives; the
    // other four have 1000. Each file is filled with its own digit, so mixed-up contents would
    // show.
    for (int n = 1; n <= 5; ++n)
        files["f" + std::to_string(n) + ".bin"] = std::string(n == 3 ? 64 << 20 : 1000, static_cast<char>('0' + n));
    MakeTree(Rig.Remote("five"), files);
    // The stop arrives from the event loop once the third transfer runs,
    // as a click on the stop button would.
    bool stopped = false;
    Rig.Client.AddInfoListener([&](QObject*, FtpInfo info, const std::string&) {
        // The flag lets the stop be queued once, even if the same info comes again for this file.
        if (!stopped && info == 27 && Rig.Client.RemoteFile.find("f3") != std::string::npos) {
            stopped = true;
            // A zero timer runs StopRun on a later pass of the event loop, after the client has
            // returned from this callback.
            QTimer::singleShot(0, [this] { StopRun(Rig.Context); });
        }
    });
    std::vector<std::string> names;
    // The map gives the names in sorted order, which makes f3.bin the third transfer.
    for (const auto& [name, bytes] : files)
        names.push_back("/upload/five/" + name);

    DownloadSelection(Rig.Context, {}, names, Local);

    // Without this check a run that never reached f3.bin would fail below with a puzzling list of
    // rows.
    ASSERT_TRUE(stopped);
    // The stopped file keeps its row with a status, and the two not yet begun stay with an empty
    // one.
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"f3.bin:已取消", "f4.bin:", "f5.bin:"}));
    EXPECT_EQ(ReadFile(Local + "/f1.bin"), files["f1.bin"]);
    EXPECT_EQ(ReadFile(Local + "/f2.bin"), files["f2.bin"]);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Local + "/f4.bin")));
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"完成"});
    // The request to stop ends with the run it was meant for.
    EXPECT_FALSE(Rig.State.StopTransfer);
    const std::vector<std::string> expectedLines = {"用户终止下载文件...", "下载 f3.bin 文件失败！"};
    EXPECT_EQ(std::vector<std::string>(Rig.LogLines.begin(), Rig.LogLines.begin() + 2), expectedLines);
}

} // namespace
} // namespace lb::test
