// Adding upload and download rows to the queue for a selection: folders
// first, then files, each group in its given order.
#pragma once

#include "app/queue/QueueModel.h"

#include <string>
#include <vector>

namespace lb {

class TSkiff;

// Rows for local folders and files (full paths) to send into remoteDir.
// Nothing happens without entries or without a remote folder.
std::vector<TQueueHandle> AddUploadToQueue(TQueueModel& queue, bool clear, const std::vector<std::string>& folders,
                                           const std::vector<std::string>& files, const std::string& remoteDir);

// The absolute remote path of an entry named in the client's current folder
// (an absolute entry stays as it is).
std::string QueueRemotePath(const std::string& entry, const std::string& currentDirectory);

// Rows for remote folders and files (names of the client's current folder or
// absolute paths) to fetch into localDir; file sizes come from the client's
// listing. Nothing happens without entries or without a local folder.
std::vector<TQueueHandle> AddDownloadToQueue(TQueueModel& queue, bool clear, const std::vector<std::string>& folders,
                                             const std::vector<std::string>& files, const std::string& localDir,
                                             const TSkiff& client);

} // namespace lb
