#include "app/session/PastedAddress.h"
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

TPastedAddress Anonymous(const QString& host, int port = 21, const QString& path = {})
{
    return {host, QStringLiteral("anonymous"), QStringLiteral("visit@"), path, port, true};
}

TPastedAddress Named(const QString& user, const QString& password, const QString& host, int port = 21, const QString& path = {})
{
    return {host, user, password, path, port, false};
}

TEST(PastedAddressTest, AddressesAreTakenApartOrRefused)
{
    const QString longPath = QStringLiteral("ftp://h/") + QString(998, u'a');
    const QString longPassword = QStringLiteral("ftp://u:") + QString(1000, u'p') + QStringLiteral("@h");
    const Case cases[] = {
        {"capital scheme, host only", QStringLiteral("FTP://Host"), TPasteResult::prAccepted, Anonymous("Host")},
        {"every part", "ftp://u:p@h:2121/pub/x", TPasteResult::prAccepted, Named("u", "p", "h", 2121, "/pub/x")},
        {"empty password", "ftp://u:@h", TPasteResult::prAccepted, Named("u", "", "h")},
        {"password with : and /", "ftp://u:p:q/r@h/d", TPasteResult::prAccepted, Named("u", "p:q/r", "h", 21, "/d")},
        {"blanks stay", "ftp://h /a b", TPasteResult::prAccepted, Anonymous("h ", 21, "/a b")},
        {"encoded @ and : stay in their part", "ftp://u%40x%3Ay:p%40w@h%2Ex/%40", TPasteResult::prAccepted,
            Named("u@x:y", "p@w", "h.x", 21, "/@")},
        {"path of 999 bytes", longPath, TPasteResult::prAccepted, Anonymous("h", 21, longPath.mid(7))},
        {"port 65535", "ftp://h:65535", TPasteResult::prAccepted, Anonymous("h", 65535)},
        {"port 1", "ftp://h:1/x", TPasteResult::prAccepted, Anonymous("h", 1, "/x")},
        {"other scheme", "http://h", TPasteResult::prAddressError},
        {"user part without :", "ftp://u@h", TPasteResult::prAddressError},
        {"@ in the path of an address without user", "ftp://h/a@b", TPasteResult::prAddressError},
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
        {"password over 999 bytes", longPassword, TPasteResult::prAddressError},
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
    EXPECT_EQ(result.UserName.toStdString(), user);
    EXPECT_EQ(result.Password.toStdString(), password);
    EXPECT_EQ(result.ServerName.toStdString(), host);
    EXPECT_EQ(result.Port, 2121);
}

} // namespace
} // namespace lb
