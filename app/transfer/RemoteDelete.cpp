/*
 * Deletes chosen remote entries one after another under a TRunGuard, which resets the counters and
 * tells the outcome when it ends. Files and links are deleted directly, while a folder is handed
 * to TRemoteWalk with a TDeleteVisitor that deletes contents first and the folder itself in
 * FolderDone. Failures are added to the run state's EntriesLeft by CountRemoval.
 */
#include "app/transfer/RemoteDelete.h"

#include "app/queue/IFunction.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/RemoteWalk.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "engine/FtpLocalName.h"

namespace lb {

namespace {

// An entry that stayed on the server is counted for the end of the run; one
// a stop left there is not.
bool CountRemoval(TClientSteps& steps, bool removed)
{
    if (!removed && !steps.Stopped())
        ++steps.Context().State.EntriesLeft;
    return removed;
}

class TDeleteVisitor : public TRemoteVisitor {
public:
    explicit TDeleteVisitor(TClientSteps& steps) : Steps(steps) {}

    bool FolderEntered(const TRemoteFolder&) override { return true; }
    bool FileFound(const TRemoteFolder& folder, const TRemoteEntry& file) override
    {
        return DeleteEntry(folder, file);
    }
    bool LinkFound(const TRemoteFolder& folder, const TRemoteEntry& link) override
    {
        return DeleteEntry(folder, link);
    }
    // An emptied folder goes from its parent, by absolute path.
    bool FolderDone(const std::string& path, bool ok) override
    {
        // The stop is checked before `ok` is used: a stopped walk may report true with entries
        // still in the folder.
        if (Steps.Stopped())
            return false;
        if (ok) {
            // The client steps out to the parent first, so that it doesn't stand in the folder it
            // asks the server to remove.
            Steps.ChangeDirectory(ExtractRemoteDir(path));
            ok = !Steps.Stopped() && Steps.RemoveDirectory(path);
        }
        // A failure is counted at each level it blocks: if only x in /a/b/x can't be deleted, then
        // x, b and a make three entries left.
        return Counted(ok);
    }
    // The walk calls no FolderDone for a skipped folder, so it has to be counted here.
    void FolderSkipped(const std::string&) override { Counted(false); }

private:
    bool DeleteEntry(const TRemoteFolder& folder, const TRemoteEntry& entry)
    {
        // The name test comes first, so a refused name is never sent to the server but still
        // counts as left.
        return Counted(IsSafeRemoteName(entry.Name) && Steps.DeleteFile(RemoteChild(folder.Path, entry.Name)));
    }
    bool Counted(bool removed) { return CountRemoval(Steps, removed); }

    TClientSteps& Steps;
};

} // namespace

bool DeleteRemoteFolder(TClientSteps& steps, const std::string& absolutePath)
{
    TDeleteVisitor visitor(steps);
    return TRemoteWalk(steps, visitor).Walk(absolutePath);
}

void DeleteRemoteItems(TTransferContext& context, const std::vector<SkiffFileInfo>& folders,
                       const std::vector<std::string>& files)
{
    TRunGuard guard(context, TRunMode::RemoteDelete);
    TClientSteps& steps = guard.Steps();
    TRunState& state = context.State;
    // Set after the guard is built, because its constructor zeroes this counter.
    state.EntriesChosen = static_cast<int>(folders.size() + files.size());
    // A copy, since walking a folder moves the client to other directories while the later names
    // still belong to this one.
    const std::string base = context.Client.CurrentDirectory;
    for (const SkiffFileInfo& folder : folders) {
        if (steps.Stopped())
            break;
        bool removed = false;
        // A refused name and a link are counted here. A walked folder is not, because its visitor
        // has already counted what stayed.
        if (!IsSafeRemoteName(folder.Name))
            CountRemoval(steps, false);
        else if (!folder.Link.empty())
            removed = CountRemoval(steps, steps.DeleteFile(RemoteChild(base, folder.Name)));
        else
            removed = DeleteRemoteFolder(steps, RemoteChild(base, folder.Name));
        // Adds 1 or 0 per chosen entry, so a folder counts once however much it held.
        state.EntriesRemoved += removed;
    }
    for (const std::string& name : files) {
        if (steps.Stopped())
            break;
        state.EntriesRemoved += CountRemoval(steps, IsSafeRemoteName(name) && steps.DeleteFile(RemoteChild(base, name)));
    }
}

} // namespace lb
