// A server that ends the session answers the command under way with its
// last words and closes: vsftpd whose session process died says
// "500 OOPS: child died", a server shutting down says 421. That refusal is
// the connection's end, never a file missing or out of reach; a refusal on
// a connection that stays is the file's or folder's, as always.
#include "SkiffHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
struct TCommandCase {
    const char* Name;
    std::function<void(FakeFtpServer&)> Script;
    std::function<void(DyingRig&)> Call;
};

FakeFtpServer& DataOpened(FakeFtpServer& server, const char* type, const std::string& command)
{
    return server.Expect(std::string("TYPE ") + type).Reply("200 type set").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect(command).Reply("150 Opening data connection").DataAccept();
}

const TCommandCase CommandCases[] = {
    {"DELE", [](FakeFtpServer& s) { s.Expect("DELE f.bin"); }, [](DyingRig& r) { r.Client().DeleteFile("f.bin"); }},
    {"RMD", [](FakeFtpServer& s) { s.Expect("RMD d"); }, [](DyingRig& r) { r.Client().RemoveDirectory("d"); }},
    {"CWD", [](FakeFtpServer& s) { s.Expect("CWD /home/d"); }, [](DyingRig& r) { r.Client().ChangeDirectory("/home/d"); }},
    // The new name is free: the rename goes on with RNFR.
    {"RNFR", [](FakeFtpServer& s) { s.Expect("SIZE g.bin").Reply("550 g.bin: No such file").Expect("RNFR f.bin"); },
     [](DyingRig& r) { r.Client().Rename("f.bin", "g.bin"); }},
    {"RETR after 150", [](FakeFtpServer& s) { DataOpened(s, "I", "RETR f.bin"); },
     [](DyingRig& r) { r.Client().Download("f.bin", r.Local("f.bin").toStdString()); }},
    {"STOR after 150", [](FakeFtpServer& s) { DataOpened(s, "I", "STOR f.bin"); },
     [](DyingRig& r) {
         WriteFile(r.Local("up.bin"), "up");
         r.Client().Upload(r.Local("up.bin").toStdString(), "f.bin", TSkiff::TUploadTarget::NotListed);
     }},
    {"LIST after 150", [](FakeFtpServer& s) { DataOpened(s, "A", "LIST"); }, [](DyingRig& r) { r.Client().List(); }},
};

TEST(SkiffDyingServer, ARefusalIsTheConnectionsEndOnlyWhenTheServerClosesWithIt)
{
    const struct {
        const char* Name;
        const char* Reply;
        bool Closes;
        int Code;
        const std::string& Text;
    } replies[] = {
        {"vsftpd's session died", "500 OOPS: child died", true, ConnectionAbortedCode, ConnectionAborted},
        {"shutting down", "421 Service not available, closing control connection.", true, ConnectionAbortedCode,
         ConnectionAborted},
        {"refused, connection stays", "550 Permission denied.", false, AccessDeniedCode, AccessDenied},
        {"not understood, connection stays", "500 Unknown command.", false, AccessDeniedCode, AccessDenied},
    };
    for (const TCommandCase& command : CommandCases) {
        for (const auto& reply : replies) {
            SCOPED_TRACE(std::string(command.Name) + ": " + reply.Name);
            DyingRig rig;
            command.Script(rig.Server);
            rig.Server.Reply(reply.Reply);
            if (reply.Closes)
                rig.Server.Close();
            else
                rig.Server.Pause(100);
            rig.Start();
            command.Call(rig);
            ASSERT_TRUE(rig.Idle());
            ASSERT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
            EXPECT_EQ(rig.Server.Failures(), "");
            ASSERT_TRUE(WaitFor([&] { return rig.Client().Connected != reply.Closes; }, 5000));
            ASSERT_EQ(rig.H->Errors.size(), 1u);
            EXPECT_EQ(rig.H->Errors.front(), (std::pair<int, std::string>{reply.Code, reply.Text}));
        }
    }
}

} // namespace
} // namespace lb::test
