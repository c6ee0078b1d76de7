// What happens to a start folder the login could not enter, step by step:
// tried again in a spelling not refused yet, and told when none is left.
#include "app/session/StartFolder.h"
#include "engine/Ftp.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using TStep = TStartFolder::TStep;

struct Case {
    const char* Name;
    std::string Folder;
    bool Refused;
    TNameEncoding Encoding;      // what the first listing settled on
    std::string ListedIn;        // where the client is when it lists
    TStep AfterListing;
    std::string Retry;           // the bytes of the second try
};

TEST(StartFolder, ARefusedStartFolderIsTriedAgainOnlyInASpellingNotRefused)
{
    const std::string gbk = "/\xB1\xA8\xB8\xE6"; // /报告
    const Case cases[] = {
        {"entered at login", "/报告", false, TNameEncoding::Gb18030, "/报告", TStep::None, ""},
        {"GBK server", "/报告", true, TNameEncoding::Gb18030, "/", TStep::Enter, gbk},
        {"UTF-8 server", "/报告", true, TNameEncoding::Utf8, "/", TStep::Enter, gbk},
        {"ASCII folder", "/pub", true, TNameEncoding::Gb18030, "/", TStep::Tell, ""},
        {"pasted as GBK bytes", gbk, true, TNameEncoding::Gb18030, "/", TStep::Tell, ""},
        {"user moved on first", "/报告", true, TNameEncoding::Gb18030, "/pub", TStep::Tell, ""},
    };
    for (const Case& c : cases) {
        TSkiff client;
        client.InitialDirectory = c.Folder;
        client.InitialDirectoryRefused = c.Refused;
        client.CurrentDirectory = c.Refused ? "/" : c.Folder;
        TStartFolder start;
        start.LoggedIn(client);
        client.NameEncoding = c.Encoding;
        client.CurrentDirectory = c.ListedIn;
        std::string retry;
        EXPECT_EQ(start.ListingDone(client, retry), c.AfterListing) << c.Name;
        EXPECT_EQ(retry, c.Retry) << c.Name;
        // Only one answer per login.
        EXPECT_EQ(start.ListingDone(client, retry), TStep::None) << c.Name;
        if (c.AfterListing == TStep::Tell) {
            EXPECT_EQ(start.Shown(), QString::fromStdString(c.Folder == gbk ? "/报告" : c.Folder)) << c.Name;
        }
    }
}

TEST(StartFolder, TheSecondTryIsToldOnlyWhenRefused)
{
    for (const bool entered : {true, false}) {
        TSkiff client;
        client.InitialDirectory = "/报告";
        client.InitialDirectoryRefused = true;
        client.CurrentDirectory = "/";
        TStartFolder start;
        start.LoggedIn(client);
        client.NameEncoding = TNameEncoding::Gb18030;
        std::string retry;
        ASSERT_EQ(start.ListingDone(client, retry), TStep::Enter);
        client.LastCommandOk = entered;
        std::string next;
        EXPECT_EQ(start.DirectoryChanged(client, next), entered ? TStep::None : TStep::Tell) << entered;
        EXPECT_EQ(next, "") << entered;
        // Later changes of folder are the user's own.
        client.LastCommandOk = false;
        EXPECT_EQ(start.DirectoryChanged(client, next), TStep::None) << entered;
    }
}

} // namespace
} // namespace lb
