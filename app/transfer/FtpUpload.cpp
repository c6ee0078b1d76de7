#include "app/transfer/FtpUpload.h"

#include "app/lang/RunWords.h"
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

#include <optional>
#include <set>

namespace lb {

namespace {

// A local name (its bytes) as the name it gets on the server.
std::string RemoteNameOf(const TClientSteps& steps, const std::string& localName)
{
    return ServerNameOfLocal(steps.Context().Client, localName);
}

// Only a folder of exactly that name counts as there: beside "Docs" a
// server that tells case apart needs "docs" made. Where the server ignores
// case, the MKD of a folder it already has fails and the checked CWD goes
// into it all the same.
bool IsListedFolder(const TSkiff& client, const std::string& localName)
{
    return client.Directories && client.Directories->IndexOfExactName(ServerNameOfLocal(client, localName)) >= 0;
}

// Two local folders of one run never meet in one server folder: their
// names may meet there (two spellings of one name in the server's
// encoding, or a letter case the server ignores, as its refused MKD
// shows). The local folder that went first keeps it; the same local folder
// may go again.
bool ClaimServerFolder(TClientSteps& steps, const std::string& remote, const std::string& localDir, bool made)
{
    TTransferContext& context = steps.Context();
    const std::string key = ShownName(context.Client.NameEncoding, remote).toCaseFolded().toStdString();
    const auto [place, fresh] = context.State.UploadFolders.emplace(key, localDir);
    return fresh || made || place->second == localDir;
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
    // The question names what the client knows is there: a name in another
    // letter case, where nothing shows this one.
    TRunState& state = steps.Context().State;
    state.UploadOtherCase = listed.Holds(name) ? std::string() : listed.OtherCase(name).value_or(std::string());
    const TListedFile remote = KnownRemoteFile(steps.Context().Client, listed, name);
    const bool sent = MayUploadOverListed(steps.Context(), remote, localFile)
        ? steps.Upload(localFile, name, false, remote.Size)
        : true; // kept the server's file, as answered
    state.UploadOtherCase.clear();
    return sent;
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
        if (depth > WalkDepthLimit) {
            Steps.Context().Log(RunWords::FolderTooDeep, localDir);
            return false;
        }
        const std::optional<TLocalId> id = LocalFolderId(localDir, depth == 0);
        if (id && !Visited.insert(*id).second)
            return true;
        // Read before anything is made on the server for it.
        TLocalFolder local;
        if (!id || !ReadLocalFolder(localDir, local)) {
            Steps.Context().Log(RunWords::LocalFolderUnreadable, localDir);
            return false;
        }
        const std::string remote =
            RemoteChild(remoteParent, RemoteNameOf(Steps, ExtractLocalFolderName(localDir)));
        // Whether MKD failed or not, the checked CWD decides; a folder made
        // just now is empty and needs no listing.
        const bool made = !listed && Steps.MakeDirectory(remote);
        if (Steps.Stopped())
            return false;
        if (!ClaimServerFolder(Steps, remote, localDir, made)) {
            Steps.Context().Log(RunWords::FolderNameTaken, localDir);
            return false;
        }
        if (!(made ? Steps.ChangeDirectory(remote) : Steps.EnterListed(remote)))
            return false;
        return WalkContents(local, remote, made, depth);
    }

private:
    bool WalkContents(const TLocalFolder& local, const std::string& remote, bool madeNow, int depth)
    {
        const std::string& localDir = local.Path;
        Steps.Context().ShowLocal(localDir);
        bool ok = true;
        for (const std::string& name : local.Refused) {
            Steps.Context().Log(RunWords::NotRegular, IncludeTrailingBackslash(localDir) + name);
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
            const std::string localFile = IncludeTrailingBackslash(localDir) + name;
            ok = UploadFile(Steps, listed, localFile, name) && ok;
            listed.Add(RemoteNameOf(Steps, name), GetFileSizeOf(localFile));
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

// A file row that is not a readable regular file is told, not sent.
bool SendableLocalFile(TClientSteps& steps, const std::string& path)
{
    if (IsRegularLocalFile(path, true))
        return true;
    steps.Context().Log(RunWords::LocalFileUnreadable, path);
    return false;
}

// The files of a selection all go into one remote folder. One listing of it
// answers for every file, with the names sent since added, as a folder's
// walk does: listing the folder again after each file would cost a LIST
// (and a data connection) per file.
class TSelectionFiles {
public:
    TSelectionFiles(TClientSteps& steps, std::string remoteDir) : Steps(steps), RemoteDir(std::move(remoteDir)) {}

    bool Send(const TQueueRow& row)
    {
        if (!SendableLocalFile(Steps, row.Caption) || !EnsureListed())
            return false;
        const std::string localName = GetShortFileName(row.Caption);
        const bool ok = UploadFile(Steps, *Listed, row.Caption, localName);
        Listed->Add(RemoteNameOf(Steps, localName), GetFileSizeOf(row.Caption));
        return ok;
    }

private:
    // In the folder, with what its listing holds; listed again only after
    // the run has been elsewhere (a folder of the selection was walked).
    bool EnsureListed()
    {
        if (Listed && Steps.Context().Client.CurrentDirectory == RemoteDir)
            return true;
        Listed.reset();
        if (!Steps.EnterListed(RemoteDir) || Steps.Stopped())
            return false;
        Listed.emplace(Steps.Context().Client);
        return true;
    }

    TClientSteps& Steps;
    std::string RemoteDir;
    std::optional<TListedNames> Listed;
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
    // A file row on its own is a selection of one file.
    return TSelectionFiles(steps, remoteDir).Send(row);
}

void UploadSelection(TTransferContext& context, const std::vector<std::string>& folders,
                     const std::vector<std::string>& files, const std::string& remoteDir)
{
    if ((folders.empty() && files.empty()) || remoteDir.empty())
        return;
    const std::vector<TQueueHandle> rows = AddUploadToQueue(context.Queue, true, folders, files, remoteDir);
    TRunGuard guard(context, TRunMode::Upload);
    TClientSteps& steps = guard.Steps();
    if (!steps.EnterListed(remoteDir)) {
        MarkRowsFailed(context, rows);
        return;
    }
    TSelectionFiles selectionFiles(steps, remoteDir);
    const auto sendFile = [&selectionFiles](const TQueueRow& file) { return selectionFiles.Send(file); };
    TransferQueueRows(steps, rows, [&](TQueueHandle handle) {
        const TQueueRow* row = context.Queue.Find(handle);
        if (row && row->IsUpload() && !row->IsFolder())
            TransferQueueItemWith(steps, handle, sendFile);
        else
            TransferQueueItem(steps, handle);
    });
}

} // namespace lb
