// The program's own files and folders as the user's machine may hold them:
// a link, a FIFO or a huge file where the settings, the site store or the
// site key belong, a link where the listing cache belongs, a folder that was
// there before with a loose mode. The start never waits, nothing is written,
// emptied or deleted through a link, nothing is lost, and the user is told.
#include "ConnectScripts.h"
#include "FifoProbe.h"
#include "PaneTestSupport.h"

#include "app/lang/OwnFileWords.h"
#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "app/settings/OwnFileNotices.h"
#include "app/sites/SiteFile.h"
#include "app/sites/SiteManageTexts.h"
#include "engine/FtpCache.h"
#include "engine/FtpMisc.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolders.h"
#include "platform/shell/ShellWords.h"
#include "support/FileAccessLimit.h"
#include "support/FileSizeLimit.h"
#include "support/ShellTestEnv.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QTcpServer>
#include <QFile>

#include <csignal>
#include <optional>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/wait.h>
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

// Ctrl+P with the test server's address; true once its top folder, which
// holds a.txt, shows.
bool PasteAndList(TMainForm& f, int port)
{
    ScriptPaste(QStringLiteral("ftp://tester:s3cret@127.0.0.1:%1/").arg(port));
    PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
    const bool listed = WaitFor([&] { return Settled(f) && RemoteNames(f).count("a.txt") > 0; }, kServerMs);
    SetExecModalScript({});
    return listed;
}

// The listing cache is emptied at every login and at every end of a
// connection: a link in its place must never lead there. It is set aside,
// and the user is told once where it is kept, as for the settings.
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
            TBoxes boxes;
            TStartupWindows windows = StartWindow();
            TMainForm& f = *windows.MainForm;
            ASSERT_TRUE(PasteAndList(f, server->Port()));
            ASSERT_TRUE(ChooseFromMenuBar(f, "mmiSite", "mmiDisConnect"));
            EXPECT_TRUE(WaitFor([&] { return !f.Skiff1->LoggedIn; }, kServerMs));
            f.close();
            const QString told = OwnFileWords::CacheSetAside.In(true).arg(cache, cache + ".damaged");
            EXPECT_EQ(boxes.Texts, std::vector<QString>{told});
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

// A program folder that was there before, with a mode others may read or
// write (a shared 2775 folder, say), is made private at the start, and the
// user is told once what it was.
TEST(OwnFilesTest, AProgramFolderThatWasThereBeforeIsMadePrivate)
{
    for (const mode_t mode : {mode_t(0755), mode_t(0777), mode_t(02775), mode_t(0700)}) {
        SCOPED_TRACE(mode);
        TShellTestEnv env;
        const QString folder = qEnvironmentVariable("LANTERNBAY_HOME");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        TBoxes boxes;
        {
            TStartupWindows windows = StartWindow();
            windows.MainForm->close();
        }
        EXPECT_EQ(ModeOf(folder), mode_t(0700));
        std::vector<QString> told;
        if (mode != 0700)
            told.push_back(OwnFileWords::MadePrivate.In(true).arg(folder, QString::number(mode, 8).rightJustified(4, '0')));
        EXPECT_EQ(boxes.Texts, told);
    }
}

// --- A disk that refuses the write ------------------------------------------

// The ways a disk refuses a file, each with the system's reason. Every file
// the tests write here is larger than the space left and than the limit, so
// a part of it would fit.
enum class TRefusal { NoByteFree, SomeSpaceFree, FileSizeLimit, ReadOnlyDisk };
struct TRefusalCase {
    TRefusal Kind;
    const char* Name;
    int Error;
};
constexpr TRefusalCase Refusals[] = {
    {TRefusal::NoByteFree, "no byte free", ENOSPC},
    {TRefusal::SomeSpaceFree, "two pages free", ENOSPC},
    {TRefusal::FileSizeLimit, "a file-size limit", EFBIG},
    {TRefusal::ReadOnlyDisk, "a read-only disk", EROFS},
};
constexpr qint64 SpaceLeft = 8192;
constexpr qint64 LargerThanLeft = 3 * SpaceLeft;

// The program's folder on a small disk of its own, for one test case.
struct TDiskHome {
    TShellTestEnv Env;
    QString Home = qEnvironmentVariable("LANTERNBAY_HOME");
    SmallDisk Disk{4 << 20, Home.toStdString(), 0700};
};


// The refusal, for the scope's life.
class TRefused {
public:
    TRefused(SmallDisk& disk, TRefusal kind) : Disk(disk)
    {
        switch (kind) {
        case TRefusal::NoByteFree:
            EXPECT_TRUE(Disk.Fill());
            break;
        case TRefusal::SomeSpaceFree:
            EXPECT_TRUE(Disk.Fill(SpaceLeft));
            break;
        case TRefusal::FileSizeLimit:
            Limit.emplace(rlim_t(SpaceLeft));
            break;
        case TRefusal::ReadOnlyDisk:
            EXPECT_TRUE(Disk.ReadOnly(true));
            break;
        }
    }
    ~TRefused()
    {
        Limit.reset();
        Disk.ReadOnly(false);
        Disk.Empty();
    }

private:
    SmallDisk& Disk;
    std::optional<FileSizeLimit> Limit;
};

// Two groups and three sites, one with a long note, as an earlier run saved
// them.
QByteArray GoodSiteStore()
{
    TSiteStore store;
    TSiteNode* top = store.MakeTopNode();
    TSiteNode* work = store.AddSiteNode(top, true, QStringLiteral("公司"));
    TSiteNode* home = store.AddSiteNode(top, true, QStringLiteral("家里"));
    store.AddSiteNode(work, false, QStringLiteral("文件服务器"))->Info.ServerName = QStringLiteral("ftp.example");
    store.AddSiteNode(work, false, QStringLiteral("备份"))->Info.ServerName = QStringLiteral("backup.example");
    TSiteNode* notes = store.AddSiteNode(home, false, QStringLiteral("照片"));
    notes->Info.ServerName = QStringLiteral("photos.example");
    notes->Info.Memo = QString(int(LargerThanLeft), u'记');
    const QByteArray bytes = WriteSiteFile(store);
    EXPECT_GT(bytes.size(), LargerThanLeft);
    return bytes;
}

// What the disk holds besides the files the test put there: a new version
// that was left behind.
QStringList LeftBeside(const QString& folder, const QStringList& expected)
{
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeAll(QStringLiteral(".filler"));
    for (const QString& name : expected)
        left.removeAll(name);
    return left;
}

bool AnyToldHolds(const std::vector<QString>& told, const QString& text)
{
    return std::find(told.begin(), told.end(), text) != told.end();
}

std::string AllTold(const std::vector<QString>& told)
{
    std::string all;
    for (const QString& text : told)
        all += text.toStdString() + "\n";
    return all;
}

// F4, a new site, 关闭 on a disk that refuses the new store: the sites and
// their file stay byte for byte, and the user is told which file and why;
// the same for the site key the manager makes when there is none.
TEST(OwnFilesTest, ASiteStoreThatCannotBeWrittenWholeStaysAsItWasAndIsTold)
{
    for (const TRefusalCase& c : Refusals) {
        SCOPED_TRACE(c.Name);
        TDiskHome disk;
        LB_REQUIRE_SMALL_DISK(disk.Disk);
        const QString store = disk.Home + "/ftp.dat";
        const QByteArray good = GoodSiteStore();
        TShellTestEnv::MakeFile(store, good);
        TBoxes boxes;
        {
            TRefused refused(disk.Disk, c.Kind);
            TStartupWindows windows = StartWindow();
            AddSiteInTheManager(*windows.MainForm);
            windows.MainForm->close();
        }
        EXPECT_EQ(TShellTestEnv::Read(store), good);
        const QString told = SiteText(TSiteText::SaveFailed, true).arg(store, ShellErrnoText(c.Error));
        EXPECT_TRUE(AnyToldHolds(boxes.Texts, told)) << AllTold(boxes.Texts);
        // The site key the manager makes is there whole, or told by name and why.
        const QString key = disk.Home + "/ftp.key";
        const QString keyTold = SiteText(TSiteText::SiteKeyNotWritten, true).arg(key, ShellErrnoText(c.Error));
        EXPECT_NE(TShellTestEnv::Read(key).size() == 15, AnyToldHolds(boxes.Texts, keyTold)) << AllTold(boxes.Texts);
        EXPECT_EQ(LeftBeside(disk.Home, {"ftp.dat", "ftp.key", "Config.ini"}), QStringList());
        // The next start finds the store as it was: nothing damaged.
        TBoxes again;
        TStartupWindows windows = StartWindow();
        EXPECT_EQ(windows.MainForm->SiteForm->SiteTreeView->topLevelItemCount(), 1);
        EXPECT_EQ(again.Texts, std::vector<QString>());
        windows.MainForm->close();
    }
}

// Settings are written at once, at every change and at the closing: on a
// disk that refuses them the old Config.ini stays and the user is told once.
TEST(OwnFilesTest, SettingsThatCannotBeWrittenWholeStayAsTheyWereAndAreToldOnce)
{
    for (const TRefusalCase& c : Refusals) {
        SCOPED_TRACE(c.Name);
        TDiskHome disk;
        LB_REQUIRE_SMALL_DISK(disk.Disk);
        const QString config = disk.Home + "/Config.ini";
        // Lines the program does not know are kept by every rewrite.
        const QByteArray good = "[Load]\nSimpleLanguage=1\n[Notes]\n" + QByteArray(LargerThanLeft, 'n') + "=1\n";
        TShellTestEnv::MakeFile(config, good);
        ASSERT_TRUE(QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner));
        TBoxes boxes;
        {
            TRefused refused(disk.Disk, c.Kind);
            TStartupWindows windows = StartWindow();
            windows.MainForm->close();
        }
        EXPECT_EQ(TShellTestEnv::Read(config), good);
        const QString told = NotWrittenText(config, ShellErrnoText(c.Error), true);
        EXPECT_EQ(std::count(boxes.Texts.begin(), boxes.Texts.end(), told), 1) << AllTold(boxes.Texts);
        EXPECT_EQ(LeftBeside(disk.Home, {"Config.ini"}), QStringList());
    }
}

// 保存队列 over a good queue file on a disk that refuses it, and into a
// folder the user may not write: the file stays, the user is told its name
// and why.
TEST(OwnFilesTest, AQueueFileThatCannotBeWrittenWholeStaysAsItWasAndIsTold)
{
    struct Case {
        const char* Name;
        std::optional<TRefusal> Disk; // none: a folder the user may not write
        int Error;
    };
    std::vector<Case> cases;
    for (const TRefusalCase& c : Refusals)
        cases.push_back({c.Name, c.Kind, c.Error});
    cases.push_back({"a folder the user may not write", std::nullopt, EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDiskHome disk;
        LB_REQUIRE_SMALL_DISK(disk.Disk);
        const QString folder = c.Disk ? disk.Home + "/queues" : disk.Env.Work() + "/shared";
        const QString name = folder + "/good.TQU";
        TStartupWindows windows = StartWindow();
        TMainForm& f = *windows.MainForm;
        std::vector<TQueueRow> rows;
        for (int n = 0; n < 200; ++n) {
            TQueueRow row;
            row.Caption = "/local/" + std::string(200, char('a' + n % 26));
            row.SubItems = {"1 KB", UploadDirection, "/remote/" + std::to_string(n), ""};
            rows.push_back(row);
        }
        f.QueueModel->AppendRows(rows);
        TDialogs dialogs;
        dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, name); };
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiQueue", "mmiSaveQueue"));
        const QByteArray good = TShellTestEnv::Read(name);
        ASSERT_GT(good.size(), LargerThanLeft);
        f.QueueModel->AppendRows({rows.front()});
        TBoxes boxes;
        {
            std::optional<TRefused> refused;
            std::optional<TFileAccessLimit> asAUser;
            if (c.Disk) {
                refused.emplace(disk.Disk, *c.Disk);
            } else {
                ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
                asAUser.emplace();
                ASSERT_TRUE(asAUser->Active());
            }
            ASSERT_TRUE(ChooseFromMenuBar(f, "mmiQueue", "mmiSaveQueue"));
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(TShellTestEnv::Read(name), good);
        const QString told = QStringLiteral("   保存队列错误。\r   %1（%2）").arg(name, ShellErrnoText(c.Error));
        EXPECT_EQ(boxes.Texts, std::vector<QString>{told});
        EXPECT_EQ(LeftBeside(folder, {"good.TQU"}), QStringList());
        f.close();
    }
}

// A file-size limit (a user's ulimit -f, a container's) makes a write past
// it fail with EFBIG, which the program tells; the signal the system sends
// for it must not end the program. A child goes through the program's own
// start-up with the signal's default disposition, then writes past its limit.
TEST(OwnFilesTest, AWritePastAFileSizeLimitFailsAndTheProgramGoesOn)
{
    TShellTestEnv env;
    const QByteArray path = QFile::encodeName(env.Work() + "/past-the-limit");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SetUpApplication();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(8192, 'x');
        ssize_t written = 0;
        while (fd >= 0 && (written = ::write(fd, block.constData(), size_t(block.size()))) > 0) {
        }
        ::_exit(fd >= 0 && written < 0 && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write past the limit did not fail with EFBIG";
    EXPECT_EQ(QFileInfo(QFile::decodeName(path)).size(), 4096);
}

// A program folder of another user's, with that user's settings (a proxy
// of theirs) and a listing planted in the cache: nothing there is read or
// written. The user is told once; the connection goes straight to the
// server, whose own listing shows.
TEST(OwnFilesTest, AProgramFolderOfAnotherUserIsNeitherReadNorWritten)
{
    constexpr uid_t otherUser = 12345;
    {
        TShellTestEnv env;
        std::string why;
        auto server = PyFtpdServer::Start("tester", "s3cret", &why);
        LB_REQUIRE_SERVER(server, why);
        ASSERT_TRUE(server->AddFile("a.txt", "a"));
        // The other user's proxy: whoever reaches it gives it the login.
        QTcpServer proxy;
        ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
        int reachedProxy = 0;
        QObject::connect(&proxy, &QTcpServer::newConnection, [&] { ++reachedProxy; });

        const QString home = qEnvironmentVariable("LANTERNBAY_HOME");
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
        const QByteArray config = "[Option]\nConnectProxyServer=127.0.0.1\nConnectProxyPort=" + QByteArray::number(proxy.serverPort())
            + "\nConnectProxyType=5\nConnectCache=1\n";
        TShellTestEnv::MakeFile(home + "/Config.ini", config);
        InitFtpMisc();
        InitFtpCache();
        TSkiffFileInfoList planted;
        planted.AddInfo({"-rw-r--r--", "Jan 1 2020", "", "", "planted.txt", "5", "", "other", "other"});
        for (const bool folders : {true, false})
            SaveListingCache(GetCacheFileName("127.0.0.1", "tester", "/", server->Port(), folders),
                             folders ? TSkiffFileInfoList() : planted);
        QDirIterator entries(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        ASSERT_EQ(::chown(QFile::encodeName(home).constData(), otherUser, otherUser), 0);
        while (entries.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(entries.next()).constData(), otherUser, otherUser), 0);
        const QStringList before = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The program's start finds the cache where this run keeps its files.
        InitFtpMisc();
        InitFtpCache();
        {
            TBoxes boxes;
            TStartupWindows windows = StartWindow();
            TMainForm& f = *windows.MainForm;
            EXPECT_TRUE(PasteAndList(f, server->Port()));
            EXPECT_EQ(RemoteNames(f).count("planted.txt"), 0u);
            f.close();
            Pump(50);
            EXPECT_EQ(reachedProxy, 0);
            EXPECT_EQ(boxes.Texts, std::vector<QString>{OwnFileWords::OtherOwner.In(true).arg(home)});
        }
        // Nothing written there: the same names, the settings as they were.
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(TShellTestEnv::Read(home + "/Config.ini"), config);
    }
    InitFtpMisc();
    InitFtpCache();
}

} // namespace
} // namespace lb
