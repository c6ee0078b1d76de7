/*
 * Times a bare FTP client on plain blocking sockets as it lists folders and downloads files one
 * after another from a server on the loopback address. One control connection carries the
 * commands, and each listing or file gets a passive data connection of its own. A transfer keeps a
 * fixed order: PASV, connect, command, preliminary reply, data to its end, final reply. Leaving a
 * reply unread would shift every later answer by one command. The result is in seconds, or -1 as
 * soon as a step fails.
 */
#include "RawTreeDownload.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Owns the control socket and pairs commands with replies. The destructor closes the socket, so
// the object is passed by reference.
class TRawControl {
public:
    explicit TRawControl(uint16_t port) : Socket(Open(port)) {}
    ~TRawControl()
    {
        if (Socket >= 0)
            ::close(Socket);
    }
    bool Ok() const { return Socket >= 0; }

    // The final line of the reply to `command` (none sent when empty).
    std::optional<std::string> Ask(const std::string& command)
    {
        if (!command.empty()) {
            const std::string line = command + "\r\n";
            if (::write(Socket, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                return std::nullopt;
        }
        for (;;) {
            const std::optional<std::string> line = Line();
            // Together with the length check, this lets callers read the first digit of a returned
            // reply without testing its size.
            if (!line || line->size() < 4)
                return std::nullopt;
            // A hyphen in fourth place marks a reply that goes on: "220-Welcome" is skipped and
            // "220 Ready" is returned.
            if ((*line)[3] != '-')
                return line;
        }
    }

    // Static and public because data connections are opened with it too. The caller owns the
    // returned descriptor; -1 means failure, with nothing left open.
    static int Open(uint16_t port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (s >= 0)
                ::close(s);
            return -1;
        }
        // Sends short commands at once instead of letting TCP hold them back to fill a packet,
        // which would distort the timing.
        const int on = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return s;
    }

private:
    std::optional<std::string> Line()
    {
        for (;;) {
            const size_t end = Buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = Buffer.substr(0, end + 1);
                Buffer.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t n = ::read(Socket, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            // One read may bring several lines, such as a 150 and the 226 after it. What follows
            // the first newline stays in Buffer for the next call.
            Buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    int Socket;
    std::string Buffer;
};

// Opens the data connection a 227 reply names; -1 on failure.
int PassiveData(TRawControl& control)
{
    const std::optional<std::string> reply = control.Ask("PASV");
    unsigned h1, h2, h3, h4, p1, p2;
    const size_t open = reply ? reply->find('(') : std::string::npos;
    if (open == std::string::npos
        || std::sscanf(reply->c_str() + open + 1, "%u,%u,%u,%u,%u,%u", &h1, &h2, &h3, &h4, &p1, &p2) != 6)
        return -1;
    // The port comes as two bytes: 195,80 gives 195 * 256 + 80 = 50000. The four address numbers
    // are parsed but not used, since Open connects to loopback.
    return TRawControl::Open(static_cast<uint16_t>(p1 * 256 + p2));
}

// Reads the data connection to its end into `fd` (or nowhere), then the
// final reply.
bool Drain(TRawControl& control, int data, int fd)
{
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(data, chunk, sizeof chunk)) > 0)
        if (fd >= 0 && ::write(fd, chunk, static_cast<size_t>(n)) != n)
            return false;
    ::close(data);
    // The empty command sends nothing and just waits for the reply that closes the transfer.
    const std::optional<std::string> done = control.Ask("");
    return done && (*done)[0] == '2';
}

bool Transfer(TRawControl& control, const std::string& command, int fd)
{
    const int data = PassiveData(control);
    if (data < 0)
        return false;
    // The data connection is already open here, as passive mode expects; a reply not starting with
    // 1 means no data will follow.
    const std::optional<std::string> start = control.Ask(command);
    if (!start || (*start)[0] != '1') {
        ::close(data);
        return false;
    }
    return Drain(control, data, fd);
}

} // namespace

double RawTreeDownloadSeconds(uint16_t port, const std::vector<std::string>& folders,
                              const std::vector<std::string>& files, const std::string& localDir)
{
    TRawControl control(port);
    if (!control.Ok() || !control.Ask("") || !control.Ask("USER anonymous") || !control.Ask("PASS bench")
        || !control.Ask("TYPE I"))
        return -1;
    // The clock starts after the login, so connecting and signing in are not counted.
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& folder : folders) {
        const std::optional<std::string> entered = control.Ask("CWD " + folder);
        if (!entered || (*entered)[0] != '2' || !Transfer(control, "LIST", -1))
            return -1;
    }
    for (size_t index = 0; index < files.size(); ++index) {
        // Local files are named by their index, so no subfolders are needed and equal names from
        // different folders do not collide.
        const std::string path = localDir + "/" + std::to_string(index);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && Transfer(control, "RETR " + files[index], fd);
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
