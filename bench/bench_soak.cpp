// A long working session in the program's own main window (offscreen, with a
// temporary LANTERNBAY_HOME) against vsftpd, and how its resident memory
// moves. Each cycle runs the window's commands as the user does:
//   Ctrl+P with an address that names a folder two levels down,
//   Backspace twice up to the top, the folder "tree" downloaded whole
//   (3 folders of 8 files, 1 to 4 KiB), Return into "upload", a local folder
//   of 4 files uploaded whole, F2 renames it, Del deletes it (the question
//   answered OK), and the connection closed.
// Every third cycle the server's session is killed while the tree comes
// down; the address is pasted again (a reconnect) and the cycle goes on.
// The window's questions are answered by the scripted message box and modal
// runs the tests use. Run by hand (root needed for vsftpd):
//   bench_soak [--cycles N]        (200 by default)
// Every 10 cycles it prints the resident size and the number of objects
// under the main window; it ends with
//   soak_cycles=N rss_start_mb=N rss_end_mb=N rss_growth_kb_per_cycle=R
// where start is VmRSS after the warm-up cycles, end after the last cycle,
// and the growth is (end - start) over the cycles after the warm-up. Each
// reading follows malloc_trim(0), so heap that was freed but kept by the
// allocator neither hides growth nor fakes it.
#include "BenchStats.h"
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include "app/window/Main.h"
#include "app/window/Startup.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "support/RealFtpServers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lb;
using namespace lb::test;
using lb::bench::ResidentKb;

constexpr int kWarmUp = 5;
constexpr int kKillEvery = 3;
constexpr int kTreeFolders = 3;
constexpr int kTreeFiles = 8;
constexpr int kUploadFiles = 4;

std::string Filler(int bytes, int n) { return std::string(static_cast<size_t>(bytes), static_cast<char>('a' + n % 26)); }

bool WriteServerFiles(RealFtpServer& server)
{
    for (int d = 0; d < kTreeFolders; ++d)
        for (int n = 0; n < kTreeFiles; ++n)
            if (!server.AddFile("tree/d" + std::to_string(d) + "/f" + std::to_string(n) + ".bin", Filler(1024 + 384 * n, n)))
                return false;
    return true;
}

bool WriteLocalFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int n = 0; n < kUploadFiles; ++n) {
        QFile file(folder + QStringLiteral("/u%1.txt").arg(n));
        const std::string bytes = Filler(2048 + 512 * n, n);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) != qint64(bytes.size()))
            return false;
    }
    return true;
}

// The parent of process `pid` (0 when it is gone).
pid_t ParentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...: the name may hold spaces, its ")" ends it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Kills the server's sessions, as a server that drops the connection does:
// each session is a child of the listener in a process group of its own.
void KillSessions(const RealFtpServer& server)
{
    const pid_t listener = static_cast<pid_t>(server.ProcessId());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
        if (number && ParentOf(pid) == listener)
            ::kill(-pid, SIGKILL);
    }
}

class TSoak {
public:
    TSoak(RealFtpServer& server, const QString& local) : Server(server), Local(local)
    {
        Windows = StartWindow();
        F = Windows.MainForm.get();
        // No update check: nothing beyond 127.0.0.1 is reached.
        F->OnCheckUpdate = {};
        F->JamShellList1->SetPath(Local);
        SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
    }
    ~TSoak()
    {
        SetMessageBoxScript({});
        SetExecModalScript({});
    }
    TSoak(const TSoak&) = delete;
    TSoak& operator=(const TSoak&) = delete;

    bool Cycle(bool killSession)
    {
        if (!Paste() || !Up("/tree") || !Up("/"))
            return Fail("walk");
        if (!Download(killSession))
            return Fail("download");
        if (killSession && !Paste())
            return Fail("reconnect");
        if (killSession && (!Up("/tree") || !Up("/")))
            return Fail("walk after reconnect");
        if (!Enter("upload") || !Upload() || !Rename() || !Delete())
            return Fail("upload, rename or delete");
        F->RunCommand(TCommand::DisConnect);
        if (!WaitFor([this] { return !F->Skiff1->Connected && !F->Skiff1->Busy; }, kServerMs))
            return Fail("disconnect");
        QDir(Local + QStringLiteral("/tree")).removeRecursively();
        return true;
    }

    int Descendants() const { return static_cast<int>(F->findChildren<QObject*>().size()); }

private:
    bool Fail(const char* step)
    {
        std::fprintf(stderr, "cycle failed at: %s\n%s\n", step, LogText(*F).right(2000).toStdString().c_str());
        return false;
    }

    QAbstractItemView* View() const { return F->SkiffListView1->ActiveView(); }

    bool Paste()
    {
        ScriptPaste(QStringLiteral("ftp://127.0.0.1:%1/tree/d1").arg(Server.Port()));
        PressInWindow(*F, Qt::Key_P, Qt::ControlModifier);
        SetExecModalScript({});
        return WaitFor([this] { return Settled(*F) && F->Skiff1->CurrentDirectory == "/tree/d1" && F->RemoteFileDirectory->count() > 0; },
                       kServerMs);
    }

    bool Up(const std::string& to)
    {
        PressKey(View(), Qt::Key_Backspace);
        return WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == to; }, kServerMs);
    }

    bool Enter(const std::string& name)
    {
        if (!WaitForRemote(*F, name))
            return false;
        SelectRemote(*F, {name});
        PressKey(View(), Qt::Key_Return);
        return WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == "/" + name; }, kServerMs);
    }

    // The tree comes down whole; with `killSession` the server's session is
    // killed as its first file starts, and the window is left disconnected.
    bool Download(bool killSession)
    {
        if (!WaitForRemote(*F, "tree"))
            return false;
        bool cut = false;
        int slot = -1;
        if (killSession)
            slot = F->Skiff1->AddInfoListener([this, &cut](QObject*, FtpInfo info, const std::string&) {
                if (info != infoTransferStarted || cut)
                    return;
                cut = true;
                QTimer::singleShot(0, F, [this] { KillSessions(Server); });
            });
        SelectRemote(*F, {"tree"});
        F->RunCommand(TCommand::RemoteFileDownLoad);
        if (slot >= 0)
            F->Skiff1->RemoveInfoListener(slot);
        if (killSession)
            return cut && WaitFor([this] { return !F->Skiff1->Connected && !F->Skiff1->Busy && !F->RunState.Running(); }, kServerMs);
        return WaitFor([this] { return Settled(*F); }, kServerMs) &&
               QFile::exists(Local + QStringLiteral("/tree/d%1/f%2.bin").arg(kTreeFolders - 1).arg(kTreeFiles - 1));
    }

    bool Upload()
    {
        F->JamShellList1->RefreshItems();
        if (!WaitFor([this] { return F->JamShellList1->FindItem(QStringLiteral("up")) >= 0; }, kServerMs))
            return false;
        SelectLocal(*F, {QStringLiteral("up")});
        F->RunCommand(TCommand::LocalFileUpLoad);
        return WaitForRemote(*F, "up");
    }

    bool Rename()
    {
        TDialogs dialogs;
        dialogs.Typed = {QStringLiteral("up2")};
        SelectRemote(*F, {"up"});
        PressKey(View(), Qt::Key_F2);
        return WaitForRemote(*F, "up2") && WaitForRemote(*F, "up", false);
    }

    bool Delete()
    {
        SelectRemote(*F, {"up2"});
        PressKey(View(), Qt::Key_Delete);
        return WaitForRemote(*F, "up2", false);
    }

    RealFtpServer& Server;
    QString Local;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
};

int Run(int cycles)
{
    std::string why;
    std::unique_ptr<VsftpdServer> server = VsftpdServer::Start(&why);
    if (!server) {
        std::fprintf(stderr, "vsftpd could not start: %s\n", why.c_str());
        return 1;
    }
    QTemporaryDir local;
    if (!WriteServerFiles(*server) || !WriteLocalFolder(local.filePath(QStringLiteral("up")))) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    TSoak soak(*server, local.path());
    long start = 0;
    for (int cycle = 1; cycle <= kWarmUp + cycles; ++cycle) {
        if (!soak.Cycle(cycle % kKillEvery == 0)) {
            std::fprintf(stderr, "in cycle %d\n", cycle);
            return 1;
        }
        const int measured = cycle - kWarmUp;
        if (measured == 0)
            start = ResidentKb();
        if (measured > 0 && measured % 10 == 0)
            std::printf("cycle=%d rss_kb=%ld objects=%d\n", measured, ResidentKb(), soak.Descendants());
        std::fflush(stdout);
    }
    const long end = ResidentKb();
    std::printf("soak_cycles=%d rss_start_mb=%.1f rss_end_mb=%.1f rss_growth_kb_per_cycle=%.2f\n", cycles, start / 1024.0,
                end / 1024.0, cycles > 0 ? double(end - start) / cycles : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int cycles = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--cycles") == 0)
            cycles = std::atoi(argv[i + 1]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LANTERNBAY_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    QApplication app(argc, argv);
    return Run(cycles);
}
