// Where the panes stand when a run that walks folders ends, from the real
// main window against pyftpdlib: a queue run, a folder going down or up, a
// delete; ended as done, by the user's stop, by the server's death or by
// its silence. Both panes show the folders the user was in; a folder gone
// meanwhile gives way to the nearest one above it. A folder transfer after a
// cut run writes below the user's own folder, never inside the cut one.
#include "PaneTestSupport.h"

#include "support/ByteNames.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace lb {
namespace {

using namespace test;

QString Numbered(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// A tree of `count` folders dNN, each holding inner/fNN.bin.
std::vector<std::string> TreeFiles(const std::string& top, int count)
{
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back(top + "/d" + Numbered(i).toStdString() + "/inner/f" + Numbered(i).toStdString() + ".bin");
    return files;
}

enum class TRun { QueueDown, FolderDown, QueueUp, FolderUp, Delete };
enum class TEnd { Done, Stopped, Killed, Silent, UsersFolderGone };

class PanesAfterRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
        Windows = StartWindow();
        F = Windows.MainForm.get();
        UserLocal = Local.filePath(QStringLiteral("user"));
    }
    void TearDown() override
    {
        SetExecModalScript({});
        Windows = {};
    }

    // A fresh server holding the tree to download, the writable folder the
    // uploads and deletes work in, and a local folder of the user's.
    bool Prepare(std::string* why)
    {
        Server = PyFtpdServer::Start("tester", "pw", why);
        if (!Server)
            return false;
        for (const std::string& file : TreeFiles("tree", 12))
            if (!Server->AddFile(file, file))
                return false;
        for (const std::string& file : TreeFiles("inbox/gone", 6))
            if (!Server->AddFile(file, file))
                return false;
        QDir(UserLocal).removeRecursively();
        for (const std::string& file : TreeFiles("up", 6)) {
            const QString path = UserLocal + QLatin1Char('/') + QString::fromStdString(file);
            if (!QDir().mkpath(QFileInfo(path).path()) || !WriteBytesAt(path.toStdString(), file, 0644))
                return false;
        }
        return true;
    }

    // The user's folders as the run starts: the local one, and the remote
    // one the run's entries lie in.
    std::string UsersRemote(TRun run) const
    {
        return run == TRun::QueueDown || run == TRun::FolderDown ? "/" : "/inbox";
    }
    void GoToUsersFolders(TRun run)
    {
        F->JamShellList1->SetPath(UserLocal);
        ASSERT_TRUE(ConnectTo(*F, Server->Port(), QStringLiteral("tester"), QStringLiteral("pw")));
        ASSERT_TRUE(TypeRemoteFolder(*F, QString::fromStdString(UsersRemote(run))));
        ASSERT_EQ(F->Skiff1->CurrentDirectory, UsersRemote(run));
    }

    // The run started as the user starts it: the entry selected in its pane,
    // then Ctrl+T, Ctrl+Q and 队列 > 传送所有队列, or Del and OK.
    void StartRun(TRun run)
    {
        QWidget* remote = F->SkiffListView1->ActiveView();
        switch (run) {
        case TRun::QueueDown:
        case TRun::FolderDown:
            SelectRemote(*F, {"tree"});
            PressKey(remote, run == TRun::QueueDown ? Qt::Key_Q : Qt::Key_T, Qt::ControlModifier);
            break;
        case TRun::QueueUp:
        case TRun::FolderUp:
            SelectLocal(*F, {QStringLiteral("up")});
            PressKey(F->JamShellList1, run == TRun::QueueUp ? Qt::Key_Q : Qt::Key_T, Qt::ControlModifier);
            break;
        case TRun::Delete:
            SelectRemote(*F, {"gone"});
            PressKey(remote, Qt::Key_Delete);
            break;
        }
        if (run == TRun::QueueDown || run == TRun::QueueUp) {
            ASSERT_EQ(F->QueueModel->Count(), 1);
            ASSERT_TRUE(ChooseFromMenuBar(*F, "mmiQueue", "mmiTransferAllQueue"));
        }
    }

    // What ends the run early, at the third file it deletes, or sends or
    // fetches: as its command goes out, or (the user's stop) once the file
    // is on its way.
    int EndAtThirdStep(TRun run, TEnd end, bool& happened)
    {
        happened = false;
        auto files = std::make_shared<std::set<std::string>>();
        return F->Skiff1->AddInfoListener([=, this, &happened](QObject*, FtpInfo info, const std::string& text) {
            bool step = info == infoCommand && (text.starts_with("RETR ") || text.starts_with("STOR "));
            if (run == TRun::Delete)
                step = info == infoCommand && text.starts_with("DELE ");
            else if (end == TEnd::Stopped)
                step = info == infoTransferStarted || info == infoUploadBurst;
            if (!step || !files->insert(run == TRun::Delete ? text : F->Skiff1->LocalFile).second || files->size() != 3 || happened)
                return;
            happened = true;
            switch (end) {
            case TEnd::Done:
                break;
            case TEnd::Stopped:
                QTimer::singleShot(0, F, [this] { ClickToolButton(*F, "RemoteFileToolStop"); });
                break;
            case TEnd::Killed:
                Server->Kill();
                break;
            case TEnd::Silent:
                ::kill(-static_cast<pid_t>(Server->ProcessId()), SIGSTOP);
                break;
            case TEnd::UsersFolderGone:
                // Another program removes the user's folder meanwhile: the
                // remote one under a transfer, the local one under a delete.
                if (run == TRun::Delete)
                    QDir(UserLocal).removeRecursively();
                else
                    QDir(QString::fromStdString(Server->Root() + "/inbox")).removeRecursively();
                break;
            }
        });
    }

    bool RunOver() { return WaitFor([this] { return !F->RunState.Running() && !F->Skiff1->Busy; }, kServerMs); }

    std::unique_ptr<PyFtpdServer> Server;
    TBoxes Boxes;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
    QTemporaryDir Local;
    QString UserLocal;
};

// Every kind of run, however it ends: the remote pane shows the user's
// folder again (listed) while the connection lasts, and is empty once it
// has ended; the local pane shows the user's folder. A folder removed under
// the run by another program leaves its pane in the folder above it.
TEST_F(PanesAfterRunTest, BothPanesAreWhereTheUserWasWhenARunEnds)
{
    const struct {
        const char* Name;
        TRun Run;
        TEnd End;
    } cases[] = {
        {"queue run down, done", TRun::QueueDown, TEnd::Done},
        {"queue run down, stopped", TRun::QueueDown, TEnd::Stopped},
        {"queue run down, server killed", TRun::QueueDown, TEnd::Killed},
        {"queue run down, server silent", TRun::QueueDown, TEnd::Silent},
        {"queue run up, done", TRun::QueueUp, TEnd::Done},
        {"queue run up, server killed", TRun::QueueUp, TEnd::Killed},
        {"folder down, done", TRun::FolderDown, TEnd::Done},
        {"folder down, stopped", TRun::FolderDown, TEnd::Stopped},
        {"folder down, server killed", TRun::FolderDown, TEnd::Killed},
        {"folder up, done", TRun::FolderUp, TEnd::Done},
        {"folder up, stopped", TRun::FolderUp, TEnd::Stopped},
        {"folder up, server killed", TRun::FolderUp, TEnd::Killed},
        {"folder up, the user's remote folder removed", TRun::FolderUp, TEnd::UsersFolderGone},
        {"delete, done", TRun::Delete, TEnd::Done},
        {"delete, stopped", TRun::Delete, TEnd::Stopped},
        {"delete, server killed", TRun::Delete, TEnd::Killed},
        {"delete, server silent", TRun::Delete, TEnd::Silent},
        {"delete, the user's local folder removed", TRun::Delete, TEnd::UsersFolderGone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        ASSERT_TRUE(Prepare(&why) || !Server) << why;
        LB_REQUIRE_SERVER(Server, why);
        GoToUsersFolders(c.Run);
        const auto timeOut = F->Skiff1->TimeOut;
        if (c.End == TEnd::Silent)
            F->Skiff1->TimeOut = 2;
        Boxes.Answers.clear();
        bool happened = false;
        const int listener = EndAtThirdStep(c.Run, c.End, happened);
        StartRun(c.Run);
        ASSERT_TRUE(RunOver()) << LogText(*F).toStdString();
        F->Skiff1->RemoveInfoListener(listener);
        EXPECT_TRUE(happened) << "the run ended before its third step";

        const bool cut = c.End == TEnd::Killed || c.End == TEnd::Silent;
        EXPECT_EQ(F->Skiff1->Connected, !cut) << LogText(*F).toStdString();
        const bool remoteGone = c.End == TEnd::UsersFolderGone && c.Run != TRun::Delete;
        const bool localGone = c.End == TEnd::UsersFolderGone && c.Run == TRun::Delete;
        EXPECT_EQ(QDir::cleanPath(F->JamShellList1->Path()).toStdString(), (localGone ? Local.path() : UserLocal).toStdString());
        if (cut) {
            EXPECT_EQ(F->RemoteFileDirectory->Edit()->text().toStdString(), "");
            EXPECT_TRUE(RemoteNames(*F).empty());
        } else {
            const std::string expected = remoteGone ? "/" : UsersRemote(c.Run);
            EXPECT_EQ(F->Skiff1->CurrentDirectory, expected) << LogText(*F).toStdString();
            EXPECT_EQ(F->RemoteFileDirectory->Edit()->text().toStdString(), expected);
            const std::string shown = c.Run == TRun::QueueDown || c.Run == TRun::FolderDown || remoteGone ? "tree" : "up";
            if (c.Run != TRun::Delete) {
                EXPECT_EQ(RemoteNames(*F).count(shown), 1u) << shown;
            }
        }
        if (F->Skiff1->Connected)
            F->DisconnectClick();
        ASSERT_TRUE(WaitFor([this] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kServerMs));
        if (c.End == TEnd::Silent)
            ::kill(-static_cast<pid_t>(Server->ProcessId()), SIGCONT);
        Server.reset();
        F->Skiff1->TimeOut = timeOut;
        F->QueueModel->Clear();
    }
}

// A queue run cut by the server's death leaves the local pane in the user's
// folder, so the folder fetched again after a new login lands below it, not
// inside the folder the cut run was writing.
TEST_F(PanesAfterRunTest, AFolderFetchedAfterACutRunLandsInTheUsersFolder)
{
    std::string why;
    ASSERT_TRUE(Prepare(&why) || !Server) << why;
    LB_REQUIRE_SERVER(Server, why);
    GoToUsersFolders(TRun::QueueDown);
    bool happened = false;
    const int listener = EndAtThirdStep(TRun::QueueDown, TEnd::Killed, happened);
    StartRun(TRun::QueueDown);
    ASSERT_TRUE(RunOver());
    F->Skiff1->RemoveInfoListener(listener);
    ASSERT_TRUE(happened);
    ASSERT_FALSE(F->Skiff1->Connected);

    std::unique_ptr<PyFtpdServer> cutServer = std::move(Server);
    ASSERT_TRUE(Prepare(&why)) << why;
    ASSERT_TRUE(ConnectTo(*F, Server->Port(), QStringLiteral("tester"), QStringLiteral("pw")));
    ASSERT_TRUE(WaitForRemote(*F, "tree"));
    SelectRemote(*F, {"tree"});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(RunOver());
    for (const std::string& file : TreeFiles("tree", 12))
        EXPECT_EQ(ReadBytesAt(UserLocal.toStdString() + "/" + file), file) << file;
    for (QDirIterator it(UserLocal + QStringLiteral("/tree"), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        EXPECT_NE(QFileInfo(it.next()).fileName(), QStringLiteral("tree")) << it.filePath().toStdString();
    EXPECT_EQ(QDir::cleanPath(F->JamShellList1->Path()).toStdString(), UserLocal.toStdString());
}

} // namespace
} // namespace lb
