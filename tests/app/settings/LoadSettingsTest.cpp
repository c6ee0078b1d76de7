// Section [Load]: what the window reads from a Config.ini it did not write.
#include "app/settings/LoadSettings.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lb {
namespace {

// The content is the whole file, section header included, so a case can damage the header as well
// as the values.
struct HostileCase {
    const char* name;
    QByteArray content;
};

// The file is closed, and so flushed, when the function returns, before the caller opens the path
// as an ini. EXPECT is used because ASSERT cannot stand in a function that returns a value.
QString WriteConfig(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

TEST(LoadSettings, ValuesOutsideTheirDomainReadAsDefaults)
{
    // Screen=1024768 is the digits of the 1024 and 768 passed to ShowPanelSizes below. 99999999999
    // does not fit a 32-bit integer, and 2147483647 is the largest that does.
    const std::vector<HostileCase> cases = {
        {"view styles out of range", "[Load]\nLocalViewStyle=9\nRemoteViewStyle=-1\n"},
        {"not numbers", "[Load]\nLocalViewStyle=report\nMessagePanelHeight=tall\nShowSize=maybe\n"},
        {"negative panels", "[Load]\nScreen=1024768\nMessagePanelHeight=-5\nQueuePanelHeight=-1\nLocalPanelWidth=-448\n"},
        {"huge panels", "[Load]\nScreen=1024768\nMessagePanelHeight=1000000000\nQueuePanelHeight=99999999999\nLocalPanelWidth=2147483647\n"},
        {"a megabyte line", "[Load]\nLocalPath=" + QByteArray(1 << 20, 'x') + "\nScreen=1024768\n"},
        {"binary junk", QByteArray("\x00\xff\xfe[Load\x00]\nLocalViewStyle\x00=1\n\x01\x02", 20)},
    };
    for (const HostileCase& c : cases) {
        // A new folder for each case, so no value of an earlier one can be read.
        QTemporaryDir dir;
        const QString path = WriteConfig(dir, c.content);
        TIniFile ini(path, true);
        const TLoadSettings s = ReadLoadSettings(ini, 1024);
        EXPECT_EQ(s.LocalViewStyle, 3) << c.name;
        EXPECT_EQ(s.RemoteViewStyle, 3) << c.name;
        EXPECT_TRUE(s.ShowSize) << c.name;
        const TPanelSizes sizes = ShowPanelSizes(ini, 1024, 768);
        EXPECT_EQ(sizes.MessagePanelHeight, 118) << c.name;
        EXPECT_EQ(sizes.QueuePanelHeight, 99) << c.name;
        EXPECT_EQ(sizes.LocalPanelWidth, 448) << c.name;
    }
}

// With nothing stored the width decides: 1024 gives 2, 850 gives 1. Once 1 is stored, it wins at
// 1024 too.
TEST(LoadSettings, FaceDefaultsByScreenWidthAndKeepsOtherStoredValues)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("Config.ini")), true);
    EXPECT_EQ(ReadLoadSettings(ini, 1024).Face, 2);
    EXPECT_EQ(ReadLoadSettings(ini, 850).Face, 1);
    WriteFace(ini, 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("Face"), QString()), "1");
    EXPECT_EQ(ReadLoadSettings(ini, 1024).Face, 1);
    // The key in capitals must reach the same entry, and 7 comes back although it is neither
    // default.
    ini.WriteString(QStringLiteral("Load"), QStringLiteral("FACE"), QStringLiteral("7"));
    EXPECT_EQ(ReadLoadSettings(ini, 1024).Face, 7);
}

TEST(LoadSettings, AFolderHoldingALineBreakIsNotWritten)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("Config.ini")), true);
    TLoadSettings s;
    s.LocalPath = QStringLiteral("/tmp/a");
    WriteClosingState(ini, s, TPanelSizes());
    // Written as it is, this text would end the LocalPath line and open an [Option] section of its
    // own. The second write must leave the first folder in place.
    s.LocalPath = QStringLiteral("/tmp/b\n[Option]\nProxyServer=evil");
    WriteClosingState(ini, s, TPanelSizes());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("LocalPath"), QString()), "/tmp/a");
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Option")));
}

} // namespace
} // namespace lb
