/*
 * Handles the user's stop for the run in hand, by setting flags the run reads later and cutting
 * off a busy transfer. A remote delete run is asked first through StopDelete alone. For other runs
 * StopRun logs what was stopped, marks the queue row, sets StopTransfer, lets pending events run
 * and only then aborts the client if it is still busy.
 */
#include "app/transfer/TransferStop.h"

#include "app/lang/RunWords.h"
#include "app/queue/IFunction.h"
#include "app/queue/QueueTexts.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferOperation.h"
#include "engine/Ftp.h"
#include "platform/Application.h"

namespace lb {

namespace {

std::string StoppedLine(bool upload, bool simple)
{
    if (upload)
        return simple ? "用户终止上传文件..." : "用戶終止上傳文件...";
    return simple ? "用户终止下载文件..." : "用戶終止下載文件...";
}

void StopDeleteRun(TTransferContext& context)
{
    context.Log(context.SimpleLanguage ? "中止删除操作..." : "中止刪除操作...");
    // The log stays quiet for the rest of the delete run, which turns it on
    // again when it ends.
    if (context.Hooks.SetLogging)
        context.Hooks.SetLogging(false);
    context.State.StopDelete = true;
    ProcessMessages();
}

void MarkCancelled(TTransferContext& context)
{
    // Done before StopTransfer is set: RunQueueItem leaves a row's status alone after a user's
    // stop, so this status is the one that stays.
    if (context.State.QueueItem != NoQueueRow)
        context.Queue.SetStatus(context.State.QueueItem, CancelledStatus);
}

} // namespace

void StopRun(TTransferContext& context)
{
    TRunState& state = context.State;
    TSkiff& client = context.Client;
    // A stop already under way is not repeated, so its lines are logged once.
    if (!state.Running() || !client.Connected || state.StopTransfer)
        return;
    // A second stop during a delete run finds StopDelete set and goes on below to StopTransfer.
    if (state.RunMode == TRunMode::RemoteDelete && !state.StopDelete) {
        StopDeleteRun(context);
        return;
    }
    const bool simple = context.SimpleLanguage;
    if (state.RunMode == TRunMode::Upload || state.RunMode == TRunMode::Download)
        context.Log(StoppedLine(state.RunMode == TRunMode::Upload, simple));
    if (state.RunMode == TRunMode::Queue) {
        if (const TQueueRow* row = context.Queue.Find(state.QueueItem))
            context.Log(StoppedLine(row->IsUpload(), simple));
    }
    // Kept from before ProcessMessages, since the events handled there can change the client's
    // operation.
    const uint8_t operation = client.Operation;
    const bool uploading = IsUploadOperation(operation);
    if (uploading || IsDownloadOperation(operation))
        context.Log(uploading ? RunWords::UploadFailed : RunWords::DownloadFailed, GetShortFileName(client.LocalFile));
    MarkCancelled(context);
    state.StopTransfer = true;
    ProcessMessages();
    // The flag and Busy are read again after the events. Codes 11 and 13 were logged above as a
    // download and an upload, but only 10 and 12 are aborted here.
    if (state.StopTransfer && (operation == opDownload || operation == opUpload) && client.Busy) {
        client.Abort();
        if (context.Hooks.EndProgress)
            context.Hooks.EndProgress();
    }
}

} // namespace lb
