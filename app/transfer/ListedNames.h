// The names of the client's fresh listing of its current folder, and those
// a run has sent there since, to tell a name that is surely not on the
// server yet: such a file needs no size question before it is sent. Letter
// case is folded: that keeps a server that ignores case from having "a.txt"
// replaced by "A.TXT" without being asked.
#pragma once

#include "engine/FtpTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lb {

class TSkiff;

class TListedNames {
public:
    // `dotNamesListed`: the client's lists came from a listing that asked
    // for the dot names and was answered with them (TSkiff::ListingShowsDotNames).
    explicit TListedNames(const TSkiff& client, bool dotNamesListed = false);
    // A folder known to be empty (made by this run just now).
    static TListedNames None();
    // A folder whose listing the client does not hold: only what a run
    // sends there is known.
    static TListedNames Unknown();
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
    // The listing shows, or the run sent, exactly this name.
    bool Holds(const std::string& name) const;
    // A name the listing shows or the run sent that differs from `name`
    // only in letter case, other than `except`.
    std::optional<std::string> OtherCase(const std::string& name, const std::string& except = {}) const;

private:
    TListedNames() = default;
    std::string Folded(const std::string& name) const;
    void Remember(const std::string& name);

    bool Known = false;
    bool FromListing = false;
    bool Whole = false; // every name there is known, dot names included
    bool Cut = false;   // the server cut the listing: its silence proves nothing
    TNameEncoding Encoding = TNameEncoding::Utf8;
    // Folded name: the names as listed or sent.
    std::unordered_map<std::string, std::vector<std::string>> Names;
    std::unordered_map<std::string, int64_t> Sent; // by the names' own bytes
};

} // namespace lb
