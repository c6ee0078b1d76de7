// Smoke tests of the test-support servers, driven by a plain blocking socket
// client so that they do not depend on the code under test.
#include "support/FakeFtpServer.h"
#include "support/RealFtpServers.h"
#include "support/RealFtpServers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lb::test {
namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A connected blocking socket with a receive time-out, closed on destruction.
class Socket {
public:
    // Takes ownership of the descriptor. The ten-second time-out keeps a test whose server stays
    // silent from hanging: recv then fails and the read methods return what they have.
    explicit Socket(int fd) : fd_(fd)
    {
        const timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    static Socket Connect(uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = Loopback(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ADD_FAILURE() << "cannot connect to port " << port << ": " << std::strerror(errno);
        return Socket(fd);
    }
    // The source is left with -1, so just one of the two destructors closes the descriptor.
    // Declaring the move also rules out copies, which would close it twice.
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Fd() const { return fd_; }

    void Send(const std::string& bytes, int flags = 0)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would kill the test program. ASSERT_EQ returns from Send only, not from the calling
        // test, so Ask still goes on to read.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), flags | MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    // One line without CR LF; empty at end of stream or time-out.
    std::string ReadLine()
    {
        std::string line;
        char c = 0;
        // Reading byte by byte never takes more than the line, so the bytes after it stay in the
        // socket for the next call.
        while (::recv(fd_, &c, 1, 0) == 1 && c != '\n')
            line += c;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    // A whole reply, multi-line ones included; returns its last line.
    std::string ReadReply()
    {
        std::string line = ReadLine();
        // A dash after the code opens a multi-line reply that runs to the line with the same code
        // and a space: after "230-a" the lines are read up to "230 b". An empty line, which
        // ReadLine also returns at a time-out, ends the loop as well.
        if (line.size() >= 4 && line[3] == '-') {
            const std::string end = line.substr(0, 3) + " ";
            while (!line.empty() && line.compare(0, 4, end) != 0)
                line = ReadLine();
        }
        return line;
    }

    std::string Ask(const std::string& command)
    {
        Send(command + "\r\n");
        return ReadReply();
    }

    // Runs until the peer closes the connection, so the server must close the data socket for this
    // to return the content; an error or a time-out also ends it, with what has come so far.
    std::string ReadAll()
    {
        std::string all;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            all.append(buffer, static_cast<std::size_t>(got));
        return all;
    }

private:
    int fd_;
};

// The port of a 227 reply, 0 when it has none.
uint16_t PasvPort(const std::string& reply)
{
    unsigned v[6] = {};
    const auto open = reply.find('(');
    if (open == std::string::npos
        || std::sscanf(reply.c_str() + open, "(%u,%u,%u,%u,%u,%u)", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return 0;
    // The last two numbers are the high and low byte of the port: (127,0,0,1,195,80) gives 195 *
    // 256 + 80 = 50000.
    return static_cast<uint16_t>(v[4] * 256 + v[5]);
}

// Sends PASV, connects to the announced port (always on 127.0.0.1) and
// sends `command`; returns the data socket and the preliminary reply.
std::pair<Socket, std::string> OpenPassive(Socket& control, const std::string& command)
{
    const uint16_t port = PasvPort(control.Ask("PASV"));
    EXPECT_NE(port, 0);
    // The data connection is made before the command goes out, so it already waits at the server
    // when the transfer starts.
    Socket data = Socket::Connect(port);
    return {std::move(data), control.Ask(command)};
}

// ---------------------------------------------------------------- fake server

TEST(FakeFtpServer, RecordsTheLinesOfAScriptedLogin)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER joe").Reply("331 password").ExpectPrefix("PASS ").Reply("230 in")
        .Expect("QUIT").Reply("221 bye").ExpectClosed();
    server.Start();
    {
        // The client lives in this block alone; its destructor closes the connection, which is
        // what the script's last step waits for.
        Socket client = Socket::Connect(server.Port());
        EXPECT_EQ(client.ReadReply(), "220 ready");
        EXPECT_EQ(client.Ask("USER joe"), "331 password");
        EXPECT_EQ(client.Ask("PASS secret"), "230 in");
        EXPECT_EQ(client.Ask("QUIT"), "221 bye");
    }
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), "");
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"USER joe", "PASS secret", "QUIT"}));
}

// "USER ann" misses the exact line and "ACCT x" the prefix, yet the scripted replies still come
// and the script reaches its end: WaitDone reports completion, Failures the mismatches.
TEST(FakeFtpServer, RecordsAMismatchAsAFailureAndGoesOn)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER joe").Reply("331 password").ExpectPrefix("PASS ").Reply("230 in");
    server.Start();
    Socket client = Socket::Connect(server.Port());
    client.ReadReply();
    client.Ask("USER ann");
    EXPECT_EQ(client.Ask("ACCT x"), "230 in");
    EXPECT_TRUE(server.WaitDone(5000));
    const std::string failures = server.Failures();
    EXPECT_NE(failures.find("\"USER ann\""), std::string::npos) << failures;
    EXPECT_NE(failures.find("\"ACCT x\""), std::string::npos) << failures;
}

TEST(FakeFtpServer, ReportsAClientThatClosesInsteadOfSending)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER joe").Reply("331 password");
    server.Start();
    {
        Socket client = Socket::Connect(server.Port());
        client.ReadReply();
    }
    EXPECT_FALSE(server.WaitDone(5000));
    EXPECT_NE(server.Failures().find("closed"), std::string::npos) << server.Failures();
}

// Each case leaves the server at a different blocking point: waiting for a connection, waiting for
// a line, and sending a reply nobody reads. Destroying it while the client is still open must
// return, otherwise the test hangs at the reset.
TEST(FakeFtpServer, StopsInItsDestructorWhateverTheClientDoes)
{
    enum class Client { NeverConnects, ConnectsAndHangs, StopsReading };
    for (Client behaviour : {Client::NeverConnects, Client::ConnectsAndHangs, Client::StopsReading}) {
        SCOPED_TRACE(static_cast<int>(behaviour));
        auto server = std::make_unique<FakeFtpServer>();
        // A step time-out far beyond the test's: only the stop may end it.
        server->SetStepTimeout(600000);
        server->Reply("220 ready").Expect("USER joe");
        if (behaviour == Client::StopsReading)
            server->Reply(std::string(8 << 20, 'x'));
        server->Start();
        std::optional<Socket> client;
        if (behaviour != Client::NeverConnects)
            client.emplace(Socket::Connect(server->Port()));
        if (behaviour == Client::StopsReading)
            client->Send("USER joe\r\n");
        EXPECT_FALSE(server->WaitDone(200));
        server.reset();
    }
}

TEST(FakeFtpServer, DeliversASplitReplyPartByPart)
{
    FakeFtpServer server;
    // The parts cut through the code 220 and the word ready, and the third holds the end of one
    // reply and the start of the next, so the client has to put lines together across reads.
    server.SendSplit({"2", "20 rea", "dy\r\n230-a\r\n", "230 b\r\n"}, 30);
    server.Start();
    Socket client = Socket::Connect(server.Port());
    EXPECT_EQ(client.ReadLine(), "220 ready");
    EXPECT_EQ(client.ReadReply(), "230 b");
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), "");
}

TEST(FakeFtpServer, KeepsUrgentBytesApartFromTheCommandStream)
{
    FakeFtpServer server;
    // The literal is in two pieces because A and B are hex digits and would be taken into the \xf4
    // escape.
    server.Reply("220 ready").ExpectUrgent(1).Reply("200 one").ExpectUrgent(2).Expect("\xff\xf4" "ABOR")
        .Reply("226 aborted");
    server.Start();
    Socket client = Socket::Connect(server.Port());
    client.ReadReply();
    // Each send marks only its last byte as urgent; the others stay inline.
    client.Send("\xff\xf4\xff", MSG_OOB);
    // After this send the last \xff is urgent and \xff\xf4 waits inline, to come back in front of
    // ABOR in the line the script expects. Waiting for the reply before the next urgent byte keeps
    // the second from replacing the first, as TCP holds a single urgent mark.
    EXPECT_EQ(client.ReadReply(), "200 one");
    client.Send("\xf2", MSG_OOB);
    client.Send("ABOR\r\n");
    EXPECT_EQ(client.ReadReply(), "226 aborted");
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), "");
    EXPECT_EQ(server.UrgentData(), (std::vector<std::string>{"\xff", "\xf2"}));
}

TEST(FakeFtpServer, StopReadingMakesTheClientsSendsBlock)
{
    FakeFtpServer server;
    // "200 stopped" comes after StopReading, so once the client has read it the server no longer
    // empties its buffer. The pause is the time the client has to fill both ends before reading
    // resumes.
    server.Reply("220 ready").StopReading().Reply("200 stopped").Pause(500).ResumeReading().ExpectClosed();
    server.Start();
    Socket client = Socket::Connect(server.Port());
    const int small = 4096;
    ::setsockopt(client.Fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    client.ReadReply();
    EXPECT_EQ(client.ReadReply(), "200 stopped");
    const std::string line = "NOOP\r\n";
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += line;
    std::size_t sent = 0;
    bool blocked = false;
    while (!blocked && sent < (64u << 20)) {
        // Continue the endless run of lines exactly where the last send ended.
        const std::size_t from = sent % line.size();
        // MSG_DONTWAIT makes a full buffer return EAGAIN instead of blocking the test. A send may
        // also take less than asked, which the offset makes up for: after 4000 bytes, 4000 % 6 =
        // 4, and the next send starts at the CR.
        const ssize_t n = ::send(client.Fd(), lines.data() + from, lines.size() - from, MSG_DONTWAIT | MSG_NOSIGNAL);
        blocked = n < 0 && errno == EAGAIN;
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    EXPECT_TRUE(blocked) << sent << " bytes went out without blocking";
    ::shutdown(client.Fd(), SHUT_WR);
    EXPECT_TRUE(server.WaitDone(10000));
    EXPECT_EQ(server.Failures(), "");
    // The last send may have cut a line: 20001 bytes hold 3333 whole lines and 3 bytes more, and
    // that rest is not expected to be recorded.
    EXPECT_EQ(server.Lines().size(), sent / line.size());
}

TEST(FakeFtpServer, ServesAPassiveDownload)
{
    const std::string content = "line one\r\nline two\r\n";
    FakeFtpServer server;
    // PassiveListen stands before the PASV step because the reply has to name a port that is
    // already listening. DataClose is needed as well: without it the client's ReadAll would wait
    // for the end until its time-out.
    server.Reply("220 ready").PassiveListen().Expect("PASV").ReplyPasv().Expect("RETR a.txt")
        .Reply("150 here").DataAccept().DataSendSlow(content, 7, 10).DataClose().Reply("226 done");
    server.Start();
    Socket control = Socket::Connect(server.Port());
    control.ReadReply();
    auto [data, preliminary] = OpenPassive(control, "RETR a.txt");
    EXPECT_EQ(preliminary, "150 here");
    EXPECT_EQ(data.ReadAll(), content);
    EXPECT_EQ(control.ReadReply(), "226 done");
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), "");
    EXPECT_EQ(server.DataBytesSent(), content.size());
}

TEST(FakeFtpServer, ReplyPasvWithFillsInTheListeningPort)
{
    FakeFtpServer server;
    // {p1} and {p2} become the two bytes of the listening port and {port} the whole number, so the
    // reply names the port twice; the address in it is not dialled, as Socket::Connect stays on
    // loopback.
    server.Reply("220 ready").PassiveListen().Expect("PASV").ReplyPasvWith("227 Go to (10,0,0,9,{p1},{p2}) {port}")
        .DataAccept().DataReceiveAll();
    server.Start();
    Socket control = Socket::Connect(server.Port());
    control.ReadReply();
    const std::string reply = control.Ask("PASV");
    const uint16_t port = PasvPort(reply);
    ASSERT_NE(port, 0) << reply;
    EXPECT_EQ(reply.rfind("227 Go to (10,0,0,9,", 0), 0u) << reply;
    EXPECT_EQ(reply.substr(reply.rfind(' ') + 1), std::to_string(port));
    // The temporary Socket closes at the end of this statement, and that close is the end of data
    // for the server.
    Socket::Connect(port).Send("payload");
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.ReceivedData(), "payload");
}

TEST(FakeFtpServer, ConnectsToThePortOfAnActiveUpload)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = Loopback(0);
    socklen_t len = sizeof addr;
    // The kernel picks the port here and getsockname below fills it into addr; the socket must be
    // listening before the script lets the server connect.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const uint16_t port = ntohs(addr.sin_port);

    FakeFtpServer server;
    server.Reply("220 ready").ExpectPrefix("PORT ").Reply("200 ok").Expect("STOR b.bin").Reply("150 go")
        .ActiveConnect().DataReceiveAll().DataClose().Reply("226 stored");
    server.Start();
    Socket control = Socket::Connect(server.Port());
    control.ReadReply();
    EXPECT_EQ(control.Ask("PORT 127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256)), "200 ok");
    EXPECT_EQ(control.Ask("STOR b.bin"), "150 go");
    // The length is given because the content begins with a NUL, at which a plain C string would
    // end.
    const std::string content("\0\xff\r\n binary", 11);
    {
        // Accepts the connection the server opens and closes it at the end of the block, which
        // ends the upload; the script sends 226 after that.
        Socket data(::accept(listener, nullptr, nullptr));
        data.Send(content);
    }
    ::close(listener);
    EXPECT_EQ(control.ReadReply(), "226 stored");
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), "");
    EXPECT_EQ(server.ReceivedData(), content);
}

TEST(FakeFtpServer, AcceptsAReconnectingClient)
{
    FakeFtpServer server;
    server.Reply("421 busy").Close().Accept().Reply("220 ready").Expect("USER joe");
    server.Start();
    {
        Socket first = Socket::Connect(server.Port());
        EXPECT_EQ(first.ReadReply(), "421 busy");
        EXPECT_EQ(first.ReadLine(), "");
    }
    Socket second = Socket::Connect(server.Port());
    EXPECT_EQ(second.ReadReply(), "220 ready");
    // Send rather than Ask, since the script has no reply to this line and Ask would wait for one.
    second.Send("USER joe\r\n");
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), "");
}

// ---------------------------------------------------------------- real servers

// Logs in as `user`, sending PASS only when the server asks for it; returns
// the last reply.
std::string Login(Socket& control, const std::string& user, const std::string& password)
{
    EXPECT_EQ(control.ReadReply().substr(0, 3), "220");
    std::string reply = control.Ask("USER " + user);
    if (reply.rfind("331", 0) == 0)
        reply = control.Ask("PASS " + password);
    return reply;
}

TEST(VsftpdServer, ListsTheFixtureTreeToAnonymous)
{
    std::string why;
    auto server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("pub/added.txt", "added"));
    Socket control = Socket::Connect(server->Port());
    ASSERT_EQ(Login(control, "anonymous", "test@").substr(0, 3), "230");

    for (const auto& [folder, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"", {"hello.txt", "pub", "upload"}}, {"pub", {"readme.txt", "added.txt"}}}) {
        auto [data, preliminary] = OpenPassive(control, "LIST " + folder);
        EXPECT_EQ(preliminary.substr(0, 3), "150") << preliminary;
        const std::string listing = data.ReadAll();
        for (const std::string& name : names)
            EXPECT_NE(listing.find(" " + name + "\r\n"), std::string::npos) << name << " in\n" << listing;
        // The closing reply must be read before the next command, or Ask would return it as the
        // answer to that one.
        EXPECT_EQ(control.ReadReply().substr(0, 3), "226");
    }
    EXPECT_EQ(control.Ask("QUIT").substr(0, 3), "221");
}

TEST(VsftpdServer, AnonymousWritesOnlyInTheUploadFolder)
{
    std::string why;
    auto server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    Socket control = Socket::Connect(server->Port());
    ASSERT_EQ(Login(control, "anonymous", "test@").substr(0, 3), "230");
    EXPECT_EQ(control.Ask("TYPE I").substr(0, 3), "200");

    const std::string content("stored\0\r\nbytes", 14);
    {
        auto [data, preliminary] = OpenPassive(control, "STOR upload/new.bin");
        ASSERT_EQ(preliminary.substr(0, 3), "150") << preliminary;
        data.Send(content);
    }
    EXPECT_EQ(control.ReadReply().substr(0, 3), "226");
    QFile stored(QString::fromStdString(server->UploadDir() + "/new.bin"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().toStdString(), content);
    {
        auto [data, preliminary] = OpenPassive(control, "RETR upload/new.bin");
        EXPECT_EQ(preliminary.substr(0, 3), "150") << preliminary;
        EXPECT_EQ(data.ReadAll(), content);
    }
    EXPECT_EQ(control.ReadReply().substr(0, 3), "226");

    // The order counts: RNTO works on the file named by the RNFR just before it, and DELE needs
    // the new name. RNFR in pub succeeds, as it only names a file; the refusal comes with RNTO.
    const struct {
        const char* command;
        const char* code;
    } cases[] = {
        {"MKD upload/dir", "257"},          {"RNFR upload/new.bin", "350"}, {"RNTO upload/old.bin", "250"},
        {"DELE upload/old.bin", "250"},     {"RMD upload/dir", "250"},      {"MKD pub/dir", "550"},
        {"DELE hello.txt", "550"},          {"RNFR pub/readme.txt", "350"}, {"RNTO pub/moved.txt", "550"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(control.Ask(c.command).substr(0, 3), c.code) << c.command;
    EXPECT_EQ(OpenPassive(control, "STOR hello.txt").second.substr(0, 3), "553");
    EXPECT_TRUE(QDir(QString::fromStdString(server->UploadDir())).isEmpty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(server->Root() + "/hello.txt")));
}

TEST(VsftpdServer, StoppingKillsTheServerAndItsSessions)
{
    std::string why;
    auto server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    Socket control = Socket::Connect(server->Port());
    ASSERT_EQ(Login(control, "anonymous", "test@").substr(0, 3), "230");
    // The id has to be kept before the reset destroys the server. Signal 0 sends nothing and only
    // asks whether the process exists; a child not yet waited for would still count, so the server
    // must also have been reaped.
    const auto pid = static_cast<pid_t>(server->ProcessId());
    ASSERT_GT(pid, 0);
    server.reset();
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(control.ReadLine(), "") << "the session outlived its server";
}

TEST(PyFtpdServer, GrantsItsUserFullRightsIncludingChmod)
{
    std::string why;
    auto server = PyFtpdServer::Start("joe", "s3cret", &why);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("dir/file.txt", "text"));
    Socket control = Socket::Connect(server->Port());
    ASSERT_EQ(Login(control, "joe", "s3cret").substr(0, 3), "230");
    const QString path = QString::fromStdString(server->Root() + "/dir/file.txt");
    for (const char* mode : {"600", "644"}) {
        EXPECT_EQ(control.Ask(std::string("SITE CHMOD ") + mode + " dir/file.txt").substr(0, 1), "2");
        struct stat info {};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
        // The mask drops the file type bits; base 8 reads "644" as 420, the value of 0644.
        EXPECT_EQ(info.st_mode & 0777, std::stoul(mode, nullptr, 8));
    }
    EXPECT_EQ(control.Ask("MKD made").substr(0, 3), "257");
    EXPECT_EQ(control.Ask("RNFR dir/file.txt").substr(0, 3), "350");
    EXPECT_EQ(control.Ask("RNTO made/file.txt").substr(0, 3), "250");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(server->Root() + "/made/file.txt")));
    const auto pid = static_cast<pid_t>(server->ProcessId());
    server.reset();
    EXPECT_EQ(::kill(pid, 0), -1);
}

TEST(PyFtpdServer, RefusesAnonymousAndAWrongPassword)
{
    std::string why;
    auto server = PyFtpdServer::Start("joe", "s3cret", &why);
    LB_REQUIRE_SERVER(server, why);
    for (const auto& [user, password] : {std::pair{"anonymous", "a@b"}, std::pair{"joe", "wrong"}}) {
        // Each login gets a connection of its own. Login returns the refusal whether it comes at
        // USER or after PASS.
        Socket control = Socket::Connect(server->Port());
        EXPECT_EQ(Login(control, user, password).substr(0, 3), "530") << user;
    }
}

} // namespace
} // namespace lb::test
