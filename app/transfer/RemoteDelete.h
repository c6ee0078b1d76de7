// Removing remote folders with all they hold, and remote files. Nothing is
// deleted outside the folder being deleted: every folder is entered by
// absolute path with a checked CWD, a refused folder deletes nothing on its
// behalf, and a link entry is removed itself, never entered.
#pragma once

#include <string>
#include <vector>

namespace lb {

class TClientSteps;
struct TTransferContext;

// Folders and files are names in the client's current folder. At the end
// that folder is listed again.
void DeleteRemoteItems(TTransferContext& context, const std::vector<std::string>& folders,
                       const std::vector<std::string>& files);

// The folder at absolutePath and its tree; true when all of it went.
bool DeleteRemoteFolder(TClientSteps& steps, const std::string& absolutePath);

} // namespace lb
