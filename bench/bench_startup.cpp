// How long the program takes from process start to its main window shown and
// idle, with 20,000 files in the local folder, and how much memory it takes
// to get there. Each run is a fresh process: this program re-executed with
// --child, which starts the windows as the program does and prints one line
// once the event loop is idle after the window was shown. The time runs from
// before the spawn to that line. Prints one line per run (with the child's
// processor time, which a busy machine disturbs less than the wall time),
// then "startup_ms=N startup_mb=N": the median time of the runs and the
// largest peak resident size of a child.
#include "app/window/Main.h"
#include "app/window/Startup.h"
#include "bench/BenchStats.h"

#include "localviews/ShellList.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kFiles = 20000;
constexpr int kRuns = 5;
constexpr const char* kChildFlag = "--child";

// The child: the program's start-up, then one line once the window is shown,
// its local list filled and the loop idle. The line also says where the time
// went after main() was entered: the application object, the windows, the
// show, and the wait for the idle loop.
int RunChild(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanternbay"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lanternbay"));
    const qint64 appMs = clock.elapsed();
    lb::TStartupWindows windows = lb::CreateStartupWindows();
    const qint64 windowsMs = clock.elapsed();
    windows.MainForm->showMaximized();
    const qint64 shownMs = clock.elapsed();
    QTimer::singleShot(0, &app, [&] {
        std::printf("ready items=%d main_app_ms=%lld windows_ms=%lld show_ms=%lld idle_ms=%lld\n",
                    windows.MainForm->JamShellList1->ItemCount(), static_cast<long long>(appMs),
                    static_cast<long long>(windowsMs - appMs), static_cast<long long>(shownMs - windowsMs),
                    static_cast<long long>(clock.elapsed() - shownMs));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

// A local folder of kFiles files and a program folder whose [Load] points
// the local list at it.
bool PrepareFolders(const QTemporaryDir& root, QString* home)
{
    const QString files = root.filePath(QStringLiteral("files"));
    *home = root.filePath(QStringLiteral("home"));
    if (!QDir().mkpath(files) || !QDir().mkpath(*home))
        return false;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(files + QStringLiteral("/file%1.txt").arg(i, 5, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
    }
    lb::TIniFile ini(*home + QStringLiteral("/Config.ini"));
    return ini.WriteString(QStringLiteral("Load"), QStringLiteral("LocalPath"), files);
}

struct TRun {
    double Ms = 0;
    long PeakKb = 0;
    double CpuMs = 0; // user and system time of the whole child, exit included
    int Items = -1;
    std::string Line;
};

// One child from spawn to its ready line; its peak size once it ended.
std::optional<TRun> RunOnce(const std::string& self)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args{const_cast<char*>(self.c_str()), const_cast<char*>(kChildFlag), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    const auto ready = std::chrono::steady_clock::now();
    close(out[0]);

    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    TRun run;
    run.Ms = std::chrono::duration<double, std::milli>(ready - start).count();
    run.PeakKb = usage.ru_maxrss;
    run.CpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    run.Line = line;
    if (std::sscanf(line.c_str(), "ready items=%d", &run.Items) != 1)
        return std::nullopt;
    return run;
}

int RunParent()
{
    QTemporaryDir root;
    QString home;
    if (!root.isValid() || !PrepareFolders(root, &home)) {
        std::fprintf(stderr, "cannot create the folders\n");
        return 1;
    }
    setenv("LANTERNBAY_HOME", home.toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<double> times;
    long peakKb = 0;
    for (int i = 0; i < kRuns; ++i) {
        const std::optional<TRun> run = RunOnce(self);
        if (!run || run->Items < kFiles) {
            std::fprintf(stderr, "run %d failed (items %d)\n", i + 1, run ? run->Items : -1);
            return 1;
        }
        std::printf("run=%d ms=%.1f cpu_ms=%.0f peak_kb=%ld %s\n", i + 1, run->Ms, run->CpuMs, run->PeakKb, run->Line.c_str());
        times.push_back(run->Ms);
        peakKb = std::max(peakKb, run->PeakKb);
    }
    std::printf("startup_ms=%.0f startup_mb=%ld\n", lb::bench::Median(times), (peakKb + 1023) / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argc, argv);
    return RunParent();
}
