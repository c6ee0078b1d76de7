// Removing remote folders with all they hold, and remote files. Nothing is
// deleted outside the folder being deleted: every folder is entered by
// absolute path with a checked CWD, a refused folder deletes nothing on its
// behalf, and a link entry is removed itself, never entered.
#pragma once

#include <string>
#include <vector>

namespace lb {

class TClientSteps;
struct SkiffFileInfo;
struct TTransferContext;

// Folders are the listing entries of the rows the user chose in the client's
// current folder: an entry with a link text is a link and goes itself,
// whatever else in the folder has a like name. Files are names in that
// folder. At the end the folder is listed again.
void DeleteRemoteItems(TTransferContext& context, const std::vector<SkiffFileInfo>& folders,
                       const std::vector<std::string>& files);

// The folder at absolutePath and its tree; true when all of it went.
bool DeleteRemoteFolder(TClientSteps& steps, const std::string& absolutePath);

} // namespace lb
