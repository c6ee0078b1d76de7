#include "app/transfer/MoveTarget.h"

#include "app/queue/IFunction.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/ListedNames.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"

namespace lb {

namespace {

// The target folder's names, fresh: a listing kept from earlier may be out
// of date, and a name it misses would be taken for free.
TListedNames ListFolder(TClientSteps& steps, const std::string& folder)
{
    TSkiff& client = steps.Context().Client;
    const bool cache = client.Cache;
    client.Cache = false;
    const bool listed = steps.ChangeDirectory(folder) && steps.List(TListNames::Hidden);
    client.Cache = cache;
    return listed ? TListedNames(client, client.ListingShowsDotNames()) : TListedNames::Unknown();
}

} // namespace

TRenameTargets LearnMoveTargets(TTransferContext& context, const std::string& folder)
{
    TSkiff& client = context.Client;
    // As the targets' paths name it: the folder, a slash and the name.
    const std::string key = RenameTargetFolder(IncludeTrailingSlash(folder));
    if (SameFolderPath(key, client.CurrentDirectory))
        return TRenameTargets(client, key);
    TClientSteps steps(context);
    const std::string home = client.CurrentDirectory;
    TListedNames names = ListFolder(steps, folder);
    // The folder view shows the user's folder again, not the target's.
    if (client.Connected && client.CurrentDirectory != home)
        steps.EnterListed(home);
    return TRenameTargets(key, std::move(names));
}

} // namespace lb
