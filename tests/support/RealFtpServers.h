// Real FTP servers for integration tests: each runs as a child process on
// 127.0.0.1 on a free port, with its configuration and files in its own
// temporary folder, and is killed (with everything it started) and reaped
// when the fixture is destroyed.
//
//   std::string why;
//   auto srv = VsftpdServer::Start(&why);
//   LB_REQUIRE_SERVER(srv, why);
//   srv->AddFile("pub/a.txt", "bytes");   // then connect to srv->Port()
#pragma once

#include "support/TestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QProcess;

// Skips the test (fails it under CI) when a fixture could not start.
#define LB_REQUIRE_SERVER(server, why)                                                                  \
    do {                                                                                                \
        if (!(server)) {                                                                                \
            if (::lb::test::RunningInCi())                                                              \
                FAIL() << "FTP server fixture unavailable under CI: " << (why);                         \
            else                                                                                        \
                GTEST_SKIP() << "FTP server fixture unavailable: " << (why);                            \
        }                                                                                               \
    } while (0)

namespace lb::test {

class RealFtpServer {
public:
    virtual ~RealFtpServer();
    RealFtpServer(const RealFtpServer&) = delete;
    RealFtpServer& operator=(const RealFtpServer&) = delete;

    uint16_t Port() const { return port_; }
    // Local path of the folder the server shows as "/".
    std::string Root() const;
    // Writes `bytes` to Root()/relativePath (mode 0644), creating the folders
    // on the way (mode 0755); false when that failed.
    bool AddFile(const std::string& relativePath, const std::string& bytes);
    bool AddFolder(const std::string& relativePath);
    // The server's process id (its process group holds all its children).
    int64_t ProcessId() const;
    // Kills the server and every process it started, as a crash would; its
    // folder stays for the test to look into.
    void Kill() { Stop(); }

protected:
    RealFtpServer();
    // Starts `program` on a port that was free a moment ago, with what
    // `configure` writes for that port (its configuration) and returns (the
    // arguments), until it greets; another port when one was taken meanwhile.
    using TConfigure = std::function<bool(uint16_t port, std::vector<std::string>* arguments, std::string* whyNot)>;
    bool LaunchOnAFreePort(const std::string& program, const TConfigure& configure, std::string* whyNot);
    // Writes `text` to TempPath(name); false when that failed.
    bool WriteTempFile(const std::string& name, const std::string& text) const;
    // Starts `program` in its own process group, dying with the test process.
    bool Launch(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& environment);
    // Waits until the server's port answers with a 220 greeting.
    bool WaitForGreeting(int timeoutMs, std::string* whyNot);
    void Stop();
    std::string TempPath(const std::string& name) const;

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    uint16_t port_ = 0;
};

// vsftpd with anonymous login. Its anonymous root is read-only and holds
// "hello.txt", "pub/" with "pub/readme.txt", and the writable "upload/" where
// anonymous users may store, make folders, rename and delete.
class VsftpdServer : public RealFtpServer {
public:
    static constexpr const char* kProgram = "/usr/sbin/vsftpd";

    // nullptr (with the reason) when vsftpd is missing or cannot run here.
    // A maxRate above 0 limits each session's transfers to that many bytes
    // per second (a slow link).
    static std::unique_ptr<VsftpdServer> Start(std::string* whyNot, int64_t maxRate = 0);

    // Local path of the writable folder the server shows as "/upload".
    std::string UploadDir() const;

    // Kills the process that serves the logged-in sessions, as a crash of it
    // would; the privileged process above it then ends the session with
    // "500 OOPS: child died". False when there was no such process.
    bool KillSessionProcesses();

private:
    VsftpdServer() = default;
    bool Prepare(std::string* whyNot);
    bool LaunchOnFreePort(std::string* whyNot);

    int64_t maxRate_ = 0;
};

// pyftpdlib with one user (full rights, SITE CHMOD included) on Root(); no
// anonymous login. Passive ports are left to the system.
class PyFtpdServer : public RealFtpServer {
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    // A maxRate above 0 limits each data connection to that many bytes per
    // second both ways (a slow link). `replies` answers every command it
    // names with its text ("{arg}" stands for the argument), as a server
    // that refuses SIZE or REST does. A `banner` replaces the text of the
    // 220 greeting.
    static std::unique_ptr<PyFtpdServer> Start(const std::string& user, const std::string& password,
                                               std::string* whyNot, int64_t maxRate = 0,
                                               const std::map<std::string, std::string>& replies = {},
                                               const std::string& banner = {});
    // How a server that is not pyftpdlib answers some commands.
    struct TManners {
        // The first command line (command and argument as sent) that starts
        // with each key is answered with its text; later ones as usual.
        std::map<std::string, std::string> FirstReplies;
        // LIST leaves dot names out unless asked with "-a" before the path,
        // as vsftpd does.
        bool HideDotNames = false;
    };
    static std::unique_ptr<PyFtpdServer> Start(const std::string& user, const std::string& password,
                                               std::string* whyNot, const TManners& manners);

private:
    PyFtpdServer() = default;
    static std::unique_ptr<PyFtpdServer> StartWith(const std::string& user, const std::string& password,
                                                std::string* whyNot, std::vector<std::string> options);
    bool ReadPort(int timeoutMs, std::string* whyNot);
};

// proftpd (its Debian build, unpacked beside the sources: its package
// conflicts with vsftpd's) with anonymous login on Root(), its listing
// options as the package leaves them. Root() is the session's root; a
// folder the session must write to is made writable by the test.
class ProftpdServer : public RealFtpServer {
public:
    static constexpr const char* kProgram = LB_SOURCE_DIR "/build/test-servers/usr/sbin/proftpd";

    static std::unique_ptr<ProftpdServer> Start(std::string* whyNot);

private:
    ProftpdServer() = default;
    bool Configure(uint16_t port, std::vector<std::string>* arguments, std::string* whyNot) const;
};

// pure-ftpd (its Debian build, unpacked the same way) with one virtual user,
// kUser with kPassword, on Root(), running as user nobody; no anonymous
// login. `listLimit` above 0 caps the entries of one listing (the server's
// own default is 10,000); the server says so at the end of a cut listing.
class PureFtpdServer : public RealFtpServer {
public:
    static constexpr const char* kProgram = LB_SOURCE_DIR "/build/test-servers/usr/sbin/pure-ftpd";
    static constexpr const char* kPasswordTool = LB_SOURCE_DIR "/build/test-servers/usr/bin/pure-pw";
    static constexpr const char* kUser = "tester";
    static constexpr const char* kPassword = "secret";

    static std::unique_ptr<PureFtpdServer> Start(std::string* whyNot, int listLimit = 0);

private:
    PureFtpdServer() = default;
    bool MakeUserDatabase(std::string* whyNot) const;

    int listLimit_ = 0;
};

} // namespace lb::test
