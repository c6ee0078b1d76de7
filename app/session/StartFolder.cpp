#include "app/session/StartFolder.h"

#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "platform/TextCodec.h"

namespace lb {

std::string RespeltFolder(const std::string& folder, const TSkiff& client)
{
    if (!IsUtf8(folder))
        return {};
    // Every character kept: a folder led by a byte-order mark is not the
    // folder without it.
    const std::string spelt = ServerName(client, Utf8Text(folder));
    return spelt == folder ? std::string() : spelt;
}

void TStartFolder::LoggedIn(const TSkiff& client)
{
    Clear();
    if (!client.InitialDirectoryRefused || client.InitialDirectory.empty())
        return;
    FState = TState::AwaitListing;
    FFolder = client.InitialDirectory;
    FLanded = client.CurrentDirectory;
}

TStartFolder::TStep TStartFolder::ListingDone(const TSkiff& client, std::string& folder)
{
    if (FState != TState::AwaitListing)
        return TStep::None;
    // Only the landing folder's listing tells how the server spells names;
    // once the user has moved on, the start folder is not forced on them.
    folder = client.CurrentDirectory == FLanded ? RespeltFolder(FFolder, client) : std::string();
    FState = folder.empty() ? TState::Idle : TState::AwaitRetry;
    return folder.empty() ? TStep::Tell : TStep::Enter;
}

TStartFolder::TStep TStartFolder::DirectoryChanged(const TSkiff& client)
{
    if (FState != TState::AwaitRetry)
        return TStep::None;
    FState = TState::Idle;
    return client.LastCommandOk ? TStep::None : TStep::Tell;
}

void TStartFolder::Clear()
{
    FState = TState::Idle;
    FFolder.clear();
    FLanded.clear();
}

QString TStartFolder::Shown() const
{
    // Typed or pasted as text: read as UTF-8 first, whatever the server.
    return ShownName(TNameEncoding::Utf8, FFolder);
}

} // namespace lb
