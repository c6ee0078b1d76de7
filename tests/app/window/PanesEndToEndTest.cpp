// From the main window against vsftpd: a queue filled from both panes is
// saved, the program restarts, the queue is loaded and run; afterwards only
// the row that had to fail is left.
#include "PaneTestSupport.h"

#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "app/transfer/TransferCommands.h"
#include "app/transfer/TransferContext.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lb {
namespace {

using namespace test;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(PanesEndToEndTest, QueueFromBothPanesSurvivesARestartAndLeavesOnlyTheFailedRow)
{
    std::string why;
    auto server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    QFile::remove(ProgramFolder() + QStringLiteral("/Config.ini"));
    QTemporaryDir local;
    ASSERT_TRUE(QDir().mkpath(local.filePath("updir")));
    ASSERT_TRUE(Write(local.filePath("up1.txt"), "one"));
    ASSERT_TRUE(Write(local.filePath("up2.txt"), "two"));
    ASSERT_TRUE(Write(local.filePath("updir/inner.txt"), "inner"));
    const QString down = local.filePath("down");
    const QString queueFile = local.filePath("saved.TQU");
    {
        TStartupWindows w = StartWindow();
        TMainForm& f = *w.MainForm;
        ASSERT_TRUE(ConnectTo(f, server->Port()));
        ASSERT_TRUE(WaitForRemote(f, "hello.txt"));
        // The panes' add-to-queue routines, as their commands call them.
        TTransferContext context{*f.Skiff1, f.RunState, *f.QueueModel, {}, true};
        RemoteAddToQueue(context, {"pub"}, {"hello.txt"}, down.toStdString());
        f.Skiff1->ChangeDirectory("/upload");
        ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/upload"; }, kServerMs));
        LocalAddToQueue(context, {local.filePath("updir").toStdString(), local.filePath("up1.txt").toStdString(),
                                  local.filePath("up2.txt").toStdString()});
        ASSERT_EQ(f.QueueModel->Count(), 5);
        TDialogs dialogs;
        dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, queueFile); };
        f.RunCommand(TCommand::SaveQueue);
        ASSERT_TRUE(QFile::exists(queueFile));
        f.close();
    }
    // The row that must fail: its local file is gone before the run.
    ASSERT_TRUE(QFile::remove(local.filePath("up2.txt")));

    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port()));
    TDialogs dialogs;
    dialogs.Other = [&](QDialog& dialog) { return AnswerFileDialog(dialog, queueFile); };
    f.RunCommand(TCommand::LoadQueue);
    ASSERT_EQ(f.QueueModel->Count(), 5);
    f.RunCommand(TCommand::TransferAllQueue);
    ASSERT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));

    ASSERT_EQ(f.QueueModel->Count(), 1);
    const TQueueRow left = f.QueueModel->Rows()[0];
    EXPECT_EQ(left.Caption, local.filePath("up2.txt").toStdString());
    EXPECT_EQ(left.SubItems[TQueueRow::Status], FailedStatus(true));
    const QDir uploaded(QString::fromStdString(server->UploadDir()));
    EXPECT_TRUE(QFile::exists(uploaded.filePath("up1.txt")));
    EXPECT_TRUE(QFile::exists(uploaded.filePath("updir/inner.txt")));
    EXPECT_FALSE(QFile::exists(uploaded.filePath("up2.txt")));
    EXPECT_TRUE(QFile::exists(down + "/hello.txt"));
    EXPECT_TRUE(QFile::exists(down + "/pub/readme.txt"));
    EXPECT_EQ(f.RunState.RunMode, TRunMode::Idle);
}

} // namespace
} // namespace lb
