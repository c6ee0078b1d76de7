/*
 * Remembers what folder listings revealed about name encodings and answers which encoding a given
 * folder uses. Told and Forget edit a map keyed by normal paths, so both pass their input through
 * NormalRemotePath first. Of walks down from the root with TFolderWalk, which stacks one level per
 * folder; each level inherits what the one above knew unless it has something of its own. A walk
 * refers to its TFolderEncodings, which must outlive it.
 */
#include "engine/FtpFolderEncodings.h"

#include "engine/FtpNameEvidence.h"

#include <algorithm>

namespace lb {

namespace {

// Calls part(text) for each part of `path` between its slashes.
template <typename Part>
void ForEachPart(std::string_view path, Part part)
{
    // The bound is <= so that an empty path still gives one empty part, and "/a/" ends with one;
    // the callers skip empty parts.
    for (size_t start = 0; start <= path.size();) {
        const size_t found = path.find('/', start);
        const size_t end = found == std::string_view::npos ? path.size() : found;
        part(path.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::string NormalRemotePath(std::string_view base, std::string_view path)
{
    std::string normal = "/";
    const auto enter = [&normal](std::string_view part) {
        if (part.empty() || part == ".")
            return;
        if (part == "..") {
            // Cuts from the last slash but keeps the root's: "/a/b" becomes "/a", while "/a" has
            // its slash at 0 and is cut at 1, leaving "/".
            normal.erase(std::max<size_t>(normal.rfind('/'), 1));
            return;
        }
        if (normal.size() > 1)
            normal += '/';
        normal += part;
    };
    if (path.empty() || path.front() != '/')
        ForEachPart(base, enter);
    ForEachPart(path, enter);
    return normal;
}

std::string RemoteParentFolder(const std::string& folder)
{
    std::string key = folder;
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    const size_t slash = key.size() > 1 ? key.find_last_of('/') : std::string::npos;
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : key.substr(0, slash);
}

void TFolderEncodings::Clear()
{
    FTold.clear();
    FLanding.clear();
    FSawGbk = false;
    FSawUtf8 = false;
}

void TFolderEncodings::Landed(const std::string& folder)
{
    // An address's login may end before the server named its folder.
    FLanding = folder.empty() ? std::string() : NormalRemotePath("/", folder);
}

void TFolderEncodings::Told(const std::string& folder, std::optional<TNameEncoding> told)
{
    const std::string key = NormalRemotePath("/", folder);
    if (!told) {
        FTold.erase(key);
        return;
    }
    // A later listing may replace or drop this entry, but the flag set with it stays until Clear,
    // because OnlyGbkSeen speaks for the whole connection.
    FTold[key] = *told;
    (*told == TNameEncoding::Gb18030 ? FSawGbk : FSawUtf8) = true;
}

void TFolderEncodings::Forget(const std::string& folder)
{
    const std::string key = NormalRemotePath("/", folder);
    FTold.erase(key);
    // The added slash spares siblings: forgetting "/a" must not take "/ab". The folder itself is
    // erased separately, as a name like "/a-b" sorts between "/a" and "/a/".
    const std::string below = key == "/" ? key : key + "/";
    auto entry = FTold.lower_bound(below);
    while (entry != FTold.end() && entry->first.compare(0, below.size(), below) == 0)
        entry = FTold.erase(entry);
}

TNameEncoding TFolderEncodings::Of(const std::string& folder) const
{
    return TFolderWalk(*this, folder).Encoding();
}

TFolderWalk::TFolderWalk(const TFolderEncodings& encodings, std::string_view folder)
    : FEncodings(encodings), FFolder("/")
{
    const auto told = encodings.FTold.find(FFolder);
    FLevels.push_back({1, told == encodings.FTold.end() ? std::nullopt : std::optional(told->second), std::nullopt});
    EnterPath(folder);
}

void TFolderWalk::Enter(std::string_view part)
{
    if (part.empty() || part == ".")
        return;
    if (part == "..") {
        if (FLevels.size() > 1) {
            FLevels.pop_back();
            FFolder.resize(FLevels.back().Length);
        }
        return;
    }
    const TLevel above = FLevels.back();
    if (FFolder.size() > 1)
        FFolder += '/';
    FFolder += part;
    TLevel level{FFolder.size(), above.Told, above.PathTold};
    if (const auto told = FEncodings.FTold.find(FFolder); told != FEncodings.FTold.end())
        level.Told = told->second;
    if (const auto tells = NameTells(part, FEncodings.OnlyGbkSeen()))
        level.PathTold = tells;
    FLevels.push_back(level);
}

void TFolderWalk::EnterPath(std::string_view path)
{
    ForEachPart(path, [this](std::string_view part) { Enter(part); });
}

std::optional<TNameEncoding> TFolderWalk::Known() const
{
    // A listing of any folder above outranks the path's bytes, even those of a deeper part.
    const TLevel& here = FLevels.back();
    return here.Told ? here.Told : here.PathTold;
}

TNameEncoding TFolderWalk::Encoding() const
{
    if (const auto known = Known())
        return *known;
    // The outer optional says whether the landing folder was looked up, the inner one what was
    // found, so an empty finding is not sought twice. Asking Known, not Encoding, keeps this from
    // recursing.
    if (!FLanding)
        FLanding = FEncodings.FLanding.empty() ? std::nullopt : TFolderWalk(FEncodings, FEncodings.FLanding).Known();
    return FLanding->value_or(TNameEncoding::Utf8);
}

} // namespace lb
