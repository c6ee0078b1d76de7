// Uploads: a selection of the local pane as one run, one queue row, and
// whole local folders. Remote folders are entered by absolute path with a
// checked CWD: nothing is ever sent into a folder other than its own.
#pragma once

#include "app/queue/QueueModel.h"

#include <string>
#include <vector>

namespace lb {

class TClientSteps;
struct TTransferContext;

// Sends local folders and files (full paths) into remoteDir. A refused
// remoteDir fails every row and sends nothing.
void UploadSelection(TTransferContext& context, const std::vector<std::string>& folders,
                     const std::vector<std::string>& files, const std::string& remoteDir);

// The local folder becomes a folder of its own name inside remoteDir; true
// when the whole tree went.
bool UploadFolderTo(TClientSteps& steps, const std::string& localFolder, const std::string& remoteDir);

// One upload row (caption: the local path; remote: the folder to send into).
bool UploadQueueItem(TClientSteps& steps, const TQueueRow& row);

} // namespace lb
