#include "platform/IniFile.h"

#include "support/FileAccessLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lb::test {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString Path() const { return Temp_.path() + "/Config.ini"; }

    void WriteRaw(const QByteArray& data) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QByteArray ReadRaw() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir Temp_;
};

TEST_F(IniFileTest, LookupIgnoresCaseAndTheFirstOccurrenceWins)
{
    WriteRaw("\xEF\xBB\xBF[Option]\n"
             "Port=21\n"
             "port=99\n"
             "  Host =  example.test  \n"
             ";Hidden=1\n"
             "a line we do not know\n"
             "名称=中文值\n"
             "[option]\n"
             "Port=2121\n"
             "Other=x\n"
             "[Load]\r\n"
             "Width=800\r\n"
             "[Empty]\n");
    const TIniFile ini(Path());
    struct Case {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    const Case cases[] = {
        {"Option", "Port", "21"},   {"OPTION", "PORT", "21"},         {"option", "port", "21"},
        {"Option", "host", "example.test"},                           {"Option", "Hidden", "<def>"},
        {"Option", "Other", "<def>"}, {"Option", "名称", "中文值"}, {"load", "WIDTH", "800"},
        {"Missing", "Port", "<def>"}, {"Empty", "Port", "<def>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<def>"), QString::fromUtf8(c.Expected)) << c.Section << "/" << c.Key;

    EXPECT_EQ(ini.ReadSection("OPTION"), QStringList({"Port", "Host", QString::fromUtf8("名称")}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Option", "Load", "Empty"}));
    EXPECT_TRUE(ini.SectionExists("load"));
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_TRUE(ini.ValueExists("option", "HOST"));
    EXPECT_FALSE(ini.ValueExists("option", "Other"));
    EXPECT_FALSE(ini.Damaged());
}

TEST_F(IniFileTest, WritesKeepOrderSpellingAndUnknownLines)
{
    WriteRaw("; written by hand\n"
             "[Option]\n"
             "Port=21\n"
             "odd line\n"
             "\n"
             "[Load]\n"
             "Width=800\n"
             "Height=600\n");
    TIniFile ini(Path());
    ASSERT_TRUE(ini.WriteString("option", "PORT", "2121"));
    ASSERT_TRUE(ini.WriteString("Option", "Host", "h"));
    ASSERT_TRUE(ini.WriteInteger("New", "Count", -3));
    ASSERT_TRUE(ini.DeleteKey("LOAD", "width"));
    ASSERT_TRUE(ini.DeleteKey("Load", "NoSuchKey"));
    EXPECT_EQ(ReadRaw(), QByteArray("; written by hand\n"
                                    "[Option]\n"
                                    "Port=2121\n"
                                    "odd line\n"
                                    "Host=h\n"
                                    "\n"
                                    "[Load]\n"
                                    "Height=600\n"
                                    "[New]\n"
                                    "Count=-3\n"));
    ASSERT_TRUE(ini.EraseSection("option"));
    ASSERT_TRUE(ini.EraseSection("NoSuchSection"));
    EXPECT_EQ(ReadRaw(), QByteArray("; written by hand\n"
                                    "[Load]\n"
                                    "Height=600\n"
                                    "[New]\n"
                                    "Count=-3\n"));
}

TEST_F(IniFileTest, DuplicatesAreRemovedWholeAndBomAndCrLfSurviveARewrite)
{
    WriteRaw("\xEF\xBB\xBF[A]\r\nK=1\r\nk=2\r\n[B]\r\nX=1\r\n[a]\r\nK=3\r\n");
    TIniFile ini(Path());
    ASSERT_TRUE(ini.DeleteKey("a", "k"));
    // Only the first section counts for keys, so the later one keeps its key.
    EXPECT_EQ(ini.ReadString("A", "K", "<def>"), "<def>");
    ASSERT_TRUE(ini.EraseSection("A"));
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ReadRaw(), QByteArray("\xEF\xBB\xBF[B]\r\nX=1\r\n"));
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    TIniFile first(Path());
    TIniFile second(Path());
    ASSERT_TRUE(first.WriteString("Option", "Port", "1"));
    EXPECT_EQ(second.ReadInteger("Option", "Port", 0), 1);
    // Same size, written at once: a stale cache keyed on size and time would miss it.
    ASSERT_TRUE(second.WriteString("Option", "Port", "2"));
    EXPECT_EQ(first.ReadInteger("Option", "Port", 0), 2);
    ASSERT_TRUE(first.WriteBool("Option", "Passive", true));
    EXPECT_TRUE(second.ReadBool("Option", "Passive", false));
}

TEST_F(IniFileTest, LineBreaksAndBrokenNamesAreRefusedAndTheFileStaysAsItWas)
{
    WriteRaw("[Option]\nPort=21\n");
    TIniFile ini(Path(), true);
    const QString nul = QString("a") + QChar(0) + "b";
    struct Case {
        QString Section, Key, Value;
    };
    const Case cases[] = {
        {"Option", "Port", "21\r\n[Evil]"}, {"Option", "Port", "a\nb"}, {"Option", "Port", "a\rb"},
        {"Option", "Port", nul},            {"Option", "Po\nrt", "1"},  {"Opt\rion", "Port", "1"},
        {"Option", nul, "1"},               {"Option", "", "1"},        {"", "Port", "1"},
        {"Option", "Port=x", "1"},          {"Opt]ion", "Port", "1"},   {"Option", ";Port", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ini.WriteString(c.Section, c.Key, c.Value)) << c.Section.toStdString() << "/" << c.Key.toStdString();
        EXPECT_EQ(ReadRaw(), QByteArray("[Option]\nPort=21\n"));
    }
    EXPECT_EQ(ini.ReadString("Option", "Port", ""), "21");
}

TEST_F(IniFileTest, CredentialFilesAre0600InA0700FolderUnderTheUsualUmask)
{
    const mode_t oldMask = umask(022);
    const QString folder = Temp_.path() + "/new/lanternbay";
    TIniFile fresh(folder + "/Config.ini", true);
    ASSERT_TRUE(fresh.WriteString("Option", "ProxyPassword", "00FF"));
    // An existing file that others could read is tightened on its next write.
    WriteRaw("[Option]\n");
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TIniFile existing(Path(), true);
    ASSERT_TRUE(existing.WriteString("Option", "ProxyPassword", "00FF"));
    umask(oldMask);

    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const QString& file : {folder + "/Config.ini", Path()}) {
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
}

TEST_F(IniFileTest, DamagedFileReadsAsEmptyAndIsRewrittenOnlyByAWrite)
{
    const QByteArray cases[] = {
        QByteArray("[Option]\nPort=21\n\0\x01\x02\xff junk", 27),
        QByteArray("[Option]\nName=\xC3\x28\xA0\xA1\n"),
        "[Option]\nPath=" + QByteArray(1024 * 1024, 'x') + "\nPort=21\n",
        "[Option]\nPort=21\n" + QByteArray(5 * 1024 * 1024, ';'),
    };
    // Each damaged file is kept beside the new one; none replaces another.
    const QString keptAs[] = {Path() + ".damaged", Path() + ".damaged.1", Path() + ".damaged.2", Path() + ".damaged.3"};
    for (int i = 0; i < 4; ++i) {
        const QByteArray& damaged = cases[i];
        WriteRaw(damaged);
        TIniFile ini(Path(), true);
        EXPECT_TRUE(ini.Damaged());
        EXPECT_EQ(ini.ReadInteger("Option", "Port", 7), 7);
        EXPECT_TRUE(ini.ReadSections().isEmpty());
        EXPECT_TRUE(ini.EraseSection("Option"));
        EXPECT_TRUE(ini.DeleteKey("Option", "Port"));
        // Refused writes: a line break, and a line longer than the reader
        // takes. Neither moves the damaged file aside.
        EXPECT_FALSE(ini.WriteString("Option", "Port", "2\n"));
        EXPECT_FALSE(ini.WriteString("Option", "Path", QString(64 * 1024, u'x')));
        EXPECT_TRUE(ReadRaw() == damaged) << "size " << damaged.size();
        EXPECT_FALSE(QFile::exists(keptAs[i])) << keptAs[i].toStdString();

        ASSERT_TRUE(ini.WriteInteger("Option", "Port", 2121));
        EXPECT_EQ(ReadRaw(), QByteArray("[Option]\nPort=2121\n"));
        EXPECT_FALSE(ini.Damaged());
        QFile kept(keptAs[i]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << keptAs[i].toStdString();
        EXPECT_TRUE(kept.readAll() == damaged) << keptAs[i].toStdString();
    }
}

TEST_F(IniFileTest, ADamagedFileIsSetAsideOnceOrStaysWhenItCannotBeMoved)
{
    const QByteArray damaged("[Option]\nPort=21\n\0", 18);
    WriteRaw("[Option]\n");
    TIniFile ini(Path(), true);
    EXPECT_EQ(ini.SetAsideIfDamaged(), QString());
    EXPECT_EQ(ReadRaw(), QByteArray("[Option]\n"));

    WriteRaw(damaged);
    EXPECT_EQ(ini.SetAsideIfDamaged(), Path() + ".damaged");
    EXPECT_EQ(ReadRaw(), QByteArray("<missing>"));
    EXPECT_EQ(ini.SetAsideIfDamaged(), QString());
    EXPECT_EQ(ini.ReadInteger("Option", "Port", 7), 7);

    // A name so long that no longer name fits beside it: the file cannot be
    // renamed (not even by root), so it stays and no write replaces it.
    const QString longName = Temp_.path() + "/" + QString(250, u'c');
    {
        QFile file(longName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    TIniFile stuck(longName, true);
    EXPECT_EQ(stuck.SetAsideIfDamaged(), longName);
    EXPECT_FALSE(stuck.WriteInteger("Option", "Port", 2121));
    QFile file(longName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == damaged);
}

TEST_F(IniFileTest, LinesEndInCrLfLfOrALoneCr)
{
    struct Case {
        const char* Name;
        QByteArray Stored;
        QByteArray Rewritten; // after Port is set to 2121
    };
    const Case cases[] = {
        {"LF", "[Option]\nHost=h\nPort=21\n[Load]\nFace=2", "[Option]\nHost=h\nPort=2121\n[Load]\nFace=2\n"},
        {"CR LF", "[Option]\r\nHost=h\r\nPort=21\r\n[Load]\r\nFace=2\r\n",
            "[Option]\r\nHost=h\r\nPort=2121\r\n[Load]\r\nFace=2\r\n"},
        {"lone CR", "[Option]\rHost=h\rPort=21\r[Load]\rFace=2\r", "[Option]\nHost=h\nPort=2121\n[Load]\nFace=2\n"},
        {"mixed", "[Option]\r\nHost=h\rPort=21\n[Load]\r\rFace=2", "[Option]\r\nHost=h\r\nPort=2121\r\n[Load]\r\n\r\nFace=2\r\n"},
    };
    for (const Case& c : cases) {
        WriteRaw(c.Stored);
        TIniFile ini(Path());
        EXPECT_FALSE(ini.Damaged()) << c.Name;
        EXPECT_EQ(ini.ReadString("Option", "Host", "<def>"), "h") << c.Name;
        EXPECT_EQ(ini.ReadInteger("Option", "Port", 7), 21) << c.Name;
        EXPECT_EQ(ini.ReadInteger("Load", "Face", 7), 2) << c.Name;
        EXPECT_EQ(ini.ReadSections(), QStringList({"Option", "Load"})) << c.Name;
        ASSERT_TRUE(ini.WriteInteger("Option", "Port", 2121)) << c.Name;
        EXPECT_EQ(ReadRaw(), c.Rewritten) << c.Name;
    }
}

TEST_F(IniFileTest, TextInGbkReadsAsItsCharactersAndIsRewrittenAsUtf8)
{
    // "; 设置" as a comment, a site name "中文站点" and a folder "下载", in GBK.
    const QByteArray comment("; \xC9\xE8\xD6\xC3");
    const QByteArray stored = comment + "\r\n[Option]\r\nName=\xD6\xD0\xCE\xC4\xD5\xBE\xB5\xE3\r\n"
                                        "[Load]\r\nLocalPath=/home/\xCF\xC2\xD4\xD8\r\n";
    WriteRaw(stored);
    TIniFile ini(Path());
    EXPECT_FALSE(ini.Damaged());
    EXPECT_EQ(ini.ReadString("Option", "Name", "<def>"), QString::fromUtf8("中文站点"));
    EXPECT_EQ(ini.ReadString("Load", "LocalPath", "<def>"), QString::fromUtf8("/home/下载"));
    EXPECT_EQ(ini.ReadSectionValues("load").size(), 1);

    ASSERT_TRUE(ini.WriteString("Option", "Port", "21"));
    EXPECT_EQ(ReadRaw(), QString::fromUtf8("; 设置\r\n[Option]\r\nName=中文站点\r\nPort=21\r\n"
                                          "[Load]\r\nLocalPath=/home/下载\r\n")
                             .toUtf8());
    EXPECT_EQ(ini.ReadString("Option", "Name", "<def>"), QString::fromUtf8("中文站点"));
}

// A file may open with a byte-order mark: UTF-8's EF BB BF or GB18030's
// 84 31 95 33. Either is a mark, not a part of the first line, so the first
// section is found; a GB18030 mark says the file is GB18030 throughout, even
// where a line also reads as UTF-8 ("目录" is C4 BF C2 BC). A rewrite stores
// UTF-8 and so marks it as UTF-8.
TEST_F(IniFileTest, AByteOrderMarkIsReadAsAMark)
{
    const QByteArray gbMark("\x84\x31\x95\x33");
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    struct Case {
        const char* Name;
        QByteArray Stored;
        const char* Path; // LocalPath as read
        QByteArray Rewritten; // after Face is set to 2
    };
    const Case cases[] = {
        {"UTF-8 mark", utf8Mark + "[Load]\r\nLocalPath=/home/\xE4\xB8\x8B\xE8\xBD\xBD\r\nFace=1\r\n[Option]\r\nPort=21\r\n", "/home/下载",
            utf8Mark + QStringLiteral("[Load]\r\nLocalPath=/home/下载\r\nFace=2\r\n[Option]\r\nPort=21\r\n").toUtf8()},
        {"GB18030 mark, ASCII", gbMark + "[Load]\nLocalPath=/tmp\nFace=1\n[Option]\nPort=21\n", "/tmp",
            utf8Mark + "[Load]\nLocalPath=/tmp\nFace=2\n[Option]\nPort=21\n"},
        {"GB18030 mark, GBK", gbMark + "[Load]\r\nLocalPath=/home/\xCF\xC2\xD4\xD8\r\nFace=1\r\n[Option]\r\nPort=21\r\n", "/home/下载",
            utf8Mark + QStringLiteral("[Load]\r\nLocalPath=/home/下载\r\nFace=2\r\n[Option]\r\nPort=21\r\n").toUtf8()},
        {"GB18030 mark, GBK that is also well-formed UTF-8", gbMark + "[Load]\nLocalPath=/home/\xC4\xBF\xC2\xBC\nFace=1\n[Option]\nPort=21\n",
            "/home/目录", utf8Mark + QStringLiteral("[Load]\nLocalPath=/home/目录\nFace=2\n[Option]\nPort=21\n").toUtf8()},
    };
    for (const Case& c : cases) {
        WriteRaw(c.Stored);
        TIniFile ini(Path());
        EXPECT_FALSE(ini.Damaged()) << c.Name;
        EXPECT_EQ(ini.ReadSections(), QStringList({"Load", "Option"})) << c.Name;
        EXPECT_EQ(ini.ReadString("Load", "LocalPath", "<def>").toStdString(), c.Path) << c.Name;
        EXPECT_EQ(ini.ReadInteger("Load", "Face", 7), 1) << c.Name;
        ASSERT_TRUE(ini.WriteInteger("Load", "Face", 2)) << c.Name;
        EXPECT_EQ(ReadRaw().toStdString(), c.Rewritten.toStdString()) << c.Name;
        EXPECT_EQ(ini.ReadString("Load", "LocalPath", "<def>").toStdString(), c.Path) << c.Name;
        EXPECT_EQ(ini.ReadInteger("Load", "Face", 7), 2) << c.Name;
    }
}

// Each line is read on its own: one line in GBK (a comment or a value an
// older program wrote) must not turn the UTF-8 around it into GB18030 text,
// and only a line that is neither makes the file damaged.
TEST_F(IniFileTest, EachLineIsUtf8WhenItIsAndGb18030OnlyWhenItIsNot)
{
    const QByteArray gbkComment("; \xC9\xE8\xD6\xC3"); // "; 设置"
    const QByteArray utf8Path = QStringLiteral("/home/用户/下载").toUtf8();
    struct Case {
        const char* Name;
        QByteArray Stored;
        const char* Path; // LocalPath as read; null when the file is damaged
        QByteArray Rewritten; // after Port is set to 21
    };
    const Case cases[] = {
        {"UTF-8 with one GBK comment", gbkComment + "\n[Load]\nLocalPath=" + utf8Path + "\n", "/home/用户/下载",
            QStringLiteral("; 设置\n[Load]\nLocalPath=/home/用户/下载\nPort=21\n").toUtf8()},
        {"UTF-8 with one GBK value", "[Load]\nName=\xD6\xD0\xCE\xC4\nLocalPath=" + utf8Path + "\n", "/home/用户/下载",
            QStringLiteral("[Load]\nName=中文\nLocalPath=/home/用户/下载\nPort=21\n").toUtf8()},
        {"a stray byte before a key", "[Load]\nLocalPath=" + utf8Path + "\n\xA1ShowType=0\n", "/home/用户/下载",
            "[Load]\nLocalPath=" + utf8Path + "\n" + QString(QChar(0xE4D9)).toUtf8() + "howType=0\nPort=21\n"},
        {"all GBK", gbkComment + "\r\n[Load]\r\nLocalPath=/home/\xCF\xC2\xD4\xD8\r\n", "/home/下载",
            QStringLiteral("; 设置\r\n[Load]\r\nLocalPath=/home/下载\r\nPort=21\r\n").toUtf8()},
        // "目录" in GBK is also well-formed UTF-8 ("Ŀ¼"): a file with no
        // Chinese in UTF-8 but lines in GBK was written in GBK.
        {"all GBK, one line also well-formed UTF-8", gbkComment + "\n[Load]\nLocalPath=/home/\xC4\xBF\xC2\xBC\n", "/home/目录",
            QStringLiteral("; 设置\n[Load]\nLocalPath=/home/目录\nPort=21\n").toUtf8()},
        // Once the file holds Chinese in UTF-8, UTF-8 wins: "é" stays "é"
        // though C3 A9 is also a GBK character.
        {"UTF-8 beside GBK, one line of two-byte UTF-8", gbkComment + "\n[Load]\nName=caf\xC3\xA9\nLocalPath=" + utf8Path + "\n",
            "/home/用户/下载", QStringLiteral("; 设置\n[Load]\nName=café\nLocalPath=/home/用户/下载\nPort=21\n").toUtf8()},
        {"a line neither", "[Load]\nLocalPath=" + utf8Path + "\nName=\xC3\x28\n", nullptr, "[Load]\nPort=21\n"},
    };
    for (const Case& c : cases) {
        WriteRaw(c.Stored);
        TIniFile ini(Path());
        EXPECT_EQ(ini.Damaged(), c.Path == nullptr) << c.Name;
        EXPECT_EQ(ini.ReadString("Load", "LocalPath", "<def>").toStdString(), c.Path ? c.Path : "<def>") << c.Name;
        ASSERT_TRUE(ini.WriteString("Load", "Port", "21")) << c.Name;
        EXPECT_EQ(ReadRaw().toStdString(), c.Rewritten.toStdString()) << c.Name;
        QFile::remove(Path() + ".damaged");
    }
}

// A file that is there but cannot be read is not known to be empty: it reads
// as empty for now, no write goes over it, and the reason is kept to tell.
TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const QByteArray stored("[Load]\nLocalPath=/tmp\n[Connect]\nID1=00FF\n");
    WriteRaw(stored);
    ASSERT_TRUE(QFile::setPermissions(Path(), QFile::WriteOwner));
    {
        TFileAccessLimit limit;
        ASSERT_TRUE(limit.Active());
        TIniFile ini(Path(), true);
        EXPECT_EQ(ini.ReadError().toStdString(), "Permission denied");
        EXPECT_FALSE(ini.Damaged());
        EXPECT_EQ(ini.SetAsideIfDamaged(), QString());
        EXPECT_EQ(ini.ReadString("Load", "LocalPath", "<def>"), "<def>");
        EXPECT_FALSE(ini.WriteString("Load", "Face", "2"));
        EXPECT_FALSE(ini.DeleteKey("Connect", "ID1"));
        EXPECT_FALSE(ini.EraseSection("Connect"));
    }
    EXPECT_FALSE(QFile::exists(Path() + ".damaged"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(Path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0200u);
    ASSERT_TRUE(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ReadRaw(), stored);
    EXPECT_EQ(TIniFile(Path()).ReadError(), QString());
    EXPECT_EQ(TIniFile(Path() + ".missing").ReadError(), QString());
}

// The reader takes at most 4 MiB and 64 Ki characters a line; a rewrite that
// would grow past either (GBK turning into UTF-8, LF into CR LF, a long
// value) would make a file the next start calls damaged. It is not made.
TEST_F(IniFileTest, ARewriteTheReaderWouldRefuseIsNotMade)
{
    const QByteArray gbkLine = "; " + QByteArray("\xD6\xD0\xCE\xC4").repeated(1000) + "\n"; // "中文" in GBK
    const QByteArray gbk = "[Load]\nLocalPath=/tmp\n" + gbkLine.repeated(3500 * 1024 / gbkLine.size());
    const QByteArray comment = QByteArray(31, ';') + "\n";
    const QByteArray mixed = "[Load]\r\nLocalPath=/tmp\n" + comment.repeated(4 * 1024 * 1024 / comment.size() - 4);
    struct Case {
        const char* Name;
        QByteArray Stored;
        QString Value;
    };
    const Case cases[] = {
        {"GBK grows as UTF-8", gbk, "2"},
        {"LF grows to CR LF", mixed, "2"},
        {"a value longer than a line may be", "[Load]\nLocalPath=/tmp\n", QString(64 * 1024, u'x')},
    };
    for (const Case& c : cases) {
        ASSERT_LE(c.Stored.size(), 4 * 1024 * 1024) << c.Name;
        WriteRaw(c.Stored);
        TIniFile ini(Path());
        ASSERT_FALSE(ini.Damaged()) << c.Name;
        EXPECT_FALSE(ini.WriteString("Load", "Face", c.Value)) << c.Name;
        EXPECT_TRUE(ReadRaw() == c.Stored) << c.Name;
        EXPECT_EQ(ini.ReadString("Load", "LocalPath", "<def>"), "/tmp") << c.Name;
    }
}

TEST_F(IniFileTest, SectionValuesComeFromOneReadingInFileOrder)
{
    WriteRaw("[A]\nK=1\nk=2\nL = two words \n;M=3\n[B]\nX=1\n[a]\nN=4\n");
    const TIniFile ini(Path());
    const QList<TIniValue> values = ini.ReadSectionValues("a");
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].Key, "K");
    EXPECT_EQ(values[0].Value, "1");
    EXPECT_EQ(values[1].Key, "L");
    EXPECT_EQ(values[1].Value, "two words");
    EXPECT_TRUE(ini.ReadSectionValues("Missing").isEmpty());
}

TEST_F(IniFileTest, NumbersAndBooleans)
{
    struct Case {
        const char* Stored;
        int Integer;  // read with default 7
        bool Boolean; // read with default true
    };
    const Case cases[] = {
        {"21", 21, true},  {"0", 0, false},   {" -5 ", -5, true},      {"+3", 3, true},
        {"abc", 7, true},  {"", 7, true},     {"12x", 7, true},        {"99999999999", 7, true},
        {"0x10", 7, true}, {"1.5", 7, true},
    };
    TIniFile ini(Path());
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.WriteString("S", "K", c.Stored));
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), c.Integer) << c.Stored;
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.Boolean) << c.Stored;
    }
    EXPECT_EQ(ini.ReadBool("S", "Missing", false), false);
    ASSERT_TRUE(ini.WriteBool("S", "K", true));
    ASSERT_TRUE(ini.WriteBool("S", "L", false));
    EXPECT_EQ(ReadRaw(), QByteArray("[S]\nK=1\nL=0\n"));
}

} // namespace
} // namespace lb::test
