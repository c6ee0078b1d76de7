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
    EXPECT_EQ(history.FolderShownAs(QStringLiteral("/目录")), "/\xC4\xBF\xC2\xBC");
    EXPECT_EQ(history.FolderShownAs(QStringLiteral("/资料")), Gbk);
    EXPECT_EQ(history.FolderShownAs(QStringLiteral("/pub")), "/pub");
    EXPECT_EQ(history.FolderShownAs(QStringLiteral("/other")), "");
    history.Clear();
    EXPECT_TRUE(history.Items().isEmpty());
    EXPECT_EQ(history.FolderShownAs(QStringLiteral("/资料")), "");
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
