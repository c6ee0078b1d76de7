// A server that ends the session answers the command under way with its
// last words and closes: vsftpd whose session process died says
// "500 OOPS: child died", a server shutting down says 421. That reply is
// the connection's end, never a file missing or out of reach; a refusal on
// a connection that stays is the file's or folder's, as always.
#include "SkiffHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lb::test {
namespace {

constexpr int AccessDeniedCode = 29;
constexpr int ConnectionAbortedCode = 5;
const std::string AccessDenied = "Access denied or file not found";
const std::string ConnectionAborted = "Connection aborted due to timeout or other failure";

struct DyingRig : PassiveRig {
    void Start()
    {
        StartLoggedIn([](TSkiff&) {});
        H->Errors.clear();
    }
};

// One command of each kind, up to the point where its final reply is due.
// Those that tell a refusal of their own (a file or folder refused) are
// tried on a connection that stays as well.
struct TCommandCase {
    const char* Name; // and the command the reply answers
    std::function<void(FakeFtpServer&)> Script;
    std::function<void(DyingRig&)> Call;
    bool TellsRefusal = true;
};

FakeFtpServer& DataOpened(FakeFtpServer& server, const char* type, const std::string& command)
{
    return server.Expect(std::string("TYPE ") + type).Reply("200 type set").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect(command).Reply("150 Opening data connection").DataAccept();
}

const TCommandCase CommandCases[] = {
    {"DELE f.bin", [](FakeFtpServer& s) { s.Expect("DELE f.bin"); }, [](DyingRig& r) { r.Client().DeleteFile("f.bin"); }},
    {"RMD d", [](FakeFtpServer& s) { s.Expect("RMD d"); }, [](DyingRig& r) { r.Client().RemoveDirectory("d"); }},
    {"CWD /home/d", [](FakeFtpServer& s) { s.Expect("CWD /home/d"); }, [](DyingRig& r) { r.Client().ChangeDirectory("/home/d"); }},
    // The new name is free: the rename goes on with RNFR.
    {"RNFR f.bin", [](FakeFtpServer& s) { s.Expect("SIZE g.bin").Reply("550 g.bin: No such file").Expect("RNFR f.bin"); },
     [](DyingRig& r) { r.Client().Rename("f.bin", "g.bin"); }},
    // The size of the new name: a refusal there says nothing of the rename.
    {"SIZE g.bin", [](FakeFtpServer& s) { s.Expect("SIZE g.bin"); }, [](DyingRig& r) { r.Client().Rename("f.bin", "g.bin"); },
     false},
    // Before 150.
    {"RETR f.bin", [](FakeFtpServer& s) {
         s.Expect("TYPE I").Reply("200 type set").PassiveListen().Expect("PASV").ReplyPasv().Expect("RETR f.bin");
     },
     [](DyingRig& r) { r.Client().Download("f.bin", r.Local("f.bin").toStdString()); }},
    // After 150.
    {"RETR f.bin", [](FakeFtpServer& s) { DataOpened(s, "I", "RETR f.bin"); },
     [](DyingRig& r) { r.Client().Download("f.bin", r.Local("f.bin").toStdString()); }},
    // After 150, as the listing.
    {"STOR f.bin", [](FakeFtpServer& s) { DataOpened(s, "I", "STOR f.bin"); },
     [](DyingRig& r) {
         WriteFile(r.Local("up.bin"), "up");
         r.Client().Upload(r.Local("up.bin").toStdString(), "f.bin", TSkiff::TUploadTarget::NotListed);
     }},
    {"LIST", [](FakeFtpServer& s) { DataOpened(s, "A", "LIST"); }, [](DyingRig& r) { r.Client().List(); }},
    // A refusal of the dot names on a connection that stays is the option's
    // (the folder is listed plainly); here only the connection's end.
    {"LIST -a .", [](FakeFtpServer& s) {
         s.Expect("TYPE A").Reply("200 type set").PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST -a .");
     },
     [](DyingRig& r) { r.Client().List(TListNames::Hidden); }, false},
};

enum class TClose { Stays, WithTheReply };

// The server's last words end the connection at once, with the close already
// behind them or not (421 says so by itself): told as the connection's end,
// never a file missing or out of reach, and nothing more is sent into it. A
// refusal on a connection that stays is the file's or folder's, as always.
TEST(SkiffDyingServer, AReplyIsTheConnectionsEndWhenItSaysSoOrTheCloseIsBehindIt)
{
    const struct {
        const char* Name;
        const char* Reply;
        TClose Close;
        int Code;
        const std::string& Text;
    } replies[] = {
        {"vsftpd's session died", "500 OOPS: child died", TClose::WithTheReply, ConnectionAbortedCode, ConnectionAborted},
        {"shutting down", "421 Service not available, closing control connection.", TClose::WithTheReply,
         ConnectionAbortedCode, ConnectionAborted},
        {"421, close not yet there", "421 Timeout.", TClose::Stays, ConnectionAbortedCode, ConnectionAborted},
        {"vsftpd's session died, close not yet there", "500 OOPS: child died", TClose::Stays, ConnectionAbortedCode,
         ConnectionAborted},
        {"refused, then closed", "550 Permission denied.", TClose::WithTheReply, ConnectionAbortedCode,
         ConnectionAborted},
        {"refused, connection stays", "550 Permission denied.", TClose::Stays, AccessDeniedCode, AccessDenied},
        {"not understood, connection stays", "500 Unknown command.", TClose::Stays, AccessDeniedCode, AccessDenied},
    };
    for (const TCommandCase& command : CommandCases) {
        for (const auto& reply : replies) {
            const bool ends = reply.Code == ConnectionAbortedCode;
            if (!ends && !command.TellsRefusal)
                continue;
            SCOPED_TRACE(std::string(command.Name) + ": " + reply.Name + " (case " + std::to_string(&command - CommandCases) + ")");
            DyingRig rig;
            command.Script(rig.Server);
            if (reply.Close == TClose::WithTheReply)
                rig.Server.ReplyAndEnd(reply.Reply);
            else
                rig.Server.Reply(reply.Reply);
            // Whatever the client still sends is recorded.
            rig.Server.Pause(100);
            rig.Start();
            const size_t loginLines = rig.Server.Lines().size();
            command.Call(rig);
            ASSERT_TRUE(rig.Idle());
            ASSERT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
            EXPECT_EQ(rig.Server.Failures(), "");
            ASSERT_TRUE(WaitFor([&] { return rig.Client().Connected != ends; }, 5000));
            ASSERT_EQ(rig.H->Errors.size(), 1u);
            EXPECT_EQ(rig.H->Errors.front(), (std::pair<int, std::string>{reply.Code, reply.Text}));
            if (ends) {
                const std::vector<std::string> lines = rig.Server.Lines();
                ASSERT_GT(lines.size(), loginLines);
                EXPECT_EQ(lines.back(), command.Name) << "sent after the end";
            }
        }
    }
}

} // namespace
} // namespace lb::test
