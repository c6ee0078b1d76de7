// Working through queue rows: one row by its direction, a batch of rows,
// and the whole queue as a run. A finished row leaves the queue; a failed
// row stays with the failed status; a stopped row keeps the status the stop
// gave it.
#pragma once

#include "app/queue/QueueModel.h"

#include <functional>
#include <vector>

namespace lb {

class TClientSteps;
struct TTransferContext;

// True when the row was done (or a stop was asked for); a row of unknown
// direction is left alone.
bool TransferQueueItem(TClientSteps& steps, TQueueHandle handle);

// One row sent by `transfer` (true when it went) instead of by its
// direction: the row's status, removal and failed mark as above, but no
// pane is read or listed again after it.
using TRowTransfer = std::function<bool(const TQueueRow&)>;
bool TransferQueueItemWith(TClientSteps& steps, TQueueHandle handle, const TRowTransfer& transfer);
// The rows in order until a stop; rows already gone are passed over. A
// step that throws fails the row it was on and ends the loop; the caller
// still takes the run back to where the user was. `runRow` sends one row
// (TransferQueueItem unless given).
using TRowRunner = std::function<void(TQueueHandle)>;
void TransferQueueRows(TClientSteps& steps, const std::vector<TQueueHandle>& rows, const TRowRunner& runRow = {});
void MarkRowsFailed(TTransferContext& context, const std::vector<TQueueHandle>& rows);

// The rows the queue holds now, as one run (rows added meanwhile wait for
// the next run).
void TransferQueue(TTransferContext& context);
// One row as a run of its own (the queue menu's "transfer this row").
void TransferQueueRow(TTransferContext& context, TQueueHandle handle);

} // namespace lb
