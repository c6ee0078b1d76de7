#include "app/transfer/FtpUpload.h"

#include "app/queue/IFunction.h"
#include "app/queue/QueueRows.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/FileExists.h"
#include "app/transfer/ListedNames.h"
#include "app/transfer/LocalWalk.h"
#include "app/transfer/RemoteWalk.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferQueue.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"

#include <set>

namespace lb {

namespace {

// A local name (its bytes) as the name it gets on the server.
std::string RemoteNameOf(const TClientSteps& steps, const std::string& localName)
{
    return ServerNameOfLocal(steps.Context().Client, localName);
}

bool IsListedFolder(const TSkiff& client, const std::string& localName)
{
    return client.Directories && client.Directories->IndexOfName(ServerNameOfLocal(client, localName)) >= 0;
}

// One local file into the client's current folder, whose names are
// `listed`. A name surely not there is sent without asking the server for
// its size first: nothing to resume or to ask about.
bool UploadFile(TClientSteps& steps, const TListedNames& listed, const std::string& localFile,
                const std::string& localName)
{
    const std::string name = RemoteNameOf(steps, localName);
    if (listed.SurelyNew(name))
        return steps.Upload(localFile, name, true);
    if (!MayUploadOverListed(steps.Context(), localFile, name))
        return true; // kept the server's file, as answered
    return steps.Upload(localFile, name, false);
}

class TUploadWalk {
public:
    explicit TUploadWalk(TClientSteps& steps) : Steps(steps) {}

    // localDir becomes remoteParent/<its name>; `listed` tells whether that
    // folder was in remoteParent's listing.
    bool Walk(const std::string& localDir, const std::string& remoteParent, bool listed, int depth)
    {
        if (Steps.Stopped())
            return true;
        // The folder the user picked may be a link (their choice); below it
        // nothing is followed.
        const std::optional<TLocalId> id = LocalFolderId(localDir, depth == 0);
        if (!id || depth > WalkDepthLimit)
            return false;
        if (!Visited.insert(*id).second)
            return true;
        const std::string remote = RemoteChild(remoteParent, RemoteNameOf(Steps, ExtractLocalFolderName(localDir)));
        // Whether MKD failed or not, the checked CWD decides; a folder made
        // just now is empty and needs no listing.
        const bool made = !listed && Steps.MakeDirectory(remote);
        if (Steps.Stopped() || !(made ? Steps.ChangeDirectory(remote) : Steps.EnterListed(remote)))
            return false;
        return WalkContents(localDir, remote, made, depth);
    }

private:
    bool WalkContents(const std::string& localDir, const std::string& remote, bool madeNow, int depth)
    {
        TLocalFolder local;
        if (!ReadLocalFolder(localDir, local))
            return false;
        Steps.Context().ShowLocal(localDir);
        bool ok = true;
        for (const std::string& name : local.Refused) {
            Steps.Context().Log("not sent (not a regular file or folder): " + IncludeTrailingBackslash(localDir) + name);
            ok = false;
        }
        std::set<std::string> listedFolders;
        for (const std::string& name : local.Folders)
            if (!madeNow && IsListedFolder(Steps.Context().Client, name))
                listedFolders.insert(name);
        TListedNames listed = madeNow ? TListedNames::None() : TListedNames(Steps.Context().Client);
        for (const std::string& name : local.Files) {
            if (Steps.Stopped())
                return ok;
            ok = UploadFile(Steps, listed, IncludeTrailingBackslash(localDir) + name, name) && ok;
            listed.Add(RemoteNameOf(Steps, name));
        }
        for (const std::string& name : local.Folders) {
            if (Steps.Stopped())
                return ok;
            ok = Walk(IncludeTrailingBackslash(localDir) + name, remote, listedFolders.count(name) > 0, depth + 1) && ok;
        }
        return ok;
    }

    TClientSteps& Steps;
    std::set<TLocalId> Visited;
};

} // namespace

bool UploadFolderTo(TClientSteps& steps, const std::string& localFolder, const std::string& remoteDir)
{
    if (!LocalFolderId(localFolder, true) || !steps.EnterListed(remoteDir) || steps.Stopped())
        return false;
    const bool listed = IsListedFolder(steps.Context().Client, ExtractLocalFolderName(localFolder));
    return TUploadWalk(steps).Walk(localFolder, remoteDir, listed, 0);
}

bool UploadQueueItem(TClientSteps& steps, const TQueueRow& row)
{
    const std::string& remoteDir = row.SubItems[TQueueRow::Remote];
    if (row.IsFolder())
        return UploadFolderTo(steps, row.Caption, remoteDir);
    if (!IsRegularLocalFile(row.Caption, true) || !steps.EnterListed(remoteDir) || steps.Stopped())
        return false;
    return UploadFile(steps, TListedNames(steps.Context().Client), row.Caption, GetShortFileName(row.Caption));
}

void UploadSelection(TTransferContext& context, const std::vector<std::string>& folders,
                     const std::vector<std::string>& files, const std::string& remoteDir)
{
    if ((folders.empty() && files.empty()) || remoteDir.empty())
        return;
    const std::vector<TQueueHandle> rows = AddUploadToQueue(context.Queue, true, folders, files, remoteDir);
    TRunGuard guard(context, TRunMode::Upload);
    TClientSteps steps(context);
    const std::string savedRemote = context.Client.CurrentDirectory;
    const std::string savedLocal = context.Hooks.LocalPath ? context.Hooks.LocalPath() : std::string();
    if (!steps.EnterListed(remoteDir)) {
        MarkRowsFailed(context, rows);
        return;
    }
    TransferQueueRows(steps, rows);
    // Back in the folder the user was in, listed with what arrived.
    if (!steps.Stopped())
        steps.EnterListed(savedRemote);
    if (!savedLocal.empty())
        context.ShowLocal(savedLocal);
}

} // namespace lb
