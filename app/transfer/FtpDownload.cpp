#include "app/transfer/FtpDownload.h"

#include "app/lang/RunWords.h"
#include "app/queue/IFunction.h"
#include "app/queue/QueueRows.h"
#include "app/queue/QueueTexts.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/LocalWalk.h"
#include "app/transfer/RemoteWalk.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferQueue.h"
#include "engine/Ftp.h"
#include "engine/FtpLocalName.h"
#include "engine/FtpNameCodec.h"
#include "platform/LocalFiles.h"


#include <optional>

namespace lb {

namespace {

// A folder to write into: an existing folder, or one made now; a file in
// its place is refused. The user's own target folder (the pane's, the one
// dropped on, a queue row's) may be a link to a folder and is followed; a
// link met where the download makes a folder of its own is refused.
bool EnsureLocalFolder(const std::string& path, bool usersOwn)
{
    if (!usersOwn && IsLocalSymlink(path))
        return false;
    if (LocalFolderId(path, usersOwn))
        return true;
    return MakeLocalFolders(path) && LocalFolderId(path, usersOwn).has_value();
}

// Where a remote entry goes in a local folder: its name, read the way the
// folder that lists it spells names; nothing for a name that cannot be a
// local one.
std::optional<std::string> LocalTargetOf(const TClientSteps& steps, const std::string& localDir,
                                         const std::string& remotePath)
{
    return JoinLocalName(localDir, ExtractRemoteName(remotePath), EntryNameEncoding(steps.Context().Client, remotePath));
}

// Tells, by the remote entry's name, why it has no local name.
void TellNoLocalName(const TClientSteps& steps, const std::string& remotePath)
{
    const TTransferContext& context = steps.Context();
    const std::string name = ExtractRemoteName(remotePath);
    const TNameEncoding encoding = EntryNameEncoding(context.Client, remotePath);
    const bool tooLong = IsSafeRemoteName(name) && LocalNameTooLong(name, encoding);
    context.LogRemote(tooLong ? RunWords::LocalNameTooLong : RunWords::RefusedLocalName, encoding, name);
}

// One remote file into a local folder. A symlink in the target's place is
// not written through: the file is told and counted as not done.
bool DownloadFile(TClientSteps& steps, const std::string& remotePath, const std::string& localDir)
{
    const std::optional<std::string> target = LocalTargetOf(steps, localDir, remotePath);
    if (!target) {
        TellNoLocalName(steps, remotePath);
        return false;
    }
    if (IsLocalSymlink(*target)) {
        steps.Context().Log(RunWords::LocalNameIsLink, *target);
        return false;
    }
    return steps.Download(remotePath, *target);
}

class TDownloadVisitor : public TRemoteVisitor {
public:
    TDownloadVisitor(TClientSteps& steps, std::string localRoot) : Steps(steps), LocalRoot(std::move(localRoot)) {}

    bool FolderEntered(const TRemoteFolder& folder) override
    {
        std::optional<std::string> local = Locals.empty() ? LocalRoot : LocalTargetOf(Steps, Locals.back(), folder.Path);
        Locals.push_back(local.value_or(std::string()));
        if (!local) {
            TellNoLocalName(Steps, folder.Path);
            return false;
        }
        if (!EnsureLocalFolder(*local, false)) {
            Steps.Context().Log(RunWords::LocalFolderNotMade, *local);
            return false;
        }
        Steps.Context().ShowLocal(*local);
        return true;
    }
    bool FileFound(const TRemoteFolder& folder, const TRemoteEntry& file) override
    {
        return DownloadFile(Steps, RemoteChild(folder.Path, file.Name), Locals.back());
    }
    bool LinkFound(const TRemoteFolder& folder, const TRemoteEntry& link) override
    {
        const TTransferContext& context = Steps.Context();
        context.LogRemote(RunWords::LinkNotFollowed, FolderNameEncoding(context.Client, folder.Path), link.Name + " -> " + link.Link);
        return true;
    }
    bool FolderDone(const std::string&, bool ok) override
    {
        Locals.pop_back();
        return ok;
    }

private:
    TClientSteps& Steps;
    std::string LocalRoot;
    std::vector<std::string> Locals;
};

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool DownloadFolder(TClientSteps& steps, const std::string& remotePath, const std::string& localDir)
{
    const std::string remote = WithoutTrailingSlash(remotePath);
    if (remote.empty())
        return false;
    const std::optional<std::string> localRoot = LocalTargetOf(steps, localDir, remote);
    if (!localRoot) {
        TellNoLocalName(steps, remote);
        return false;
    }
    TDownloadVisitor visitor(steps, *localRoot);
    return TRemoteWalk(steps, visitor).Walk(remote);
}

bool DownloadQueueItem(TClientSteps& steps, const TQueueRow& row)
{
    const std::string& remote = row.SubItems[TQueueRow::Remote];
    if (row.IsFolder())
        return DownloadFolder(steps, remote, row.Caption);
    steps.Context().ShowLocal(row.Caption);
    // The folder's fresh listing gives the size the file-exists question
    // shows and decides resume by.
    if (!steps.EnterListed(ExtractRemoteDir(remote)) || steps.Stopped())
        return false;
    return DownloadFile(steps, remote, row.Caption);
}

void DownloadSelection(TTransferContext& context, const std::vector<std::string>& folders,
                       const std::vector<std::string>& files, const std::string& localDir)
{
    if ((folders.empty() && files.empty()) || localDir.empty())
        return;
    const std::vector<TQueueHandle> rows =
        AddDownloadToQueue(context.Queue, true, folders, files, localDir, context.Client);
    TRunGuard guard(context, TRunMode::Download);
    if (EnsureLocalFolder(localDir, true)) {
        context.ShowLocal(localDir);
        TransferQueueRows(guard.Steps(), rows);
    } else {
        context.Log(RunWords::LocalFolderNotMade, localDir);
        MarkRowsFailed(context, rows);
    }
}

} // namespace lb
