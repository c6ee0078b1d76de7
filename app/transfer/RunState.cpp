/*
 * Brackets a run: the TRunGuard constructor saves the client's settings and resets the shared
 * TRunState, and the destructor restores them and reports the result. In between, the run's steps
 * write counters and flags into that state. At the end TellOutcome turns them into a status text
 * for transfers or a failure message for deletes.
 */
#include "app/transfer/RunState.h"

#include "app/lang/RunWords.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "platform/Application.h"

#include <exception>

namespace lb {

namespace {

bool IsTransferRun(TRunMode mode)
{
    return mode == TRunMode::Upload || mode == TRunMode::Download || mode == TRunMode::Queue;
}

std::string In(const TScriptText& text, bool simple) { return text.In(simple).toStdString(); }

std::string WithCount(const TScriptText& text, int count, bool simple)
{
    return text.In(simple).arg(count).toStdString();
}

// The status text at the end of a transfer run: the worst that happened.
std::string TransferEndText(const TRunState& state, bool connectionLost, bool threw, bool simple)
{
    // Tested from worst to mildest: a lost connection hides a broken run, which hides the number
    // of failed rows.
    if (connectionLost)
        return In(RunWords::ConnectionLost, simple);
    if (threw || state.Broken)
        return In(RunWords::RunBroken, simple);
    if (state.FailedRows > 0)
        return WithCount(RunWords::ItemsFailed, state.FailedRows, simple);
    return In(RunWords::Done, simple);
}

} // namespace

// SavedCache is taken before the body turns the cache off, and FSteps must be declared before
// FReturn, which is built from it.
TRunGuard::TRunGuard(TTransferContext& context, TRunMode mode)
    : Context(context), Mode(mode), SavedCache(context.Client.Cache),
      ConnectedAtStart(context.Client.Connected), ExceptionsAtStart(std::uncaught_exceptions()), FSteps(context),
      FReturn(FSteps)
{
    Context.State.RunMode = mode;
    ClearAnswers();
    // These counters are reset here and not in ClearAnswers, because the destructor calls that
    // before TellOutcome reads them.
    Context.State.FailedRows = 0;
    Context.State.EntriesLeft = 0;
    Context.State.EntriesChosen = 0;
    Context.State.EntriesRemoved = 0;
    Context.State.Broken = false;
    Context.Client.Cache = false;
    if (Context.Hooks.SetLogging)
        Context.Hooks.SetLogging(true);
    // The end the last run told is not this run's: it goes before anything
    // (a question) can show beside it.
    if (IsTransferRun(mode) && Context.Hooks.ClearStatusText)
        Context.Hooks.ClearStatusText();
    Context.Queue.SetRunning(true);
}

TRunGuard::~TRunGuard()
{
    // Compared with the count at the start, so a guard created while another exception is already
    // unwinding doesn't take that one for its own failure.
    const bool threw = std::uncaught_exceptions() > ExceptionsAtStart;
    // Back while the run still holds the window: its folder changes are
    // shown, not followed by listings of the window's own.
    try {
        FReturn.Return();
    } catch (...) {
        // An exception leaving a destructor would end the program, so it becomes a flag that the
        // closing text of a transfer run reports.
        Context.State.Broken = true;
    }
    // The state goes back between the two try blocks, so neither a failed return nor a failing
    // hook can leave the run marked as going.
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
        TellOutcome(threw);
    } catch (...) {
        HandleException();
    }
}

void TellConnectionCut(const TTransferContext& context, const std::string& text)
{
    const TTransferHooks& hooks = context.Hooks;
    context.Log(text);
    if (hooks.SetStatusText)
        hooks.SetStatusText(text);
    if (hooks.TellFailure)
        hooks.TellFailure(text);
}

void TRunGuard::TellOutcome(bool threw) const
{
    const TTransferHooks& hooks = Context.Hooks;
    const TRunState& state = Context.State;
    const bool simple = Context.SimpleLanguage;
    // Worked out from the client, because the ConnectionLost flag has been cleared by now. A run
    // that began without a connection is not reported as having lost it.
    const bool connectionLost = ConnectedAtStart && !Context.Client.Connected;
    if (IsTransferRun(Mode)) {
        if (hooks.SetStatusText)
            hooks.SetStatusText(TransferEndText(state, connectionLost, threw, simple));
        return;
    }
    // Rename and move runs end here without telling anything.
    if (Mode != TRunMode::RemoteDelete)
        return;
    if (connectionLost) {
        // Each arg call fills the lowest-numbered place still open, so the order matters: first
        // the entries chosen, then those removed.
        TellConnectionCut(Context, RunWords::DeleteCut.In(simple).arg(state.EntriesChosen).arg(state.EntriesRemoved).toStdString());
        return;
    }
    if (state.EntriesLeft == 0)
        return;
    const std::string text = WithCount(RunWords::EntriesLeft, state.EntriesLeft, simple);
    Context.Log(text);
    if (hooks.TellFailure)
        hooks.TellFailure(text);
}

// Runs at both ends of a run, so no stop request or overwrite answer carries over into the next
// one.
void TRunGuard::ClearAnswers()
{
    TRunState& state = Context.State;
    state.StopTransfer = false;
    state.StopDelete = false;
    state.ConnectionLost = false;
    state.OverwriteForAll = false;
    state.OverwriteAnswer.clear();
    state.UploadOtherCase.clear();
    state.UploadFolders.clear();
    state.QueueItem = NoQueueRow;
}

} // namespace lb
