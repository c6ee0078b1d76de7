// The run guard puts the window's state back on every path, and the stop
// command ends every kind of run.
#include "app/transfer/ClientSteps.h"
#include "app/transfer/RunState.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferStop.h"
#include "engine/Ftp.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lb {
namespace {

struct Window {
    TSkiff Client;
    TRunState State;
    TQueueModel Queue;
    TTransferContext Context{Client, State, Queue, {}, true};
    std::vector<std::string> Status;
    std::vector<bool> Logging;

    Window()
    {
        Context.Hooks.SetStatusText = [this](const std::string& text) { Status.push_back(text); };
        Context.Hooks.SetLogging = [this](bool on) { Logging.push_back(on); };
    }
};

TEST(RunGuard, RestoresEverythingWhenTheRunThrows)
{
    Window w;
    w.Client.Cache = true;
    w.State.OverwriteForAll = true;
    w.State.OverwriteAnswer = "Overwrite";
    w.State.StopTransfer = true;
    try {
        TRunGuard guard(w.Context, TRunMode::Download);
        EXPECT_EQ(w.State.RunMode, TRunMode::Download);
        EXPECT_FALSE(w.Client.Cache);
        EXPECT_FALSE(w.State.StopTransfer);
        EXPECT_FALSE(w.State.OverwriteForAll); // an answer for all lasts one run
        EXPECT_TRUE(w.Queue.Running());
        w.State.StopTransfer = true;
        w.State.OverwriteForAll = true;
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(w.State.RunMode, TRunMode::Idle);
    EXPECT_TRUE(w.Client.Cache);
    EXPECT_FALSE(w.State.StopTransfer);
    EXPECT_FALSE(w.State.OverwriteForAll);
    EXPECT_TRUE(w.State.OverwriteAnswer.empty());
    EXPECT_FALSE(w.Queue.Running());
    EXPECT_EQ(w.Status, std::vector<std::string>{"完成"});
    EXPECT_EQ(w.Logging.back(), true);
}

// A stop during a rename or move run sets the flag those runs do not read;
// their end clears it, so the next stop is not refused.
TEST(RunGuard, StopInRenameOrMoveRunDoesNotLinger)
{
    for (const TRunMode mode : {TRunMode::RemoteRename, TRunMode::RemoteMove}) {
        Window w;
        w.Client.Connected = true;
        {
            TRunGuard guard(w.Context, mode);
            StopRun(w.Context);
            EXPECT_TRUE(w.State.StopTransfer);
        }
        EXPECT_FALSE(w.State.StopTransfer);
        EXPECT_TRUE(w.Status.empty()); // only transfer runs end with "完成"
        w.Client.Connected = false;
    }
}

TEST(RunGuard, StopDuringDeleteSilencesTheLogOnce)
{
    Window w;
    w.Client.Connected = true;
    std::vector<std::string> lines;
    w.Context.Hooks.AddLogLine = [&lines](const std::string& line) { lines.push_back(line); };
    {
        TRunGuard guard(w.Context, TRunMode::RemoteDelete);
        StopRun(w.Context);
        EXPECT_TRUE(w.State.StopDelete);
        EXPECT_TRUE(w.State.StopRequested());
        EXPECT_EQ(w.Logging.back(), false);
    }
    EXPECT_EQ(lines, std::vector<std::string>{"中止删除操作..."});
    EXPECT_EQ(w.Logging.back(), true);
    EXPECT_FALSE(w.State.StopDelete);
    w.Client.Connected = false;
}

// A step the client would refuse at its busy gate is not made, and the
// success flags of an earlier command are not taken for its outcome.
TEST(ClientSteps, RefusedCallsNeverReportAnEarlierSuccess)
{
    Window w;
    w.Client.Connected = true;
    w.Client.Busy = true;
    w.Client.LastCommandOk = true;
    w.Client.LastDownloadOk = true;
    w.Client.LastUploadOk = true;
    TClientSteps steps(w.Context);
    EXPECT_FALSE(steps.ChangeDirectory("/elsewhere"));
    EXPECT_FALSE(steps.Download("/a", "/tmp/never-written"));
    EXPECT_FALSE(steps.Upload("/tmp/none", "none"));
    EXPECT_FALSE(steps.DeleteFile("/a"));
    EXPECT_FALSE(steps.EnterListed("/elsewhere"));
    w.Client.Busy = false;
    w.Client.Connected = false;
    EXPECT_FALSE(steps.ChangeDirectory("/elsewhere"));
}

} // namespace
} // namespace lb
