#include "app/session/FolderSeek.h"

#include "engine/Ftp.h"
#include "engine/FtpFolderEncodings.h"
#include "engine/FtpNameCodec.h"
#include "platform/TextCodec.h"

namespace lb {

namespace {

// A part of a path as bytes for the server in `encoding`. Bytes that are no
// UTF-8 text were given as the server's own and stay as they are.
std::string Spelt(const std::string& part, TNameEncoding encoding)
{
    if (!IsUtf8(part))
        return part;
    return ServerName(encoding, Utf8Text(part));
}

bool SpeltTwoWays(const std::string& part)
{
    return Spelt(part, TNameEncoding::Utf8) != Spelt(part, TNameEncoding::Gb18030);
}

std::vector<std::string> PartsOf(const std::string& path)
{
    std::vector<std::string> parts;
    for (size_t start = 1; start < path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string Joined(std::string folder, const std::string& part)
{
    if (folder.back() != '/')
        folder += '/';
    return folder + part;
}

} // namespace

void TFolderSeek::Begin(const std::string& text, const std::string& base, const std::string& sent)
{
    Clear();
    const std::string from = NormalRemotePath("/", base);
    FRefused.insert(NormalRemotePath(from, sent));
    FGroups.emplace_back();
    for (std::string& part : PartsOf(NormalRemotePath(from, text))) {
        const bool twoWays = SpeltTwoWays(part);
        FGroups.back().push_back(std::move(part));
        if (twoWays)
            FGroups.emplace_back();
    }
    // Parts after the last one spelt two ways go with it.
    if (FGroups.back().empty())
        FGroups.pop_back();
    else if (FGroups.size() > 1) {
        std::vector<std::string> tail = std::move(FGroups.back());
        FGroups.pop_back();
        FGroups.back().insert(FGroups.back().end(), tail.begin(), tail.end());
    }
    FReachedPath = "/";
    FActive = true;
}

std::string TFolderSeek::Next(const TSkiff& client, bool accepted)
{
    if (!FActive)
        return {};
    if (!FPlanned) {
        // The first try, as typed or as the login sent it.
        FPlanned = true;
        if (accepted)
            return Finish(true);
        if (FGroups.empty())
            return Finish(false);
        SpellGroup(client);
        return NextSpelling();
    }
    if (!accepted) {
        FRefused.insert(FTrying);
        return NextSpelling();
    }
    FReachedPath = FTrying;
    if (++FGroup == FGroups.size())
        return Finish(true);
    SpellGroup(client);
    return NextSpelling();
}

void TFolderSeek::SpellGroup(const TSkiff& client)
{
    const std::vector<std::string>& parts = FGroups[FGroup];
    // The folder that lists the group's last part decides which spelling
    // goes first; the parts before it read the same either way.
    std::string within = FReachedPath;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        within = Joined(within, parts[i]);
    const TNameEncoding first = FolderNameEncoding(client, within);
    const TNameEncoding second = first == TNameEncoding::Utf8 ? TNameEncoding::Gb18030 : TNameEncoding::Utf8;
    FSpellings.clear();
    for (const TNameEncoding encoding : {first, second}) {
        std::string path = FReachedPath;
        for (const std::string& part : parts)
            path = Joined(path, Spelt(part, encoding));
        if (FSpellings.empty() || FSpellings.front() != path)
            FSpellings.push_back(path);
    }
    FSpelling = 0;
}

std::string TFolderSeek::NextSpelling()
{
    while (FSpelling < FSpellings.size()) {
        const std::string& path = FSpellings[FSpelling++];
        if (FRefused.count(path) == 0) {
            FTrying = path;
            return path;
        }
    }
    return Finish(false);
}

std::string TFolderSeek::Finish(bool reached)
{
    FActive = false;
    FReached = reached;
    return {};
}

void TFolderSeek::Clear()
{
    FGroups.clear();
    FGroup = 0;
    FReachedPath.clear();
    FSpellings.clear();
    FSpelling = 0;
    FTrying.clear();
    FRefused.clear();
    FActive = false;
    FReached = false;
    FPlanned = false;
}

} // namespace lb
