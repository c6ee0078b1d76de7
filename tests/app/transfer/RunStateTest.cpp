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
    EXPECT_EQ(w.Status, std::vector<std::string>{"传送出错，未能完成"}); // never "完成"
    EXPECT_EQ(w.Logging.back(), true);
}

// The end of a transfer run says "完成" only when nothing in it failed; the
// worst of what happened is told, in the interface's script.
TEST(RunGuard, EndTextTellsTheWorstThatHappened)
{
    struct Case {
        const char* Name;
        int FailedRows;
        bool Broken;
        bool LoseConnection;
        bool Simple;
        std::string Status;
    };
    const Case cases[] = {
        {"clean", 0, false, false, true, "完成"},
        {"clean traditional", 0, false, false, false, "完成"},
        {"rows failed", 3, false, false, true, "3 个项目传送失败"},
        {"rows failed traditional", 1, false, false, false, "1 個項目傳送失敗"},
        {"could not go back", 0, true, false, true, "传送出错，未能完成"},
        {"connection lost", 2, true, true, true, "连接已断开，传送未完成"},
        {"connection lost traditional", 0, false, true, false, "連接已斷開，傳送未完成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TRunMode mode : {TRunMode::Upload, TRunMode::Download, TRunMode::Queue}) {
            Window w;
            w.Context.SimpleLanguage = c.Simple;
            w.Client.Connected = true;
            w.State.FailedRows = 9; // an earlier run's failures do not count
            {
                TRunGuard guard(w.Context, mode);
                w.State.FailedRows += c.FailedRows;
                w.State.Broken = c.Broken;
                w.Client.Connected = !c.LoseConnection;
            }
            EXPECT_EQ(w.Status, std::vector<std::string>{c.Status});
            w.Client.Connected = false;
        }
    }
}

// A delete run tells how many entries it left, in the log and to the user;
// one that removed everything tells nothing.
TEST(RunGuard, DeleteRunTellsEntriesLeft)
{
    for (const int left : {0, 5}) {
        Window w;
        std::vector<std::string> lines;
        std::vector<std::string> told;
        w.Context.Hooks.AddLogLine = [&lines](const std::string& line) { lines.push_back(line); };
        w.Context.Hooks.TellFailure = [&told](const std::string& text) { told.push_back(text); };
        w.Context.SimpleLanguage = false;
        {
            TRunGuard guard(w.Context, TRunMode::RemoteDelete);
            w.State.EntriesLeft = left;
        }
        const std::vector<std::string> expected =
            left == 0 ? std::vector<std::string>{} : std::vector<std::string>{"刪除未完成，還有 5 個項目未刪除"};
        EXPECT_EQ(told, expected);
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(w.Status.empty());
    }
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
