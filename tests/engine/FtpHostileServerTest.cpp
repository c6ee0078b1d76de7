// What a server that misbehaves (or a slow, odd or hostile one) must not do
// to the client: freeze it, hold it busy for ever, pass a failure off as a
// success, or destroy a local file.
#include "SkiffHarness.h"

#include "support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lb::test {
namespace {

// Looks through the whole list, so the wanted code may stand anywhere among other errors, and an
// empty list gives false. It doesn't show that the error came once; tests that need that check
// Errors.size() as well.
bool HasError(const SkiffHarness& h, int code)
{
    for (const auto& error : h.Errors)
        if (error.first == code)
            return true;
    return false;
}

// A logged-in passive client whose server script goes on after the login.
struct HostileRig : PassiveRig {
    // Counts the OnAborted calls. Tests that stop a transfer expect exactly 1, so a stop that is
    // reported twice fails as surely as one that is never reported.
    int Aborted = 0;

    // The tests queue the server's script first and then call this. Errors and Infos are emptied
    // after the login, so a later check such as Errors.empty() speaks only of what the test itself
    // set off.
    void Start()
    {
        // Longer than the longest Pause (8000) and the longest wait (10000) used with this rig, so
        // a script step doesn't run out while the client is still being given its time.
        Server.SetStepTimeout(15000);
        StartLoggedIn([this](TSkiff& client) { client.OnAborted = [this](QObject*) { ++Aborted; }; });
        H->Errors.clear();
        H->Infos.clear();
    }
    // Stops the transfer from the message loop when the client first
    // reports `code`, as the window's stop button would.
    void AbortAt(FtpInfo code)
    {
        // The mutable flag lets only the first matching report ask for a stop; a code reported
        // again and again would otherwise queue an Abort each time. The assignment replaces the
        // handler OnFtpInfo held before, so call this after Start and before the transfer.
        H->Client.OnFtpInfo = [this, code, asked = false](QObject*, FtpInfo info, const std::string&) mutable {
            if (info != code || asked)
                return;
            asked = true;
            // The queued call runs once control is back in the event loop, not inside the client's
            // own code that is just reporting the info. With the client as context object, Qt
            // drops the call if the client is destroyed first.
            QMetaObject::invokeMethod(&H->Client, [this] { H->Client.Abort(); }, Qt::QueuedConnection);
        };
    }
};

// ---- Long lines ----

TEST(SkiffHostile, AnEndlessReplyLineEndsTheConnectionWithAnError)
{
    HostileRig rig;
    // The three million bytes hold no line end, so no reply is ever complete. The client has to
    // give up on the length of the line, and the error expected below is the aborted connection,
    // not the timeout.
    rig.Server.Expect("CWD /x").Send(std::string(3'000'000, 'a'));
    rig.Start();
    rig.Client().ChangeDirectory("/x");
    ASSERT_TRUE(WaitFor([&] { return rig.H->Quits > 0 && !rig.Client().Busy; }, 10000));
    EXPECT_TRUE(HasError(*rig.H, errConnectionAborted));
    EXPECT_FALSE(rig.Client().Connected);
}

TEST(SkiffHostile, AHugeListingLineIsSkippedAndTheRestIsListed)
{
    HostileRig rig;
    // The long line would be a file whose name is cut short if it were taken.
    const std::string listing = "-rw-r--r-- 1 u g 5 Jan 15 10:30 before.txt\r\n-rw-r--r-- 1 u g 5 Jan 15 10:30 "
        + std::string(1'000'000, 'x') + "\r\n-rw-r--r-- 1 u g 7 Jan 15 10:30 after.txt\r\n";
    // The name in the middle line alone is 1,000,000 bytes long. The lines before and after it are
    // ordinary, so they show both that the listing goes on and where it picks up again.
    rig.Server.Expect("TYPE A").Reply("200 ascii").PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST")
        .Reply("150 here").DataAccept().DataSend(listing).DataClose().Reply("226 done");
    rig.Start();
    bool listed = false;
    rig.Client().OnListingDone = [&](QObject*) { listed = true; };
    rig.Client().List();
    ASSERT_TRUE(WaitFor([&] { return listed && !rig.Client().Busy; }, 10000)) << rig.Server.Failures();
    // Three lines were sent. A count of 3 would mean the long line was taken in a shortened form,
    // and a count of 1 that the skipping swallowed the line after it as well.
    ASSERT_EQ(rig.Client().Files->Count(), 2);
    EXPECT_EQ(rig.Client().Files->Field(0, TSkiffFileInfoList::colName), "before.txt");
    EXPECT_EQ(rig.Client().Files->Field(1, TSkiffFileInfoList::colName), "after.txt");
}

// ---- Every wait for the server ends after TimeOut ----

TEST(SkiffHostile, EveryWaitForASilentServerEndsWithTheTimeOutError)
{
    // Each script ends in a Pause of 8000, while the wait below allows 6000. The server therefore
    // can't end the connection in time by finishing its script; only the client's own TimeOut can
    // bring the test to its end.
    const struct {
        const char* Name;
        bool LogIn;
        std::function<void(FakeFtpServer&)> Script;
        std::function<void(TSkiff&)> Act;
    } table[] = {
        {"no greeting", false, [](FakeFtpServer& s) { s.Pause(8000); }, [](TSkiff& c) { c.Connect(); }},
        {"a greeting that never ends", false, [](FakeFtpServer& s) { s.Send("220-Welcome\r\n").Pause(8000); },
         [](TSkiff& c) { c.Connect(); }},
        {"no reply to a command", true, [](FakeFtpServer& s) { s.Expect("CWD /x").Pause(8000); },
         [](TSkiff& c) { c.ChangeDirectory("/x"); }},
        {"a multi-line reply that never ends", true,
         [](FakeFtpServer& s) { s.Expect("CWD /x").Send("250-first\r\n250-second\r\n").Pause(8000); },
         [](TSkiff& c) { c.ChangeDirectory("/x"); }},
        {"an unanswered keep-alive", true, [](FakeFtpServer& s) { s.Expect("NOOP").Pause(8000); },
         [](TSkiff& c) { c.SetNoopInterval(1); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        FakeFtpServer server;
        // Script steps are played in order, so the login has to be queued before the row's own
        // steps. Rows without LogIn test the connect itself and must start with a server that has
        // not greeted.
        if (row.LogIn)
            AddPlainLogin(server);
        row.Script(server);
        server.Start();
        SkiffHarness h(server.Port());
        h.Client.ServerType = ftpstUNIX;
        // Retries counts the attempts after the first, so 0 means a single attempt, and the wait
        // for Quits isn't stretched by a second one.
        h.Client.Retries = 0;
        if (row.LogIn) {
            ASSERT_TRUE(h.ConnectAndWait());
        }
        // Set only after the login, so that the short limit applies to the wait under test and a
        // slow login can't trip it.
        h.Client.TimeOut = 1;
        row.Act(h.Client);
        ASSERT_TRUE(WaitFor([&] { return h.Quits > 0; }, 6000));
        EXPECT_TRUE(HasError(h, errTimedOut));
        // Checks the last error, not just any: nothing else may be reported after the timeout.
        EXPECT_EQ(h.Errors.back().second, "Connection timed out");
        EXPECT_FALSE(h.Client.Busy);
        EXPECT_FALSE(h.Client.Operating);
        EXPECT_FALSE(h.Client.Connected);
    }
}

// A listening socket whose queue is full leaves further connects unanswered.
struct UnansweredPort {
    int Listener = -1;
    std::vector<int> Fillers;
    // Stays 0 when any of the socket calls in the constructor fails. The test asserts on it before
    // it goes on, since a constructor can't use ASSERT to stop the test.
    uint16_t Port = 0;

    UnansweredPort()
    {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the system choose a free one at bind.
        // getsockname then writes the chosen port back into the same address, and the fillers
        // below connect to it.
        socklen_t length = sizeof address;
        if (::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(Listener, 0) != 0
            || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        Port = ntohs(address.sin_port);
        // Nothing ever calls accept, so connections that are made stay in the queue. With a
        // backlog of 0, four attempts are more than it holds, and whoever comes next gets no
        // answer.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because an attempt that finds the queue full would otherwise hang the
            // constructor. The result of connect is ignored for the same reason: an attempt that
            // is merely pending counts as an error there.
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // Kept open until the destructor, so that the places in the queue stay taken for as
            // long as the test runs.
            Fillers.push_back(filler);
        }
    }
    ~UnansweredPort()
    {
        for (const int filler : Fillers)
            ::close(filler);
        ::close(Listener);
    }
};

TEST(SkiffHostile, AConnectThatIsNeverAnsweredEndsAfterTheTimeOut)
{
    UnansweredPort port;
    ASSERT_NE(port.Port, 0);
    // Gives the fillers time to take up the queue before the client tries; a client that came
    // first could be connected after all.
    Pump(200);
    SkiffHarness h(port.Port);
    h.Client.TimeOut = 1;
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return !h.Client.Operating; }, 5000));
    ASSERT_EQ(h.Errors.size(), 1u);
    EXPECT_EQ(h.Errors[0], (std::pair<int, std::string>{errTimedOut, "Connection timed out"}));
    EXPECT_EQ(h.CountInfo(infoRetrying), 0) << "a connect that timed out is not repeated";
    EXPECT_EQ(h.Client.SocketHandle, WinSock::INVALID_SOCKET);
}

TEST(SkiffHostile, AbortBeforeTheGreetingEndsTheAttempt)
{
    FakeFtpServer server;
    // Longer than the 2000 allowed for the quit below, so the end must come from Abort and not
    // from the server closing its side.
    server.Pause(5000);
    server.Start();
    SkiffHarness h(server.Port());
    int aborted = 0;
    h.Client.OnAborted = [&](QObject*) { ++aborted; };
    h.Client.Connect();
    // Waits for the socket but not for a login, which places the Abort exactly between the
    // connection and the greeting.
    ASSERT_TRUE(WaitFor([&] { return h.Client.SocketConnected; }));
    h.Client.Abort();
    ASSERT_TRUE(WaitFor([&] { return h.Quits > 0; }, 2000));
    EXPECT_EQ(aborted, 1);
    EXPECT_FALSE(h.Client.Operating);
    EXPECT_EQ(h.CountInfo(infoRetrying), 0) << "no further attempt";
}

TEST(SkiffHostile, AnAbortThatTheServerIgnoresEndsAfterTheTimeOut)
{
    HostileRig rig;
    // The script has no step that answers a stop: after the data it only pauses. The pause of 8000
    // outlasts the client's TimeOut of 2, so it is the client that has to end the wait.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR big.bin").Reply("150 go").DataAccept().DataSendSlow(std::string(4'000'000, 'z'), 4096, 2)
        .Pause(8000);
    rig.Start();
    rig.Client().TimeOut = 2;
    rig.AbortAt(infoTransferStarted);
    rig.Client().Download("big.bin", rig.Local("big.bin").toStdString());
    ASSERT_TRUE(WaitFor([&] { return rig.H->Quits > 0 && !rig.Client().Busy; }, 10000));
    EXPECT_TRUE(HasError(*rig.H, errTimedOut));
    EXPECT_LT(rig.Server.DataBytesSent(), 4'000'000u) << "the data was cut off, not read to its end";
}

// A server that takes ABOR only once the transfer is over: the stop cuts the
// data off instead of reading the rest of the file.
TEST(SkiffHostile, AbortCutsOffADownloadTheServerKeepsSending)
{
    HostileRig rig;
    // The stop gets two replies: 426 for the transfer and 225 for the stop command itself. The
    // test never asks for a NOOP; the client sends it by itself after a stop, and the reply to it
    // marks where the old replies end.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR big.bin").Reply("150 go").DataAccept().DataSendSlow(std::string(4'000'000, 'z'), 4096, 2)
        .Reply("426 Failure writing network stream.").ExpectPrefix("\xff").Reply("225 No transfer to ABOR.")
        .Expect("NOOP").Reply("200 NOOP ok").Expect("CWD /pub").Reply("250 \"/pub\"");
    rig.Start();
    rig.AbortAt(infoTransferStarted);
    rig.Client().Download("big.bin", rig.Local("big.bin").toStdString());
    ASSERT_TRUE(rig.Idle(8000));
    EXPECT_LT(rig.Server.DataBytesSent(), 4'000'000u);
    EXPECT_EQ(rig.Aborted, 1);
    EXPECT_TRUE(rig.H->Errors.empty());
    // The 250 reply carries the quoted path and the script expects no PWD after it, so the new
    // directory is taken from that reply. A 225 or 200 left over from the stop would be read in
    // its place, and the directory would be wrong.
    rig.Client().ChangeDirectory("/pub");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 3000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().CurrentDirectory, "/pub") << "the control connection stayed in step";
}

// A proxy answers ABOR itself (426, 226) and then passes on the server's own
// late replies (226, 225), before or after the client's next command: none
// of them may be taken for the answer to a later command.
TEST(SkiffHostile, LateRepliesToAnAbortedDownloadReachNoLaterCommand)
{
    // In the second row the server reads NOOP and then sends 226, 225 and 200. If the client took
    // that 226 as the answer to NOOP, the 225 would answer CWD, and every later command would be
    // one or more replies behind. It has to read on to the 200.
    const struct {
        const char* Name;
        std::vector<std::string> BeforeNoop;
        std::vector<std::string> AfterNoop;
    } table[] = {
        {"all at once", {"426 Transfer aborted.", "226 Abort successful", "226 Transfer complete.", "225 ABOR ok"}, {}},
        {"after the next command", {"426 Transfer aborted.", "226 Abort successful"},
         {"226 Transfer complete.", "225 ABOR ok"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        HostileRig rig;
        rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
            .Expect("RETR big.bin").Reply("150 go").DataAccept().DataSendSlow(std::string(4'000'000, 'z'), 4096, 2)
            .ExpectPrefix("\xff");
        for (const std::string& reply : row.BeforeNoop)
            rig.Server.Reply(reply);
        rig.Server.Expect("NOOP");
        for (const std::string& reply : row.AfterNoop)
            rig.Server.Reply(reply);
        rig.Server.Reply("200 NOOP ok")
            .Expect("CWD /pub").Reply("250 ok").Expect("PWD").Reply("257 \"/pub\" is the current directory")
            .Expect("TYPE A").Reply("200 ascii").PassiveListen().Expect("PASV").ReplyPasv()
            .Expect("LIST").Reply("150 here").DataAccept()
            .DataSend("-rw-r--r-- 1 u g 5 Jan 01 2024 small.bin\r\n").DataClose().Reply("226 listed")
            .Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
            .Expect("RETR small.bin").Reply("150 go").DataAccept().DataSend("hello").DataClose().Reply("226 sent");
        rig.Start();
        rig.AbortAt(infoTransferStarted);
        rig.Client().Download("big.bin", rig.Local("big.bin").toStdString());
        ASSERT_TRUE(rig.Idle(8000));
        EXPECT_EQ(rig.Aborted, 1);

        rig.Client().ChangeDirectory("/pub");
        ASSERT_TRUE(rig.Idle());
        EXPECT_EQ(rig.Client().CurrentDirectory, "/pub");
        rig.Client().List();
        ASSERT_TRUE(rig.Idle());
        EXPECT_EQ(rig.Client().Files->IndexOfName("small.bin"), 0);
        rig.Client().Download("small.bin", rig.Local("small.bin").toStdString());
        ASSERT_TRUE(rig.Idle());
        EXPECT_TRUE(rig.Client().LastDownloadOk);
        EXPECT_EQ(ReadFile(rig.Local("small.bin")), "hello");
        EXPECT_TRUE(ServerDone(rig.Server, 3000)) << rig.Server.Failures();
        EXPECT_TRUE(rig.H->Errors.empty());
        EXPECT_TRUE(rig.Client().Connected);
    }
}

// ---- Downloads that did not complete ----

TEST(SkiffHostile, ADownloadThatDidNotCompleteIsAFailureAndKeepsItsData)
{
    // The 150 reply announces 10 bytes. The first row delivers 7 and loses the control connection;
    // the second delivers 5 and even gets a 226. The success reply must not outweigh the missing 5
    // bytes, and in both rows what did arrive stays on disk.
    const struct {
        const char* Name;
        std::function<void(FakeFtpServer&)> Script;
        int Error;
        std::string Kept;
    } table[] = {
        {"control connection lost", [](FakeFtpServer& s) { s.DataSend("partial").Pause(300).Close(); },
         errConnectionAborted, "partial"},
        {"fewer bytes than announced",
         [](FakeFtpServer& s) { s.DataSend("12345").DataClose().Reply("226 Transfer complete."); }, errDataConnection,
         "12345"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        HostileRig rig;
        rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
            .Expect("RETR f.bin").Reply("150 Opening BINARY mode data connection for f.bin (10 bytes).")
            .DataAccept();
        row.Script(rig.Server);
        rig.Start();
        rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
        ASSERT_TRUE(rig.Idle());
        EXPECT_FALSE(rig.Client().LastDownloadOk);
        EXPECT_TRUE(HasError(*rig.H, row.Error));
        EXPECT_EQ(ReadFile(rig.Local("f.bin")), row.Kept);
    }
}

// A full disk ends the download at once: the rest of the file is not
// fetched only to be thrown away, the server's final reply is read, and the
// next file is tried on the same connection.
TEST(SkiffHostile, ADownloadOntoAFullDiskStopsFetchingAndTheNextFileGoesThrough)
{
    constexpr size_t kRemote = 40'000'000;
    HostileRig rig;
    // The second download has no TYPE step: the first one already switched the connection to
    // binary and it is still in use, so the client must not ask again.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR big.bin").Reply("150 Opening BINARY mode data connection for big.bin (40000000 bytes).")
        .DataAccept().DataSend(std::string(kRemote, 'b')).Reply("426 Failure writing network stream.")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("RETR small.txt").Reply("150 Opening (5 bytes).")
        .DataAccept().DataSend("small").DataClose().Reply("226 Transfer complete.");
    rig.Start();
    {
        // Makes writes fail beyond 262,144 bytes and so plays the full disk. The limit ends with
        // the braces, so small.txt is written without it.
        FileSizeLimit full(256 * 1024);
        rig.Client().Download("big.bin", rig.Local("big.bin").toStdString());
    }
    ASSERT_TRUE(rig.Idle());
    EXPECT_FALSE(rig.Client().LastDownloadOk);
    ASSERT_FALSE(rig.H->Errors.empty());
    EXPECT_EQ(rig.H->Errors.size(), 1u) << "one failure, reported once";
    EXPECT_EQ(rig.H->Errors[0].first, errLocalWrite);
    // Some data beyond the 262,144 bytes written is bound to sit in the socket buffers and counts
    // as sent. Half of the file, 20,000,000 bytes, leaves ample room for that and still tells a
    // cut-off from a full fetch.
    EXPECT_LT(rig.Server.DataBytesSent(), kRemote / 2) << "the rest of the file was still fetched";
    EXPECT_EQ(QFile(rig.Local("big.bin")).size(), 256 * 1024) << "the part stays for a later resume";

    rig.Client().Download("small.txt", rig.Local("small.txt").toStdString());
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    EXPECT_TRUE(rig.Client().LastDownloadOk);
    EXPECT_EQ(ReadFile(rig.Local("small.txt")), "small");
}

TEST(SkiffHostile, MoreBytesThanAnnouncedIsNoError)
{
    HostileRig rig;
    // Announces 3 bytes and sends the 5 of "grown". The announced size is a lower bound, not a
    // cap: a file may grow while it is sent, and the two extra bytes must be kept.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR f.bin").Reply("150 Opening (3 bytes).").DataAccept().DataSend("grown").DataClose()
        .Reply("226 done");
    rig.Start();
    rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(rig.Client().LastDownloadOk);
    EXPECT_TRUE(rig.H->Errors.empty());
    EXPECT_EQ(ReadFile(rig.Local("f.bin")), "grown");
}

TEST(SkiffHostile, DataBeforeARefusedRetrLeavesTheLocalFileAsItWas)
{
    HostileRig rig;
    // The data connection delivers "junk" and closes before RETR has any reply. The client must
    // hold back from the local file until the server accepts the command, which here it never
    // does.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR f.bin").DataAccept().DataSend("junk").DataClose().Pause(200).Reply("550 No such file");
    rig.Start();
    WriteFile(rig.Local("f.bin"), "precious");
    // Agrees to overwrite whatever is asked, so the old content can survive only because RETR was
    // refused, not because the question was declined.
    rig.Client().OnFtpNeedInfo = [](QObject*, TSkiffInfoNeeded, std::string& value) { value = "Overwrite"; };
    rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
    ASSERT_TRUE(rig.Idle());
    EXPECT_EQ(ReadFile(rig.Local("f.bin")), "precious");
    EXPECT_FALSE(rig.Client().LastDownloadOk);
}

// ---- Active mode and uploads ----

TEST(SkiffHostile, AnActiveDataConnectionMadeBeforePortsReplyIsTaken)
{
    HostileRig rig;
    // The server connects first and answers PORT 200 later, so the client must already be
    // listening when it sends PORT and must keep a connection that comes early. Only the address
    // is matched, since the port isn't known beforehand.
    rig.Server.Expect("TYPE A").Reply("200 ascii").ExpectPrefix("PORT 127,0,0,1,").ActiveConnect().Pause(200)
        .Reply("200 ok").Expect("LIST").Reply("150 here").DataSend("-rw-r--r-- 1 u g 5 Jan 15 10:30 a.txt\r\n")
        .DataClose().Reply("226 done");
    rig.Start();
    rig.Client().Passive = false;
    bool listed = false;
    rig.Client().OnListingDone = [&](QObject*) { listed = true; };
    rig.Client().List();
    ASSERT_TRUE(WaitFor([&] { return listed && !rig.Client().Busy; })) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().Files->Count(), 1);
}

TEST(SkiffHostile, AnUploadSendsNothingBeforeTheServerAcceptsStor)
{
    HostileRig rig;
    // The data connection is open before STOR is even read, so the client could send at once. The
    // pause of 600 before the 150 reply is the time in which it must not.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen()
        .Expect("PASV").ReplyPasv().DataAccept().Expect("STOR up.bin").Pause(600).Reply("150 go").DataReceiveAll()
        .Reply("226 done");
    rig.Start();
    const std::string content(300'000, 'u');
    WriteFile(rig.Local("up.bin"), content);
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(WaitFor([&] {
        const auto lines = rig.Server.Lines();
        return std::find(lines.begin(), lines.end(), "STOR up.bin") != lines.end();
    }));
    // STOR has just reached the server, which now pauses for 600. Waiting 300 puts the check about
    // halfway into the pause: late enough for early data to show, too early for the 150 reply.
    Pump(300);
    EXPECT_EQ(rig.Client().UploadSent(), 0) << "data went out before the preliminary reply";
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(rig.Client().LastUploadOk);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 300,000 bytes.
    EXPECT_TRUE(rig.Server.ReceivedData() == content);
}

// A server that runs out of room (a full disk, a quota) drops the data
// connection and only then says so. That late reply belongs to the failed
// upload: the next file gets its own replies and goes through.
TEST(SkiffHostile, AnUploadWhoseDataConnectionEndsEarlyWaitsForItsOwnFinalReply)
{
    HostileRig rig;
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen()
        .Expect("PASV").ReplyPasv().Expect("STOR up.bin").Reply("150 Ok to send data.").DataAccept().DataClose()
        .Pause(500).Reply("451 Failure writing to local file.")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("STOR next.bin").Reply("150 Ok to send data.")
        .DataAccept().DataReceiveAll().Reply("226 Transfer complete.");
    rig.Start();
    // Far beyond the 4000 allowed below, so the upload can't end by timing out; it has to end on
    // the 451 that comes 500 after the data connection closed.
    rig.Client().TimeOut = 60;
    WriteFile(rig.Local("up.bin"), std::string(50'000'000, 'u'));
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(rig.Idle(4000)) << "still waiting for a final reply";
    EXPECT_FALSE(rig.Client().LastUploadOk);
    EXPECT_FALSE(rig.Client().LocalFileOpen);
    EXPECT_TRUE(rig.Client().Connected);
    ASSERT_EQ(rig.H->Errors.size(), 1u) << "one failure, reported once";
    EXPECT_EQ(rig.H->Errors[0].first, errDataConnection);

    WriteFile(rig.Local("next.bin"), "the next file");
    rig.Client().Upload(rig.Local("next.bin").toStdString(), "next.bin");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    EXPECT_TRUE(rig.Client().LastUploadOk);
    EXPECT_EQ(rig.Server.ReceivedData(), "the next file");
    EXPECT_EQ(rig.H->Errors.size(), 1u);
}

// The data went out whole, but the server never confirmed the file: it may
// have been dropped, so the upload is a failure.
TEST(SkiffHostile, AnUploadWithoutItsFinalReplyFails)
{
    HostileRig rig;
    // All bytes are received and the data connection ends in order; only the final 226 is missing
    // when the control connection closes. The received data is checked too, so the failure can
    // rest on nothing but the missing reply.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen()
        .Expect("PASV").ReplyPasv().Expect("STOR up.bin").Reply("150 go").DataAccept().DataReceiveAll().DataClose()
        .Pause(200).Close();
    rig.Start();
    const std::string content(300'000, 'u');
    WriteFile(rig.Local("up.bin"), content);
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(WaitFor([&] { return rig.H->Quits > 0 && !rig.Client().Busy; }));
    EXPECT_TRUE(rig.Server.ReceivedData() == content);
    EXPECT_FALSE(rig.Client().LastUploadOk);
    EXPECT_TRUE(HasError(*rig.H, errConnectionAborted));
}

// An upload that fails halfway must not end its data connection the way a
// finished one ends: the server would keep the part as the whole file.
TEST(SkiffHostile, AnUploadCutOffHalfwayResetsItsDataConnection)
{
    // In both rows the server reads no data until the client has had cause to give up: a pause of
    // 2500 against a TimeOut of 1, or the closed control connection. DataReceiveAll then takes
    // what is left and sees how the connection ended.
    const struct {
        const char* Name;
        std::function<void(FakeFtpServer&)> Script;
        int Error;
    } table[] = {
        {"silent server", [](FakeFtpServer& s) { s.Pause(2500).DataReceiveAll(); }, errTimedOut},
        {"control connection lost", [](FakeFtpServer& s) { s.Pause(300).Close().DataReceiveAll(); },
         errConnectionAborted},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        HostileRig rig;
        rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen()
            .Expect("PASV").ReplyPasv().Expect("STOR up.bin").Reply("150 go").DataAccept();
        row.Script(rig.Server);
        rig.Start();
        rig.Client().TimeOut = 1;
        // Too much for the socket buffers to take in while the server isn't reading, so part of
        // the file is certainly still unsent when the upload fails.
        WriteFile(rig.Local("up.bin"), std::string(50'000'000, 'u'));
        rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
        ASSERT_TRUE(ServerDone(rig.Server, 8000)) << rig.Server.Failures();
        ASSERT_TRUE(rig.Idle());
        EXPECT_TRUE(HasError(*rig.H, row.Error));
        EXPECT_FALSE(rig.Client().LastUploadOk);
        // With STOR the end of the data connection is what marks the end of the file. An orderly
        // close would thus announce a complete file, while a reset tells the server that the data
        // was broken off.
        EXPECT_TRUE(rig.Server.DataEndedByReset());
        EXPECT_LT(rig.Server.ReceivedData().size(), 50'000'000u);
    }
}

TEST(SkiffHostile, AbortStopsAnUploadAtOnce)
{
    HostileRig rig;
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen()
        .Expect("PASV").ReplyPasv().Expect("STOR up.bin").Reply("150 go").DataAccept().Pause(1500)
        .DataReceiveAll().Reply("426 Transfer aborted");
    rig.Start();
    WriteFile(rig.Local("up.bin"), std::string(50'000'000, 'u'));
    // The first burst is reported while the server pauses for 1500 without reading, so the stop
    // arrives with much of the 50,000,000 bytes still unsent.
    rig.AbortAt(infoUploadBurst);
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(rig.Idle(8000));
    EXPECT_EQ(rig.Aborted, 1);
    EXPECT_TRUE(rig.H->Errors.empty()) << "the refusal that answers a stop is no error";
    EXPECT_FALSE(rig.Client().LastUploadOk);
    EXPECT_LT(rig.Server.ReceivedData().size(), 50'000'000u);
}

// ---- Logins ----

TEST(SkiffHostile, ALoginPromptAnsweredUnchangedCountsAsAnAttempt)
{
    FakeFtpServer server;
    // Starting the server covers the first connection; each further attempt comes on a new one and
    // needs its own Accept. The three rounds match Retries = 2, the first attempt plus two more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            server.Accept();
        server.Reply("220 ready").Expect("USER bob").Reply("331 pw").Expect("PASS pw").Reply("530 Login incorrect.");
    }
    server.Pause(1500);
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.Username = "bob";
    h.Client.Password = "pw";
    h.Client.Retries = 2;
    int asked = 0;
    // Leaves the value as it was, like a user who confirms the same login again. Such an answer
    // must use up an attempt, or the refused login would be repeated without end.
    h.Client.OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded, std::string&) { ++asked; };
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return h.Quits > 0; }, 4000));
    // Leaves time for a fourth attempt to show itself before the attempts are counted.
    Pump(200);
    const auto lines = server.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "USER bob"), 3) << "Retries + 1 attempts in all";
    EXPECT_EQ(h.CountInfo(infoRetryFinished), 1);
    EXPECT_GT(asked, 0);
}

// ---- A refused call leaves no earlier success standing ----

TEST(SkiffHostile, ACallRefusedAtTheBusyGateClearsItsOutcome)
{
    // No server is needed: the flags are set by hand. Connected is true so that the refusal comes
    // from Busy and not from a missing connection.
    TSkiff client;
    client.Connected = true;
    client.Busy = true;
    client.LastDownloadOk = client.LastUploadOk = client.LastCommandOk = true;
    EXPECT_FALSE(client.Download("r", "l"));
    EXPECT_FALSE(client.LastDownloadOk);
    EXPECT_FALSE(client.Upload("l", "r"));
    EXPECT_FALSE(client.LastUploadOk);
    EXPECT_FALSE(client.ChangeDirectory("/x"));
    EXPECT_FALSE(client.LastCommandOk);
    // ChangeDirectory has just cleared the flag. Without setting it again, the check after
    // ChangeDirectoryUp would pass even if that call left it alone.
    client.LastCommandOk = true;
    EXPECT_FALSE(client.ChangeDirectoryUp());
    EXPECT_FALSE(client.LastCommandOk);
    EXPECT_FALSE(client.MakeDirectory("d"));
    EXPECT_FALSE(client.RemoveDirectory("d"));
    EXPECT_FALSE(client.DeleteFile("f"));
}

} // namespace
} // namespace lb::test
