/*
 * Runs real FTP servers as child processes for tests: each start sets up a temporary folder,
 * launches a program and polls its port until a line starting with 220 arrives. vsftpd, proftpd
 * and pure-ftpd get a port found by a probe, so a launch that never greets is repeated on another
 * port, while the Python script reports its port on standard output. The base class holds the
 * folder, the process and the port that these steps share, and a Start function returns nullptr
 * with a reason in whyNot when a step fails. Stopping goes through /proc to kill descendants as
 * well as the server's process group, then reaps the server.
 */
#include "support/RealFtpServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lb::test {
namespace {

// Bounds each wait on its own, not a whole start: five attempts that each run out of time waiting
// for a greeting take about 50 seconds.
constexpr int kStartTimeoutMs = 10000;
constexpr int kLaunchAttempts = 5;
// Mode 0644; the folder modes below build on it to give 0755 and 0777.
constexpr QFile::Permissions kFileMode =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kFolderMode = kFileMode | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions kWritableFolderMode =
    kFolderMode | QFile::WriteGroup | QFile::WriteOther;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Port and address go in network byte order. Port 0 makes bind() choose a free port.
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A port on 127.0.0.1 that was free a moment ago; 0 when none was found.
uint16_t FindFreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding to port 0 lets the kernel pick the port, and getsockname() writes the choice back
    // into addr.
    sockaddr_in addr = Loopback(0);
    socklen_t len = sizeof addr;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    // Closing gives the port up before the server binds it, so another process can take it in
    // between. That is why the launch loops try more than once.
    if (fd >= 0)
        ::close(fd);
    return port;
}

// Connects to 127.0.0.1:port and reads the first line; empty when nothing
// answered within `timeoutMs`.
std::string ReadGreeting(uint16_t port, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    // 2000 ms becomes 2 s and 0 µs; 2500 ms would become 2 s and 500000 µs. The limit applies to
    // each recv() call, not to the line as a whole.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr = Loopback(port);
    std::string line;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        char c = 0;
        // Reads byte by byte until a newline, 512 characters, a closed connection or a timeout.
        // The newline is dropped, a '\r' before it stays, and a line cut short is returned as far
        // as it came.
        while (line.size() < 512 && ::recv(fd, &c, 1, 0) == 1 && c != '\n')
            line += c;
    }
    ::close(fd);
    return line;
}

// The parent of process `pid` from /proc; 0 when it is unknown.
pid_t ParentOf(pid_t pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    // Counting from the last ')' steps over whatever the command holds: "42 (a) b) S 7 1" leaves
    // "S 7 1", so field 1 is the parent, 7.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? static_cast<pid_t>(fields[1].toInt()) : 0;
}

// Every process below `root`, from the parent links in /proc.
std::vector<pid_t> Descendants(pid_t root)
{
    // One snapshot of the links, taken before the search. A process forked after its part of /proc
    // was read is not in it, which is why Stop() freezes the server first.
    std::vector<std::pair<pid_t, pid_t>> parentOf; // (pid, ppid)
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = name.toInt(&isPid);
        // A process that ended since the folder was listed gives parent 0 and is left out, like
        // entries that are not numbers.
        const pid_t parent = isPid ? ParentOf(pid) : 0;
        if (parent != 0)
            parentOf.emplace_back(pid, parent);
    }
    // Breadth-first search in which the list is its own queue. With root 10 and the pairs (11, 10)
    // and (12, 11) it grows to 10, 11, 12, and dropping the first leaves 11, 12. It walks by index
    // because push_back may move the elements.
    std::vector<pid_t> found{root};
    for (std::size_t next = 0; next < found.size(); ++next)
        for (const auto& [pid, ppid] : parentOf)
            if (ppid == found[next])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

// Takes the buffered output out of the process, standard output before standard error, so a second
// call returns just what came later.
std::string ProcessOutput(QProcess& process)
{
    return (process.readAllStandardOutput() + process.readAllStandardError()).trimmed().toStdString();
}

} // namespace

// ---------------------------------------------------------------- common part

RealFtpServer::RealFtpServer()
{
    // Server processes running as other users must reach the root below.
    QFile::setPermissions(dir_.path(), kFolderMode);
    QDir(dir_.path()).mkdir("root");
    QFile::setPermissions(Q(Root()), kFolderMode);
}

// Stop() runs before the members are destroyed, so the server is dealt with before dir_ removes
// the folder it works in.
RealFtpServer::~RealFtpServer() { Stop(); }

std::string RealFtpServer::Root() const { return TempPath("root"); }

std::string RealFtpServer::TempPath(const std::string& name) const
{
    return dir_.filePath(Q(name)).toStdString();
}

// Creates the folder with its missing parents and gives each level below the root mode 0755. The
// root itself is refused, so an empty path returns false.
bool RealFtpServer::AddFolder(const std::string& relativePath)
{
    const QString root = Q(Root());
    // Cleaning first resolves "..", so the prefix test sees the real target: "a/../b" becomes "b"
    // under the root, while "../x" falls outside and is refused. The "/" in the prefix also keeps
    // out a sibling such as "root2".
    QString path = QDir::cleanPath(root + "/" + Q(relativePath));
    if (!path.startsWith(root + "/") || !QDir().mkpath(path))
        return false;
    // mkpath() creates folders under the umask, so the modes are set explicitly, deepest first:
    // for "a/b" that is "a/b", then "a". Folders that already existed are reset too, so a wider
    // mode must be set after the last call that passes through them.
    for (; path != root; path = QFileInfo(path).path())
        QFile::setPermissions(path, kFolderMode);
    return true;
}

bool RealFtpServer::AddFile(const std::string& relativePath, const std::string& bytes)
{
    const QString path = QDir::cleanPath(Q(Root()) + "/" + Q(relativePath));
    const QString folder = QFileInfo(path).path();
    // A file directly in the root skips AddFolder(), which refuses the root. For "pub/readme.txt"
    // the call gets "pub"; for "../x" it gets "..", which it refuses, so nothing is written
    // outside the root.
    if (folder != Q(Root()) && !AddFolder(QDir(Q(Root())).relativeFilePath(folder).toStdString()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    // A short write counts as failure. The mode is set explicitly so that the umask cannot keep
    // the server's user from reading the file.
    return file.write(bytes.data(), size) == size && file.setPermissions(kFileMode);
}

// An existing file is replaced. The QFile closes, and so flushes, on return, before a caller
// starts the program that reads it.
bool RealFtpServer::WriteTempFile(const std::string& name, const std::string& text) const
{
    QFile file(Q(TempPath(name)));
    const auto size = static_cast<qint64>(text.size());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.data(), size) == size;
}

// Calls `configure` anew for each attempt, since the port changes. Only a missing greeting leads
// to another attempt; a failed configuration or start ends the loop at once. A failed attempt
// leaves its reason in whyNot even if a later one succeeds, so go by the return value.
bool RealFtpServer::LaunchOnAFreePort(const std::string& program, const TConfigure& configure, std::string* whyNot)
{
    for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
        port_ = FindFreePort();
        std::vector<std::string> arguments;
        if (!configure(port_, &arguments, whyNot))
            return false;
        if (!Launch(program, arguments, {})) {
            *whyNot = "cannot start " + program;
            return false;
        }
        if (WaitForGreeting(kStartTimeoutMs, whyNot))
            return true;
        // Most likely someone took the port in the meantime: try another.
    }
    return false;
}

// Gives 0 before the first launch and after Stop().
int64_t RealFtpServer::ProcessId() const { return process_ ? process_->processId() : 0; }

bool RealFtpServer::Launch(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment)
{
    // Ends the server of a previous attempt, so that a retry never leaves two running.
    Stop();
    process_ = std::make_unique<QProcess>();
    QStringList args;
    for (const std::string& argument : arguments)
        args << Q(argument);
    // Starts from the test's own environment, so PATH and the like stay; a given name replaces an
    // inherited one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        env.insert(Q(name), Q(value));
    process_->setProcessEnvironment(env);
    process_->setProgram(Q(program));
    process_->setArguments(args);
    // Runs in the child between fork and exec, so it must keep to async-signal-safe calls.
    // setsid() makes the group id equal to the child's pid, which kill(-pid) in Stop() relies on.
    process_->setChildProcessModifier([] {
        // Its own group, so that Stop() reaches the sessions it forks, and no
        // server outlives a test process that crashed.
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process_->start();
    return process_->waitForStarted(kStartTimeoutMs);
}

// An empty greeting means that the server is not listening yet and is tried again. An exited
// process, or a first line that does not start with 220, ends the wait early with its own reason.
bool RealFtpServer::WaitForGreeting(int timeoutMs, std::string* whyNot)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process_->state() != QProcess::Running) {
            *whyNot = "the server exited: " + ProcessOutput(*process_);
            return false;
        }
        // A single try may block for up to 2 seconds per byte awaited, so the loop can run past
        // its deadline.
        const std::string greeting = ReadGreeting(port_, 2000);
        if (greeting.rfind("220", 0) == 0)
            return true;
        if (!greeting.empty()) {
            *whyNot = "unexpected greeting: " + greeting;
            return false;
        }
        // Serves as the pause between tries and lets QProcess notice an exit, as no event loop
        // runs here to update state().
        process_->waitForFinished(50);
    }
    *whyNot = "the server did not answer on port " + std::to_string(port_);
    return false;
}

// Descendants() leaves the server itself out; the group kill at the end takes it. SIGKILL also
// ends a stopped process, so no SIGCONT is needed.
void RealFtpServer::Stop()
{
    // Lets the destructor run after Kill() with nothing left to do.
    if (!process_)
        return;
    const auto pid = static_cast<pid_t>(process_->processId());
    if (pid > 0 && process_->state() != QProcess::NotRunning) {
        // Sessions may leave the server's process group (vsftpd makes each
        // one a session leader): freeze the server so that it forks no more,
        // then kill everything it started, by process id.
        ::kill(pid, SIGSTOP);
        for (pid_t child : Descendants(pid))
            ::kill(child, SIGKILL);
        ::kill(-pid, SIGKILL);
    }
    // Reaps the child, so no zombie stays behind. port_ keeps its last value after this, while
    // ProcessId() goes back to 0.
    process_->waitForFinished(kStartTimeoutMs);
    process_.reset();
}

// ---------------------------------------------------------------- vsftpd

std::unique_ptr<VsftpdServer> VsftpdServer::Start(std::string* whyNot, int64_t maxRate)
{
    // The checks come before anything is created, so a machine that cannot run the server gets a
    // reason at little cost.
    if (!QFileInfo(kProgram).isExecutable()) {
        *whyNot = std::string(kProgram) + " is not installed (Debian package vsftpd)";
        return nullptr;
    }
    if (::geteuid() != 0) {
        *whyNot = "vsftpd needs root here: it chroots anonymous sessions and runs them as user ftp";
        return nullptr;
    }
    if (::getpwnam("ftp") == nullptr || ::getpwnam("nobody") == nullptr) {
        *whyNot = "the users ftp and nobody that vsftpd runs as do not exist";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<VsftpdServer> server(new VsftpdServer);
    // Must be set before the launch, which writes it into the configuration.
    server->maxRate_ = maxRate;
    if (!server->Prepare(whyNot) || !server->LaunchOnFreePort(whyNot))
        return nullptr;
    return server;
}

std::string VsftpdServer::UploadDir() const { return Root() + "/upload"; }

// Returns true when at least one process was killed; before any client has connected there is
// normally none.
bool VsftpdServer::KillSessionProcesses()
{
    // The listener forks a privileged process per connection, which forks
    // the process that serves the logged-in user: the listener's grandchildren.
    const auto listener = static_cast<pid_t>(ProcessId());
    bool killed = false;
    // With listener 100, its child 101 and grandchild 102, only 102 is killed, because the parent
    // of 101 is the listener. kill() stands left of || so that it runs for each session, even
    // after one has succeeded.
    for (const pid_t session : Descendants(listener))
        if (ParentOf(session) != listener)
            killed = ::kill(session, SIGKILL) == 0 || killed;
    return killed;
}

// The order matters for "upload": AddFolder() sets 0755, and the wider mode must follow it.
// "empty" lies beside the root, not in it, and serves as secure_chroot_dir.
bool VsftpdServer::Prepare(std::string* whyNot)
{
    // vsftpd refuses a chroot root its session user may write to, so only
    // "upload" is writable (by everyone: the session runs as user ftp).
    const bool ok = dir_.isValid() && AddFile("hello.txt", "Hello from the test server\r\n")
        && AddFile("pub/readme.txt", "read me\n") && AddFolder("upload")
        && QFile::setPermissions(Q(UploadDir()), kWritableFolderMode) && QDir(dir_.path()).mkdir("empty")
        && QFile::setPermissions(Q(TempPath("empty")), kFolderMode);
    if (!ok)
        *whyNot = "cannot prepare the server's folder " + dir_.path().toStdString();
    return ok;
}

// Tries ports in the manner of LaunchOnAFreePort(), rewriting the configuration file for each one.
bool VsftpdServer::LaunchOnFreePort(std::string* whyNot)
{
    for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
        port_ = FindFreePort();
        // background=NO keeps the listener as the direct child whose pid Stop() and
        // KillSessionProcesses() start from. An anon_max_rate of 0 means no limit, and a negative
        // maxRate_ is raised to 0.
        const std::string config = "listen=YES\n"
                                   "listen_ipv6=NO\n"
                                   "listen_address=127.0.0.1\n"
                                   "listen_port=" + std::to_string(port_) + "\n"
                                   "background=NO\n"
                                   "seccomp_sandbox=NO\n"
                                   "isolate=NO\n"
                                   "isolate_network=NO\n"
                                   "anonymous_enable=YES\n"
                                   "no_anon_password=YES\n"
                                   "local_enable=NO\n"
                                   "anon_root=" + Root() + "\n"
                                   "write_enable=YES\n"
                                   "anon_upload_enable=YES\n"
                                   "anon_mkdir_write_enable=YES\n"
                                   "anon_other_write_enable=YES\n"
                                   "anon_world_readable_only=YES\n"
                                   "anon_umask=022\n"
                                   "secure_chroot_dir=" + TempPath("empty") + "\n"
                                   "pasv_enable=YES\n"
                                   "port_enable=YES\n"
                                   "connect_from_port_20=NO\n"
                                   "dirmessage_enable=NO\n"
                                   "xferlog_enable=NO\n"
                                   "syslog_enable=NO\n"
                                   "dual_log_enable=NO\n"
                                   "vsftpd_log_file=" + TempPath("vsftpd.log") + "\n"
                                   "tcp_wrappers=NO\n"
                                   "ssl_enable=NO\n"
                                   "ftpd_banner=Lanternbay test server\n"
                                   "anon_max_rate=" + std::to_string(std::max<int64_t>(maxRate_, 0)) + "\n";
        QFile file(Q(TempPath("vsftpd.conf")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(config.data(), static_cast<qint64>(config.size())) != static_cast<qint64>(config.size())) {
            *whyNot = "cannot write the vsftpd configuration";
            return false;
        }
        // Flushes the buffered text to disk; the file object is still alive when vsftpd starts
        // reading.
        file.close();
        if (!Launch(kProgram, {TempPath("vsftpd.conf")}, {})) {
            *whyNot = "cannot start " + std::string(kProgram);
            return false;
        }
        if (WaitForGreeting(kStartTimeoutMs, whyNot))
            return true;
        // Most likely someone took the port in the meantime: try another.
    }
    return false;
}

// ---------------------------------------------------------------- pyftpdlib

std::unique_ptr<PyFtpdServer> PyFtpdServer::Start(const std::string& user, const std::string& password,
                                                  std::string* whyNot, int64_t maxRate,
                                                  const std::map<std::string, std::string>& replies,
                                                  const std::string& banner)
{
    // Each option and its value are separate arguments and no shell is involved, so spaces in a
    // text need no quoting. A reply "550 No" for SIZE is passed as "SIZE=550 No".
    std::vector<std::string> options;
    if (maxRate > 0)
        options.insert(options.end(), {"--max-rate", std::to_string(maxRate)});
    for (const auto& [command, text] : replies)
        options.insert(options.end(), {"--reply", command + "=" + text});
    if (!banner.empty())
        options.insert(options.end(), {"--banner", banner});
    return StartWith(user, password, whyNot, options);
}

std::unique_ptr<PyFtpdServer> PyFtpdServer::Start(const std::string& user, const std::string& password,
                                                  std::string* whyNot, const TManners& manners)
{
    // Here the key is the start of a command line, not just a command name, so it may itself
    // contain spaces.
    std::vector<std::string> options;
    for (const auto& [line, text] : manners.FirstReplies)
        options.insert(options.end(), {"--first-reply", line + "=" + text});
    if (manners.HideDotNames)
        options.push_back("--hide-dot-names");
    return StartWith(user, password, whyNot, options);
}

// Both Start() overloads end here; they differ only in the options they build.
std::unique_ptr<PyFtpdServer> PyFtpdServer::StartWith(const std::string& user, const std::string& password,
                                                      std::string* whyNot, std::vector<std::string> options)
{
    if (!QFileInfo(kPython).isExecutable()) {
        *whyNot = std::string(kPython) + " is not installed";
        return nullptr;
    }
    std::unique_ptr<PyFtpdServer> server(new PyFtpdServer);
    const std::string script = std::string(LB_SOURCE_DIR) + "/tests/support/pyftpd_fixture.py";
    // "-u" turns off Python's output buffering. Without it the port line could stay in the
    // script's buffer, since its output is a pipe, and ReadPort() would wait in vain.
    std::vector<std::string> arguments = {"-u", script, "--root", server->Root(), "--user", user};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The password travels in the environment, out of the process list.
    if (!server->dir_.isValid() || !server->Launch(kPython, arguments, {{"LB_FTP_PASSWORD", password}})) {
        *whyNot = "cannot start " + std::string(kPython) + " " + script;
        return nullptr;
    }
    // ReadPort() has to come first: it sets the port_ that WaitForGreeting() connects to. There is
    // no retry loop, because the port is read from the script, not guessed beforehand.
    if (!server->ReadPort(kStartTimeoutMs, whyNot) || !server->WaitForGreeting(kStartTimeoutMs, whyNot))
        return nullptr;
    return server;
}

bool PyFtpdServer::ReadPort(int timeoutMs, std::string* whyNot)
{
    QDeadlineTimer deadline(timeoutMs);
    // Output can arrive in pieces, so the wait repeats until a whole line is there, each time with
    // only what is left of the deadline.
    while (!process_->canReadLine()) {
        if (deadline.hasExpired() || !process_->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // Gives a failing script a moment to end, so that its error text gets into the reason.
            process_->waitForFinished(100);
            *whyNot = "pyftpdlib did not report its port (Debian package python3-pyftpdlib?): "
                + ProcessOutput(*process_);
            return false;
        }
    }
    const QByteArray line = process_->readLine().trimmed();
    bool ok = false;
    // "PORT 2121" gives 2121. A line without the prefix leaves ok false, as does text after it
    // that is not a number.
    const uint port = line.startsWith("PORT ") ? line.mid(5).toUInt(&ok) : 0;
    // The range is checked before the cast to 16 bits, which would turn 70000 into 4464.
    if (!ok || port == 0 || port > 65535) {
        *whyNot = "unexpected first line from the pyftpdlib script: " + line.toStdString();
        return false;
    }
    port_ = static_cast<uint16_t>(port);
    return true;
}

// ---------------------------------------------------------------- proftpd and pure-ftpd

namespace {

// Why a server unpacked beside the sources cannot run here; empty when it can.
std::string UnpackedServerMissing(const char* program, const char* package)
{
    // MakeUserDatabase() relies on the user check below, as it uses the entry for nobody without
    // testing it again.
    if (!QFileInfo(program).isExecutable())
        return std::string(program) + " is missing (scripts/dev.sh test unpacks the Debian package " + package + ")";
    if (::geteuid() != 0)
        return std::string(package) + " needs root here: it changes to its session user";
    if (::getpwnam("ftp") == nullptr || ::getpwnam("nobody") == nullptr)
        return "the users ftp and nobody that the server runs as do not exist";
    return {};
}

} // namespace

std::unique_ptr<ProftpdServer> ProftpdServer::Start(std::string* whyNot)
{
    // The assignment clears whyNot when nothing is missing, so the test for empty decides whether
    // to go on.
    if (*whyNot = UnpackedServerMissing(kProgram, "proftpd-basic"); !whyNot->empty())
        return nullptr;
    std::unique_ptr<ProftpdServer> server(new ProftpdServer);
    // The lambda holds a reference to the server, which is enough because LaunchOnAFreePort()
    // calls it only before returning.
    const ProftpdServer& self = *server;
    const auto configure = [&self](uint16_t port, std::vector<std::string>* arguments, std::string* why) {
        return self.Configure(port, arguments, why);
    };
    if (!server->dir_.isValid() || !server->LaunchOnAFreePort(kProgram, configure, whyNot))
        return nullptr;
    return server;
}

// Called once per attempt and overwrites the file with the new port. The "-n" argument keeps
// proftpd in the foreground, so process_ stays the running server and not a parent that has
// already exited.
bool ProftpdServer::Configure(uint16_t port, std::vector<std::string>* arguments, std::string* whyNot) const
{
    // Everything it writes stays in the temporary folder; nothing waits on
    // names, idents or delays.
    const std::string config = "ServerType standalone\n"
                               "ServerName \"Lanternbay test server\"\n"
                               "Port " + std::to_string(port) + "\n"
                               "DefaultAddress 127.0.0.1\n"
                               "SocketBindTight on\n"
                               "UseIPv6 off\n"
                               "User nobody\n"
                               "Group nogroup\n"
                               "ScoreboardFile " + TempPath("proftpd.scoreboard") + "\n"
                               "PidFile " + TempPath("proftpd.pid") + "\n"
                               "SystemLog " + TempPath("proftpd.log") + "\n"
                               "TransferLog none\n"
                               "WtmpLog off\n"
                               "DelayEngine off\n"
                               "UseReverseDNS off\n"
                               "UseFtpUsers off\n"
                               "RequireValidShell off\n"
                               "<IfModule mod_ctrls.c>\n"
                               "  ControlsEngine off\n"
                               "  ControlsSocket " + TempPath("proftpd.sock") + "\n"
                               "</IfModule>\n"
                               "<Anonymous " + Root() + ">\n"
                               "  User ftp\n"
                               "  Group nogroup\n"
                               "  UserAlias anonymous ftp\n"
                               "</Anonymous>\n";
    if (!WriteTempFile("proftpd.conf", config)) {
        *whyNot = "cannot write the proftpd configuration";
        return false;
    }
    *arguments = {"-n", "-c", TempPath("proftpd.conf")};
    return true;
}

std::unique_ptr<PureFtpdServer> PureFtpdServer::Start(std::string* whyNot, int listLimit)
{
    if (*whyNot = UnpackedServerMissing(kProgram, "pure-ftpd"); !whyNot->empty())
        return nullptr;
    std::unique_ptr<PureFtpdServer> server(new PureFtpdServer);
    server->listLimit_ = listLimit;
    // The user database does not depend on the port, so it is built once, before the launch
    // attempts.
    if (!server->dir_.isValid() || !server->MakeUserDatabase(whyNot))
        return nullptr;
    const PureFtpdServer& self = *server;
    const auto configure = [&self](uint16_t port, std::vector<std::string>* arguments, std::string*) {
        // Chrooted to its folder, no anonymous login, no name look-ups, no
        // syslog, its pid file kept here; the user database comes from
        // MakeUserDatabase.
        *arguments = {"-S", "127.0.0.1," + std::to_string(port), "-l", "puredb:" + self.TempPath("users.pdb"),
                      "-E", "-A", "-H", "-4", "-u", "1", "-f", "none", "-g", self.TempPath("pure-ftpd.pid")};
        // A limit of 100 gives "-L 100:5": at most 100 entries, and recursion at most 5 levels
        // deep. With 0 the option is left out and the server's default applies.
        if (self.listLimit_ > 0)
            arguments->insert(arguments->end(), {"-L", std::to_string(self.listLimit_) + ":5"});
        return true;
    };
    if (!server->LaunchOnAFreePort(kProgram, configure, whyNot))
        return nullptr;
    return server;
}

bool PureFtpdServer::MakeUserDatabase(std::string* whyNot) const
{
    // kPassword's SHA-512 crypt() form, made once: a quick hash keeps the
    // login fast, and the test needs no hashing of its own.
    const std::string hash =
        "$6$lanternbay$gcoP2ra4RvcVizgeSIK0u/W7W0FmmINerc/HGDkcMk0UPA76aVuFn5RoUcwYjA4A88RbqcQo5A8C8joZlADj5.";
    // Not null here, because Start() has already returned if this user does not exist.
    const passwd* nobody = ::getpwnam("nobody");
    const std::string ids = std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid);
    // One line in the style of a passwd entry: name, hash, uid, gid, an empty field, then the home
    // folder. The "/./" after the root marks where pure-ftpd chroots the session. The fields left
    // empty set no limits.
    if (!WriteTempFile("users", std::string(kUser) + ":" + hash + ":" + ids + "::" + Root() + "/./::::::::::::\n")) {
        *whyNot = "cannot write the pure-ftpd user file";
        return false;
    }
    QProcess tool;
    // Compiles the text file into users.pdb, the file that the "-l puredb:" argument names.
    tool.start(kPasswordTool, {"mkdb", Q(TempPath("users.pdb")), "-f", Q(TempPath("users"))});
    // waitForFinished() is also false when the tool could not start. The exit status is tested
    // before the code, which means nothing after a crash.
    if (!tool.waitForFinished(kStartTimeoutMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *whyNot = std::string(kPasswordTool) + " mkdb failed: " + ProcessOutput(tool);
        return false;
    }
    return true;
}

} // namespace lb::test
