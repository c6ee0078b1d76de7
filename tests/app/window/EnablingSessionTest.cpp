// What the program's own window offers through one session against vsftpd,
// from start to exit: download, upload, stop and the queue commands before
// connecting, while idle, inside a download run (as a file starts, while the
// run asks a question, and between two of its steps) and after it.
#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinQueueListView.h"
#include "app/dialogs/OverOpear.h"
#include "app/queue/QueueModel.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "support/RealFtpServers.h"
#include "support/TestUtil.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kWaitMs = 20000;

// The controls under test, each with the name it has in the state line; a
// command with a tool button and a menu item must show one state on both.
struct TWatched {
    const char* Label;
    std::vector<const char*> Names;
};

const std::vector<TWatched>& Watched()
{
    static const std::vector<TWatched> watched{
        {"download", {"RemoteFileToolDownLoad", "mmiRemoteFileDownLoad"}},
        {"upload", {"LocalFileToolUpload", "mmiLocalFileUpLoad"}},
        {"stop", {"RemoteFileToolStop"}},
        {"| all", {"mmiTransferAllQueue"}},
        {"selected", {"mmiTransferSelectQueue"}},
        {"modify", {"mmiModifySelectQueue"}},
        {"remove", {"mmiDeleteSelectQueue"}},
        {"clear", {"mmiDeleteAllQueue"}},
        {"load", {"mmiLoadQueue"}},
        {"save", {"mmiSaveQueue"}},
    };
    return watched;
}

// One enabling tick, then the state of the watched controls as one line,
// e.g. "download=1 upload=0 ...".
std::string EnabledAfterTick(TMainForm& form)
{
    form.TimerEx1Timer();
    std::string line;
    for (const TWatched& control : Watched()) {
        std::string state;
        for (const char* name : control.Names) {
            const QAction* action = form.Action(QString::fromLatin1(name));
            const std::string one = action == nullptr ? "?" : action->isEnabled() ? "1" : "0";
            state = state.empty() || state == one ? one : state + "/" + one;
        }
        line += (line.empty() ? "" : " ") + std::string(control.Label) + "=" + state;
    }
    return line;
}

// Before connecting, after disconnecting, and inside a run: nothing to
// transfer, only a queue file to load when idle.
constexpr const char* kNothing = "download=0 upload=0 stop=0 | all=0 selected=0 modify=0 remove=0 clear=0 load=1 save=0";
constexpr const char* kIdleLocalSelected = "download=0 upload=1 stop=0 | all=0 selected=0 modify=0 remove=0 clear=0 load=1 save=0";
constexpr const char* kIdleBothSelected = "download=1 upload=1 stop=0 | all=0 selected=0 modify=0 remove=0 clear=0 load=1 save=0";
constexpr const char* kInsideRun = "download=0 upload=0 stop=1 | all=0 selected=0 modify=0 remove=0 clear=0 load=0 save=0";
constexpr const char* kQueued = "download=1 upload=1 stop=0 | all=1 selected=0 modify=0 remove=0 clear=1 load=1 save=1";
constexpr const char* kQueuedRowSelected = "download=1 upload=1 stop=0 | all=1 selected=1 modify=1 remove=1 clear=1 load=1 save=1";

void SelectRemoteRows(TMainForm& form, const QStringList& names)
{
    form.SkiffListView1->SelectionModel()->clearSelection();
    for (const QString& name : names) {
        const int row = form.SkiffListView1->FindItem(name, 0, true);
        ASSERT_GE(row, 0) << name.toStdString();
        form.SkiffListView1->SelectionModel()->select(form.SkiffListView1->Model()->index(row, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void SelectLocalRow(TMainForm& form, const QString& name)
{
    form.JamShellList1->RefreshItems();
    ASSERT_TRUE(WaitFor([&] { return form.JamShellList1->FindItem(name) >= 0; }, kWaitMs)) << name.toStdString();
    form.JamShellList1->clearSelection();
    form.JamShellList1->SelectItem(form.JamShellList1->FindItem(name));
}

TEST(EnablingSession, WhatTheWindowOffersFromStartToExit)
{
    std::string why;
    auto server = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("run/a.bin", std::string(200000, 'a')));
    ASSERT_TRUE(server->AddFile("run/b.bin", std::string(200000, 'b')));
    QTemporaryDir local;
    {
        QFile upload(local.filePath(QStringLiteral("up.txt")));
        QFile older(local.filePath(QStringLiteral("b.bin"))); // makes the run ask
        ASSERT_TRUE(upload.open(QIODevice::WriteOnly) && older.open(QIODevice::WriteOnly));
    }
    // What the window offered from inside the run; declared before the
    // window so that they outlive every event it sends while it closes.
    std::vector<std::string> whileMoving;
    std::vector<std::string> whileAsking;
    std::vector<std::string> betweenSteps;
    SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });

    TStartupWindows windows = CreateStartupWindows(QSize(1024, 768));
    TMainForm& form = *windows.MainForm;
    form.show();
    form.JamShellList1->SetPath(local.path());
    SelectLocalRow(form, QStringLiteral("up.txt"));
    EXPECT_EQ(EnabledAfterTick(form), kNothing) << "before connecting";

    TConnectRequest request;
    request.Anonymous = true;
    request.Host = QStringLiteral("127.0.0.1");
    request.Port = server->Port();
    ASSERT_TRUE(form.ConnectToSite(request));
    const auto idle = [&] { return form.Skiff1->LoggedIn && !form.Skiff1->Busy && !form.RunState.Running(); };
    ASSERT_TRUE(WaitFor(idle, kWaitMs));
    form.Skiff1->ChangeDirectory("/run");
    ASSERT_TRUE(WaitFor([&] { return idle() && form.SkiffListView1->FindItem(QStringLiteral("b.bin"), 0, true) >= 0; }, kWaitMs));
    SelectLocalRow(form, QStringLiteral("up.txt"));
    EXPECT_EQ(EnabledAfterTick(form), kIdleLocalSelected) << "connected, nothing remote selected";
    SelectRemoteRows(form, {QStringLiteral("a.bin"), QStringLiteral("b.bin")});
    EXPECT_EQ(EnabledAfterTick(form), kIdleBothSelected) << "connected, both sides selected";

    // The download run: looked at as each transfer starts, while the run
    // waits on the file-exists question, and as each step of the run ends
    // (the client idle until the run's next command; Stop must stay offered
    // there, or a click between two files finds it greyed out).
    const int slot = form.Skiff1->AddInfoListener([&](QObject*, FtpInfo info, const std::string&) {
        if (info == infoTransferStarted)
            whileMoving.push_back(EnabledAfterTick(form));
    });
    const int readySlot = form.Skiff1->AddNotifyListener(nfFtpReady, [&](QObject*) {
        if (form.RunState.Running())
            betweenSteps.push_back(EnabledAfterTick(form));
    });
    SetExecModalScript([&](QDialog& dialog) {
        if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
            whileAsking.push_back(EnabledAfterTick(form));
            over->OverButton->click();
        }
        return dialog.result();
    });
    form.RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(WaitFor(idle, kWaitMs));
    form.Skiff1->RemoveInfoListener(slot);
    form.Skiff1->RemoveNotifyListener(nfFtpReady, readySlot);
    SetExecModalScript(nullptr);
    // Every start of a data transfer (listings included) saw the run's state.
    EXPECT_GE(whileMoving.size(), 2u);
    EXPECT_EQ(std::set<std::string>(whileMoving.begin(), whileMoving.end()), std::set<std::string>{kInsideRun});
    EXPECT_EQ(whileAsking, std::vector<std::string>(1, kInsideRun));
    EXPECT_GE(betweenSteps.size(), 2u);
    EXPECT_EQ(std::set<std::string>(betweenSteps.begin(), betweenSteps.end()), std::set<std::string>{kInsideRun});
    ASSERT_EQ(form.QueueModel->Count(), 0);
    EXPECT_EQ(QFile(local.filePath(QStringLiteral("b.bin"))).size(), 200000);

    // Afterwards the window offers again what it offered before the run.
    SelectLocalRow(form, QStringLiteral("up.txt"));
    SelectRemoteRows(form, {QStringLiteral("a.bin"), QStringLiteral("b.bin")});
    EXPECT_EQ(EnabledAfterTick(form), kIdleBothSelected) << "after the run";

    form.RunCommand(TCommand::RemoteFileAddQueue);
    ASSERT_EQ(form.QueueModel->Count(), 2);
    EXPECT_EQ(EnabledAfterTick(form), kQueued) << "two rows queued";
    form.ListViewSend->selectionModel()->select(form.ListViewSend->model()->index(1, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(EnabledAfterTick(form), kQueuedRowSelected) << "a queue row selected";

    // The connection's end empties the queue and the remote list.
    form.RunCommand(TCommand::DisConnect);
    ASSERT_TRUE(WaitFor([&] { return !form.Skiff1->Connected && !form.Skiff1->Operating; }, kWaitMs));
    EXPECT_EQ(form.QueueModel->Count(), 0);
    EXPECT_EQ(EnabledAfterTick(form), kNothing) << "after disconnecting";

    form.RunCommand(TCommand::Exit);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.TimerEx1->isActive());
    SetMessageBoxScript(nullptr);
}

} // namespace
} // namespace lb
