// The connection's folder history and its ftp:// address with folders whose
// names are the server's GBK bytes: shown as text, reached by the bytes.
#include "app/session/Connection.h"
#include "engine/Ftp.h"

#include <gtest/gtest.h>

#include <string>

namespace lb {
namespace {

const std::string Gbk = "/\xD7\xCA\xC1\xCF";           // /资料
const std::string Utf8 = "/\xE8\xB5\x84\xE6\x96\x99"; // /资料 in UTF-8

TEST(RemoteDirHistory, ShowsTextAndGivesBackTheBytesOfEachFolder)
{
    TRemoteDirHistory history;
    history.Add("/", TNameEncoding::Gb18030);
    history.Add(Gbk, TNameEncoding::Gb18030);
    history.Add("/pub", TNameEncoding::Gb18030);
    history.Add(Gbk, TNameEncoding::Gb18030); // moves to the front, once
    // GBK bytes that are also UTF-8 show as the GBK server means them.
    history.Add("/\xC4\xBF\xC2\xBC", TNameEncoding::Gb18030);
    EXPECT_EQ(history.Items(), (QStringList{QStringLiteral("/目录"), QStringLiteral("/资料"), QStringLiteral("/pub"),
                                            QStringLiteral("/")}));
    EXPECT_EQ(history.Folder(0), "/\xC4\xBF\xC2\xBC");
    EXPECT_EQ(history.Folder(1), Gbk);
    EXPECT_EQ(history.Folder(2), "/pub");
    EXPECT_EQ(history.Folder(3), "/");
    EXPECT_EQ(history.Folder(4), "");
    EXPECT_EQ(history.Folder(-1), "");
    EXPECT_EQ(history.ShownAs(Gbk), QStringLiteral("/资料"));
    EXPECT_EQ(history.ShownAs("/other"), QString());
    history.Clear();
    EXPECT_TRUE(history.Items().isEmpty());
    EXPECT_EQ(history.Folder(0), "");
}

// The same text from two spellings: each entry keeps its own bytes.
TEST(RemoteDirHistory, FoldersThatReadAlikeKeepTheirOwnBytes)
{
    TRemoteDirHistory history;
    history.Add(Utf8, TNameEncoding::Utf8);
    history.Add(Gbk, TNameEncoding::Utf8);
    EXPECT_EQ(history.Items(), (QStringList{QStringLiteral("/资料"), QStringLiteral("/资料")}));
    EXPECT_EQ(history.Folder(0), Gbk);
    EXPECT_EQ(history.Folder(1), Utf8);
    history.Add(Utf8, TNameEncoding::Utf8);
    EXPECT_EQ(history.Folder(0), Utf8);
    EXPECT_EQ(history.Folder(1), Gbk);
}

TEST(CurrentUrl, EscapesTheServersBytesOfTheFolderAndTheSelection)
{
    TSkiff client;
    client.SetServer("files.example");
    client.Connected = true;
    client.AnonymousUrl = true;
    struct Case {
        std::string Folder, Selected, HostAndPath;
    };
    const Case cases[] = {
        {Gbk, "\xD6\xD0\xCE\xC4", "files.example/%D7%CA%C1%CF/%D6%D0%CE%C4/"},
        {Utf8, "", "files.example/%E8%B5%84%E6%96%99/"},
        {"/a b/c", "d/e", "files.example/a%20b/c/d%2Fe/"},
    };
    for (const Case& c : cases) {
        client.CurrentDirectory = c.Folder;
        const std::string url = BuildCurrentUrl(client, false, c.Selected).toStdString();
        EXPECT_TRUE(url.rfind("ftp://", 0) == 0 && url.size() >= c.HostAndPath.size()
                    && url.compare(url.size() - c.HostAndPath.size(), std::string::npos, c.HostAndPath) == 0)
            << url;
    }
}

} // namespace
} // namespace lb
