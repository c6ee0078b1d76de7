// A folder named as text sought on a server that holds some of its parts in
// GBK: the changes of folder tried, in order, until the folder is reached or
// nothing is left to try.
#include "app/session/FolderSeek.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace lb {
namespace {

const std::string Ziliao = "\xD7\xCA\xC1\xCF\xB6\xFE";       // 资料二 in GBK
const std::string Kong = "\xBF\xD5\xC4\xBF\xC2\xBC\xB6\xFE"; // 空目录二 in GBK

TEST(FolderSeek, ARefusedPathIsSoughtPartByPartInTheOtherSpelling)
{
    const struct {
        const char* Name;
        std::string Text;                   // as the user named it
        std::string Base;                   // the folder it is taken against
        std::optional<TNameEncoding> RootTold; // what the listing of "/" told
        std::set<std::string> Held;         // the folders the server enters
        std::vector<std::string> Tried;     // after the first try (the text's own bytes) was refused
        bool Reached;
    } cases[] = {
        {"GBK part at depth 2", "/data/资料二/空目录二", "/", std::nullopt,
         {"/data", "/data/" + Ziliao, "/data/" + Ziliao + "/" + Kong},
         {"/data/资料二", "/data/" + Ziliao, "/data/" + Ziliao + "/" + Kong}, true},
        {"GBK part at depth 1, the root told GBK", "/资料二/空目录二", "/", TNameEncoding::Gb18030,
         {"/" + Ziliao, "/" + Ziliao + "/" + Kong}, {"/" + Ziliao, "/" + Ziliao + "/" + Kong}, true},
        {"GBK part at depth 3, ASCII after it", "/a/b/资料二/c", "/", std::nullopt, {"/a/b/" + Ziliao + "/c"},
         {"/a/b/" + Ziliao + "/c"}, true},
        {"mixed: UTF-8 on top, GBK inside", "/资料二/空目录二", "/", TNameEncoding::Utf8, {"/资料二", "/资料二/" + Kong},
         {"/资料二", "/资料二/" + Kong}, true},
        {"dots and doubled slashes", "//data/./x/../资料二//空目录二/", "/", std::nullopt,
         {"/data/" + Ziliao, "/data/" + Ziliao + "/" + Kong},
         {"/data/资料二", "/data/" + Ziliao, "/data/" + Ziliao + "/" + Kong}, true},
        {"relative to the folder it starts in", "资料二", "/data", std::nullopt, {"/data/" + Ziliao},
         {"/data/" + Ziliao}, true},
        {"missing in both spellings", "/data/不存在", "/", std::nullopt, {"/data"}, {"/data/\xB2\xBB\xB4\xE6\xD4\xDA"},
         false},
        {"missing below a GBK folder", "/资料二/不存在", "/", TNameEncoding::Gb18030, {"/" + Ziliao},
         {"/" + Ziliao, "/" + Ziliao + "/\xB2\xBB\xB4\xE6\xD4\xDA", "/" + Ziliao + "/不存在"}, false},
        {"ASCII only: nothing else to try", "/pub/missing", "/", std::nullopt, {"/pub"}, {}, false},
        {"given as GBK bytes: nothing else to try", "/" + Ziliao, "/", std::nullopt, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSkiff client;
        client.CurrentDirectory = "/";
        client.FolderEncodings.Landed("/");
        client.FolderEncodings.Told("/", c.RootTold);
        FollowCurrentFolder(client);
        TFolderSeek seek;
        seek.Begin(c.Text, c.Base, c.Text);
        EXPECT_TRUE(seek.Active());
        std::vector<std::string> tried;
        for (std::string next = seek.Next(client, false); !next.empty() && tried.size() < 10;
             next = seek.Next(client, c.Held.count(next) > 0))
            tried.push_back(next);
        EXPECT_EQ(tried, c.Tried);
        EXPECT_FALSE(seek.Active());
        EXPECT_EQ(seek.Reached(), c.Reached);
    }
}

// The first try accepted ends the search where it is; a search cleared
// answers nothing.
TEST(FolderSeek, AnAcceptedFirstTryOrAClearedSearchTriesNothing)
{
    TSkiff client;
    TFolderSeek seek;
    seek.Begin("/资料二", "/", "/资料二");
    EXPECT_EQ(seek.Next(client, true), "");
    EXPECT_TRUE(seek.Reached());
    seek.Begin("/资料二", "/", "/资料二");
    seek.Clear();
    EXPECT_EQ(seek.Next(client, false), "");
    EXPECT_FALSE(seek.Active());
}

} // namespace
} // namespace lb
