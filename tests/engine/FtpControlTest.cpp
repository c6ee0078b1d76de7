/*
 * Checks the layer under the commands: how received bytes become final replies, when an operation
 * may begin, how it completes, and how socket errors, keep-alive and lost connections are
 * reported. Tests of replies and connections talk to a scripted server. Those of the gate, the
 * completion and the error table never connect; they set the client's fields by hand and call the
 * step directly. Completion is posted to the event loop, so results are read after a wait, not
 * right after the call.
 */
#include "SkiffHarness.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace lb::test {
namespace {

// A logged-in client; every final reply to the probe command is recorded.
struct ReplyProbe {
    FakeFtpServer Server;
    std::unique_ptr<SkiffHarness> H;
    std::vector<std::string> Finals;

    // The script is added behind the expected STAT, so its bytes arrive only after the probe
    // command and cannot mix with the login replies.
    explicit ReplyProbe(const std::function<void(FakeFtpServer&)>& script)
    {
        AddPlainLogin(Server).Expect("STAT");
        script(Server);
        Server.Start();
        H = std::make_unique<SkiffHarness>(Server.Port());
        H->Client.ServerType = ftpstUNIX;
    }
    // The handler given to SendCommand is called for each final reply, not just the first, which
    // is how two finals to one STAT can be counted. The pump after the wait lets a surplus one
    // arrive and spoil the exact comparison.
    void Run(size_t expectedFinals)
    {
        ASSERT_TRUE(H->ConnectAndWait());
        // Drops what the login logged, so the echoed text holds only the bytes sent by the probe's
        // script.
        H->Infos.clear();
        H->Client.SendCommand("STAT", [this](const std::string& line) { Finals.push_back(line); });
        ASSERT_TRUE(WaitFor([&] { return Finals.size() >= expectedFinals; })) << Server.Failures();
        Pump(30);
    }
};

TEST(SkiffReplies, MultiLineAssemblyTable)
{
    // Parts are the separate sends, Finals the lines the handler must see. A block opened by
    // "220-" ends only at "220 " with the same code, so "221 not the end" inside it is passed
    // over. The pieces "21", "1 sta", "tus ok\r" and "\n" join to "211 status ok", even with the
    // CR and LF apart.
    const struct {
        const char* Name;
        std::vector<std::string> Parts;
        std::vector<std::string> Finals;
    } table[] = {
        {"three lines, three reads", {"230-one\r\n", "230-two\r\n", "230 three\r\n"}, {"230 three"}},
        {"other codes inside a block", {"220-a\r\n220-b\r\n221 not the end\r\n220 end\r\n"}, {"220 end"}},
        {"final line split across reads", {"21", "1 sta", "tus ok\r", "\n"}, {"211 status ok"}},
        {"two finals in one read", {"211 first\r\n200 second\r\n"}, {"211 first", "200 second"}},
        {"a lone LF ends no line", {"211 one\nstill one\r\n"}, {"211 one\nstill one"}},
        {"three digits alone are final", {"211\r\n"}, {"211"}},
        {"empty lines are ignored", {"\r\n\r\n211 x\r\n"}, {"211 x"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        ReplyProbe probe([&](FakeFtpServer& s) { s.SendSplit(row.Parts, 20).Pause(100); });
        probe.Run(row.Finals.size());
        EXPECT_EQ(probe.Finals, row.Finals);
        std::string echoed;
        for (const auto& info : probe.H->Infos)
            if (info.first == 3)
                echoed += info.second.substr(0, info.second.size() - 1); // each chunk ends in one blank
        // Both sides are joined before comparing, because the client's reads need not be cut where
        // the server's sends were.
        std::string sent;
        for (const auto& part : row.Parts)
            sent += part;
        EXPECT_EQ(echoed, sent) << "every received byte reaches the log as info 3";
    }
}

TEST(SkiffReplies, ANulByteDropsNothingElse)
{
    // The length is given because a string built from the bare literal would stop at the NUL: six
    // characters before it, the NUL, four after it, CR and LF make 13.
    ReplyProbe probe([](FakeFtpServer& s) { s.Send(std::string("211 be\0fore\r\n", 13)); });
    probe.Run(1);
    EXPECT_EQ(probe.Finals, (std::vector<std::string>{"211 before"}));
}

// A line break inside a text would let the rest reach the server as a second command, so the whole
// text is refused, including one with a lone LF or a NUL.
TEST(SkiffCommands, TextsWithLineBreaksOrNulAreNeverSent)
{
    for (const std::string& bad : {std::string("pub\r\nDELE x"), std::string("pub\nDELE x"), std::string("pub\0x", 5)}) {
        FakeFtpServer server;
        AddPlainLogin(server).Expect("STAT").Reply("211 end");
        server.Start();
        SkiffHarness h(server.Port());
        h.Client.ServerType = ftpstUNIX;
        ASSERT_TRUE(h.ConnectAndWait());
        std::vector<std::string> seen;
        // The refusal is a made-up reply beginning with 5, handed over inside the SendCommand
        // call. That is why the check below needs no wait, and why a step waiting for its reply
        // does not hang.
        h.Client.SendCommand("CWD " + bad, [&](const std::string& line) { seen.push_back(line); });
        ASSERT_EQ(seen.size(), 1u) << "the step hears a refusal at once";
        EXPECT_EQ(seen[0].substr(0, 1), "5");
        // A normal command afterwards shows that the refusal left the connection usable. STAT is
        // the next line the server expects, so any leftover of the refused text would break the
        // script.
        h.Client.SendCommand("STAT", [&](const std::string& line) { seen.push_back(line); });
        ASSERT_TRUE(WaitFor([&] { return seen.size() == 2; }));
        EXPECT_TRUE(ServerDone(server, 2000)) << server.Failures();
        for (const auto& line : server.Lines())
            EXPECT_EQ(line.find("DELE"), std::string::npos) << line;
    }
}

// BeginOperation is the gate before an operation. A refusal gives a reason as an info and leaves
// Busy and the keep-alive timer alone. Passing it sets Busy and NoError, stops the timer and tells
// the event handler and the listener once each.
TEST(SkiffGate, RefusesWhenNotConnectedOrBusyAndChangesNothing)
{
    SkiffHarness h(1);
    EXPECT_FALSE(h.Client.BeginOperation());
    EXPECT_TRUE(h.HasInfo(1, "Not connected to the server"));
    // The flags are set by hand to reach the busy branch, which lies behind the connection check;
    // no server is involved.
    h.Client.Connected = true;
    h.Client.Busy = true;
    EXPECT_FALSE(h.Client.BeginOperation());
    EXPECT_TRUE(h.HasInfo(5, "The component is busy doing something"));
    EXPECT_TRUE(h.Client.Busy);
    EXPECT_TRUE(h.Client.KeepAliveTimer->isActive());

    h.Client.Busy = false;
    int busyEvents = 0, busyNotes = 0;
    h.Client.OnFtpBusy = [&](QObject*) { ++busyEvents; };
    h.Client.AddNotifyListener(nfFtpBusy, [&](QObject*) { ++busyNotes; });
    EXPECT_TRUE(h.Client.BeginOperation());
    EXPECT_TRUE(h.Client.Busy);
    EXPECT_TRUE(h.Client.NoError);
    EXPECT_FALSE(h.Client.KeepAliveTimer->isActive());
    EXPECT_EQ(busyEvents, 1);
    EXPECT_EQ(busyNotes, 1);
}

// FinishOperation only posts the completion, so a caller can finish its own work before any
// handler runs. From the loop the order is fixed: aborted, ready, the operation's own event, then
// the listeners.
TEST(SkiffCompletion, EventsComeFromTheLoopInOrder)
{
    SkiffHarness h(1);
    h.Client.Connected = true;
    std::vector<std::string> order;
    h.Client.OnAborted = [&](QObject*) { order.push_back("aborted"); };
    h.Client.OnFtpReady = [&](QObject*) { order.push_back("ready"); };
    h.Client.OnDirectoryChanged = [&](QObject*) { order.push_back("changed"); };
    h.Client.AddNotifyListener(nfDirectoryChanged, [&](QObject*) { order.push_back("note1"); });
    ASSERT_TRUE(h.Client.BeginOperation());
    h.Client.Operation = opChangeDirectory;
    h.Client.Aborted = true;
    h.Client.FinishOperation();
    EXPECT_TRUE(order.empty()) << "posted, never called";
    ASSERT_TRUE(WaitFor([&] { return !h.Client.Busy; }));
    EXPECT_EQ(order, (std::vector<std::string>{"aborted", "ready", "changed", "note1"}));
    // Operation goes back to 0 here, but not after a listing, which the second half checks.
    EXPECT_EQ(h.Client.Operation, 0);
    EXPECT_TRUE(h.Client.KeepAliveTimer->isActive());

    order.clear();
    ASSERT_TRUE(h.Client.BeginOperation());
    h.Client.Operation = opList;
    // Entries are collected in NewFiles and appear in Files with the completion.
    h.Client.NewFiles->Add("a.txt", "-rw-r--r--", "2024-01-01 10:00", "5", "", "u", "g", "");
    h.Client.FinishOperation();
    ASSERT_TRUE(WaitFor([&] { return !h.Client.Busy; }));
    EXPECT_EQ(h.Client.Operation, 14) << "a listing keeps its code";
    EXPECT_EQ(h.Client.Files->Count(), 1);
}

// CheckSocketError turns LastSocketError into the client's own code and text, and returns whether
// the error ends the work. 0, 10038 and 10057 count as no error. Numbers can share a code, as
// 10052 and 10055 do, and one without a text of its own, like 10056, gets code 3 with the number
// in the message.
TEST(SkiffErrors, SocketErrorTable)
{
    const struct {
        uint16_t Error;
        bool Fatal;
        int Code;
        std::string Text;
    } table[] = {
        {0, false, 0, ""},
        {10038, false, 0, ""},
        {10057, false, 0, ""},
        {10050, true, 1, "Network down"},
        {10013, true, 2, "Invalid address specified"},
        {10022, true, 3, ""},
        {10052, true, 4, "General Winsock Error"},
        {10055, true, 4, "General Winsock Error"},
        {10053, true, 5, "Connection aborted due to timeout or other failure"},
        {10054, true, 6, "Connection reset by remote side"},
        {10060, true, 7, "Connection timed out"},
        {10024, true, 8, "Out of sockets"},
        {10051, true, 9, "Network unreachable"},
        {10049, true, 10, "Address not available"},
        {10061, true, 11, "Connection Refused"},
        {11001, true, 15, "Address resolution error"},
        {11004, true, 15, "Address resolution error"},
        {10065, true, 17, "Host unreachable"},
        {10056, true, 3, "Unexpected internal error in component (WinSock Error Code: 10056)"},
    };
    for (const auto& row : table) {
        // A new client for each row keeps the error list free of earlier rows.
        SkiffHarness h(1);
        h.Client.LastSocketError = row.Error;
        EXPECT_EQ(h.Client.CheckSocketError(), row.Fatal) << row.Error;
        EXPECT_EQ(h.Client.ErrorCode, row.Code) << row.Error;
        if (row.Fatal) {
            ASSERT_EQ(h.Errors.size(), 1u) << row.Error;
            EXPECT_EQ(h.Errors[0].first, row.Code);
            EXPECT_EQ(h.Errors[0].second, row.Text);
            // The text is handed to the error event and then cleared, so it cannot turn up again
            // with a later error.
            EXPECT_TRUE(h.Client.ErrorText.empty());
        } else {
            EXPECT_TRUE(h.Errors.empty()) << row.Error;
        }
    }
}

// A NOOP refused (50x) is not sent again on this connection; a passing
// failure keeps them coming; a 421 is the server ending the session: the
// connection ends, told, and nothing more is sent.
TEST(SkiffKeepAlive, NoopEveryIntervalUntilTheServerRefusesIt)
{
    enum class TThen { NoMore, More, Ended };
    const struct {
        const char* Reply;
        TThen Then;
    } cases[] = {
        {"502 not implemented", TThen::NoMore},
        {"450 busy", TThen::More},
        {"421 busy", TThen::Ended},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        FakeFtpServer server;
        AddPlainLogin(server).Expect("NOOP").Reply(c.Reply);
        if (c.Then == TThen::More)
            server.Expect("NOOP").Reply("200 ok");
        // Holds the session open after the last scripted reply, so that a further NOOP would have
        // time to come.
        server.Pause(1500);
        server.Start();
        SkiffHarness h(server.Port());
        h.Client.ServerType = ftpstUNIX;
        h.Client.SetNoopInterval(1);
        ASSERT_TRUE(h.ConnectAndWait());
        ASSERT_TRUE(ServerDone(server, 6000)) << server.Failures();
        int noops = 0;
        for (const auto& line : server.Lines())
            noops += line == "NOOP";
        if (c.Then == TThen::Ended) {
            EXPECT_FALSE(h.Client.Connected);
            EXPECT_FALSE(h.Client.Busy);
            // The 421 is reported with the same code and text as socket error 10053 in the table
            // above, so a caller handles both as a lost connection.
            EXPECT_EQ(h.Errors, (std::vector<std::pair<int, std::string>>{
                                    {5, "Connection aborted due to timeout or other failure"}}));
            EXPECT_EQ(noops, 1);
            continue;
        }
        // The one "ready" belongs to the login.
        EXPECT_EQ(std::count(h.Events.begin(), h.Events.end(), "ready"), 1) << "a NOOP ends without OnFtpReady";
        EXPECT_EQ(h.Client.Operation, 21);
        EXPECT_EQ(h.Client.NoopSupported, c.Then == TThen::More);
        if (c.Then == TThen::NoMore) {
            EXPECT_FALSE(h.Client.Busy) << "the refused NOOP's reply ends the busy state";
            EXPECT_EQ(noops, 1);
        } else {
            // A lower bound, because the number of NOOPs depends on timing.
            EXPECT_GE(noops, 2);
        }
    }
}

// The server closes while the client is idle after a login. That gives the "Disconnected" info and
// a single quit, and no info 17, the one counted for retries.
TEST(SkiffConnection, ADropAfterLoginSaysDisconnectedThenQuitsWithoutRetry)
{
    FakeFtpServer server;
    AddPlainLogin(server).Pause(50).Close();
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    ASSERT_TRUE(h.ConnectAndWait());
    ASSERT_TRUE(WaitFor([&] { return h.Quits == 1; }));
    Pump(100);
    EXPECT_EQ(h.Quits, 1);
    EXPECT_TRUE(h.HasInfo(1, "Disconnected"));
    EXPECT_EQ(h.CountInfo(17), 0);
    EXPECT_FALSE(h.Client.Connected);
    EXPECT_FALSE(h.Client.LoggedIn);
}

TEST(SkiffConnection, AServerThatClosesDuringALongSendDoesNotHangTheClient)
{
    FakeFtpServer server;
    // The server stops reading, so a user name of 8 MiB cannot be sent in full before the
    // connection closes.
    server.Reply("220 ready").StopReading().Pause(300).Close();
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    // With no retries the client stays down after the failure, so the wait below can see a final
    // state.
    h.Client.Retries = 0;
    h.Client.Username = std::string(8 * 1024 * 1024, 'u');
    h.Client.Connect();
    // Both conditions are needed: the operation is over and the socket has been given up. A send
    // that blocked the thread would keep this wait from even starting.
    ASSERT_TRUE(WaitFor([&] { return !h.Client.Operating && h.Client.SocketHandle == WinSock::INVALID_SOCKET; }, 8000));
    EXPECT_FALSE(h.Client.Connected);
}

} // namespace
} // namespace lb::test
