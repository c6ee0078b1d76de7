// Finding a folder the user named as text (typed, pasted as an address,
// stored as a site's start folder) on a server whose folders may spell names
// in different encodings. The text goes out as UTF-8 first, or as its
// folders' listings said; when the server refuses that path, the folder is
// sought part by part from the top: the parts that read the same in every
// spelling go along with the next part that does not, which is tried in the
// spelling of the folder it lies in (what that folder's listing, the folders
// above it or its path's bytes told) and then in the other (UTF-8 or GBK).
// A path never costs more changes of folder than it has Chinese parts, plus
// one per part for its second spelling; a spelling already refused is not
// sent again.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace lb {

class TSkiff;

class TFolderSeek {
public:
    // `sent` (the bytes of a first try for `text`, a path taken against the
    // folder `base`) went to the server; Next tells what follows its answer.
    void Begin(const std::string& text, const std::string& base, const std::string& sent);
    // After the server answered the last change of folder: the bytes to try
    // next, or empty when the search is over (Reached tells how).
    std::string Next(const TSkiff& client, bool accepted);
    // A change of folder of this search is awaited.
    bool Active() const { return FActive; }
    // The search ended in the folder it sought.
    bool Reached() const { return FReached; }
    void Clear();

private:
    // The next spelling of the part under way that was not refused before;
    // empty when none is left.
    std::string NextSpelling();
    // The spellings of the next group of parts, in the order they are tried.
    void SpellGroup(const TSkiff& client);
    std::string Finish(bool reached);

    std::vector<std::vector<std::string>> FGroups; // parts as text, each group ends at a part spelt two ways
    size_t FGroup = 0;
    std::string FReachedPath; // the bytes of the folder entered so far ("/" at the start)
    std::vector<std::string> FSpellings; // of the group under way
    size_t FSpelling = 0;
    std::string FTrying; // the bytes of the change awaited
    std::set<std::string> FRefused;
    bool FActive = false;
    bool FReached = false;
    bool FPlanned = false;
};

} // namespace lb
