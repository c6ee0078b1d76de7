#include "app/transfer/RunState.h"

#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "platform/Application.h"

namespace lb {

namespace {

constexpr const char* DoneText = "完成";

bool IsTransferRun(TRunMode mode)
{
    return mode == TRunMode::Upload || mode == TRunMode::Download || mode == TRunMode::Queue;
}

} // namespace

TRunGuard::TRunGuard(TTransferContext& context, TRunMode mode)
    : Context(context), Mode(mode), SavedCache(context.Client.Cache)
{
    Context.State.RunMode = mode;
    ClearAnswers();
    Context.Client.Cache = false;
    if (Context.Hooks.SetLogging)
        Context.Hooks.SetLogging(true);
    Context.Queue.SetRunning(true);
}

TRunGuard::~TRunGuard()
{
    Context.Client.Cache = SavedCache;
    ClearAnswers();
    Context.State.RunMode = TRunMode::Idle;
    Context.Queue.SetRunning(false);
    // The window's side last: an error there must not keep the run going.
    try {
        const TTransferHooks& hooks = Context.Hooks;
        if (hooks.SetLogging)
            hooks.SetLogging(true);
        if (IsTransferRun(Mode) && hooks.EndProgress)
            hooks.EndProgress();
        if (IsTransferRun(Mode) && hooks.SetStatusText)
            hooks.SetStatusText(DoneText);
    } catch (...) {
        HandleException();
    }
}

void TRunGuard::ClearAnswers()
{
    TRunState& state = Context.State;
    state.StopTransfer = false;
    state.StopDelete = false;
    state.OverwriteForAll = false;
    state.OverwriteAnswer.clear();
    state.QueueItem = NoQueueRow;
}

} // namespace lb
