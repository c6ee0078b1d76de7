#include "engine/FtpFolderEncodings.h"

namespace lb {

namespace {

// "/a/b/" and "/a/b" are one folder.
std::string FolderKey(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string RemoteParentFolder(const std::string& folder)
{
    const std::string key = FolderKey(folder);
    const size_t slash = key.size() > 1 ? key.find_last_of('/') : std::string::npos;
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : key.substr(0, slash);
}

void TFolderEncodings::Clear()
{
    FTold.clear();
    FLanding.clear();
}

void TFolderEncodings::Landed(const std::string& folder) { FLanding = FolderKey(folder); }

void TFolderEncodings::Told(const std::string& folder, std::optional<TNameEncoding> told)
{
    if (told)
        FTold[FolderKey(folder)] = *told;
    else
        FTold.erase(FolderKey(folder));
}

TNameEncoding TFolderEncodings::Of(const std::string& folder) const
{
    if (const auto own = NearestTold(FolderKey(folder)))
        return *own;
    if (const auto landing = FLanding.empty() ? std::nullopt : NearestTold(FLanding))
        return *landing;
    return TNameEncoding::Utf8;
}

std::optional<TNameEncoding> TFolderEncodings::NearestTold(std::string folder) const
{
    for (;;) {
        const auto found = FTold.find(folder);
        if (found != FTold.end())
            return found->second;
        if (folder.empty())
            return std::nullopt;
        folder = RemoteParentFolder(folder);
    }
}

} // namespace lb
