// The names of the client's fresh listing of its current folder, letter
// case folded, to tell an upload whose name is surely not on the server
// yet: such a file needs no size question before it is sent. Folding keeps
// a server that ignores case from having "a.txt" replaced by "A.TXT"
// without being asked.
#pragma once

#include "engine/FtpTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace lb {

class TSkiff;

class TListedNames {
public:
    explicit TListedNames(const TSkiff& client);
    // A folder known to be empty (made by this run just now).
    static TListedNames None();
    // True only when the listing shows that nothing by this name is there,
    // in any letter case; never for a dot name a listing may have left out,
    // nor for any name missing from a listing the server cut. An upload's
    // name is one the server may hold exactly when this is false.
    bool SurelyNew(const std::string& name) const;
    // A name this run sent is there now, holding `size` bytes (-1: not
    // known).
    void Add(const std::string& name, int64_t size = -1);
    // The client's lists hold this folder's listing; not so in a folder
    // made just now, where they still hold the listing of another folder.
    bool HoldsListing() const { return FromListing; }
    // What this run sent by exactly that name: its size; nothing when it
    // sent nothing by it. The listing, taken before, does not show it.
    std::optional<int64_t> SentSize(const std::string& name) const;

private:
    TListedNames() = default;
    std::string Folded(const std::string& name) const;

    bool Known = false;
    bool FromListing = false;
    bool Whole = false; // every name there is known, dot names included
    bool Cut = false;   // the server cut the listing: its silence proves nothing
    TNameEncoding Encoding = TNameEncoding::Utf8;
    std::unordered_set<std::string> Names;
    std::unordered_map<std::string, int64_t> Sent; // by the names' own bytes
};

} // namespace lb
