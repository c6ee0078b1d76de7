/*
 * Walks a remote tree depth first and reports what it finds to a TRemoteVisitor. WalkFolder enters
 * and lists one folder, then WalkContents passes its files and links to the visitor and calls
 * WalkFolder again for sub-folders. Results are combined on the way back up, so one failure makes
 * the folders above it fail too, while their other entries are still visited.
 */
#include "app/transfer/RemoteWalk.h"

#include "app/lang/RunWords.h"
#include "app/queue/IFunction.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "engine/FtpLocalName.h"
#include "engine/FtpNameCodec.h"

namespace lb {

namespace {

std::vector<TRemoteEntry> CopyEntries(const TSkiffFileInfoList& list)
{
    std::vector<TRemoteEntry> entries;
    entries.reserve(static_cast<size_t>(list.Count()));
    for (int index = 0; index < list.Count(); ++index)
        entries.push_back({list.Field(index, TSkiffFileInfoList::colName), list.Field(index, TSkiffFileInfoList::colSize),
                           list.Field(index, TSkiffFileInfoList::colLink)});
    return entries;
}

} // namespace

std::string RemoteChild(const std::string& folder, const std::string& name)
{
    return IncludeTrailingSlash(folder) + name;
}

bool EnterRemoteFolder(TClientSteps& steps, const std::string& absolutePath, TRemoteFolder& folder)
{
    // With the dot names: servers leave them out of a plain listing, and
    // what a download or a delete walks must be the folder's whole content.
    if (!steps.EnterListed(absolutePath, TListNames::Hidden))
        return false;
    const TSkiff& client = steps.Context().Client;
    folder.Path = absolutePath;
    // The client may hold no list at all, which is taken as an empty one.
    folder.Files = client.Files ? CopyEntries(*client.Files) : std::vector<TRemoteEntry>();
    folder.Folders = client.Directories ? CopyEntries(*client.Directories) : std::vector<TRemoteEntry>();
    folder.Cut = client.ListingCut;
    return true;
}

bool TRemoteWalk::WalkFolder(const std::string& path, int depth)
{
    // A stop returns true without a word to the visitor, so true alone doesn't prove that a folder
    // was walked.
    if (Steps.Stopped())
        return true;
    // The starting folder has depth 0, so depth 64 is still entered and 65 is skipped.
    if (depth > WalkDepthLimit) {
        Visitor.FolderSkipped(path);
        return false;
    }
    // Paths are compared as exact text. A repeated one is passed over without a visitor call and
    // without failing its parent.
    if (!Visited.insert(path).second)
        return true;
    TRemoteFolder folder;
    if (!EnterRemoteFolder(Steps, path, folder)) {
        // Entering can also fail because of a stop, and then the folder is not reported as
        // skipped.
        if (!Steps.Stopped())
            Visitor.FolderSkipped(path);
        return false;
    }
    const bool entered = Visitor.FolderEntered(folder);
    // The cut is tested last, so the entries that were listed are still visited before the folder
    // fails.
    const bool ok = entered && WalkContents(folder, depth) && !folder.Cut;
    return Visitor.FolderDone(path, ok);
}

bool TRemoteWalk::WalkContents(const TRemoteFolder& folder, int depth)
{
    bool ok = true;
    for (const TRemoteEntry& file : folder.Files) {
        if (Steps.Stopped())
            return ok;
        if (IsDotEntry(file.Name))
            continue;
        // The visitor stands left of `&& ok`, so an earlier failure doesn't short-circuit the call
        // for later entries.
        ok = Visitor.FileFound(folder, file) && ok;
    }
    for (const TRemoteEntry& sub : folder.Folders) {
        if (Steps.Stopped())
            return ok;
        // Following ".." would climb out of the tree, and Visited wouldn't catch it, as "/a/.." is
        // a new path text.
        if (IsDotEntry(sub.Name))
            continue;
        // Only folder and link names are tested here; a visitor has to test file names itself
        // before using them.
        if (!IsSafeRemoteName(sub.Name)) {
            const TTransferContext& context = Steps.Context();
            context.LogRemote(RunWords::RefusedRemoteFolderName, FolderNameEncoding(context.Client, folder.Path), sub.Name);
            ok = false;
        } else if (!sub.Link.empty()) {
            ok = Visitor.LinkFound(folder, sub) && ok;
        } else {
            ok = WalkFolder(RemoteChild(folder.Path, sub.Name), depth + 1) && ok;
        }
    }
    return ok;
}

} // namespace lb
