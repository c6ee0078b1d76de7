// The address that copy address puts on the clipboard, and that it pastes
// back to the same site, folder and login.
#include "app/session/Connection.h"
#include "app/session/PastedAddress.h"

#include "engine/Ftp.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(ConnectionAddressTest, TheCopiedAddressHasALoginOnlyWhenOneIsWantedAndPastesBack)
{
    const struct {
        const char* Name;
        TAddressParts Parts;
        const char* Address;
        const char* PastedUser; // what pasting the address logs in with
        const char* PastedPath;
    } table[] = {
        {"anonymous in the root", {"127.0.0.1", 21, false, "anonymous", "visit@", "/", {}}, "ftp://127.0.0.1/", "anonymous", "/"},
        {"anonymous, another port", {"127.0.0.1", 34959, false, "anonymous", "visit@", "/pub", {}},
         "ftp://127.0.0.1:34959/pub/", "anonymous", "/pub/"},
        {"named login with its password", {"ftp.test", 21, true, "bob", "s3cret", "/home/bob", {}},
         "ftp://bob:s3cret@ftp.test/home/bob/", "bob", "/home/bob/"},
        {"named login without a password", {"ftp.test", 2121, true, "bob", "", "/", {}}, "ftp://bob:@ftp.test:2121/", "bob", "/"},
        {"named login, the login not wanted", {"ftp.test", 2121, false, "bob", "s3cret", "/data", {}},
         "ftp://ftp.test:2121/data/", "anonymous", "/data/"},
        {"no user name at all", {"ftp.test", 21, true, "", "", "/", {}}, "ftp://ftp.test/", "anonymous", "/"},
        {"blanks and Chinese characters in the folders", {"ftp.test", 21, false, "", "", "/my docs/中文", "新 建"},
         "ftp://ftp.test/my%20docs/%E4%B8%AD%E6%96%87/%E6%96%B0%20%E5%BB%BA/", "anonymous", "/my docs/中文/新 建/"},
        {"a selected folder below the root", {"ftp.test", 21, false, "", "", "/", "pub"}, "ftp://ftp.test/pub/",
         "anonymous", "/pub/"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        const QString address = ConnectionAddress(row.Parts);
        EXPECT_EQ(address.toStdString(), row.Address);
        TPastedAddress pasted;
        ASSERT_EQ(ParseFtpURL(address, pasted), TPasteResult::prAccepted);
        EXPECT_EQ(pasted.ServerName.toStdString(), row.Parts.Server);
        EXPECT_EQ(pasted.Port, row.Parts.Port);
        EXPECT_EQ(pasted.UserName, row.PastedUser);
        if (!pasted.AnonymousUrl) {
            EXPECT_EQ(pasted.Password, row.Parts.Password);
        }
        EXPECT_EQ(pasted.RemotePath, row.PastedPath);
    }
}

// The client's anonymous flag decides, whatever the caller asks for; a
// client that is not connected has no address.
TEST(ConnectionAddressTest, TheCurrentConnectionsAddressFollowsItsAnonymousFlag)
{
    TSkiff client;
    client.Server = "127.0.0.1";
    client.Port = 34959;
    client.Username = "anonymous";
    client.Password = "visit@";
    client.CurrentDirectory = "/pub";
    EXPECT_TRUE(BuildCurrentUrl(client, true).isEmpty());
    client.Connected = true;
    client.AnonymousUrl = true;
    EXPECT_FALSE(CurrentUrlHasLogin(client));
    EXPECT_EQ(BuildCurrentUrl(client, true), "ftp://127.0.0.1:34959/pub/");
    client.AnonymousUrl = false;
    client.Username = "bob";
    client.Password = "pw";
    EXPECT_TRUE(CurrentUrlHasLogin(client));
    EXPECT_EQ(BuildCurrentUrl(client, true, "src"), "ftp://bob:pw@127.0.0.1:34959/pub/src/");
    EXPECT_EQ(BuildCurrentUrl(client, false), "ftp://127.0.0.1:34959/pub/");
    client.Connected = false;
}

} // namespace
} // namespace lb
