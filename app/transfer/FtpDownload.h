// Downloads: a selection of the remote pane as one run, one queue row, and
// whole remote folders through the shared remote walk.
#pragma once

#include "app/queue/QueueModel.h"

#include <string>
#include <vector>

namespace lb {

class TClientSteps;
struct TTransferContext;

// Fetches remote folders and files (names in the client's current folder or
// absolute paths) into localDir, which is made when missing. The queue then
// holds exactly the rows that failed (or, after a stop, those not done).
void DownloadSelection(TTransferContext& context, const std::vector<std::string>& folders,
                       const std::vector<std::string>& files, const std::string& localDir);

// The remote folder becomes a folder of its own name inside localDir; true
// when the whole tree came.
bool DownloadFolder(TClientSteps& steps, const std::string& remotePath, const std::string& localDir);

// One download row (caption: the local folder; remote: absolute path).
bool DownloadQueueItem(TClientSteps& steps, const TQueueRow& row);

} // namespace lb
