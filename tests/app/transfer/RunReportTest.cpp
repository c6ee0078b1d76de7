// What a run tells against vsftpd: a full disk, a file that changes while it
// is sent, paths the system cannot open, a lost connection and a delete that
// leaves entries behind all end as failures the user can see, and a run
// always returns to where the user was.
#include "TransferRig.h"

#include "app/queue/QueueTexts.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/RemoteDelete.h"
#include "app/transfer/TransferQueue.h"
#include "support/FileSizeLimit.h"
#include "support/TestUtil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <stdexcept>

namespace lb::test {
namespace {

// A listed folder entry, as a remote list's row holds it.
SkiffFileInfo FolderEntry(const std::string& name)
{
    SkiffFileInfo entry;
    entry.Name = name;
    return entry;
}

struct ReportedError {
    int Code;
    std::string Text;
};

class RunReport : public RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        Rig.Client.AddErrorListener(
            [this](QObject*, FtpError code, const std::string& text) { Errors.push_back({code, text}); });
    }
    bool Logged(const std::string& line) const
    {
        return std::find(Rig.LogLines.begin(), Rig.LogLines.end(), line) != Rig.LogLines.end();
    }
    std::vector<std::string> RowStatuses() const
    {
        std::vector<std::string> statuses;
        for (const TQueueRow& row : Rig.Queue.Rows())
            statuses.push_back(row.SubItems[TQueueRow::Status]);
        return statuses;
    }

    std::vector<ReportedError> Errors;
};

TEST_F(RunReport, DownloadOntoAFullDiskFailsAndKeepsThePartForResume)
{
    constexpr rlim_t limit = 256 * 1024;
    MakeTree(Rig.Remote("d"), {{"big.bin", std::string(3 << 20, 'b')}, {"small.txt", "s"}});
    ShowRemote("/upload");
    const std::string big = Local + "/big.bin";
    {
        FileSizeLimit full(limit);
        DownloadSelection(Rig.Context, {}, {"/upload/d/big.bin", "/upload/d/small.txt"}, Local);
    }
    EXPECT_EQ(QFile(QString::fromStdString(big)).size(), static_cast<qint64>(limit));
    EXPECT_EQ(ReadFile(Local + "/small.txt"), "s");
    ASSERT_EQ(Rig.Queue.Count(), 1);
    EXPECT_EQ(Rig.Queue.Rows()[0].Caption, Local);
    EXPECT_EQ(RowStatuses(), std::vector<std::string>{"错误"});
    ASSERT_EQ(Errors.size(), 1u) << "the server's answer to the cut transfer is no second failure";
    EXPECT_EQ(Errors.front().Code, errLocalWrite);
    EXPECT_EQ(Errors.front().Text, "Cannot write local file " + big + "（the file would grow past the largest size allowed）");
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"1 个项目传送失败"});
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload");
}

// A regular file where a local folder must be made: nothing can be
// written below it (root included), and the log says which folder.
TEST_F(RunReport, ALocalFolderThatCannotBeMadeIsTold)
{
    MakeTree(Rig.Remote("r"), {{"t/", ""}, {"t/a.txt", "a"}, {"f.txt", "f"}});
    MakeTree(Local, {{"t", "a file, not a folder"}, {"plain", "p"}});
    ShowRemote("/upload/r");
    struct Case {
        const char* Name;
        std::vector<std::string> Folders;
        std::vector<std::string> Files;
        std::string Target;
        std::string Folder;
        std::string Status;
    };
    const Case cases[] = {
        {"below a file", {}, {"f.txt"}, Local + "/plain/sub", Local + "/plain/sub", "1 个项目传送失败"},
        {"folder in a file's place", {"t"}, {"f.txt"}, Local, Local + "/t", "1 个项目传送失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Rig.LogLines.clear();
        Rig.StatusTexts.clear();

        DownloadSelection(Rig.Context, c.Folders, c.Files, c.Target);

        EXPECT_TRUE(Logged("无法创建本地文件夹 " + c.Folder + "，未下载"));
        EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{c.Status});
        EXPECT_EQ(ReadFile(Local + "/t"), "a file, not a folder");
    }
}

// The local file changes once its bytes have gone out, before the upload
// ends: the server's copy is not the file, so the upload fails.
TEST_F(RunReport, AFileThatChangesWhileSentIsAFailedUpload)
{
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> changes = {
        {"grown",
         [](const std::string& path) {
             QFile f(QString::fromStdString(path));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("more");
         }},
        {"shrunk", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 10), 0); }},
        {"removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::string file = Local + "/" + name + ".bin";
        MakeTree(Local, {{name + ".bin", std::string(4000, 'x')}});
        bool changed = false;
        const int slot = Rig.Client.AddInfoListener([&](QObject*, FtpInfo info, const std::string&) {
            if (info == infoUploadBurst && !changed) {
                changed = true;
                change(file);
            }
        });
        Errors.clear();
        Rig.StatusTexts.clear();

        UploadSelection(Rig.Context, {}, {file}, "/upload");

        Rig.Client.RemoveInfoListener(slot);
        EXPECT_TRUE(changed);
        EXPECT_FALSE(Rig.Client.LastUploadOk);
        EXPECT_EQ(RowStatuses(), std::vector<std::string>{"错误"});
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].Code, errLocalRead);
        EXPECT_EQ(Errors[0].Text, "Local file changed while sending " + file);
        EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"1 个项目传送失败"});
    }
}

TEST_F(RunReport, ANameWithALineBreakIsToldAsUnsendable)
{
    for (const std::string name : {"cr\rname.txt", "lf\nname.txt"}) {
        SCOPED_TRACE(name);
        MakeTree(Local, {{name, "x"}});
        Errors.clear();

        UploadSelection(Rig.Context, {}, {Local + "/" + name}, "/upload");

        EXPECT_EQ(RowStatuses(), std::vector<std::string>{"错误"});
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].Text, "The name holds CR, LF or NUL and cannot be sent");
        EXPECT_FALSE(Rig.Sent("STOR"));
    }
}

// A local path is told the way the panes show it, each folder and name
// read on its own: a GBK name inside a UTF-8 folder reads right.
TEST_F(RunReport, ALocalPathIsToldAsThePanesShowIt)
{
    const std::string folder = Local + "/\xE7\x94\xA8\xE6\x88\xB7"; // 用户, UTF-8
    const std::string missing = folder + "/\xD6\xD0.txt";                  // 中.txt, GBK

    UploadSelection(Rig.Context, {}, {missing}, "/upload");

    EXPECT_TRUE(Logged("无法读取本地文件 " + Local + "/用户/中.txt，未传送"));
    EXPECT_EQ(RowStatuses(), std::vector<std::string>{"错误"});
}

// Makes folders of 200-byte names below base, each step relative to the
// last, until the path is longer than minLength; returns that path. An
// empty file "f.txt" lies in the last one.
std::string DeepFolder(const std::string& base, size_t minLength)
{
    std::string path = base;
    int at = ::open(base.c_str(), O_DIRECTORY);
    const std::string name(200, 'n');
    while (at >= 0 && path.size() <= minLength) {
        if (::mkdirat(at, name.c_str(), 0755) != 0)
            break;
        const int next = ::openat(at, name.c_str(), O_DIRECTORY);
        ::close(at);
        at = next;
        path += "/" + name;
    }
    ::close(::openat(at, "f.txt", O_CREAT | O_WRONLY, 0644));
    ::close(at);
    return path;
}

// Removes a tree whatever its depth, each step relative to its folder.
void RemoveDeepTree(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    for (const std::string& entry : names)
        RemoveDeepTree(::dirfd(dir), entry.c_str());
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The local side is deep, the remote side short: only the local system
// refuses the paths.
TEST_F(RunReport, PathsTooLongToOpenAreToldAndFail)
{
    struct Cleanup {
        std::string Top;
        ~Cleanup() { RemoveDeepTree(AT_FDCWD, Top.c_str()); }
    } cleanup{Local + "/" + std::string(200, 'n')};
    const std::string prefix = DeepFolder(Local, PATH_MAX - 400);
    MakeTree(prefix, {{"L/", ""}, {"L/ok.txt", "ok"}});
    const std::string deep = DeepFolder(prefix + "/L", PATH_MAX);
    ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));
    const std::string file = deep + "/f.txt";

    UploadSelection(Rig.Context, {prefix + "/L"}, {file}, "/upload");

    EXPECT_EQ(ReadFile(Rig.Remote("L/ok.txt")), "ok");
    EXPECT_EQ(RowStatuses(), (std::vector<std::string>{"错误", "错误"}));
    EXPECT_TRUE(Logged("无法读取本地文件 " + file + "，未传送"));
    const bool folderTold = std::any_of(Rig.LogLines.begin(), Rig.LogLines.end(), [](const std::string& line) {
        return line.rfind("无法读取本地文件夹 ", 0) == 0 && line.size() > PATH_MAX;
    });
    EXPECT_TRUE(folderTold);
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"2 个项目传送失败"});
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/");
}

// The local pane cannot show one folder of the tree (as the real pane
// throws for it): the upload goes on, and the client ends where it began.
TEST_F(RunReport, AFolderThePaneCannotShowDoesNotEndTheRun)
{
    MakeTree(Local, {{"L/", ""}, {"L/a.txt", "a"}, {"L/hidden/", ""}, {"L/hidden/b.txt", "b"}, {"L/z/", ""}, {"L/z/c.txt", "c"}});
    ShowRemote("/upload");
    Rig.LocalPaths = {Local};
    Rig.Context.Hooks.SetLocalPath = [this](const std::string& path) {
        if (path.ends_with("/hidden"))
            throw std::runtime_error("Cannot Find Folder: " + path);
        Rig.LocalPaths.push_back(path);
    };

    UploadSelection(Rig.Context, {Local + "/L"}, {}, "/upload");

    EXPECT_EQ(TreeOf(Rig.Remote("L")), (std::map<std::string, std::string>{
                                           {"a.txt", "a"}, {"hidden/", ""}, {"hidden/b.txt", "b"}, {"z/", ""}, {"z/c.txt", "c"}}));
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload");
    EXPECT_EQ(Rig.LocalPaths.back(), Local);
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"完成"});
}

// A step of a selection upload that fails unexpectedly (here the log
// throws while telling of an unreadable file): its row fails, the rest is
// not sent, and the run still ends in the folder the user was in.
TEST_F(RunReport, ASelectionUploadThatBreaksFailsItsRowAndGoesBack)
{
    MakeTree(Local, {{"b.txt", "b"}});
    MakeTree(Rig.Remote("t"), {{"keep.txt", "k"}});
    ShowRemote("/upload");
    Rig.Context.Hooks.AddLogLine = [this](const std::string& line) {
        if (line.rfind("无法读取本地文件", 0) == 0)
            throw std::runtime_error("log failed");
        Rig.LogLines.push_back(line);
    };

    UploadSelection(Rig.Context, {}, {Local + "/missing.txt", Local + "/b.txt"}, "/upload/t");

    EXPECT_EQ(TreeOf(Rig.Remote("t")), (std::map<std::string, std::string>{{"keep.txt", "k"}}));
    EXPECT_EQ(RowStatuses(), (std::vector<std::string>{"错误", ""}));
    EXPECT_TRUE(Logged("log failed"));
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"传送出错，未能完成"});
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload");
}

// A queue row whose file came, but the local pane could not be read again
// afterwards: the row is settled (gone, as it was done), never left
// "正在传送", and the run tells that it broke.
TEST_F(RunReport, ARowWhosePaneBreaksAfterItIsNotLeftTransferring)
{
    MakeTree(Rig.Remote("d"), {{"a.txt", "a"}});
    TQueueRow row;
    row.Caption = Local;
    row.SubItems = {"1 KB", DownloadDirection, "/upload/d/a.txt", ""};
    Rig.Queue.AppendRows({row});
    Rig.Context.Hooks.PopulateLocal = [] { throw std::runtime_error("pane failed"); };

    TransferQueueRow(Rig.Context, Rig.Queue.HandleAt(0));

    EXPECT_EQ(ReadFile(Local + "/a.txt"), "a");
    EXPECT_EQ(RowStatuses(), std::vector<std::string>{});
    EXPECT_TRUE(Logged("pane failed"));
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"传送出错，未能完成"});
}

// The log's own lines about a lost connection (the time-out, "断开连接")
// do not say which file it cut off: the run names it, upload or download,
// in the interface's script.
TEST_F(RunReport, ALostConnectionEndsTheRunAsNotDoneAndNamesTheFileItCut)
{
    const std::string big(8 << 20, '2');
    MakeTree(Rig.Remote("d"), {{"1.bin", std::string(1000, '1')}, {"2.bin", big}, {"3.bin", "3"}});
    MakeTree(Local + "/u", {{"1.bin", std::string(1000, '1')}, {"2.bin", big}, {"3.bin", "3"}});
    ShowRemote("/upload");
    bool cut = false;
    FtpInfo cutAt = infoTransferStarted;
    Rig.Client.AddInfoListener([&](QObject*, FtpInfo info, const std::string&) {
        if (info == cutAt && !cut && Rig.Client.LocalFile.ends_with("2.bin")) {
            cut = true; // as if the server went away
            ::shutdown(Rig.Client.SocketHandle, SHUT_RDWR);
        }
    });
    const struct {
        const char* Name;
        FtpInfo CutAt;
        bool Simple;
        std::function<void()> Run;
        std::vector<std::string> Statuses;
        std::string Status;
        std::string Line;
    } table[] = {
        {"download", infoTransferStarted, false,
         [&] { DownloadSelection(Rig.Context, {}, {"/upload/d/1.bin", "/upload/d/2.bin", "/upload/d/3.bin"}, Local); },
         {"錯誤", "錯誤"}, "連接已斷開，傳送未完成", "下載 2.bin 文件失敗！"},
        {"upload", infoUploadBurst, true,
         [&] { UploadSelection(Rig.Context, {}, {Local + "/u/1.bin", Local + "/u/2.bin", Local + "/u/3.bin"}, "/upload"); },
         {"错误", "错误"}, "连接已断开，传送未完成", "上传 2.bin 文件失败！"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        if (!Rig.Client.Connected) {
            Rig.Client.Connect();
            ASSERT_TRUE(WaitFor([this] { return Rig.Client.LoggedIn && !Rig.Client.Busy; }));
            ShowRemote("/upload");
        }
        cut = false;
        cutAt = row.CutAt;
        Rig.Queue.Clear();
        Rig.StatusTexts.clear();
        Rig.LogLines.clear();
        Rig.Context.SimpleLanguage = row.Simple;

        row.Run();

        ASSERT_TRUE(cut);
        EXPECT_FALSE(Rig.Client.Connected);
        EXPECT_EQ(RowStatuses(), row.Statuses);
        EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{row.Status});
        EXPECT_EQ(std::count(Rig.LogLines.begin(), Rig.LogLines.end(), row.Line), 1);
    }
}

// Entries the server will not remove (a folder of root's that user ftp may
// read but not change) and a tree deeper than the walk goes stay; the run
// ends by telling how many entries remain.
TEST_F(RunReport, ADeleteThatLeavesEntriesTellsHowMany)
{
    std::map<std::string, std::string> deep;
    std::string level;
    for (int depth = 0; depth <= 65; ++depth) {
        level += "d/";
        deep[level] = "";
    }
    struct Case {
        std::string Name;
        std::map<std::string, std::string> Tree;
        std::string Told;
    };
    const std::vector<Case> cases = {
        // ro/x.txt, ro/y.txt, ro and t itself
        {"refused", {{"t/", ""}, {"t/a.txt", "a"}, {"t/ro/", ""}, {"t/ro/x.txt", "x"}, {"t/ro/y.txt", "y"}},
         "删除未完成，还有 4 个项目未删除"},
        // the folder below the depth limit and its 65 parents
        {"deep", {{"t/", ""}}, "删除未完成，还有 66 个项目未删除"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string root = Rig.Remote(c.Name);
        MakeTree(root, c.Tree);
        if (c.Name == "deep")
            MakeTree(root + "/t", deep);
        else
            ASSERT_EQ(::chmod((root + "/t/ro").c_str(), 0755), 0);
        ShowRemote("/upload/" + c.Name);
        std::vector<std::string> told;
        Rig.Context.Hooks.TellFailure = [&told](const std::string& text) { told.push_back(text); };
        Rig.LogLines.clear();

        DeleteRemoteItems(Rig.Context, {FolderEntry("t")}, {});

        EXPECT_EQ(told, std::vector<std::string>{c.Told});
        EXPECT_TRUE(Logged(c.Told));
        EXPECT_TRUE(Rig.StatusTexts.empty());
        EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload/" + c.Name);
    }
}

TEST_F(RunReport, ACompleteDeleteTellsNothing)
{
    MakeTree(Rig.Remote("p"), {{"t/", ""}, {"t/a.txt", "a"}, {"f.txt", "f"}});
    ShowRemote("/upload/p");
    std::vector<std::string> told;
    Rig.Context.Hooks.TellFailure = [&told](const std::string& text) { told.push_back(text); };

    DeleteRemoteItems(Rig.Context, {FolderEntry("t")}, {"f.txt"});

    EXPECT_TRUE(TreeOf(Rig.Remote("p")).empty());
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace lb::test
