#include "app/transfer/RemoteDelete.h"

#include "app/queue/IFunction.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/RemoteWalk.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "engine/FtpLocalName.h"

namespace lb {

namespace {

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
        if (!ok || Steps.Stopped())
            return false;
        Steps.ChangeDirectory(ExtractRemoteDir(path));
        return !Steps.Stopped() && Steps.RemoveDirectory(path);
    }

private:
    bool DeleteEntry(const TRemoteFolder& folder, const TRemoteEntry& entry)
    {
        if (!IsSafeRemoteName(entry.Name))
            return false;
        return Steps.DeleteFile(RemoteChild(folder.Path, entry.Name));
    }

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
    TClientSteps steps(context);
    const std::string base = context.Client.CurrentDirectory;
    for (const SkiffFileInfo& folder : folders) {
        if (steps.Stopped())
            break;
        if (!IsSafeRemoteName(folder.Name))
            continue;
        if (!folder.Link.empty())
            steps.DeleteFile(RemoteChild(base, folder.Name));
        else
            DeleteRemoteFolder(steps, RemoteChild(base, folder.Name));
    }
    for (const std::string& name : files) {
        if (steps.Stopped())
            break;
        if (IsSafeRemoteName(name))
            steps.DeleteFile(RemoteChild(base, name));
    }
    if (!steps.Stopped())
        steps.EnterListed(base);
}

} // namespace lb
