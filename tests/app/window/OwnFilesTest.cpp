// The program's own files and folders as the user's machine may hold them:
// a link, a FIFO or a huge file where the settings, the site store or the
// site key belong, a link where the listing cache belongs, a folder that was
// there before with a loose mode. The start never waits, nothing is written,
// emptied or deleted through a link, nothing is lost, and the user is told.
#include "ConnectScripts.h"
#include "FifoProbe.h"
#include "PaneTestSupport.h"

#include "engine/FtpCache.h"
#include "engine/FtpMisc.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolders.h"
#include "support/ShellTestEnv.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {
namespace {

using namespace test;

enum class TInPlace { LinkToFile, DanglingLink, Fifo, Huge };

const char* Named(TInPlace kind)
{
    switch (kind) {
    case TInPlace::LinkToFile:
        return "a link to a file of the user's";
    case TInPlace::DanglingLink:
        return "a link to nothing";
    case TInPlace::Fifo:
        return "a FIFO";
    case TInPlace::Huge:
        return "a 3 GB file";
    }
    return "";
}

mode_t TypeAt(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

mode_t TypeOf(TInPlace kind)
{
    switch (kind) {
    case TInPlace::LinkToFile:
    case TInPlace::DanglingLink:
        return S_IFLNK;
    case TInPlace::Fifo:
        return S_IFIFO;
    case TInPlace::Huge:
        return S_IFREG;
    }
    return 0;
}

// The largest the process has been, in MB: a file read whole shows there.
long PeakMemoryMb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A file of the user's outside the program's folder, which a link may name.
struct TVictim {
    QString Path;
    QByteArray Bytes = "the user's own words\n";
    explicit TVictim(const QString& path) : Path(path)
    {
        TShellTestEnv::MakeFile(Path, Bytes);
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    bool Untouched() const { return TShellTestEnv::Read(Path) == Bytes && ModeOf(Path) == 0644; }
};

// Where the program would read: the file of the user's a link names; in
// the FIFO's case, the trap that tells whether the start waited on it.
struct TPlaced {
    std::unique_ptr<TFifoTrap> Trap;
    QString LinkTarget;
};

TPlaced Place(TInPlace kind, const QString& path, const TVictim& victim, const QString& nowhere)
{
    TPlaced placed;
    switch (kind) {
    case TInPlace::LinkToFile:
        EXPECT_TRUE(QFile::link(victim.Path, path));
        placed.LinkTarget = victim.Path;
        break;
    case TInPlace::DanglingLink:
        EXPECT_TRUE(QFile::link(nowhere, path));
        placed.LinkTarget = nowhere;
        break;
    case TInPlace::Fifo:
        placed.Trap = std::make_unique<TFifoTrap>(path, 10000);
        EXPECT_TRUE(placed.Trap->Made);
        break;
    case TInPlace::Huge:
        TShellTestEnv::MakeFile(path, "x");
        EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), 3LL << 30), 0);
        break;
    }
    return placed;
}

// The site manager (F4): the user adds a site with a password and closes it,
// which saves the store.
void AddSiteInTheManager(TMainForm& f)
{
    bool shown = false;
    SetExecModalScript([&](QDialog& dialog) {
        auto* form = qobject_cast<TSiteForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        shown = true;
        form->SiteTreeView->setCurrentItem(form->SiteTreeView->topLevelItem(0));
        QTest::mouseClick(form->NewSite, Qt::LeftButton);
        form->SiteServerName->setFocus();
        QTest::keyClicks(form->SiteServerName, QStringLiteral("ftp.new.example"));
        QTest::mouseClick(form->CloseSiteManage, Qt::LeftButton);
        return dialog.result();
    });
    PressInWindow(f, Qt::Key_F4);
    EXPECT_TRUE(WaitFor([&] { return shown && !f.SiteForm->isVisible(); }));
    SetExecModalScript({});
}

TEST(OwnFilesTest, SomethingElseInThePlaceOfASettingsOrSiteFileIsSetAsideAndTold)
{
    struct Case {
        const char* File;
        TInPlace Kind;
    };
    std::vector<Case> cases;
    for (const char* file : {"Config.ini", "ftp.dat"})
        for (const TInPlace kind : {TInPlace::LinkToFile, TInPlace::DanglingLink, TInPlace::Fifo, TInPlace::Huge})
            cases.push_back({file, kind});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " is " + Named(c.Kind));
        TShellTestEnv env;
        const QString folder = ProgramFolder();
        const QString path = folder + "/" + c.File;
        const TVictim victim(env.Work() + "/victim.txt");
        const QString nowhere = env.Work() + "/made-by-nobody";
        TPlaced placed = Place(c.Kind, path, victim, nowhere);
        const long peakBefore = PeakMemoryMb();
        {
            TBoxes boxes;
            TStartupWindows windows = StartWindow();
            TMainForm& f = *windows.MainForm;
            EXPECT_TRUE(WaitFor([&] { return !boxes.Texts.empty(); }, 15000)) << "nothing told";
            AddSiteInTheManager(f);
            f.close();
            windows = {};
            // Told once, naming where the old one is kept.
            EXPECT_EQ(boxes.Texts.size(), 1u);
            if (!boxes.Texts.empty()) {
                EXPECT_TRUE(boxes.Texts[0].contains(path + ".damaged")) << boxes.Texts[0].toStdString();
            }
        }
        EXPECT_LT(PeakMemoryMb() - peakBefore, 512) << "the file was read whole";
        if (placed.Trap) {
            EXPECT_FALSE(placed.Trap->Released()) << "the start waited on the FIFO";
        }
        // Kept as it was, under the damaged name; nothing written through it.
        EXPECT_EQ(TypeAt(path + ".damaged"), TypeOf(c.Kind));
        if (!placed.LinkTarget.isEmpty()) {
            EXPECT_EQ(QFile::symLinkTarget(path + ".damaged"), placed.LinkTarget);
        }
        EXPECT_TRUE(victim.Untouched());
        EXPECT_EQ(TypeAt(nowhere), mode_t(0));
        // The program's own file in its place, private.
        EXPECT_EQ(TypeAt(path), mode_t(S_IFREG));
        EXPECT_EQ(ModeOf(path), mode_t(0600));
    }
}

TEST(OwnFilesTest, ASiteKeyThatIsNoFileIsToldAndNeverReadOrReplaced)
{
    for (const TInPlace kind : {TInPlace::LinkToFile, TInPlace::Fifo, TInPlace::Huge}) {
        SCOPED_TRACE(Named(kind));
        TShellTestEnv env;
        const QString path = ProgramFolder() + "/ftp.key";
        const TVictim victim(env.Work() + "/victim.txt");
        TShellTestEnv::MakeFile(victim.Path, "ABCD-EFGH-JKLM\n");
        TPlaced placed = Place(kind, path, victim, QString());
        {
            TBoxes boxes;
            TStartupWindows windows = StartWindow();
            TMainForm& f = *windows.MainForm;
            AddSiteInTheManager(f);
            EXPECT_FALSE(boxes.Texts.empty()) << "nothing told";
            EXPECT_TRUE(!boxes.Texts.empty() && boxes.Texts[0].contains(path));
            f.close();
        }
        if (placed.Trap) {
            EXPECT_FALSE(placed.Trap->Released()) << "the manager waited on the FIFO";
        }
        EXPECT_EQ(TypeAt(path), TypeOf(kind));
    }
}

// The listing cache is emptied at every login and at every end of a
// connection: a link in its place must never lead there.
TEST(OwnFilesTest, ALinkInThePlaceOfTheListingCacheNeverEmptiesWhatItNames)
{
    {
        TShellTestEnv env;
        std::string why;
        auto server = PyFtpdServer::Start("tester", "s3cret", &why);
        LB_REQUIRE_SERVER(server, why);
        ASSERT_TRUE(server->AddFile("a.txt", "a"));
        const QString kept = env.Work() + "/kept";
        for (const char* name : {"notes.txt", ".hidden"})
            TShellTestEnv::MakeFile(kept + "/" + name, name);
        const QString cache = ProgramFolder() + "/FtpTempFile";
        ASSERT_TRUE(QFile::link(kept, cache));
        // The program's start finds the cache where this run keeps its files.
        InitFtpMisc();
        InitFtpCache();
        {
            TStartupWindows windows = StartWindow();
            TMainForm& f = *windows.MainForm;
            ScriptPaste(QStringLiteral("ftp://tester:s3cret@127.0.0.1:%1/").arg(server->Port()));
            PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
            ASSERT_TRUE(WaitFor([&] { return Settled(f) && RemoteNames(f).count("a.txt") > 0; }, kServerMs));
            SetExecModalScript({});
            ASSERT_TRUE(ChooseFromMenuBar(f, "mmiSite", "mmiDisConnect"));
            EXPECT_TRUE(WaitFor([&] { return !f.Skiff1->LoggedIn; }, kServerMs));
            f.close();
        }
        EXPECT_EQ(TShellTestEnv::Read(kept + "/notes.txt"), QByteArray("notes.txt"));
        EXPECT_EQ(TShellTestEnv::Read(kept + "/.hidden"), QByteArray(".hidden"));
        EXPECT_EQ(QFile::symLinkTarget(cache + ".damaged"), kept);
        EXPECT_EQ(TypeAt(cache), mode_t(S_IFDIR));
        EXPECT_EQ(ModeOf(cache), mode_t(0700));
    }
    InitFtpMisc();
    InitFtpCache();
}

// A queue file the user chooses to load that is no file, or far larger
// than any queue: the queue stays as it was and nothing waits. The file
// dialog offers no FIFO; a huge file gives the load error.
TEST(OwnFilesTest, LoadingAQueueFromAFifoOrAHugeFileIsRefusedAtOnce)
{
    struct Case {
        TInPlace Kind;
        std::vector<QString> Told;
    };
    const Case cases[] = {
        {TInPlace::Fifo, {}},
        {TInPlace::Huge, {QStringLiteral("   打开队列错误。\r   %1（不是队列文件）")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Named(c.Kind));
        TShellTestEnv env;
        const QString path = env.Work() + "/queue.TQU";
        TPlaced placed = Place(c.Kind, path, TVictim(env.Work() + "/victim.txt"), QString());
        TStartupWindows windows = StartWindow();
        TMainForm& f = *windows.MainForm;
        TBoxes boxes;
        TDialogs dialogs;
        bool asked = false;
        dialogs.Other = [&](QDialog& dialog) {
            asked = true;
            return AnswerFileDialog(dialog, path);
        };
        const long peakBefore = PeakMemoryMb();
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiQueue", "mmiLoadQueue"));
        EXPECT_TRUE(WaitFor([&] { return asked; }));
        Pump(100);
        EXPECT_LT(PeakMemoryMb() - peakBefore, 512) << "the file was read whole";
        std::vector<QString> told;
        for (const QString& text : c.Told)
            told.push_back(text.arg(path));
        EXPECT_EQ(boxes.Texts, told);
        EXPECT_EQ(f.QueueModel->Count(), 0);
        if (placed.Trap) {
            EXPECT_FALSE(placed.Trap->Released()) << "the load waited on the FIFO";
        }
        f.close();
    }
}

// A program folder that was there before, with a mode others may read, is
// made private at the start.
TEST(OwnFilesTest, AProgramFolderThatWasThereBeforeIsMadePrivate)
{
    for (const mode_t mode : {mode_t(0755), mode_t(0777), mode_t(0700)}) {
        SCOPED_TRACE(mode);
        TShellTestEnv env;
        const QString folder = qEnvironmentVariable("LANTERNBAY_HOME");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        {
            TBoxes boxes;
            TStartupWindows windows = StartWindow();
            windows.MainForm->close();
        }
        EXPECT_EQ(ModeOf(folder), mode_t(0700));
    }
}

} // namespace
} // namespace lb
