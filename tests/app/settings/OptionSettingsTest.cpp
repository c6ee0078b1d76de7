/*
 * Checks how the connection options travel between the [Option] section of Config.ini, a
 * TOptionSettings and the client. LoadOptions turns stored text into checked values, SaveOptions
 * writes them back, and ApplyOptions hands them to a TSkiff. The proxy password is enciphered
 * under a machine key, so the same key is needed to save and to load it. One that does not
 * decipher raises a flag, which SaveOptions obeys by leaving the stored text alone. Each test
 * works on a Config.ini in a temporary folder of its own.
 */
#include "app/settings/OptionSettings.h"

#include "app/crypto/AES.h"
#include "engine/Ftp.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lb::test {
namespace {

// Machine is the key the tests load and save with. OtherMachine only has to differ, to make
// passwords that Machine cannot decipher.
const QByteArray Machine("1A-2B-3C-4D-5E-6F-70-81");
const QByteArray OtherMachine("99-88-77-66-55-44-33-22");

class OptionSettingsTest : public ::testing::Test {
protected:
    QString Path() const { return Temp_.path() + "/Config.ini"; }

    // Replaces the whole file, so keys from an earlier call are gone. Callers pass only key lines,
    // each ending in a line break. A failed open ends this helper but not the test that called it.
    void Store(const QByteArray& option)
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Option]\n" + option);
    }

    // Opens the file anew on each call, so a test that saves and then loads sees what reached the
    // disk, not what another TIniFile object holds.
    TOptionSettings Load() const { return LoadOptions(TIniFile(Path()), Machine); }

    QTemporaryDir Temp_;
};

TEST_F(OptionSettingsTest, FreshFileGivesTheDefaultsAndTheClientRunsWithThem)
{
    const TOptionSettings options = Load();
    EXPECT_EQ(options.ConnectAnonymous, "anonymous");
    EXPECT_EQ(options.ConnectAnonymousPassword, "Visit@");
    EXPECT_EQ(options.ConnectProxyPort, "21");
    EXPECT_FALSE(options.ProxyPasswordUnreadable);
    TSkiff skiff;
    // Both start as false, so finding them true afterwards proves that ApplyOptions set them.
    skiff.Passive = false;
    skiff.Cache = false;
    ApplyOptions(options, skiff);
    EXPECT_EQ(skiff.Retries, 3);
    EXPECT_EQ(skiff.RetryInterval, 15);
    EXPECT_EQ(skiff.NoopInterval(), 30);
    EXPECT_EQ(skiff.TimeOut, 20);
    EXPECT_TRUE(skiff.Passive);
    EXPECT_TRUE(skiff.Cache);
    EXPECT_EQ(skiff.ProxyType, proxyNone);
}

// What one loaded field reads as, for the table below.
QString FieldText(const TOptionSettings& o, const std::string& field)
{
    if (field == "Retries")
        return QString::number(o.ConnectRetries);
    if (field == "RetryInterval")
        return QString::number(o.ConnectRetryInterval);
    if (field == "NoopInterval")
        return QString::number(o.ConnectNoopInterval);
    if (field == "TimeOut")
        return QString::number(o.ConnectTimeOut);
    // A bool prints as 1 or 0, which is why the table expects digits for this field.
    if (field == "Passive")
        return QString::number(o.ConnectPassive);
    if (field == "Port")
        return o.ConnectProxyPort;
    if (field == "Type")
        return QString::number(o.ConnectProxyType);
    // Matches no expected value, so a misspelt field name in the table fails instead of passing
    // unnoticed.
    return "<no such field>";
}

TEST_F(OptionSettingsTest, StoredValuesAreCheckedAsTheyAreRead)
{
    struct Case {
        const char* Stored;
        const char* Field;
        const char* Expected;
    };
    // Numbers out of range move to the nearest limit (99 retries become 10), while text that is no
    // number gives the default (abc becomes 3). Port and proxy type are not clamped: 70000 becomes
    // the default 21, not 65535, and type 9 becomes 0, not 5.
    const Case cases[] = {
        // Out of the controls' ranges: clamped before they reach the client.
        {"ConnectRetries=0\n", "Retries", "1"},
        {"ConnectRetries=99\n", "Retries", "10"},
        {"ConnectRetries=abc\n", "Retries", "3"},
        {"ConnectRetryInterval=1\n", "RetryInterval", "5"},
        {"ConnectNoopInterval=0\n", "NoopInterval", "10"},
        {"ConnectNoopInterval=-4\n", "NoopInterval", "10"},
        {"ConnectTimeOut=0\n", "TimeOut", "1"},
        {"ConnectTimeOut=100000\n", "TimeOut", "100"},
        {"ConnectTimeOut=7\n", "TimeOut", "7"},
        {"ConnectPassive=0\n", "Passive", "0"},
        {"ConnectPassive=x\n", "Passive", "1"},
        // The proxy port: 1..65535 or the default; the old misspelt key.
        {"ConnectProxyPort=8080\n", "Port", "8080"},
        {"ConnectProxyPory=3128\n", "Port", "3128"},
        {"ConnectProxyPory=3128\nConnectProxyPort=8080\n", "Port", "8080"},
        {"ConnectProxyPort=70000\n", "Port", "21"},
        {"ConnectProxyPort=0\n", "Port", "21"},
        {"ConnectProxyPort=65535\n", "Port", "65535"},
        {"ConnectProxyPort=80a\n", "Port", "21"},
        // The proxy kind: 0..5 or none.
        {"ConnectProxyType=2\n", "Type", "2"},
        {"ConnectProxyType=9\n", "Type", "0"},
        {"ConnectProxyType=-1\n", "Type", "0"},
    };
    for (const Case& c : cases) {
        // Rewriting the file matters for the two port keys: a ConnectProxyPort left from one row
        // would win over the ConnectProxyPory of another.
        Store(c.Stored);
        EXPECT_EQ(FieldText(Load(), c.Field), c.Expected) << c.Stored;
    }
}

TEST_F(OptionSettingsTest, SavedProxyReadsBackAndReachesTheClient)
{
    TOptionSettings options;
    options.ConnectRetries = 5;
    options.ConnectPassive = false;
    options.ConnectProxyServer = "proxy.test";
    options.ConnectProxyUserName = QString::fromUtf8("代理用户");
    options.ConnectProxyPassword = QString::fromUtf8("秘密 pw");
    options.ConnectProxyPort = "8080";
    options.ConnectProxyType = proxyHostUser;
    TIniFile ini(Path(), true);
    ASSERT_TRUE(SaveOptions(ini, options, Machine));

    // Read straight from the ini, past LoadOptions, to see the stored form itself.
    const QString stored = ini.ReadString("Option", "ConnectProxyPassword", "");
    EXPECT_FALSE(stored.contains("pw"));
    // The bytes under the cipher are UTF-8, so a password outside Latin-1 survives although the
    // stored text is plain ASCII.
    EXPECT_EQ(DecryptChecked(stored.toLatin1(), Machine), QString::fromUtf8("秘密 pw").toUtf8());
    EXPECT_EQ(ini.ReadString("Option", "ConnectPassive", ""), "0");
    EXPECT_EQ(ini.ReadString("Option", "ConnectProxyType", ""), "2");

    // From here on the values come from the file, so the client is checked at the end of the full
    // path: save, load, apply.
    const TOptionSettings loaded = Load();
    EXPECT_EQ(loaded.ConnectRetries, 5);
    EXPECT_EQ(loaded.ConnectProxyPassword, options.ConnectProxyPassword);
    EXPECT_EQ(loaded.ConnectProxyUserName, options.ConnectProxyUserName);
    TSkiff skiff;
    ApplyOptions(loaded, skiff);
    EXPECT_EQ(skiff.ProxyType, proxyHostUser);
    EXPECT_EQ(skiff.ProxyServer, "proxy.test");
    EXPECT_EQ(skiff.ProxyPort, 8080);
    EXPECT_EQ(skiff.ProxyPassword, "秘密 pw");
}

// The same text goes to SaveOptions and, without being read back, to ApplyOptions, so each must
// check it on its own. For 80a the file gets 21 while the client gets 0.
TEST_F(OptionSettingsTest, ProxyPortTextAsSavedAndAsApplied)
{
    struct Case {
        const char* Text;
        const char* Saved;
        int Applied; // 0: the client takes its own default
    };
    // 65536 is the first number above the range; cut to 16 bits it would be 0. -21 must be
    // refused, not read as 21 with the sign dropped.
    const Case cases[] = {
        {"8080", "8080", 8080}, {" 3128 ", "3128", 3128}, {"80a", "21", 0},     {"", "21", 0},
        {"0", "21", 0},         {"70000", "21", 0},       {"65536", "21", 0},   {"-21", "21", 0},
    };
    for (const Case& c : cases) {
        TOptionSettings options;
        options.ConnectProxyType = proxyHost;
        options.ConnectProxyPort = c.Text;
        TIniFile ini(Path());
        ASSERT_TRUE(SaveOptions(ini, options, Machine));
        EXPECT_EQ(ini.ReadString("Option", "ConnectProxyPort", ""), c.Saved) << c.Text;
        TSkiff skiff;
        ApplyOptions(options, skiff);
        EXPECT_EQ(skiff.ProxyPort, c.Applied) << c.Text;
    }
}

// One client is used twice, because the point is that applying proxyNone overwrites the earlier
// type. The server name stays set throughout, so the type alone switches the proxy off.
TEST_F(OptionSettingsTest, NoProxySwitchesAnEarlierProxyOff)
{
    TSkiff skiff;
    TOptionSettings options;
    options.ConnectProxyServer = "proxy.test";
    options.ConnectProxyType = proxyOpen;
    ApplyOptions(options, skiff);
    ASSERT_EQ(skiff.ProxyType, proxyOpen);
    options.ConnectProxyType = proxyNone;
    ApplyOptions(options, skiff);
    EXPECT_EQ(skiff.ProxyType, proxyNone);
    TIniFile ini(Path());
    ASSERT_TRUE(SaveOptions(ini, options, Machine));
    // The fallback is -1, so 0 proves that the key was written and not merely absent.
    EXPECT_EQ(ini.ReadInteger("Option", "ConnectProxyType", -1), 0);
}

TEST_F(OptionSettingsTest, StoredProxyPasswordIsReadOnlyWhenItDeciphers)
{
    struct Case {
        QString Stored;
        // The text expected in ConnectProxyPassword after loading; it is empty whenever Unreadable
        // is true.
        QString Shown;
        bool Unreadable;
    };
    const QString mine = QString::fromLatin1(AesEncryptString("pw", Machine));
    // Eight digits of length, then 32 hex digits, which make one AES block of 16 bytes. It has the
    // stored form, so it must be reported as unreadable and not be taken for a clear text.
    const QString lengthFive = "05000000" + QString(32, 'A'); // the right shape, junk inside
    const Case cases[] = {
        {mine, "pw", false},
        {QString::fromLatin1(AesEncryptString("pw", OtherMachine)), "", true},
        {lengthFive, "", true},
        {"00000000", "", false},
        {"", "", false},
        {"hunter2", "hunter2", false},  // kept in clear by hand: taken as it is
        {mine.toLower(), mine.toLower(), false}, // not the stored form's case: a clear text
        {"05000000", "05000000", false}, // a length without its block: not the stored form
    };
    for (const Case& c : cases) {
        Store("ConnectProxyPassword=" + c.Stored.toLatin1() + "\n");
        const TOptionSettings options = Load();
        EXPECT_EQ(options.ConnectProxyPassword, c.Shown) << c.Stored.toStdString();
        EXPECT_EQ(options.ProxyPasswordUnreadable, c.Unreadable) << c.Stored.toStdString();
    }
}

TEST_F(OptionSettingsTest, UnreadablePasswordIsNeverSentAndStaysStoredUntilANewOneIsTyped)
{
    const QByteArray foreign = AesEncryptString("pw", OtherMachine);
    // The server and type are stored too, so the client gets a proxy set up with only the password
    // lacking.
    Store("ConnectProxyPassword=" + foreign + "\nConnectProxyServer=proxy.test\nConnectProxyType=1\n");
    TOptionSettings options = Load();
    ASSERT_TRUE(options.ProxyPasswordUnreadable);
    TSkiff skiff;
    ApplyOptions(options, skiff);
    EXPECT_EQ(skiff.ProxyPassword, "");
    TIniFile ini(Path(), true);
    ASSERT_TRUE(SaveOptions(ini, options, Machine));
    // The loaded password is empty, and writing it would destroy the stored one. With the flag
    // set, the enciphered text must come through the save unchanged.
    EXPECT_EQ(ini.ReadString("Option", "ConnectProxyPassword", ""), QString::fromLatin1(foreign));

    // Clearing the flag is what lets SaveOptions replace the stored text; a new password alone is
    // not shown to be enough.
    options.ProxyPasswordUnreadable = false; // the user typed a new one
    options.ConnectProxyPassword = "new";
    ASSERT_TRUE(SaveOptions(ini, options, Machine));
    EXPECT_EQ(Load().ConnectProxyPassword, "new");
}

} // namespace
} // namespace lb::test
