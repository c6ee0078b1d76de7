#include "app/session/Connection.h"
#include "app/session/PastedAddress.h"
#include "engine/Ftp.h"
#include "engine/FtpMisc.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

struct Case {
    const char* Name;
    QString Address;
    TPasteResult Result;
    TPastedAddress Expected = {};
};

TPastedAddress Anonymous(const QString& host, int port = 21, const std::string& path = {})
{
    return {host, "anonymous", "visit@", path, port, true};
}

TPastedAddress Named(const std::string& user, const std::string& password, const QString& host, int port = 21,
                     const std::string& path = {})
{
    return {host, user, password, path, port, false};
}

TEST(PastedAddressTest, AddressesAreTakenApartOrRefused)
{
    const QString longPath = QStringLiteral("ftp://h/") + QString(998, u'a');
    const QString longPassword = QStringLiteral("ftp://u:") + QString(1000, u'p') + QStringLiteral("@h");
    // 999 bytes that are no UTF-8 once decoded, in 2,997 characters.
    const QString longEncodedPassword = QStringLiteral("ftp://u:") + QStringLiteral("%FF").repeated(999) + QStringLiteral("@h");
    // 998 GBK bytes after the "/": 999 once decoded, in 2,995 characters.
    const QString longEncodedPath = QStringLiteral("ftp://h/") + QStringLiteral("%D6").repeated(998);
    const Case cases[] = {
        {"capital scheme, host only", QStringLiteral("FTP://Host"), TPasteResult::prAccepted, Anonymous("Host")},
        {"every part", "ftp://u:p@h:2121/pub/x", TPasteResult::prAccepted, Named("u", "p", "h", 2121, "/pub/x")},
        {"empty password", "ftp://u:@h", TPasteResult::prAccepted, Named("u", "", "h")},
        {"password with : and an encoded /", "ftp://u:p:q%2Fr@h/d", TPasteResult::prAccepted, Named("u", "p:q/r", "h", 21, "/d")},
        {"@ in the path after a user part", "ftp://u:p@h/a@b", TPasteResult::prAccepted, Named("u", "p", "h", 21, "/a@b")},
        {"blanks stay", "ftp://h /a b", TPasteResult::prAccepted, Anonymous("h ", 21, "/a b")},
        {"encoded @ and : stay in their part", "ftp://u%40x%3Ay:p%40w@h%2Ex/%40", TPasteResult::prAccepted,
            Named("u@x:y", "p@w", "h.x", 21, "/@")},
        {"path of 999 bytes", longPath, TPasteResult::prAccepted, Anonymous("h", 21, longPath.mid(7).toStdString())},
        {"encoded path of 999 bytes", longEncodedPath, TPasteResult::prAccepted,
            Anonymous("h", 21, "/" + std::string(998, '\xD6'))},
        {"login bytes that are no UTF-8", "ftp://u%80:%FF%FE@h/", TPasteResult::prAccepted, Named("u\x80", "\xFF\xFE", "h", 21, "/")},
        {"login in GBK", "ftp://%C4%E3:%D6%D0%CE%C4@h", TPasteResult::prAccepted, Named("\xC4\xE3", "\xD6\xD0\xCE\xC4", "h")},
        {"encoded password of 999 bytes", longEncodedPassword, TPasteResult::prAccepted, Named("u", std::string(999, '\xFF'), "h")},
        {"folder in GBK keeps its bytes", "ftp://h/pub/%CF%C2%D4%D8/", TPasteResult::prAccepted,
            Anonymous("h", 21, "/pub/\xCF\xC2\xD4\xD8/")},
        {"folder in UTF-8", "ftp://h/%E4%B8%8B%E8%BD%BD", TPasteResult::prAccepted, Anonymous("h", 21, "/下载")},
        {"port 65535", "ftp://h:65535", TPasteResult::prAccepted, Anonymous("h", 65535)},
        {"port 1", "ftp://h:1/x", TPasteResult::prAccepted, Anonymous("h", 1, "/x")},
        {"other scheme", "http://h", TPasteResult::prAddressError},
        {"user part without :", "ftp://u@h", TPasteResult::prAddressError},
        {"@ in the path of an address without user", "ftp://h/a@b", TPasteResult::prAddressError},
        {"@ in the path after what reads as a login", "ftp://files.example.com/pub/a:b@evil.example/", TPasteResult::prAddressError},
        {"a / in the password before the @", "ftp://h:21/pub/x@evil.example/", TPasteResult::prAddressError},
        {"password with a / before the @", "ftp://u:p:q/r@h/d", TPasteResult::prAddressError},
        {"a second @ before the path", "ftp://u:p@ss@host.example/", TPasteResult::prAddressError},
        {"a second @ without a path", "ftp://u:p@ss@host.example", TPasteResult::prAddressError},
        {"empty host", "ftp://", TPasteResult::prAddressError},
        {"empty host with a user", "ftp://u:p@:21/x", TPasteResult::prAddressError},
        {"port 0", "ftp://h:0", TPasteResult::prAddressError},
        {"port 65536", "ftp://h:65536", TPasteResult::prAddressError},
        {"port -1", "ftp://h:-1", TPasteResult::prAddressError},
        {"port of many digits", "ftp://h:99999999999999999999", TPasteResult::prAddressError},
        {"port of letters", "ftp://h:abc", TPasteResult::prNoPort},
        {"no port after the colon", "ftp://h:", TPasteResult::prNoPort},
        {"line break in the path", "ftp://h/x\r\nDELE y", TPasteResult::prAddressError},
        {"encoded line break in the password", "ftp://u:p%0D%0APASS@h", TPasteResult::prAddressError},
        {"encoded NUL in the user", "ftp://u%00:p@h", TPasteResult::prAddressError},
        {"line break in the host", "ftp://h\n", TPasteResult::prAddressError},
        {"path over 999 bytes", longPath + u'a', TPasteResult::prAddressError},
        {"encoded path over 999 bytes", longEncodedPath + QStringLiteral("%D6"), TPasteResult::prAddressError},
        {"escape of letters in the path", "ftp://h/p%zz", TPasteResult::prAddressError},
        {"escape cut short in the path", "ftp://h/p%4", TPasteResult::prAddressError},
        {"\"%\" ending the path", "ftp://h/100%", TPasteResult::prAddressError},
        {"bad escape in the user", "ftp://u%g1:p@h", TPasteResult::prAddressError},
        {"bad escape in the password", "ftp://u:p%@h", TPasteResult::prAddressError},
        {"bad escape in the host", "ftp://h%2/x", TPasteResult::prAddressError},
        {"password over 999 bytes", longPassword, TPasteResult::prAddressError},
        {"encoded password over 999 bytes", QString(longEncodedPassword).insert(8, QStringLiteral("%FF")), TPasteResult::prAddressError},
    };
    for (const Case& c : cases) {
        TPastedAddress result;
        result.ServerName = QStringLiteral("before");
        EXPECT_EQ(ParseFtpURL(c.Address, result), c.Result) << c.Name;
        TPastedAddress unchanged;
        unchanged.ServerName = QStringLiteral("before");
        const TPastedAddress& expected = c.Result == TPasteResult::prAccepted ? c.Expected : unchanged;
        EXPECT_EQ(result.ServerName, expected.ServerName) << c.Name;
        EXPECT_EQ(result.UserName, expected.UserName) << c.Name;
        EXPECT_EQ(result.Password, expected.Password) << c.Name;
        EXPECT_EQ(result.RemotePath, expected.RemotePath) << c.Name;
        EXPECT_EQ(result.Port, expected.Port) << c.Name;
        EXPECT_EQ(result.AnonymousUrl, expected.AnonymousUrl) << c.Name;
    }
}

TEST(PastedAddressTest, ACopiedAddressPastesBackToTheSameSite)
{
    const std::string user = "us er:@/%";
    const std::string password = "p@ss/:#%";
    const std::string host = "服务器.example";
    TPastedAddress result;
    ASSERT_EQ(ParseFtpURL(QString::fromStdString(BuildFtpUrl(host, 2121, user, password)), result), TPasteResult::prAccepted);
    EXPECT_EQ(result.UserName, user);
    EXPECT_EQ(result.Password, password);
    EXPECT_EQ(result.ServerName.toStdString(), host);
    EXPECT_EQ(result.Port, 2121);
}

TEST(PastedAddressTest, ACopiedFolderPastesBackToItsOwnBytes)
{
    TSkiff client;
    client.Connected = true;
    client.Server = "127.0.0.1";
    client.Port = 2121;
    client.Username = "anonymous";
    struct FolderCase {
        const char* Name;
        std::string Current, Selected, Expected;
    };
    const FolderCase cases[] = {
        {"GBK folder", "/pub/\xCF\xC2\xD4\xD8", "", "/pub/\xCF\xC2\xD4\xD8/"},
        {"GBK folder selected below", "/pub", "\xD6\xD0 \xCE\xC4", "/pub/\xD6\xD0 \xCE\xC4/"},
        {"UTF-8 with blanks and signs", "/a b/%41#?", "下载", "/a b/%41#?/下载/"},
        {"bytes that are no text at all", "/\xFF\x80", "\xC0", "/\xFF\x80/\xC0/"},
        {"root", "/", "", "/"},
    };
    for (const FolderCase& c : cases) {
        client.CurrentDirectory = c.Current;
        const QString url = BuildCurrentUrl(client, false, c.Selected);
        EXPECT_FALSE(url.contains(QStringLiteral("%EF%BF%BD"))) << c.Name;
        TPastedAddress pasted;
        ASSERT_EQ(ParseFtpURL(url, pasted), TPasteResult::prAccepted) << c.Name << ": " << url.toStdString();
        EXPECT_EQ(pasted.RemotePath, c.Expected) << c.Name;
        EXPECT_EQ(pasted.ServerName, "127.0.0.1") << c.Name;
        EXPECT_EQ(pasted.Port, 2121) << c.Name;
    }
}

} // namespace
} // namespace lb
