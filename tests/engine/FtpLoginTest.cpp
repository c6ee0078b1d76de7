#include "SkiffHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lb::test {
namespace {

TEST(SkiffLogin, FullLoginDetectsTheServerAndProbesResume)
{
    FakeFtpServer server;
    server.SendSplit({"220-Welcome\r\n220-", "still welcome\r\n220 ready\r\n"}, 20)
        .Expect("USER anonymous")
        .Reply("331 send password")
        .ExpectPrefix("PASS ")
        .Reply("230 logged in")
        .Expect("SYST")
        .Reply("215 UNIX Type: L8")
        .Expect("REST 100")
        .Reply("350 Restarting at 100")
        .Expect("REST 0")
        .Reply("350 Restarting at 0")
        .Expect("PWD")
        .Reply("257 \"/pub/home\" is the current directory");
    server.Start();
    SkiffHarness h(server.Port());
    ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
    EXPECT_TRUE(h.Client.Connected);
    EXPECT_EQ(h.Client.ServerType, ftpstUNIX);
    EXPECT_TRUE(h.Client.CanResume);
    EXPECT_EQ(h.Client.CurrentDirectory, "/pub/home");
    EXPECT_TRUE(h.HasInfo(6, "This site can resume broken downloads/uploads"));
    EXPECT_TRUE(h.HasInfo(12, "Logged in"));
    EXPECT_TRUE(h.HasInfo(0, "127.0.0.1"));
    EXPECT_TRUE(h.HasInfo(4, "PASS (want to know) :-P\r\n")) << "the password never reaches the log";
    EXPECT_EQ(h.Events, (std::vector<std::string>{"ready", "loggedin"}));
    EXPECT_FALSE(h.Client.Operating);
    EXPECT_FALSE(h.Client.Busy) << "the login does not pass the busy gate";
}

TEST(SkiffLogin, AServerRefusingRestInAsciiIsAskedAgainInBinary)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER anonymous").Reply("230 in").Expect("REST 100")
        .Reply("501 Resuming transfers not allowed in ASCII mode.").Expect("TYPE I").Reply("200 binary")
        .Expect("REST 100").Reply("350 ok").Expect("REST 0").Reply("350 ok").Expect("PWD").Reply("257 \"/\"")
        .Expect("TYPE A").Reply("200 ascii");
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
    EXPECT_TRUE(h.Client.CanResume);
    EXPECT_EQ(h.Client.CurrentType, "I") << "the type the probe left behind is known";
    h.Client.SetTransferType("A", [](const std::string&) {});
    EXPECT_TRUE(ServerDone(server, 2000)) << server.Failures();
}

TEST(SkiffLogin, ProxyKindsSendTheirCommands)
{
    const struct {
        const char* Name;
        TSkiffProxyType Type;
        uint16_t TargetPort;
        std::vector<std::pair<std::string, std::string>> Exchange; // expected line, reply
    } table[] = {
        {"host", proxyHost, 21, {{"HOST ftp.target.example", "320 go on"}, {"USER joe", "331 pw"}, {"PASS pw1", "230 in"}}},
        {"host user", proxyHostUser, 21, {{"USER ftp.target.example!joe", "331 pw"}, {"PASS pw1", "230 in"}}},
        {"host user, port", proxyHostUser, 2121, {{"USER ftp.target.example:2121!joe", "331 pw"}, {"PASS pw1", "230 in"}}},
        {"open", proxyOpen, 21, {{"OPEN ftp.target.example", "200 open"}, {"USER joe", "230 in"}}},
        {"site", proxySite, 21,
         {{"USER pxuser", "331 proxy pw"},
          {"PASS pxpass", "230 proxy ok"},
          {"SITE ftp.target.example", "200 site ok"},
          {"USER joe", "331 pw"},
          {"PASS pw1", "230 in"}}},
        {"user site", proxyUserSite, 21, {{"USER joe@ftp.target.example", "331 pw"}, {"PASS pw1", "230 in"}}},
        {"user site, port", proxyUserSite, 2121, {{"USER joe@ftp.target.example:2121", "230 in"}}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        FakeFtpServer proxy;
        proxy.Reply("220 proxy ready");
        for (const auto& [line, reply] : row.Exchange)
            proxy.Expect(line).Reply(reply);
        proxy.Expect("REST 100").Reply("502 no").Expect("PWD").Reply("257 \"/\"");
        proxy.Start();

        SkiffHarness h(0);
        h.Client.SetServer("ftp.target.example");
        h.Client.Port = row.TargetPort;
        h.Client.Username = "joe";
        h.Client.Password = "pw1";
        h.Client.ServerType = ftpstUNIX;
        h.Client.ProxyType = row.Type;
        h.Client.ProxyServer = "127.0.0.1";
        h.Client.ProxyPort = proxy.Port();
        h.Client.ProxyUsername = "pxuser";
        h.Client.ProxyPassword = "pxpass";
        ASSERT_TRUE(h.ConnectAndWait()) << proxy.Failures();
        EXPECT_TRUE(ServerDone(proxy, 1000)) << proxy.Failures();
        EXPECT_EQ(h.Client.Server, "ftp.target.example") << "the target is back after the greeting";
        EXPECT_EQ(h.Client.Port, row.TargetPort);
        EXPECT_EQ(h.CountInfo(2), 0) << "the target is never looked up";
    }
}

// However an attempt through a proxy ends, Server and Port hold the target
// again, so that connecting again (as the main window's reconnect does, from
// those two) aims at the target and not at the proxy itself.
TEST(SkiffLogin, AFailedProxyAttemptLeavesTheTargetForTheReconnect)
{
    const struct {
        const char* Name;
        std::function<void(FakeFtpServer&)> FirstAttempt;
        bool StopBeforeGreeting;
    } table[] = {
        {"greeting refused", [](FakeFtpServer& s) { s.Reply("421 Service not available"); }, false},
        {"closed without a greeting", [](FakeFtpServer& s) { s.Close(); }, false},
        {"stopped before the greeting", [](FakeFtpServer& s) { s.ExpectClosed(); }, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        FakeFtpServer proxy;
        row.FirstAttempt(proxy);
        proxy.Accept().Reply("220 proxy ready").Expect("USER joe@ftp.target.example:2121").Reply("230 in")
            .Expect("REST 100").Reply("502 no").Expect("PWD").Reply("257 \"/\"");
        proxy.Start();
        SkiffHarness h(0);
        h.Client.SetServer("ftp.target.example");
        h.Client.Port = 2121;
        h.Client.Username = "joe";
        h.Client.ServerType = ftpstUNIX;
        h.Client.Retries = 0;
        h.Client.ProxyType = proxyUserSite;
        h.Client.ProxyServer = "127.0.0.1";
        h.Client.ProxyPort = proxy.Port();
        h.Client.Connect();
        if (row.StopBeforeGreeting) {
            ASSERT_TRUE(WaitFor([&] { return h.Client.SocketConnected; }));
            h.Client.Abort();
        }
        ASSERT_TRUE(WaitFor([&] { return h.Quits == 1; })) << proxy.Failures();
        EXPECT_EQ(h.Client.Server, "ftp.target.example");
        EXPECT_EQ(h.Client.Port, 2121);

        h.Client.SetServer(h.Client.Server);
        h.Client.Port = h.Client.Port;
        ASSERT_TRUE(h.ConnectAndWait()) << proxy.Failures();
        EXPECT_TRUE(ServerDone(proxy, 1000)) << proxy.Failures();
        EXPECT_EQ(h.Client.Server, "ftp.target.example");
    }
}

TEST(SkiffLogin, AProxyThatIsDownLeavesTheTarget)
{
    uint16_t closedPort;
    {
        FakeFtpServer probe; // a port that was free a moment ago
        closedPort = probe.Port();
    }
    SkiffHarness h(2121);
    h.Client.SetServer("ftp.target.example");
    h.Client.ProxyType = proxyUserSite;
    h.Client.ProxyServer = "127.0.0.1";
    h.Client.ProxyPort = closedPort;
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return !h.Errors.empty(); }));
    EXPECT_EQ(h.Errors[0].first, errConnectionRefused);
    EXPECT_EQ(h.Client.Server, "ftp.target.example");
    EXPECT_EQ(h.Client.Port, 2121);
}

TEST(SkiffLogin, AProxyKindWithoutAProxyServerConnectsDirectly)
{
    FakeFtpServer server;
    AddPlainLogin(server);
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    h.Client.ProxyType = proxyOpen;
    h.Client.ProxyServer = "   ";
    ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
    EXPECT_EQ(h.Client.ProxyType, proxyNone);
}

TEST(SkiffLogin, AccountIsSentWhenAskedForAndMaskedInTheLog)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER joe").Reply("331 pw").Expect("PASS pw1").Reply("332 need account")
        .Expect("ACCT billing-7").Reply("230 in").Expect("REST 100").Reply("500 no").Expect("PWD").Reply("257 \"/\"");
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    h.Client.Username = "joe";
    h.Client.Password = "pw1";
    h.Client.Account = "billing-7";
    ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
    for (const auto& info : h.Infos) {
        EXPECT_EQ(info.second.find("billing-7"), std::string::npos) << info.first;
        EXPECT_EQ(info.second.find("pw1"), std::string::npos) << info.first;
    }
}

TEST(SkiffLogin, InitialFolderAndTheEndOfTheLogin)
{
    const struct {
        const char* Name;
        const char* CwdReply;
        bool Pwd;
        const char* Folder;
        bool Refused = false;
    } table[] = {
        {"quoted folder ends the login", "250 \"/pub\" is current", false, "/pub"},
        {"no folder named: ask PWD", "250 ok", true, "/srv/pub"},
        {"refused: quietly PWD", "550 no such folder", true, "/srv/pub", true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        FakeFtpServer server;
        server.Reply("220 ready").Expect("USER anonymous").Reply("230 in").Expect("REST 100").Reply("500 no")
            .Expect("CWD pub").Reply(row.CwdReply);
        if (row.Pwd)
            server.Expect("PWD").Reply("257 \"/srv/pub\"");
        server.Start();
        SkiffHarness h(server.Port());
        h.Client.ServerType = ftpstUNIX;
        h.Client.InitialDirectory = "pub";
        ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
        EXPECT_TRUE(ServerDone(server, 1000)) << server.Failures();
        EXPECT_EQ(h.Client.CurrentDirectory, row.Folder);
        EXPECT_EQ(h.Client.InitialDirectoryRefused, row.Refused);
        EXPECT_TRUE(h.Errors.empty());
    }
}

TEST(SkiffLogin, ServerTypeFromSystTable)
{
    const struct {
        const char* Reply;
        TSkiffServerType Type;
    } table[] = {
        {"215 UNIX Type: L8", ftpstUNIX},
        {"215 unix type: l8", ftpstUNIX},
        {"215 VMS MultiNet V4.4", ftpstVmsMultinet},
        {"215 VMS V7.3", ftpstVmsUcx},
        {"215 VM/VPS", ftpstVMVPS},
        {"215 VM is the operating system of this server", ftpstVM},
        {"215 Windows_NT", ftpstMSFTP},
        {"215 MVS is the operating system", ftpstMVS},
        {"215 NetBSD", ftpstBSD},
        {"215 MACOS Peter's Server", ftpstNetPresenz},
        {"215 NetWare system type.", ftpstNetware},
        {"215 something else", ftpstDefault},
        {"215", ftpstDefault},
        {"", ftpstDefault},
    };
    for (const auto& row : table)
        EXPECT_EQ(TSkiff::ServerTypeFromSyst(row.Reply), row.Type) << row.Reply;
}

TEST(SkiffLogin, NetTermGreetingSkipsSystAndARefusedSystMeansDefault)
{
    {
        FakeFtpServer server;
        server.Reply("220 NetTerm FTP server ready").Expect("USER anonymous").Reply("230 in").Expect("REST 100")
            .Reply("500 no").Expect("PWD").Reply("257 \"C:/ftp\"");
        server.Start();
        SkiffHarness h(server.Port());
        ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
        EXPECT_EQ(h.Client.ServerType, ftpstNetTerm);
        EXPECT_TRUE(h.HasInfo(16, "This site cannot resume broken downloads/uploads"));
    }
    {
        FakeFtpServer server;
        server.Reply("220 ready").Expect("USER anonymous").Reply("230 in").Expect("SYST").Reply("500 what?")
            .Expect("REST 100").Reply("500 no").Expect("PWD").Reply("257 \"/\"");
        server.Start();
        SkiffHarness h(server.Port());
        ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
        EXPECT_EQ(h.Client.ServerType, ftpstDefault);
    }
}

TEST(SkiffAttempts, ARefusedGreetingIsTriedRetriesPlusOneTimes)
{
    FakeFtpServer server;
    server.Reply("421 go away");
    for (int attempt = 2; attempt <= 4; ++attempt)
        server.Accept().Reply("421 go away");
    server.ExpectClosed();
    server.Start();
    SkiffHarness h(server.Port());
    ASSERT_EQ(h.Client.Retries, 3);
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return h.Quits == 1; }, 8000)) << server.Failures();
    EXPECT_TRUE(ServerDone(server, 2000)) << server.Failures();
    EXPECT_EQ(h.CountInfo(17), 3);
    EXPECT_TRUE(h.HasInfo(17, "0 Retrying..."));
    EXPECT_EQ(h.CountInfo(20), 1);
    EXPECT_EQ(std::count(h.Events.begin(), h.Events.end(), "error 25"), 4);
    EXPECT_FALSE(h.Client.Operating);
}

// A server, or a proxy that cannot reach its target, that hangs up during
// the login without a reply: each attempt fails with error 5, the attempts
// are spent, and the connection ends as every failed one does.
TEST(SkiffAttempts, AConnectionClosedDuringTheLoginIsAFailedAttempt)
{
    const struct {
        const char* Name;
        std::function<void(FakeFtpServer&)> Until;
    } stages[] = {
        {"after the greeting", [](FakeFtpServer& s) { s.Reply("220 ready"); }},
        {"after USER", [](FakeFtpServer& s) { s.Reply("220 ready").Expect("USER bob"); }},
        {"after PASS", [](FakeFtpServer& s) { s.Reply("220 ready").Expect("USER bob").Reply("331 pw").Expect("PASS pw"); }},
    };
    for (const auto& stage : stages) {
        for (const int retries : {0, 2}) {
            SCOPED_TRACE(std::string(stage.Name) + ", retries " + std::to_string(retries));
            FakeFtpServer server;
            for (int attempt = 0; attempt <= retries; ++attempt) {
                if (attempt > 0)
                    server.Accept();
                stage.Until(server);
                server.Close();
            }
            server.Start();
            SkiffHarness h(server.Port());
            h.Client.ServerType = ftpstUNIX;
            h.Client.Username = "bob";
            h.Client.Password = "pw";
            h.Client.Retries = retries;
            h.Client.Connect();
            ASSERT_TRUE(WaitFor([&] { return h.Quits == 1; }, 5000)) << server.Failures();
            Pump(50);
            EXPECT_TRUE(ServerDone(server, 1000)) << server.Failures();
            EXPECT_EQ(std::count(h.Events.begin(), h.Events.end(), "error 5"), retries + 1);
            ASSERT_FALSE(h.Errors.empty());
            EXPECT_EQ(h.Errors.front().second, "Connection aborted due to timeout or other failure");
            EXPECT_EQ(h.CountInfo(infoRetrying), retries);
            EXPECT_EQ(h.CountInfo(infoRetryFinished), 1);
            EXPECT_TRUE(h.HasInfo(infoNotConnected, "Disconnected"));
            const auto quit = std::find(h.Events.begin(), h.Events.end(), "quit");
            EXPECT_EQ(std::find(quit, h.Events.end(), "error 5"), h.Events.end()) << "the error comes first";
            EXPECT_EQ(h.Quits, 1);
            EXPECT_FALSE(h.Client.Operating);
            EXPECT_FALSE(h.Client.Connected);
        }
    }
}

TEST(SkiffAttempts, ARefusedLoginWithoutAnAnswererFallsBackToTheRetries)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER anonymous").Reply("530 no");
    server.Accept().Reply("220 ready").Expect("USER anonymous").Reply("530 no");
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    h.Client.Retries = 1;
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return h.Quits == 1; }, 5000)) << server.Failures();
    EXPECT_EQ(std::count(h.Events.begin(), h.Events.end(), "error 26"), 2);
    Pump(100);
    EXPECT_EQ(h.Quits, 1);
}

TEST(SkiffAttempts, ARefusedLoginAsksForUserAndPasswordAndTriesAgain)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER anonymous").Reply("530 no anonymous here");
    server.Accept().Reply("220 ready").Expect("USER bob").Reply("331 pw").Expect("PASS s3cret").Reply("230 in")
        .Expect("REST 100").Reply("500 no").Expect("PWD").Reply("257 \"/\"");
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    h.Client.Retries = 0; // the questions are not limited by the attempts
    std::vector<std::pair<int, std::string>> asked;
    h.Client.OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string& value) {
        asked.emplace_back(need, value);
        value = need == 5 ? "bob" : "s3cret";
    };
    ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<int, std::string>{5, "anonymous"}));
    EXPECT_EQ(asked[1].first, 4);
    EXPECT_EQ(h.Client.Username, "bob");
}

// The proxy's password is asked for inside the step of its USER reply: the
// user may take longer over it than the silence bound allows.
TEST(SkiffAttempts, TheUsersTimeOverTheLoginQuestionIsNotTheServersSilence)
{
    FakeFtpServer proxy;
    proxy.Reply("220 proxy ready").Expect("USER pxuser").Reply("331 proxy pw").Expect("PASS pxpass")
        .Reply("230 proxy ok").Expect("SITE ftp.target.example").Reply("200 site ok").Expect("USER joe")
        .Reply("230 in").Expect("REST 100").Reply("502 no").Expect("PWD").Reply("257 \"/\"");
    proxy.Start();
    SkiffHarness h(0);
    h.Client.SetServer("ftp.target.example");
    h.Client.Username = "joe";
    h.Client.ServerType = ftpstUNIX;
    h.Client.ProxyType = proxySite;
    h.Client.ProxyServer = "127.0.0.1";
    h.Client.ProxyPort = proxy.Port();
    h.Client.ProxyUsername = "pxuser";
    h.Client.TimeOut = 1;
    std::vector<int> asked;
    h.Client.OnFtpNeedInfo = [&asked](QObject*, TSkiffInfoNeeded need, std::string& value) {
        asked.push_back(need);
        Pump(2500);
        value = "pxpass";
    };
    ASSERT_TRUE(h.ConnectAndWait()) << proxy.Failures();
    EXPECT_EQ(asked, std::vector<int>{4});
    EXPECT_TRUE(h.Errors.empty());
}

TEST(SkiffAttempts, CancellingTheQuestionEndsTheAttempts)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER anonymous").Reply("530 no").Pause(300);
    server.Start();
    SkiffHarness h(server.Port());
    h.Client.ServerType = ftpstUNIX;
    std::vector<int> asked;
    h.Client.OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string&) {
        asked.push_back(need);
        h.Client.AskOnLoginFailure = false;
    };
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
    Pump(300);
    EXPECT_EQ(asked, (std::vector<int>{5}));
    EXPECT_EQ(server.Lines().size(), 1u) << "no second attempt";
}

TEST(SkiffAttempts, ARefusedConnectIsReportedOnceAndNotRetried)
{
    uint16_t closedPort;
    {
        FakeFtpServer probe; // a port that was free a moment ago
        closedPort = probe.Port();
    }
    SkiffHarness h(closedPort);
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return !h.Errors.empty(); }));
    Pump(200);
    ASSERT_EQ(h.Errors.size(), 1u);
    EXPECT_EQ(h.Errors[0], (std::pair<int, std::string>{11, "Connection Refused"}));
    EXPECT_EQ(h.CountInfo(17), 0);
    EXPECT_EQ(h.Quits, 0);
    EXPECT_FALSE(h.Client.Operating);
}

TEST(SkiffAttempts, AFailedLookupIsReportedOnceAndNotRetried)
{
    SkiffHarness h(21);
    h.Client.SetServer("bad..name");
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return !h.Errors.empty(); }, 10000));
    Pump(200);
    ASSERT_EQ(h.Errors.size(), 1u);
    EXPECT_EQ(h.Errors[0], (std::pair<int, std::string>{15, "Address resolution error"}));
    EXPECT_TRUE(h.HasInfo(2, "bad..name"));
    EXPECT_EQ(h.CountInfo(17), 0);
}

TEST(SkiffAttempts, AnEmptyServerIsError18)
{
    SkiffHarness h(21);
    h.Client.SetServer("");
    h.Client.Server.clear();
    h.Client.Connect();
    ASSERT_EQ(h.Errors.size(), 1u);
    EXPECT_EQ(h.Errors[0].first, 18);
}

TEST(SkiffAttempts, ASecondConnectionKeepsTheDetectedTypeAndSendsNoSyst)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER anonymous").Reply("230 in").Expect("SYST").Reply("215 UNIX")
        .Expect("REST 100").Reply("500 no").Expect("PWD").Reply("257 \"/\"").Close();
    server.Accept().Reply("220 ready").Expect("USER anonymous").Reply("230 in").Expect("REST 100").Reply("500 no")
        .Expect("PWD").Reply("257 \"/\"");
    server.Start();
    SkiffHarness h(server.Port());
    // The first connection logs in and is dropped at once.
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return h.Quits == 1; })) << server.Failures();
    Pump(20);
    // The end of a connection also finishes whatever ran, hence the last "ready".
    EXPECT_EQ(h.Events, (std::vector<std::string>{"ready", "loggedin", "quit", "ready"}));
    ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();
    EXPECT_TRUE(ServerDone(server, 1000)) << server.Failures();
    EXPECT_EQ(h.Client.ServerType, ftpstUNIX);
}

} // namespace
} // namespace lb::test
