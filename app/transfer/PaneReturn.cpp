#include "app/transfer/PaneReturn.h"

#include "app/transfer/ClientSteps.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "engine/FtpFolderEncodings.h"
#include "platform/LocalFiles.h"

#include <exception>

namespace lb {

std::string NearestLocalFolder(std::string path)
{
    while (!path.empty() && !LocalFolderExists(path)) {
        const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
        if (slash == std::string::npos || path == "/")
            return {};
        path.erase(slash == 0 ? 1 : slash);
    }
    return path;
}

TPaneReturn::TPaneReturn(TClientSteps& steps) : Steps(steps)
{
    const TTransferContext& context = Steps.Context();
    if (context.Client.Connected)
        RemoteFolder = context.Client.CurrentDirectory;
    try {
        if (context.Hooks.LocalPath)
            LocalFolder = context.Hooks.LocalPath();
    } catch (const std::exception&) {
        // A pane that cannot tell its folder is left as the run leaves it.
    }
}

void TPaneReturn::Return()
{
    ReturnRemote();
    ReturnLocal();
}

void TPaneReturn::ReturnRemote()
{
    TTransferContext& context = Steps.Context();
    const TSkiff& client = context.Client;
    // The folder is listed again as the folder view shows it: the run may
    // have changed it, or listed it with its dot names.
    for (std::string folder = RemoteFolder; !folder.empty(); folder = RemoteParentFolder(folder)) {
        if (!client.Connected)
            return;
        if (Steps.EnterListed(folder))
            return;
        if (client.CurrentDirectory == folder)
            break; // there, but its listing failed
    }
    if (client.Connected && !RemoteFolder.empty())
        context.State.Broken = true;
}

void TPaneReturn::ReturnLocal()
{
    const TTransferContext& context = Steps.Context();
    if (LocalFolder.empty()) {
        if (context.Hooks.PopulateLocal)
            context.Hooks.PopulateLocal();
        return;
    }
    const std::string folder = NearestLocalFolder(LocalFolder);
    if (!folder.empty())
        context.ShowLocal(folder);
}

} // namespace lb
