// Transfer runs against a scripted server. Resuming files on a server that
// refuses SIZE: the listing offered resume, so the rest is fetched from
// where the local copy ends and the server's own answer decides, twice on
// one connection because the first refusal leaves the client without SIZE
// for the second. And the connection living on while the user thinks over
// the file-exists question.
#include "engine/SkiffHarness.h"

#include "app/queue/QueueModel.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/TransferContext.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lb::test {
namespace {

std::string Content(size_t size, char salt)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 11 + static_cast<size_t>(salt)) % 26);
    return bytes;
}

// The run's listing of "/home" (it lists the folder it fetches from).
FakeFtpServer& ListsHome(FakeFtpServer& server, const std::string& lines)
{
    return server.Expect("TYPE A").Reply("200 ascii").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("LIST").Reply("150 here").DataAccept().DataSend(lines).DataClose().Reply("226 done");
}

struct ResumeRig : PassiveRig {
    TRunState State;
    TQueueModel Queue;
    std::unique_ptr<TTransferContext> Context;
    int Asked = 0;
    std::vector<std::string> Status;
    // Runs the event loop this long before each answer, as a user thinks.
    int ThinkMs = 0;
    // Or until this holds.
    std::function<bool()> ThinkUntil;
    // False: the client keeps what the plain login's server said to REST 100
    // (no), and so neither resumes nor asks for sizes.
    bool Resumes = true;

    void Start()
    {
        StartLoggedIn([](TSkiff&) {});
        TSkiff& client = Client();
        if (Resumes)
            client.CanResume = true; // the plain login's server said no to REST 100
        client.OnFtpNeedInfo = [this](QObject*, TSkiffInfoNeeded need, std::string& value) {
            if (need == needFileExists)
                value = AnswerFileExists(*Context);
        };
        Context = std::make_unique<TTransferContext>(TTransferContext{client, State, Queue, {}, true});
        Context->Hooks.AskFileExists = [this](const TFileExistsQuestion& question) {
            ++Asked;
            Pump(ThinkMs);
            if (ThinkUntil) {
                EXPECT_TRUE(WaitFor(ThinkUntil));
            }
            return TFileExistsAnswer{question.ResumeEnabled ? TOverResult::Resume : TOverResult::Overwrite, false};
        };
        Context->Hooks.SetStatusText = [this](const std::string& text) { Status.push_back(text); };
    }
};

TEST(ResumeWithoutSize, TheRestIsFetchedFromTheLocalSizeAndTheFilesEndWhole)
{
    const std::string first = Content(5000, 1), second = Content(7000, 2);
    ResumeRig rig;
    ListsHome(rig.Server, "-rw-r--r--   1 ftp ftp 5000 Jan 01  2024 f1.bin\r\n"
                          "-rw-r--r--   1 ftp ftp 7000 Jan 01  2024 f2.bin\r\n")
        // The first resume: SIZE is refused, REST from the local size.
        .Expect("TYPE I").Reply("200 binary").Expect("SIZE /home/f1.bin").Reply("502 SIZE not implemented")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("REST 1000").Reply("350 restarting at 1000")
        .Expect("RETR /home/f1.bin").Reply("150 Opening BINARY mode data connection (5000 bytes)")
        .DataAccept().DataSend(first.substr(1000)).DataClose().Reply("226 done")
        // The second knows SIZE is missing and goes straight to REST.
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("REST 2500").Reply("350 restarting at 2500")
        .Expect("RETR /home/f2.bin").Reply("150 Opening BINARY mode data connection (4500 bytes)")
        .DataAccept().DataSend(second.substr(2500)).DataClose().Reply("226 done");
    rig.Start();
    const std::string local = rig.Dir.path().toStdString();
    WriteFile(rig.Local("f1.bin"), first.substr(0, 1000));
    WriteFile(rig.Local("f2.bin"), second.substr(0, 2500));

    DownloadSelection(*rig.Context, {}, {"/home/f1.bin", "/home/f2.bin"}, local);

    EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Asked, 2);
    EXPECT_TRUE(ReadFile(rig.Local("f1.bin")) == first) << ReadFile(rig.Local("f1.bin")).size();
    EXPECT_TRUE(ReadFile(rig.Local("f2.bin")) == second) << ReadFile(rig.Local("f2.bin")).size();
    EXPECT_EQ(rig.Queue.Count(), 0);
    EXPECT_FALSE(rig.State.Broken);
}

// The server drops the connection while the user thinks over the
// question: the answer sends nothing more, the local file stays, and the
// run says the connection was lost.
TEST(QuestionOpen, AConnectionLostWhileTheUserThinksEndsTheRunSayingSo)
{
    ResumeRig rig;
    ListsHome(rig.Server, "-rw-r--r--   1 ftp ftp 900 Jan 01  2024 f1.bin\r\n")
        .Expect("TYPE I").Reply("200 binary").Close();
    rig.Start();
    rig.ThinkMs = 500;
    WriteFile(rig.Local("f1.bin"), std::string(1000, 'p'));

    DownloadSelection(*rig.Context, {}, {"/home/f1.bin"}, rig.Dir.path().toStdString());

    EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Asked, 1);
    EXPECT_FALSE(rig.Client().Busy);
    EXPECT_FALSE(rig.Client().Connected);
    EXPECT_EQ(ReadFile(rig.Local("f1.bin")), std::string(1000, 'p'));
    EXPECT_EQ(rig.Queue.Count(), 1);
    EXPECT_EQ(rig.Status, std::vector<std::string>{"连接已断开，传送未完成"});
}

// The client keeps an idle connection alive on its own; a keep-alive sent
// while the user thinks over a question the run asks between two commands
// (an upload over a listed name on a server that cannot resume, which the
// client sends no SIZE for) is let finish, and the upload follows.
TEST(QuestionOpen, AKeepAliveSentWhileTheUserThinksIsLetFinish)
{
    ResumeRig rig;
    const std::string listing = "-rw-r--r--   1 ftp ftp 5 Jan 01  2024 there.txt\r\n";
    ListsHome(ListsHome(rig.Server, listing)
                  .Expect("NOOP").Pause(300).Reply("200 NOOP ok")
                  .Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
                  .Expect("STOR there.txt").Reply("150 send").DataAccept().DataReceiveAll().Reply("226 stored"),
              listing); // the folder listed again with what arrived
    rig.Resumes = false;
    rig.Start();
    TSkiff& client = rig.Client();
    client.SetNoopInterval(1);
    rig.ThinkUntil = [&client] {
        if (!client.Busy || client.Operation != opKeepAlive)
            return false;
        client.SetNoopInterval(30); // one is enough
        return true;
    };
    WriteFile(rig.Local("there.txt"), "local");

    UploadSelection(*rig.Context, {}, {rig.Local("there.txt").toStdString()}, "/home");

    EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Asked, 1);
    EXPECT_EQ(rig.Server.ReceivedData(), "local");
    EXPECT_EQ(rig.Queue.Count(), 0);
}

// A server that refuses the restart as well: the partial file stays as it
// was and its row stays failed, never reported done.
TEST(ResumeWithoutSize, ARefusedRestartLeavesTheRowFailed)
{
    ResumeRig rig;
    ListsHome(rig.Server, "-rw-r--r--   1 ftp ftp 5000 Jan 01  2024 f1.bin\r\n")
        .Expect("TYPE I").Reply("200 binary").Expect("SIZE /home/f1.bin").Reply("500 unknown command")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("REST 1000").Reply("502 REST not implemented");
    rig.Start();
    WriteFile(rig.Local("f1.bin"), std::string(1000, 'p'));

    DownloadSelection(*rig.Context, {}, {"/home/f1.bin"}, rig.Dir.path().toStdString());

    EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
    EXPECT_EQ(ReadFile(rig.Local("f1.bin")), std::string(1000, 'p'));
    EXPECT_EQ(rig.Queue.Count(), 1);
}

// A server that denies SIZE for every file (550, as proftpd with SIZE
// limited) still resumes: the rest comes from where the local copy ends.
TEST(ResumeWithoutSize, ASizeDeniedWith550ResumesFromTheLocalSize)
{
    const std::string whole = Content(5000, 4);
    ResumeRig rig;
    ListsHome(rig.Server, "-rw-r--r--   1 ftp ftp 5000 Jan 01  2024 f1.bin\r\n")
        .Expect("TYPE I").Reply("200 binary").Expect("SIZE /home/f1.bin")
        .Reply("550 /home/f1.bin: Operation not permitted")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("REST 1000").Reply("350 Restarting at 1000")
        .Expect("RETR /home/f1.bin").Reply("150 Opening BINARY mode data connection for /home/f1.bin (5000 bytes)")
        .DataAccept().DataSend(whole.substr(1000)).DataClose().Reply("226 Transfer complete");
    rig.Start();
    WriteFile(rig.Local("f1.bin"), whole.substr(0, 1000));

    DownloadSelection(*rig.Context, {}, {"/home/f1.bin"}, rig.Dir.path().toStdString());

    EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
    EXPECT_TRUE(ReadFile(rig.Local("f1.bin")) == whole) << ReadFile(rig.Local("f1.bin")).size();
    EXPECT_EQ(rig.Queue.Count(), 0);
}

// A server that answers REST but sends from elsewhere (the whole file from
// its first byte, or too little): where the file's end is known (SIZE, or
// the listing when SIZE is refused) the row fails saying so, and the local
// file is cut back to the part it had, for a clean later resume.
TEST(ResumeIgnored, AResumeThatMissesTheFilesEndFailsAndKeepsOnlyThePart)
{
    const std::string whole = Content(5000, 5);
    const struct {
        const char* Name;
        const char* SizeReply;
        std::string Sent;
    } rows[] = {
        {"SIZE answered, the whole file sent", "213 5000", whole},
        {"SIZE refused, the whole file sent", "502 Command not implemented", whole},
        {"SIZE answered, too little sent", "213 5000", whole.substr(2000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ResumeRig rig;
        ListsHome(rig.Server, "-rw-r--r--   1 ftp ftp 5000 Jan 01  2024 f1.bin\r\n")
            .Expect("TYPE I").Reply("200 binary").Expect("SIZE /home/f1.bin").Reply(row.SizeReply)
            .PassiveListen().Expect("PASV").ReplyPasv().Expect("REST 1000").Reply("350 Restarting at 1000")
            .Expect("RETR /home/f1.bin").Reply("150 Opening BINARY mode data connection for /home/f1.bin")
            .DataAccept().DataSend(row.Sent).DataClose().Reply("226 Transfer complete");
        rig.Start();
        WriteFile(rig.Local("f1.bin"), whole.substr(0, 1000));

        DownloadSelection(*rig.Context, {}, {"/home/f1.bin"}, rig.Dir.path().toStdString());

        EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
        EXPECT_TRUE(ReadFile(rig.Local("f1.bin")) == whole.substr(0, 1000)) << ReadFile(rig.Local("f1.bin")).size();
        EXPECT_EQ(rig.Queue.Count(), 1);
        EXPECT_EQ(rig.Status.back(), "1 个项目传送失败");
        EXPECT_TRUE(std::find(rig.H->Errors.begin(), rig.H->Errors.end(),
                              std::pair<int, std::string>{28, TSkiff::MisplacedResumeText})
                    != rig.H->Errors.end());
    }
}

// Two local folders whose names differ only in letter case, sent in one
// run to a server that ignores case: it refuses MKD of the second (it has
// that folder), where a CWD would enter the first one's folder. Nothing of
// the second goes there: the log names it, and the run says a row failed.
TEST(CaseBlindServer, TwoLocalFoldersDifferingOnlyInCaseAreNotMerged)
{
    ResumeRig rig;
    rig.Resumes = false;
    ListsHome(rig.Server, "")
        .Expect("MKD /home/pair").Reply("257 \"/home/pair\" created")
        .Expect("CWD /home/pair").Reply("250 ok").Expect("PWD").Reply("257 \"/home/pair\"")
        .Expect("MKD /home/pair/Docs").Reply("257 \"/home/pair/Docs\" created")
        .Expect("CWD /home/pair/Docs").Reply("250 ok").Expect("PWD").Reply("257 \"/home/pair/Docs\"")
        .Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("STOR a.txt").Reply("150 send").DataAccept().DataReceiveAll().Reply("226 stored")
        .Expect("MKD /home/pair/docs").Reply("550 Create directory operation failed.");
    // The run's folder listed with what arrived, then back where the user
    // was.
    ListsHome(rig.Server, "-rw-r--r--   1 ftp ftp 5 Jan 01  2024 a.txt\r\n")
        .Expect("CWD /home").Reply("250 ok").Expect("PWD").Reply("257 \"/home\"")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST").Reply("150 here").DataAccept()
        .DataSend("drwxr-xr-x   3 ftp ftp 4096 Jan 01  2024 pair\r\n").DataClose().Reply("226 done")
        .Pause(1000);
    rig.Start();
    std::vector<std::string> log;
    rig.Context->Hooks.AddLogLine = [&log](const std::string& line) { log.push_back(line); };
    const QString pair = rig.Dir.filePath(QStringLiteral("pair"));
    ASSERT_TRUE(QDir().mkpath(pair + QStringLiteral("/Docs")) && QDir().mkpath(pair + QStringLiteral("/docs")));
    WriteFile(pair + QStringLiteral("/Docs/a.txt"), "upper");
    WriteFile(pair + QStringLiteral("/docs/b.txt"), "lower");

    UploadSelection(*rig.Context, {pair.toStdString()}, {}, "/home");

    EXPECT_TRUE(ServerDone(rig.Server, 5000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Server.ReceivedData(), "upper");
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "服务器上的同名文件夹已用于本次上传的另一个文件夹，未上传：" + pair.toStdString() + "/docs"),
              1);
    EXPECT_EQ(rig.Status.back(), "1 个项目传送失败");
}

} // namespace
} // namespace lb::test
