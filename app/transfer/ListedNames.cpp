#include "app/transfer/ListedNames.h"

#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"

#include <QString>

#include <algorithm>

namespace lb {

// As the text a name shows on this server, so that names that are not
// UTF-8 stay apart.
std::string TListedNames::Folded(const std::string& name) const
{
    return ShownName(Encoding, name).toCaseFolded().toStdString();
}

TListedNames::TListedNames(const TSkiff& client, bool dotNamesListed)
    : Known(client.Files && client.Directories), FromListing(Known), Whole(dotNamesListed), Cut(client.ListingCut),
      Encoding(client.NameEncoding)
{
    if (!Known)
        return;
    for (const TSkiffFileInfoList* list : {client.Files.get(), client.Directories.get()})
        for (int index = 0; index < list->Count(); ++index)
            Remember(list->Field(index, TSkiffFileInfoList::colName));
}

TListedNames TListedNames::Unknown() { return TListedNames(); }

void TListedNames::Remember(const std::string& name)
{
    std::vector<std::string>& spellings = Names[Folded(name)];
    if (std::find(spellings.begin(), spellings.end(), name) == spellings.end())
        spellings.push_back(name);
}

TListedNames TListedNames::None()
{
    TListedNames names;
    names.Known = true;
    names.Whole = true;
    return names;
}

// Servers leave dot names out of a plain LIST (most do by default), so
// a listing's silence says nothing about them, nor about any name where the
// server cut the listing short; a folder made just now holds nothing at all.
bool TListedNames::SurelyNew(const std::string& name) const
{
    return Known && !Cut && (Whole || !name.starts_with('.')) && Names.count(Folded(name)) == 0;
}

void TListedNames::Add(const std::string& name, int64_t size)
{
    Remember(name);
    Sent[name] = size;
}

// By the name's own bytes: on a server that tells case apart "a.txt" sent
// after "A.txt" is a file of its own, and the earlier one's size is no
// offset to resume it from.
std::optional<int64_t> TListedNames::SentSize(const std::string& name) const
{
    const auto found = Sent.find(name);
    return found == Sent.end() ? std::nullopt : std::optional<int64_t>(found->second);
}

bool TListedNames::Holds(const std::string& name) const
{
    const auto found = Names.find(Folded(name));
    return found != Names.end() && std::find(found->second.begin(), found->second.end(), name) != found->second.end();
}

std::optional<std::string> TListedNames::OtherCase(const std::string& name, const std::string& except) const
{
    const auto found = Names.find(Folded(name));
    if (found == Names.end())
        return std::nullopt;
    for (const std::string& spelling : found->second)
        if (spelling != name && spelling != except)
            return spelling;
    return std::nullopt;
}

} // namespace lb
