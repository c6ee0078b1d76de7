#include "app/transfer/TransferQueue.h"

#include "app/queue/QueueTexts.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"

#include <exception>

namespace lb {

namespace {

// What the panes show after a row: the local folder read again after a
// download, the remote folder listed again after an upload.
void RefreshAfterRow(TClientSteps& steps, bool upload)
{
    TTransferContext& context = steps.Context();
    if (!upload) {
        if (context.Hooks.PopulateLocal)
            context.Hooks.PopulateLocal();
    } else if (!steps.Stopped()) {
        steps.EnterListed(context.Client.CurrentDirectory);
    }
}

// One row by `transfer`; `refresh`: the panes follow once it is over.
bool RunQueueItem(TClientSteps& steps, TQueueHandle handle, const TRowTransfer& transfer, bool refresh)
{
    TTransferContext& context = steps.Context();
    const TQueueRow* found = context.Queue.Find(handle);
    if (!found || (!found->IsUpload() && !found->IsDownload()))
        return false;
    const TQueueRow row = *found; // the row may go while we wait
    context.State.QueueItem = handle;
    context.Queue.SetStatus(handle, TransferringStatus(context.SimpleLanguage));
    const bool ok = transfer(row);
    context.State.QueueItem = NoQueueRow;
    // The row is settled before the panes follow, so nothing that goes
    // wrong there can leave it "transferring". The user's stop has marked
    // it already; a lost connection failed it.
    const bool userStopped = context.State.UserStopped();
    const bool result = userStopped || ok;
    if (!userStopped) {
        if (ok)
            context.Queue.Remove(handle);
        else
            MarkRowsFailed(context, {handle});
    }
    if (refresh)
        RefreshAfterRow(steps, row.IsUpload());
    return result;
}

} // namespace

bool TransferQueueItem(TClientSteps& steps, TQueueHandle handle)
{
    const auto byDirection = [&steps](const TQueueRow& row) {
        return row.IsUpload() ? UploadQueueItem(steps, row) : DownloadQueueItem(steps, row);
    };
    return RunQueueItem(steps, handle, byDirection, true);
}

bool TransferQueueItemWith(TClientSteps& steps, TQueueHandle handle, const TRowTransfer& transfer)
{
    return RunQueueItem(steps, handle, transfer, false);
}

void TransferQueueRows(TClientSteps& steps, const std::vector<TQueueHandle>& rows, const TRowRunner& runRow)
{
    TTransferContext& context = steps.Context();
    try {
        for (const TQueueHandle handle : rows) {
            if (steps.Stopped())
                return;
            if (runRow)
                runRow(handle);
            else
                TransferQueueItem(steps, handle);
        }
    } catch (const std::exception& error) {
        // The run still goes back to where the user was; what broke it is
        // told, not swallowed.
        context.State.Broken = true;
        context.Log(error.what());
        if (context.State.QueueItem != NoQueueRow)
            MarkRowsFailed(context, {context.State.QueueItem});
        context.State.QueueItem = NoQueueRow;
    }
}

void MarkRowsFailed(TTransferContext& context, const std::vector<TQueueHandle>& rows)
{
    for (const TQueueHandle handle : rows) {
        context.Queue.SetStatus(handle, FailedStatus(context.SimpleLanguage));
        ++context.State.FailedRows;
    }
}

void TransferQueue(TTransferContext& context)
{
    if (context.Queue.Count() == 0)
        return;
    const std::vector<TQueueHandle> rows = context.Queue.Handles();
    TRunGuard guard(context, TRunMode::Queue);
    TransferQueueRows(guard.Steps(), rows);
}

void TransferQueueRow(TTransferContext& context, TQueueHandle handle)
{
    if (!context.Queue.Find(handle))
        return;
    TRunGuard guard(context, TRunMode::Queue);
    TransferQueueRows(guard.Steps(), {handle});
}

} // namespace lb
