// The stop command: marks the row in hand cancelled, logs what was stopped,
// sets the run's stop flag and aborts a transfer in progress. The run
// notices the flag after the client's current command.
#pragma once

namespace lb {

struct TTransferContext;

void StopRun(TTransferContext& context);

} // namespace lb
