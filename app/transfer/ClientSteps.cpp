#include "app/transfer/ClientSteps.h"

#include "app/lang/RunWords.h"
#include "app/queue/IFunction.h"
#include "app/transfer/FileExists.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "platform/Application.h"

#include <stdexcept>

namespace lb {

TClientSteps::TClientSteps(TTransferContext& context) : FContext(context)
{
    ErrorSlot = FContext.Client.AddErrorListener([this](QObject*, FtpError, const std::string&) { ++ErrorCount; });
    // Without a way to hear refusals every step's outcome would be a guess.
    if (ErrorSlot < 0)
        throw std::runtime_error("the client has no free error listener for the transfer");
}

TClientSteps::~TClientSteps() { FContext.Client.RemoveErrorListener(ErrorSlot); }

bool TClientSteps::Stopped() const { return FContext.State.StopRequested(); }

bool TClientSteps::Run(const std::function<bool()>& call)
{
    TSkiff& client = FContext.Client;
    // The client keeps an idle connection alive on its own, also while the
    // run waited for the user: that exchange is let finish.
    WaitWhile([&client] { return client.Busy && client.Operation == opKeepAlive; });
    if (!client.Connected || client.Busy)
        return false;
    const int errorsBefore = ErrorCount;
    LostInStep = false;
    if (!call())
        return false;
    WaitWhile([&client] { return client.Busy; });
    LostInStep = !client.Connected;
    return ErrorCount == errorsBefore && client.Connected;
}

// The log's own lines about a lost connection do not say which file it cut
// off; a stopped transfer was named by the stop already.
void TClientSteps::TellCutOff(const TScriptText& line, const std::string& localFile) const
{
    if (LostInStep && !FContext.State.UserStopped())
        FContext.Log(line, GetShortFileName(localFile));
}

bool TClientSteps::ChangeDirectory(const std::string& absolutePath)
{
    TSkiff& client = FContext.Client;
    client.LastCommandOk = false;
    ListedFolder.clear();
    return Run([&] { return client.ChangeDirectory(absolutePath); }) && client.LastCommandOk;
}

bool TClientSteps::List(TListNames names)
{
    ListedFolder.clear();
    if (!Run([this, names] {
            FContext.Client.List(names);
            return true;
        }))
        return false;
    ListedFolder = FContext.Client.CurrentDirectory;
    ListedNames = names;
    return true;
}

bool TClientSteps::EnterListed(const std::string& absolutePath, TListNames names)
{
    if (FContext.Client.CurrentDirectory == absolutePath)
        return (ListedFolder == absolutePath && ListedNames == names) || List(names);
    return ChangeDirectory(absolutePath) && List(names);
}

bool TClientSteps::MakeDirectory(const std::string& path)
{
    ListedFolder.clear();
    return Run([&] { return FContext.Client.MakeDirectory(path); });
}

bool TClientSteps::RemoveDirectory(const std::string& path)
{
    ListedFolder.clear();
    return Run([&] { return FContext.Client.RemoveDirectory(path); });
}

bool TClientSteps::DeleteFile(const std::string& path)
{
    ListedFolder.clear();
    return Run([&] { return FContext.Client.DeleteFile(path); });
}

bool TClientSteps::Download(const std::string& remoteFile, const std::string& localFile)
{
    TSkiff& client = FContext.Client;
    client.LastDownloadOk = false;
    // The size the file-exists question showed: where a resume must end
    // when the server tells none.
    const int64_t listedSize = ListedRemoteFile(client, remoteFile).Size;
    const bool ok = Run([&] { return client.Download(remoteFile, localFile, listedSize); }) && client.LastDownloadOk;
    TellCutOff(RunWords::DownloadFailed, localFile);
    return ok;
}

bool TClientSteps::Upload(const std::string& localFile, const std::string& remoteFile, bool listedNew,
                          int64_t listedSize)
{
    TSkiff& client = FContext.Client;
    client.LastUploadOk = false;
    ListedFolder.clear();
    const TSkiff::TUploadTarget target = listedNew ? TSkiff::TUploadTarget::NotListed : TSkiff::TUploadTarget::MayExist;
    const bool ok = Run([&] { return client.Upload(localFile, remoteFile, target, listedSize); }) && client.LastUploadOk;
    TellCutOff(RunWords::UploadFailed, localFile);
    return ok;
}

} // namespace lb
