// Walking a remote folder tree, shared by downloads and remote delete.
// Folders are entered by absolute path with a checked CWD and listed there
// (never CDUP, never a folder the server refused): a refused folder fails
// its branch and nothing is done on its behalf. A folder whose listing the
// server cut is walked as far as it was listed and fails. Entries with a
// link text are never entered; a tree is walked at most 64 levels deep and
// no folder twice.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace lb {

class TClientSteps;

inline constexpr int WalkDepthLimit = 64;

struct TRemoteEntry {
    std::string Name;
    std::string Size;
    std::string Link;
};

// One folder as its fresh listing showed it, copied: entering a sub-folder
// replaces the client's lists.
struct TRemoteFolder {
    std::string Path;
    std::vector<TRemoteEntry> Files;
    std::vector<TRemoteEntry> Folders;
    // The server cut the listing: the folder holds more than it shows.
    bool Cut = false;
};

// Path + "/" + name for remote paths.
std::string RemoteChild(const std::string& folder, const std::string& name);

// Enters the folder with a checked CWD and a fresh listing; false (and
// nothing copied) when either is refused.
bool EnterRemoteFolder(TClientSteps& steps, const std::string& absolutePath, TRemoteFolder& folder);

class TRemoteVisitor {
public:
    virtual ~TRemoteVisitor() = default;
    // The folder was entered and listed; false skips its contents.
    virtual bool FolderEntered(const TRemoteFolder& folder) = 0;
    virtual bool FileFound(const TRemoteFolder& folder, const TRemoteEntry& file) = 0;
    // A folder entry with a link text; it is not entered.
    virtual bool LinkFound(const TRemoteFolder& folder, const TRemoteEntry& link) = 0;
    // After the folder's files and sub-folders (always paired with
    // FolderEntered); `ok` tells whether all of them went well.
    virtual bool FolderDone(const std::string& path, bool ok) = 0;
    // A folder that was not walked: the server refused to enter or list
    // it, or it lies deeper than the walk goes.
    virtual void FolderSkipped(const std::string& path) { (void)path; }
};

class TRemoteWalk {
public:
    TRemoteWalk(TClientSteps& steps, TRemoteVisitor& visitor) : Steps(steps), Visitor(visitor) {}
    // Walks the tree at absolutePath; true when every part of it went well
    // (a stop ends the walk early without counting as a failure).
    bool Walk(const std::string& absolutePath) { return WalkFolder(absolutePath, 0); }

private:
    bool WalkFolder(const std::string& path, int depth);
    bool WalkContents(const TRemoteFolder& folder, int depth);

    TClientSteps& Steps;
    TRemoteVisitor& Visitor;
    std::set<std::string> Visited;
};

} // namespace lb
