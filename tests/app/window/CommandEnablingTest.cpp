// Which commands a state offers, over the cases a user meets: not connected,
// idle, busy, a run on, selections, read-only media, the queue empty or not.
#include "app/window/CommandEnabling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace lb;
using C = TCommand;

// The table cases all rest on this snapshot, either directly or through ConnectedIdle: no
// connection, but a local folder is open with rows selected, so the local commands have something
// to act on. Fields not set here keep the defaults of TCommandSnapshot. A change here shifts what
// the expected lists below are measured against.
TCommandSnapshot Disconnected()
{
    TCommandSnapshot state;
    // Local commands need a folder as well as a selection: the case "no local folder" clears only
    // this value among those set here and expects cut, copy, delete and upload to go off.
    state.LocalHasPath = true;
    // More than one row, so that a command for a single file is off: PopupItems expects
    // LocalFileExecute refused with these three and offered once the count is 1.
    state.LocalSelected = 3;
    return state;
}

// Adds a connection, a remote selection and a filled queue to Disconnected. The local folder and
// selection carry over, which is why upload and download are both expected on in "connected and
// idle".
TCommandSnapshot ConnectedIdle()
{
    TCommandSnapshot state = Disconnected();
    state.Connected = true;
    state.RemoteSelected = 2;
    // One of the two selected rows is a folder. Cases that change RemoteSelected set this count
    // too, so that it never exceeds the rows: 1 and 0 expects RemoteFileExecute on, 1 and 1
    // expects it off.
    state.RemoteSelectedFolders = 1;
    state.QueueCount = 2;
    // Has to agree with QueueCount. "empty queue" clears both, while "queue without a selection"
    // clears only this one and still expects TransferAllQueue.
    state.QueueHasSelection = true;
    return state;
}

// Takes the base state by value, lets the change edit that copy and returns it, so a table row can
// state its variation in one expression. The change is a plain function pointer, so only a lambda
// without captures converts to it.
TCommandSnapshot With(TCommandSnapshot state, void (*change)(TCommandSnapshot&))
{
    change(state);
    return state;
}

// One row of the table: a state with the commands expected on and those expected off. A command in
// neither list is not checked, so an empty list makes no claim about that side.
struct Case {
    const char* Name;
    TCommandSnapshot State;
    std::vector<C> On;
    std::vector<C> Off;
};

// The remote-side commands that "not connected" expects off together. Connect is kept out because
// the same row expects it on.
const std::vector<C> RemoteToolsButConnect{C::ReConnect, C::DisConnect, C::RemoteFileDownLoad, C::RemoteFileStop,
    C::RemoteFileRefresh, C::RemoteFileReName, C::RemoteFileDelete, C::RemoteFileMove, C::RemoteFileCreateDirectory,
    C::RemoteFileViewDirectory};

// Asks CommandEnabling for each state and checks both lists through Enabled; PopupEnabled is left
// to the tests further down. Busy and RunMode vary apart from each other, so a run waiting between
// two steps (RunMode 5, not busy) is told from a client that is busy without a run.
TEST(CommandEnabling, EdgeCases)
{
    // The rows with a run fix the rule for RemoteFileStop: on for RunMode 2, 4, 5 and 6 while
    // connected, off for 1 and 3, and off for 6 once the connection is gone. Connect is expected
    // off in each of them, whereas a busy client without a run leaves it on.
    const Case cases[] = {
        {"not connected", Disconnected(),
            {C::Connect, C::SiteManage, C::LocalFileCut, C::LocalFileCopy, C::LocalFileDelete, C::LocalFileReName,
                C::LoadQueue, C::Setup, C::About},
            RemoteToolsButConnect},
        {"not connected: upload however many rows", Disconnected(),
            {}, {C::LocalFileUpLoad, C::LocalFileAddQueue, C::CopyURL, C::RemoteFileSelectAll}},
        {"connecting", With(Disconnected(), [](TCommandSnapshot& s) { s.Operating = true; }),
            {C::DisConnect}, {C::ReConnect, C::RemoteFileRefresh}},
        {"connected and idle", ConnectedIdle(),
            {C::Connect, C::ReConnect, C::DisConnect, C::RemoteFileRefresh, C::LocalFileUpLoad,
                C::LocalFileAddQueue, C::RemoteFileDownLoad, C::RemoteFileAddQueue, C::RemoteFileReName,
                C::RemoteFileDelete, C::RemoteFileMove, C::RemoteFileProperty, C::CopyURL, C::RemoteFileSelectAll,
                C::RemoteFileNotSelect, C::TransferAllQueue, C::TransferSelectQueue, C::SaveQueue, C::LoadQueue},
            {C::RemoteFileStop, C::RemoteFileExecute}},
        {"client busy listing, no run", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.Busy = true; }),
            {C::Connect, C::ReConnect, C::DisConnect},
            {C::RemoteFileStop, C::RemoteFileRefresh, C::RemoteFileDownLoad, C::LocalFileUpLoad,
                C::TransferAllQueue, C::DeleteSelectQueue, C::DeleteAllQueue, C::LoadQueue, C::SaveQueue}},
        {"download run, client busy", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 5; s.Busy = true; }),
            {C::RemoteFileStop, C::DisConnect, C::ReConnect},
            {C::Connect, C::RemoteFileRefresh, C::RemoteFileDownLoad, C::LocalFileUpLoad, C::TransferAllQueue,
                C::LoadQueue}},
        {"download run between two steps", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 5; }),
            {C::RemoteFileStop, C::DisConnect, C::ReConnect},
            {C::Connect, C::RemoteFileRefresh, C::RemoteFileDownLoad, C::LocalFileUpLoad, C::CopyURL,
                C::TransferAllQueue, C::DeleteAllQueue, C::ModifySelectQueue, C::SaveQueue, C::LoadQueue}},
        {"remote delete run", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 2; }),
            {C::RemoteFileStop}, {C::Connect, C::RemoteFileDelete}},
        {"upload run", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 4; s.Busy = true; }),
            {C::RemoteFileStop}, {C::Connect, C::LocalFileUpLoad}},
        {"queue run between two rows", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 6; }),
            {C::RemoteFileStop}, {C::Connect, C::TransferAllQueue, C::TransferSelectQueue, C::DeleteAllQueue}},
        {"renaming: nothing to stop", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 1; s.Busy = true; }),
            {}, {C::RemoteFileStop, C::Connect, C::RemoteFileReName}},
        {"moving: nothing to stop", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 3; }),
            {}, {C::RemoteFileStop, C::Connect, C::RemoteFileMove}},
        {"queue run after the connection dropped", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RunMode = 6; s.Connected = false; }),
            {}, {C::RemoteFileStop, C::Connect, C::ReConnect}},
        {"local folder on a CD-ROM", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.LocalReadOnlyMedium = true; s.CanPasteLocal = true; }),
            {C::LocalFileUpLoad, C::LocalFileCopy, C::LocalFileCut},
            {C::LocalFileReName, C::LocalFileDelete, C::LocalFileCreateDirectory, C::LocalFilePast,
                C::RemoteFileDownLoad, C::RemoteFileAddQueue}},
        {"files on the clipboard", With(Disconnected(), [](TCommandSnapshot& s) { s.CanPasteLocal = true; s.LocalSelected = 0; }),
            {C::LocalFilePast, C::LocalFileCreateDirectory}, {C::LocalFileCut, C::LocalFileDelete}},
        {"no local folder", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.LocalHasPath = false; s.CanPasteLocal = true; }),
            {C::RemoteFileReName},
            {C::LocalFileCut, C::LocalFileCopy, C::LocalFilePast, C::LocalFileDelete, C::LocalFileCreateDirectory,
                C::LocalFileUpLoad, C::RemoteFileDownLoad}},
        {"one remote file", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RemoteSelected = 1; s.RemoteSelectedFolders = 0; }),
            {C::RemoteFileExecute}, {}},
        {"one remote folder", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RemoteSelected = 1; s.RemoteSelectedFolders = 1; }),
            {C::RemoteFileDownLoad}, {C::RemoteFileExecute}},
        {"no remote selection", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.RemoteSelected = 0; s.RemoteSelectedFolders = 0; }),
            {C::RemoteFileRefresh, C::RemoteFileCreateDirectory},
            {C::RemoteFileDownLoad, C::RemoteFileAddQueue, C::RemoteFileReName, C::RemoteFileDelete,
                C::RemoteFileMove, C::RemoteFileProperty, C::RemoteFileExecute}},
        {"empty queue", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.QueueCount = 0; s.QueueHasSelection = false; }),
            {C::LoadQueue},
            {C::TransferAllQueue, C::TransferSelectQueue, C::DeleteAllQueue, C::DeleteSelectQueue, C::SaveQueue}},
        {"queue without a selection", With(ConnectedIdle(), [](TCommandSnapshot& s) { s.QueueHasSelection = false; }),
            {C::TransferAllQueue, C::DeleteAllQueue},
            {C::TransferSelectQueue, C::ModifySelectQueue, C::DeleteSelectQueue}},
        {"queue while not connected", With(Disconnected(), [](TCommandSnapshot& s) { s.QueueCount = 1; s.QueueHasSelection = true; }),
            {C::DeleteSelectQueue, C::ModifySelectQueue, C::DeleteAllQueue, C::SaveQueue, C::LoadQueue},
            {C::TransferAllQueue, C::TransferSelectQueue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandEnabling enabling = CommandEnabling(c.State);
        // EXPECT goes on after a mismatch, so one pass reports each wrong command of each row. The
        // message gives only the enumerator's number; the row's name comes from the trace.
        for (const C command : c.On)
            EXPECT_TRUE(enabling.Enabled(command)) << "command " << static_cast<int>(command);
        // Without this half, an implementation that offered everything would pass.
        for (const C command : c.Off)
            EXPECT_FALSE(enabling.Enabled(command)) << "command " << static_cast<int>(command);
    }
}

// Commands that nothing in the state governs stay offered in every state.
TEST(CommandEnabling, UngovernedCommandsStayEnabled)
{
    // LocalFileSelectAll belongs here but RemoteFileSelectAll does not, since that one is expected
    // off without a connection. A command that gains a condition in CommandEnabling has to leave
    // this list.
    const std::vector<C> ungoverned{C::SiteManage, C::PastURL, C::Exit, C::MinToTray, C::LocalFileRefresh,
        C::LocalFileViewDirectory, C::LocalFileGoUp, C::LocalFileViewStyle, C::LocalFileSelectAll,
        C::LocalFileNotSelect, C::RemoteFileGoUp, C::RemoteFileViewStyle, C::Setup, C::Language, C::Face,
        C::CheckUpdate, C::LogWindow, C::QueueWindow, C::StatusWindow, C::UserHelp, C::Support, C::About};
    TCommandSnapshot busyRun = ConnectedIdle();
    busyRun.Busy = true;
    busyRun.RunMode = 6;
    // Shows that refreshing, viewing and going up on the local side do not hang on an open folder,
    // unlike cut or delete.
    busyRun.LocalHasPath = false;
    // Two opposite states: a command wrongly tied to a selection would fail on the default
    // snapshot, one tied to an idle client or a local folder on the other.
    for (const TCommandSnapshot& state : {TCommandSnapshot{}, busyRun}) {
        const TCommandEnabling enabling = CommandEnabling(state);
        for (const C command : ungoverned) {
            EXPECT_TRUE(enabling.Enabled(command)) << "command " << static_cast<int>(command);
            EXPECT_TRUE(enabling.PopupEnabled(command)) << "command " << static_cast<int>(command);
        }
    }
}

// Where a popup item differs from the menu item of the same command.
TEST(CommandEnabling, PopupItems)
{
    TCommandSnapshot busy = Disconnected();
    busy.Busy = true;
    const TCommandEnabling busyEnabling = CommandEnabling(busy);
    // Busy alone makes the difference here, since "not connected" expects LoadQueue on in the same
    // state without it. The popup's item must not follow Busy.
    EXPECT_FALSE(busyEnabling.Enabled(C::LoadQueue));
    EXPECT_TRUE(busyEnabling.PopupEnabled(C::LoadQueue));
    // The remote popup's hidden select items keep working from the keyboard.
    EXPECT_FALSE(busyEnabling.Enabled(C::RemoteFileSelectAll));
    // Asked without a connection and with a busy client, so these two popup items may depend on
    // neither.
    EXPECT_TRUE(busyEnabling.PopupEnabled(C::RemoteFileSelectAll));
    EXPECT_TRUE(busyEnabling.PopupEnabled(C::RemoteFileNotSelect));

    TCommandSnapshot oneLocal = Disconnected();
    oneLocal.LocalSelected = 1;
    EXPECT_TRUE(CommandEnabling(oneLocal).PopupEnabled(C::LocalFileExecute));
    EXPECT_FALSE(CommandEnabling(Disconnected()).PopupEnabled(C::LocalFileExecute));

    // The log commands follow the counts of one snapshot through three stages: no lines, four
    // lines with none selected, then one selected. LogClear comes on at the second, LogCopySelect
    // at the third. Each check calls CommandEnabling anew so that it sees the counts as they
    // stand.
    TCommandSnapshot log;
    EXPECT_FALSE(CommandEnabling(log).PopupEnabled(C::LogCopyAll));
    EXPECT_FALSE(CommandEnabling(log).PopupEnabled(C::LogClear));
    log.LogLineCount = 4;
    EXPECT_TRUE(CommandEnabling(log).PopupEnabled(C::LogClear));
    EXPECT_FALSE(CommandEnabling(log).PopupEnabled(C::LogCopySelect));
    log.LogSelectedCount = 1;
    EXPECT_TRUE(CommandEnabling(log).PopupEnabled(C::LogCopySelect));

    // The remote popup follows the same rules as the tool bar.
    const TCommandEnabling idle = CommandEnabling(ConnectedIdle());
    // Compares the two answers with each other instead of a fixed value. In this state that covers
    // both outcomes: "connected and idle" expects RemoteFileExecute off and the other three on.
    for (const C command : {C::RemoteFileDownLoad, C::RemoteFileDelete, C::RemoteFileExecute, C::RemoteFileRefresh})
        EXPECT_EQ(idle.PopupEnabled(command), idle.Enabled(command)) << "command " << static_cast<int>(command);
}

} // namespace
