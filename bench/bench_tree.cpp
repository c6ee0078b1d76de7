// Folder trees through the transfer walk against lftp's mirror, side by side
// on one vsftpd: a tree of 1,000 files (100 B to 8 KiB) in 61 folders is
// downloaded and uploaded by the same functions the commands run, with a
// local file list attached and following the walk, and by
// `lftp -e "mirror --parallel=1"` and `mirror -R`. A bare blocking socket
// loop downloads the same tree as well: the protocol's floor on this
// machine, and lftp's time over it the best ratio any one-connection walk
// could reach here. Run by hand (root needed for vsftpd, lftp on the PATH);
// the last lines are
//   tree_down_floor_s=S tree_down_ceiling=R
//   tree_down_ratio=R tree_up_ratio=R tree_peak_mb=N
//   selection_up_s=S selection_up_commands=N selection_up_lists=N folder_up_s=S folder_up_commands=N folder_up_lists=N
// where a ratio is lftp's median time over ours (above 1: we are faster),
// and the last line compares 200 files of one folder uploaded as a
// selection of files with the same folder uploaded whole (median time,
// commands sent in one run, LIST among them).
#include "app/queue/QueueModel.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/TransferContext.h"
#include "bench/BenchStats.h"
#include "engine/Ftp.h"
#include "engine/FtpCache.h"
#include "localviews/ShellList.h"
#include "platform/Application.h"
#include "RawTreeDownload.h"
#include "support/RealFtpServers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using lb::bench::Median;

constexpr int kFiles = 1000;
constexpr int kRuns = 3;
constexpr int kSelectionFiles = 200;

// 61 folders: the top, 6 below it and 9 below each of those; the files are
// dealt out over all of them.
std::vector<std::string> TreeFolders()
{
    std::vector<std::string> folders{""};
    for (int a = 0; a < 6; ++a) {
        folders.push_back("a" + std::to_string(a));
        for (int b = 0; b < 9; ++b)
            folders.push_back("a" + std::to_string(a) + "/b" + std::to_string(b));
    }
    return folders;
}

// A folder of the tree (a name from TreeFolders) below `root`.
std::string Under(const std::string& root, const std::string& folder)
{
    return folder.empty() ? root : root + "/" + folder;
}

// File n of the tree below `root`: the files are dealt out over `folders`.
std::string TreeFile(const std::string& root, const std::vector<std::string>& folders, int n)
{
    return Under(root, folders[static_cast<size_t>(n) % folders.size()]) + "/f" + std::to_string(n) + ".dat";
}

// A file of `bytes` bytes, all the letter that n picks.
bool WriteFillerFile(const std::string& path, int bytes, int n)
{
    QFile file(QString::fromStdString(path));
    const QByteArray data(bytes, static_cast<char>('a' + n % 26));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool WriteTree(const std::string& root)
{
    std::mt19937 random(15);
    std::uniform_int_distribution<int> size(100, 8192);
    const std::vector<std::string> folders = TreeFolders();
    for (const std::string& folder : folders) {
        const std::string path = Under(root, folder);
        if (!QDir().mkpath(QString::fromStdString(path)) || ::chmod(path.c_str(), 0777) != 0)
            return false;
    }
    for (int n = 0; n < kFiles; ++n) {
        const std::string path = TreeFile(root, folders, n);
        if (!WriteFillerFile(path, size(random), n))
            return false;
        ::chmod(path.c_str(), 0644);
    }
    return true;
}

// kSelectionFiles files in one folder; their full paths.
std::vector<std::string> WriteFlatFolder(const std::string& root)
{
    std::mt19937 random(16);
    std::uniform_int_distribution<int> size(100, 8192);
    std::vector<std::string> paths;
    if (!QDir().mkpath(QString::fromStdString(root)))
        return {};
    for (int n = 0; n < kSelectionFiles; ++n) {
        const std::string path = root + "/s" + std::to_string(n) + ".dat";
        if (!WriteFillerFile(path, size(random), n))
            return {};
        paths.push_back(path);
    }
    return paths;
}

// The commands the client sends, counted while a step runs.
struct TCommandCount {
    int All = 0;
    int Lists = 0;
};

class TCommandCounter {
public:
    explicit TCommandCounter(lb::TSkiff& client)
    {
        client.AddInfoListener([this](QObject*, lb::FtpInfo info, const std::string& text) {
            if (info != lb::infoCommand)
                return;
            ++Count.All;
            if (text.rfind("LIST", 0) == 0)
                ++Count.Lists;
        });
    }
    template <class Step>
    TCommandCount During(Step&& step)
    {
        Count = {};
        step();
        return Count;
    }

private:
    TCommandCount Count;
};

// The tree's remote folders and files, as absolute paths under `top`.
void RemoteTree(const std::string& top, std::vector<std::string>& folders, std::vector<std::string>& files)
{
    const std::vector<std::string> names = TreeFolders();
    for (const std::string& folder : names)
        folders.push_back(Under(top, folder));
    for (int n = 0; n < kFiles; ++n)
        files.push_back(TreeFile(top, names, n));
}

int CountFiles(const std::string& root)
{
    int count = 0;
    for (const std::string& folder : TreeFolders())
        count += static_cast<int>(QDir(QString::fromStdString(Under(root, folder)))
                                      .entryList(QDir::Files)
                                      .size());
    return count;
}

bool RunLftp(uint16_t port, const std::string& commands)
{
    QProcess lftp;
    lftp.start("lftp", {"-u", "anonymous,bench", "-p", QString::number(port), "-e",
                        QString::fromStdString("set cmd:fail-exit yes; set ftp:passive-mode on; set net:max-retries 1; "
                                               + commands + "; quit"),
                        "127.0.0.1"});
    return lftp.waitForFinished(300'000) && lftp.exitStatus() == QProcess::NormalExit && lftp.exitCode() == 0;
}

template <class Step>
double TimeSeconds(Step&& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

std::string WithoutSlash(const QString& path)
{
    std::string text = path.toStdString();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("LANTERNBAY_HOME", work.filePath("home").toUtf8());
    QApplication app(argc, argv);
    lb::InitFtpCache();

    std::string why;
    const auto server = lb::test::VsftpdServer::Start(&why);
    if (!server) {
        std::printf("cannot start vsftpd: %s\n", why.c_str());
        return 1;
    }
    const std::string local = work.path().toStdString();
    const std::vector<std::string> selection = WriteFlatFolder(local + "/flat/picked");
    if (!WriteTree(server->UploadDir() + "/tree") || !WriteTree(local + "/source/tree") || selection.empty()) {
        std::printf("cannot write the trees\n");
        return 1;
    }

    lb::TSkiff client;
    client.SetServer("127.0.0.1");
    client.Port = server->Port();
    client.Passive = true;
    client.Connect();
    lb::WaitWhileFor([&client] { return !client.LoggedIn || client.Busy; }, 10000);
    if (!client.LoggedIn) {
        std::printf("no login\n");
        return 1;
    }
    lb::TRunState state;
    lb::TQueueModel queue;
    lb::TJamShellList pane;
    pane.resize(600, 400);
    pane.show();
    pane.SetPath(QString::fromStdString(local));
    lb::TTransferContext context{client, state, queue, {}, true};
    context.Hooks.LocalPath = [&pane] { return WithoutSlash(pane.Path()); };
    context.Hooks.SetLocalPath = [&pane](const std::string& path) { pane.SetPath(QString::fromStdString(path)); };
    context.Hooks.PopulateLocal = [&pane] { pane.Populate(); };

    TCommandCounter counter(client);
    std::vector<double> oursDown, oursUp, lftpDown, lftpUp, floorDown, selectionUp, folderUp;
    TCommandCount selectionCount, folderCount;
    std::vector<std::string> remoteFolders, remoteFiles;
    RemoteTree("/upload/tree", remoteFolders, remoteFiles);
    for (int run = 0; run < kRuns; ++run) {
        const std::string r = std::to_string(run);
        const std::string ownDown = local + "/down" + r;
        const std::string lftpTarget = local + "/lftp" + r;
        QDir().mkpath(QString::fromStdString(ownDown));
        oursDown.push_back(TimeSeconds([&] { lb::DownloadSelection(context, {"/upload/tree"}, {}, ownDown); }));
        lftpDown.push_back(TimeSeconds([&] { RunLftp(server->Port(), "mirror --parallel=1 /upload/tree " + lftpTarget); }));
        const std::string floorTarget = local + "/floor" + r;
        QDir().mkpath(QString::fromStdString(floorTarget));
        floorDown.push_back(RawTreeDownloadSeconds(server->Port(), remoteFolders, remoteFiles, floorTarget));

        QDir().mkpath(QString::fromStdString(server->UploadDir() + "/own" + r));
        ::chmod((server->UploadDir() + "/own" + r).c_str(), 0777);
        oursUp.push_back(TimeSeconds([&] { lb::UploadSelection(context, {local + "/source/tree"}, {}, "/upload/own" + r); }));
        lftpUp.push_back(TimeSeconds(
            [&] { RunLftp(server->Port(), "mirror -R --parallel=1 " + local + "/source/tree /upload/lftp" + r); }));

        const int counts[] = {CountFiles(ownDown + "/tree"), CountFiles(lftpTarget),
                              CountFiles(server->UploadDir() + "/own" + r + "/tree"),
                              CountFiles(server->UploadDir() + "/lftp" + r)};
        std::printf("run %d: ours down %.3f s up %.3f s, lftp down %.3f s up %.3f s, floor down %.3f s, "
                    "files %d %d %d %d, queue left %d\n",
                    run, oursDown.back(), oursUp.back(), lftpDown.back(), lftpUp.back(), floorDown.back(), counts[0],
                    counts[1], counts[2], counts[3], queue.Count());
        if (floorDown.back() < 0) {
            std::printf("the bare download failed\n");
            return 1;
        }
        for (const int count : counts)
            if (count != kFiles) {
                std::printf("a copy is incomplete\n");
                return 1;
            }

        // The same 200 files as a selection of files and as their folder,
        // each into a folder of its own.
        const std::string selectionTarget = "/upload/sel" + r;
        const std::string folderTarget = "/upload/fold" + r;
        for (const std::string& folder : {selectionTarget, folderTarget}) {
            QDir().mkpath(QString::fromStdString(server->Root() + folder));
            ::chmod((server->Root() + folder).c_str(), 0777);
        }
        selectionCount = counter.During(
            [&] { selectionUp.push_back(TimeSeconds([&] { lb::UploadSelection(context, {}, selection, selectionTarget); })); });
        folderCount = counter.During([&] {
            folderUp.push_back(TimeSeconds([&] { lb::UploadSelection(context, {local + "/flat/picked"}, {}, folderTarget); }));
        });
        const int sent[] = {
            static_cast<int>(QDir(QString::fromStdString(server->Root() + selectionTarget)).entryList(QDir::Files).size()),
            static_cast<int>(
                QDir(QString::fromStdString(server->Root() + folderTarget + "/picked")).entryList(QDir::Files).size())};
        std::printf("run %d: selection of %d files %.3f s (%d commands, %d LIST), as a folder %.3f s (%d commands, %d LIST), "
                    "files %d %d\n",
                    run, kSelectionFiles, selectionUp.back(), selectionCount.All, selectionCount.Lists, folderUp.back(),
                    folderCount.All, folderCount.Lists, sent[0], sent[1]);
        if (sent[0] != kSelectionFiles || sent[1] != kSelectionFiles) {
            std::printf("a selection upload is incomplete\n");
            return 1;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("tree_down_floor_s=%.3f tree_down_ceiling=%.2f\n", Median(floorDown), Median(lftpDown) / Median(floorDown));
    std::printf("tree_down_ratio=%.2f tree_up_ratio=%.2f tree_peak_mb=%ld\n", Median(lftpDown) / Median(oursDown),
                Median(lftpUp) / Median(oursUp), usage.ru_maxrss / 1024);
    std::printf("selection_up_s=%.3f selection_up_commands=%d selection_up_lists=%d folder_up_s=%.3f "
                "folder_up_commands=%d folder_up_lists=%d\n",
                Median(selectionUp), selectionCount.All, selectionCount.Lists, Median(folderUp), folderCount.All,
                folderCount.Lists);
    return 0;
}
