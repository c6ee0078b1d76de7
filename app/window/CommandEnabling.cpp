#include "app/window/CommandEnabling.h"

#include "app/transfer/RunState.h"

#include <initializer_list>

namespace lb {
namespace {

// The runs that the stop command ends. Renaming and moving also hold a run
// mode but have nothing to stop.
bool StoppableRun(uint8_t runMode)
{
    switch (static_cast<TRunMode>(runMode)) {
    case TRunMode::RemoteDelete:
    case TRunMode::Upload:
    case TRunMode::Download:
    case TRunMode::Queue:
        return true;
    default:
        return false;
    }
}

} // namespace

void TCommandEnabling::Set(TCommand command, bool enabled)
{
    Bar.set(Index(command), enabled);
    Popup.set(Index(command), enabled);
}

TCommandEnabling CommandEnabling(const TCommandSnapshot& state)
{
    using C = TCommand;
    const bool idle = static_cast<TRunMode>(state.RunMode) == TRunMode::Idle;
    const bool clientFree = !state.Busy && idle;
    const bool ready = state.Connected && clientFree;
    const bool localSelection = state.LocalHasPath && state.LocalSelected > 0;
    const bool localWritable = state.LocalHasPath && !state.LocalReadOnlyMedium;
    const bool remoteSelection = ready && state.RemoteSelected > 0;
    const bool oneRemoteFile = state.RemoteSelected == 1 && state.RemoteSelectedFolders == 0;
    const bool queueRunnable = ready && state.QueueCount > 0;

    TCommandEnabling enabling;
    auto set = [&](std::initializer_list<C> commands, bool enabled) {
        for (const C command : commands)
            enabling.Set(command, enabled);
    };

    // Local pane: needs a folder, most commands a selection; a medium that
    // cannot be written takes nothing new.
    set({C::LocalFileCut, C::LocalFileCopy}, localSelection);
    set({C::LocalFilePast}, localWritable && state.CanPasteLocal);
    set({C::LocalFileReName, C::LocalFileDelete}, localWritable && state.LocalSelected > 0);
    // The menu's new-folder item too is worked out afresh on every tick, not
    // left as the popup last set it.
    set({C::LocalFileCreateDirectory}, localWritable);
    set({C::LocalFileExecute}, state.LocalSelected == 1);

    // Connection. A new connection would pull the ground from under a run.
    // Between two steps of a run the client is idle, so the run itself, not
    // the client's busy flag, keeps Stop offered.
    set({C::Connect}, idle);
    set({C::DisConnect}, state.Operating || state.Connected);
    set({C::ReConnect}, state.Connected);
    set({C::RemoteFileStop}, state.Connected && StoppableRun(state.RunMode));

    // Remote pane and transfers: an idle connection.
    set({C::RemoteFileRefresh, C::CopyURL, C::RemoteFileCreateDirectory, C::RemoteFileViewDirectory}, ready);
    set({C::LocalFileUpLoad, C::LocalFileAddQueue}, ready && localSelection);
    set({C::RemoteFileDownLoad, C::RemoteFileAddQueue}, remoteSelection && localWritable);
    set({C::RemoteFileReName, C::RemoteFileDelete, C::RemoteFileMove, C::RemoteFileProperty}, remoteSelection);
    set({C::RemoteFileExecute}, ready && oneRemoteFile);
    // The popup's hidden select items keep their keys whatever the state.
    enabling.Bar.set(TCommandEnabling::Index(C::RemoteFileSelectAll), ready);
    enabling.Bar.set(TCommandEnabling::Index(C::RemoteFileNotSelect), ready);

    // Queue.
    set({C::TransferAllQueue}, queueRunnable);
    set({C::TransferSelectQueue}, queueRunnable && state.QueueHasSelection);
    set({C::DeleteSelectQueue, C::ModifySelectQueue}, clientFree && state.QueueHasSelection);
    set({C::DeleteAllQueue}, clientFree && state.QueueCount > 0);
    set({C::SaveQueue}, clientFree && state.QueueCount > 0);
    enabling.Bar.set(TCommandEnabling::Index(C::LoadQueue), clientFree);
    enabling.Popup.set(TCommandEnabling::Index(C::LoadQueue), idle);

    // Log popup.
    set({C::LogCopySelect}, state.LogSelectedCount > 0);
    set({C::LogCopyAll, C::LogClear}, state.LogLineCount > 0);
    return enabling;
}

} // namespace lb
