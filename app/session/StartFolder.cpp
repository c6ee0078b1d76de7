#include "app/session/StartFolder.h"

#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "platform/TextCodec.h"

namespace lb {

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
    folder.clear();
    // Only the landing folder's listing tells how the server spells names;
    // once the user has moved on, the start folder is not forced on them.
    if (client.CurrentDirectory == FLanded) {
        FSeek.Begin(FFolder, FLanded, FFolder);
        folder = FSeek.Next(client, false);
    }
    FState = folder.empty() ? TState::Idle : TState::AwaitRetry;
    return folder.empty() ? TStep::Tell : TStep::Enter;
}

TStartFolder::TStep TStartFolder::DirectoryChanged(const TSkiff& client, std::string& folder)
{
    folder.clear();
    if (FState != TState::AwaitRetry)
        return TStep::None;
    folder = FSeek.Next(client, client.LastCommandOk);
    if (!folder.empty())
        return TStep::Enter;
    FState = TState::Idle;
    return FSeek.Reached() ? TStep::None : TStep::Tell;
}

void TStartFolder::Clear()
{
    FState = TState::Idle;
    FFolder.clear();
    FLanded.clear();
    FSeek.Clear();
}

QString TStartFolder::Shown() const
{
    // Typed or pasted as text: read as UTF-8 first, whatever the server.
    return ShownName(TNameEncoding::Utf8, FFolder);
}

} // namespace lb
