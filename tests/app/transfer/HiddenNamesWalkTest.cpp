// Folder downloads on a scripted UNIX server. One that takes "LIST -a ." for
// a listing of a name (refused outright, or answered with nothing where
// plain LIST lists the folder): the walk lists that folder plainly, fetches
// everything in it, and lists plainly for the rest of the connection. One
// that takes the option: every folder is asked for its dot names.
#include "engine/SkiffHarness.h"

#include "app/queue/QueueModel.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/TransferContext.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lb::test {
namespace {

struct WalkRig : PassiveRig {
    TRunState State;
    TQueueModel Queue;
    std::unique_ptr<TTransferContext> Context;
    std::vector<std::string> Status;

    WalkRig() : PassiveRig("215 UNIX Type: L8") {}
    void Start()
    {
        StartLoggedIn([](TSkiff&) {});
        Context = std::make_unique<TTransferContext>(TTransferContext{Client(), State, Queue, {}, true});
        Context->Hooks.SetStatusText = [this](const std::string& text) { Status.push_back(text); };
    }
};

// One listing over a passive data connection, the command as given.
FakeFtpServer& Lists(FakeFtpServer& server, const std::string& command, const std::string& lines)
{
    return server.PassiveListen().Expect("PASV").ReplyPasv().Expect(command).Reply("150 here").DataAccept()
        .DataSend(lines).DataClose().Reply("226 done");
}

// The listing with dot names refused with `reply`.
FakeFtpServer& Refuses(FakeFtpServer& server, const std::string& reply)
{
    return server.PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST -a .").Reply(reply);
}

FakeFtpServer& Enters(FakeFtpServer& server, const std::string& folder)
{
    return server.Expect("CWD " + folder).Reply("250 ok").Expect("PWD").Reply("257 \"" + folder + "\" is current");
}

FakeFtpServer& Fetches(FakeFtpServer& server, const std::string& path, const std::string& bytes)
{
    return server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR " + path).Reply("150 sending").DataAccept().DataSend(bytes).DataClose().Reply("226 done");
}

const std::string FolderD = "-rw-r--r--   1 ftp ftp 2 Jan 01  2024 f.txt\r\n"
                            "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 s\r\n";
const std::string FolderS = "-rw-r--r--   1 ftp ftp 3 Jan 01  2024 g.txt\r\n";

TEST(HiddenNamesWalk, AServerThatTakesTheOptionForANameIsListedPlainlyFromThenOn)
{
    struct Case {
        const char* What;
        std::function<void(FakeFtpServer&)> AnswerOption;
    } const cases[] = {
        {"550", [](FakeFtpServer& server) { Refuses(server, "550 -a .: No such file or directory"); }},
        {"500", [](FakeFtpServer& server) { Refuses(server, "500 Unknown command."); }},
        {"501", [](FakeFtpServer& server) { Refuses(server, "501 Syntax error in parameters or arguments."); }},
        {"502", [](FakeFtpServer& server) { Refuses(server, "502 Command not implemented."); }},
        {"504", [](FakeFtpServer& server) { Refuses(server, "504 Command not implemented for that parameter."); }},
        {"lists nothing", [](FakeFtpServer& server) { Lists(server, "LIST -a .", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WalkRig rig;
        Enters(rig.Server, "/home/d").Expect("TYPE A").Reply("200 ascii");
        c.AnswerOption(rig.Server);
        Lists(rig.Server, "LIST", FolderD);
        Fetches(rig.Server, "/home/d/f.txt", "ff");
        Enters(rig.Server, "/home/d/s").Expect("TYPE A").Reply("200 ascii");
        Lists(rig.Server, "LIST", FolderS);
        Fetches(rig.Server, "/home/d/s/g.txt", "ggg");
        Enters(rig.Server, "/home").Expect("TYPE A").Reply("200 ascii");
        Lists(rig.Server, "LIST", "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 d\r\n");
        rig.Start();

        DownloadSelection(*rig.Context, {"/home/d"}, {}, rig.Dir.path().toStdString());

        EXPECT_TRUE(ServerDone(rig.Server, 5000));
        EXPECT_EQ(rig.Server.Failures(), "");
        EXPECT_EQ(ReadFile(rig.Local("d/f.txt")), "ff");
        EXPECT_EQ(ReadFile(rig.Local("d/s/g.txt")), "ggg");
        EXPECT_EQ(rig.Queue.Count(), 0);
        EXPECT_EQ(rig.State.FailedRows, 0);
        EXPECT_FALSE(rig.State.Broken);
    }
}

// A server that takes the option lists "." and ".." with the rest: an empty
// folder, listed first, is taken as empty without a second listing, and the
// next folders are asked for their dot names as well.
TEST(HiddenNamesWalk, AServerThatShowsDotEntriesKeepsBeingAskedForHiddenNames)
{
    const std::string dots = "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 .\r\n"
                             "drwxr-xr-x   3 ftp ftp 4096 Jan 01  2024 ..\r\n";
    WalkRig rig;
    Enters(rig.Server, "/home/empty").Expect("TYPE A").Reply("200 ascii");
    Lists(rig.Server, "LIST -a .", dots);
    Enters(rig.Server, "/home/d");
    Lists(rig.Server, "LIST -a .", dots + "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 s\r\n");
    Enters(rig.Server, "/home/d/s");
    Lists(rig.Server, "LIST -a .", dots + "-rw-r--r--   1 ftp ftp 1 Jan 01  2024 .h\r\n");
    Fetches(rig.Server, "/home/d/s/.h", "h");
    Enters(rig.Server, "/home").Expect("TYPE A").Reply("200 ascii");
    Lists(rig.Server, "LIST", "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 d\r\n");
    rig.Start();

    DownloadSelection(*rig.Context, {"/home/empty", "/home/d"}, {}, rig.Dir.path().toStdString());

    EXPECT_TRUE(ServerDone(rig.Server, 5000));
    EXPECT_EQ(rig.Server.Failures(), "");
    EXPECT_TRUE(QFileInfo(rig.Local("empty")).isDir());
    EXPECT_EQ(ReadFile(rig.Local("d/s/.h")), "h");
    EXPECT_EQ(rig.Queue.Count(), 0);
    EXPECT_EQ(rig.State.FailedRows, 0);
    EXPECT_FALSE(rig.State.Broken);
}

// The dot names asked for as the server's session ends: vsftpd's last words
// ("500 OOPS: ...") end the connection whether their close is already there
// or not; any other refusal with its close behind it too. Never taken for the
// option refused with a command sent after the close, nor a run done.
TEST(HiddenNamesWalk, ASessionThatDiesAtTheDotListingEndsTheRunAsALostConnection)
{
    const struct {
        const char* Name;
        std::function<void(FakeFtpServer&)> Dies;
        const char* LastSent;
        // The red line of the connection's end: the reply is its cause.
        bool ToldAsError;
    } cases[] = {
        {"vsftpd, the close with the reply",
         [](FakeFtpServer& server) { server.ReplyAndEnd("500 OOPS: child died").Pause(200); }, "LIST -a .", true},
        {"vsftpd, the close a moment later",
         [](FakeFtpServer& server) { server.Reply("500 OOPS: child died").Pause(50).Close().Pause(200); },
         "LIST -a .", true},
        {"refused, the close with the reply",
         [](FakeFtpServer& server) { server.ReplyAndEnd("500 Unknown command.").Pause(200); }, "LIST -a .", true},
        // Read before its close, a plain refusal is the option's: the plain
        // listing's PASV goes out, and the close ends the connection under it.
        {"refused, the close a moment later",
         [](FakeFtpServer& server) { server.Reply("500 Unknown command.").Expect("PASV").Close(); }, "PASV", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WalkRig rig;
        Enters(rig.Server, "/home/d").Expect("TYPE A").Reply("200 ascii");
        rig.Server.PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST -a .");
        c.Dies(rig.Server);
        rig.Start();

        DownloadSelection(*rig.Context, {"/home/d"}, {}, rig.Dir.path().toStdString());

        EXPECT_TRUE(ServerDone(rig.Server, 5000));
        EXPECT_EQ(rig.Server.Failures(), "");
        EXPECT_EQ(rig.Server.Lines().back(), c.LastSent);
        EXPECT_FALSE(rig.Client().Connected);
        using TErrors = std::vector<std::pair<int, std::string>>;
        const TErrors aborted{{5, "Connection aborted due to timeout or other failure"}};
        EXPECT_EQ(rig.H->Errors, c.ToldAsError ? aborted : TErrors());
        EXPECT_EQ(rig.Status, std::vector<std::string>{"连接已断开，传送未完成"});
        EXPECT_EQ(rig.Queue.Count(), 1) << "the folder's row stays";
    }
}

} // namespace
} // namespace lb::test
