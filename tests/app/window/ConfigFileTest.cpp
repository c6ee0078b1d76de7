// "Config.ini" as the user meets it: what the main window makes of the file
// at start, what it tells, and what is on the disk after the window closed.
#include "PaneTestSupport.h"

#include "localviews/ShellList.h"
#include "platform/IniFile.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolders.h"
#include "platform/TextCodec.h"
#include "support/FileAccessLimit.h"
#include "support/FileBytes.h"
#include "support/LocalByteNames.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lb {
namespace {

QString ConfigPath() { return ProgramFolder() + QStringLiteral("/Config.ini"); }

using test::ReadAll;
using test::WriteAll;

QByteArray Gbk(const QString& text) { return QByteArray::fromStdString(EncodeGb18030(text)); }

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ConfigPath());
        QFile::remove(ConfigPath() + QStringLiteral(".damaged"));
        Folder = Local.path() + QStringLiteral("/本地资料");
        ASSERT_TRUE(QDir().mkpath(Folder));
        SetMessageBoxScript([this](const QString& text, const QString&, TMsgType, TMsgButtons) {
            Told.append(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxScript(nullptr);
        QFile::remove(ConfigPath() + QStringLiteral(".damaged"));
    }

    // Starts the program on the stored file, lets the window show, and hands
    // it to `look` before it closes.
    static void RunOnce(const std::function<void(TMainForm&)>& look)
    {
        TStartupWindows w = CreateStartupWindows(QSize(1024, 768));
        w.MainForm->show();
        test::Pump(50);
        look(*w.MainForm);
        w.MainForm->close();
    }

    static QString Stored(const QString& key) { return TIniFile(ConfigPath()).ReadString(QStringLiteral("Load"), key, QStringLiteral("<absent>")); }

    QTemporaryDir Local;
    QString Folder;
    QStringList Told;
};

// One line in GBK, or one stray byte, must not turn the UTF-8 around it into
// other characters: the local pane opens where the file says, and the file
// written at exit holds the same folder. Only a line that is neither UTF-8
// nor GB18030 makes the file damaged: kept aside, told once.
TEST_F(ConfigFileTest, EachLineIsReadInItsOwnEncodingAndWrittenBackAsUtf8)
{
    const QByteArray utf8Folder = (Folder + QLatin1Char('/')).toUtf8();
    const QByteArray gbkComment = "; " + Gbk(QStringLiteral("本地设置"));
    struct Case {
        const char* Name;
        QByteArray Stored;
        bool Damaged;
        const char* ShowType; // as stored after the window closed
    };
    const Case cases[] = {
        {"UTF-8 with one GBK comment", gbkComment + "\n[Load]\nLocalPath=" + utf8Folder + "\nShowType=0\n", false, "0"},
        {"UTF-8 with one GBK value", "[Load]\nMemo=" + Gbk(QStringLiteral("旧值")) + "\nLocalPath=" + utf8Folder + "\nShowType=0\n",
            false, "0"},
        // The stray byte takes the key's first letter with it: that line is
        // not "ShowType" any more, so the column keeps its default.
        {"a stray byte before a key", "[Load]\nLocalPath=" + utf8Folder + "\n\xA1ShowType=0\n", false, "1"},
        {"all GBK", gbkComment + "\r\n[Load]\r\nLocalPath=" + Gbk(Folder) + "\r\nShowType=0\r\n", false, "0"},
        // GB18030's byte-order mark before the first section.
        {"all GBK, marked", "\x84\x31\x95\x33[Load]\r\nLocalPath=" + Gbk(Folder) + "\r\nShowType=0\r\n", false, "0"},
        {"a line neither", "[Load]\nLocalPath=" + utf8Folder + "\nMemo=\xC3\x28\nShowType=0\n", true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Told.clear();
        QFile::remove(ConfigPath() + QStringLiteral(".damaged"));
        WriteAll(ConfigPath(), c.Stored);
        RunOnce([&](TMainForm& form) {
            EXPECT_EQ(QDir::cleanPath(form.JamShellList1->Path()).toStdString(),
                (c.Damaged ? QStringLiteral("/") : Folder).toStdString());
        });
        EXPECT_EQ(Told.size(), c.Damaged ? 1 : 0);
        EXPECT_EQ(ReadAll(ConfigPath() + QStringLiteral(".damaged")), c.Damaged ? c.Stored : QByteArray("<missing>"));
        const QByteArray written = ReadAll(ConfigPath());
        EXPECT_TRUE(IsUtf8(written.toStdString())) << written.toStdString();
        EXPECT_EQ(written.count("[Load]"), 1) << written.toStdString();
        if (!c.Damaged) {
            EXPECT_EQ(QDir::cleanPath(Stored(QStringLiteral("LocalPath"))).toStdString(), Folder.toStdString());
        }
        EXPECT_EQ(Stored(QStringLiteral("ShowType")).toStdString(), c.ShowType);
    }
}

// A Config.ini that is there but cannot be read may hold the user's folder
// and quick-connect history: it is not taken for an empty file, nothing is
// written over it, and the user is told why once the window shows.
TEST_F(ConfigFileTest, AConfigThatCannotBeReadIsToldOnceAndKeptAsItIs)
{
    const QByteArray stored = "[Load]\nLocalPath=" + Folder.toUtf8() + "\nFace=1\n[Connect]\nID1=00FF\n";
    WriteAll(ConfigPath(), stored);
    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFile::WriteOwner));
    {
        test::TFileAccessLimit limit;
        ASSERT_TRUE(limit.Active());
        RunOnce([&](TMainForm& form) {
            ASSERT_EQ(Told.size(), 1);
            // The system's reason, as the program's other file errors give it.
            QFile probe(ConfigPath());
            ASSERT_FALSE(probe.open(QIODevice::ReadOnly));
            EXPECT_EQ(Told[0].toStdString(),
                ("   无法读取配置文件“" + ConfigPath() + "”：" + probe.errorString() + "。本次运行使用默认设置，不会改写该文件。").toStdString());
            EXPECT_EQ(form.Face(), 2);
            form.SetFace(1);
        });
    }
    EXPECT_EQ(Told.size(), 1);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(ConfigPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0200u);
    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ReadAll(ConfigPath()).toStdString(), stored.toStdString());
    EXPECT_FALSE(QFile::exists(ConfigPath() + QStringLiteral(".damaged")));
}

// Config.ini holds text, and a folder name that is not UTF-8 has no text
// form that reads back as its bytes: the user goes into such a folder and
// closes the window, and the folder stored before stays; the next start
// opens there, not in a folder named "?".
TEST_F(ConfigFileTest, AFolderWhoseNameIsNotUtf8LeavesTheStoredFolderAsItWas)
{
    const QByteArray inner = LocalPathBytes(Folder) + '/' + test::GbkFolder;
    const test::TBytesTreesRemover remover{{inner}};
    ASSERT_TRUE(test::MakeFolderAt(inner.toStdString()));
    WriteAll(ConfigPath(), "[Load]\nLocalPath=" + Folder.toUtf8() + "\n");
    RunOnce([&](TMainForm& form) {
        ASSERT_EQ(QDir::cleanPath(form.JamShellList1->Path()).toStdString(), Folder.toStdString());
        ASSERT_TRUE(test::WaitFor([&] { return form.JamShellList1->FindItem(QStringLiteral("测试")) >= 0; }));
        test::SelectLocal(form, {QStringLiteral("测试")});
        test::PressKey(form.JamShellList1->ShownView(), Qt::Key_Return);
        ASSERT_TRUE(test::WaitFor([&] { return LocalPathBytes(QDir::cleanPath(form.JamShellList1->Path())) == inner; }))
            << LocalPathDisplay(form.JamShellList1->Path()).toStdString();
    });
    EXPECT_TRUE(Told.isEmpty());
    EXPECT_EQ(Stored(QStringLiteral("LocalPath")).toStdString(), Folder.toStdString());
    EXPECT_FALSE(ReadAll(ConfigPath()).contains('?')) << ReadAll(ConfigPath()).toStdString();
    RunOnce([&](TMainForm& form) { EXPECT_EQ(QDir::cleanPath(form.JamShellList1->Path()).toStdString(), Folder.toStdString()); });
}

// The reader refuses a file past 4 MiB. A file just under it that the exit
// would write back larger (GBK as UTF-8, LF as CR LF) keeps its old bytes
// rather than becoming a file the next start calls damaged.
TEST_F(ConfigFileTest, AnExitThatWouldWriteAFileTooLargeToReadKeepsTheOldOne)
{
    const QByteArray gbkLine = "; " + Gbk(QString(30000, QChar(0x4E2D))) + "\n";
    const QByteArray gbk = "[Load]\nLocalPath=" + Gbk(Folder) + "\n" + gbkLine.repeated(3500 * 1024 / gbkLine.size());
    const QByteArray comment = QByteArray(31, ';') + "\n";
    const QByteArray mixed = "[Load]\r\nLocalPath=" + Folder.toUtf8() + "\n" + comment.repeated(4 * 1024 * 1024 / comment.size() - 8);
    for (const QByteArray& stored : {gbk}) {
        ASSERT_LE(stored.size(), 4 * 1024 * 1024);
        WriteAll(ConfigPath(), stored);
        RunOnce([&](TMainForm& form) { EXPECT_EQ(QDir::cleanPath(form.JamShellList1->Path()).toStdString(), Folder.toStdString()); });
        EXPECT_TRUE(Told.isEmpty());
        EXPECT_TRUE(ReadAll(ConfigPath()) == stored) << stored.size();
    }
}

} // namespace
} // namespace lb
