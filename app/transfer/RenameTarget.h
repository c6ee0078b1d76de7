// What a rename or a move knows of the name its entry goes to, before the
// server is told to rename: whether the user must be asked, and how. A name
// the client's listing shows, or that an earlier entry of the same command
// went to, is never replaced without the question, whatever SIZE answers;
// a refused SIZE proves nothing (some servers refuse it in ASCII mode for
// every file), and only a listing of that folder shows a name free: the
// client's own, or one a move took of its target folder.
#pragma once

#include "app/transfer/ListedNames.h"
#include "engine/FtpTypes.h"

#include <cstdint>
#include <string>

namespace lb {

class TSkiff;

enum class TRenameQuestion : uint8_t {
    None,       // the name is free, or the entry only changes its letter case
    Exists,     // the name is there
    OtherCase,  // a name that differs only in letter case is there
    MayBeThere, // nothing shows whether it is there
};

struct TRenameCheck {
    TRenameQuestion Question = TRenameQuestion::None;
    std::string OtherName; // OtherCase: that name, as the server holds it
};

// The names of the folder one command's entries go to.
class TRenameTargets {
public:
    // Entries of the client's current folder go into `folder`; the
    // client's listing tells its names only when it is that folder.
    TRenameTargets(const TSkiff& client, const std::string& folder);
    // Entries go into another folder, whose names `names` tells (a listing
    // of it taken for this command, or nothing known).
    TRenameTargets(const std::string& folder, TListedNames names);

    const std::string& Folder() const { return TargetFolder; }
    // `source` and `target` as the client sends them (a bare name, or a
    // path into the folder); `size`: what SIZE told of the target.
    TRenameCheck Check(const std::string& source, const std::string& target, TTargetSize size) const;
    // The entry went to `target`: a later one meeting it is asked about.
    void Took(const std::string& target);

private:
    std::string TargetFolder;
    bool SameFolder;
    TListedNames Names;
};

// The folder a rename's target lies in: empty for a bare name (the
// client's current folder).
std::string RenameTargetFolder(const std::string& target);
// Whether two folder paths name one folder (a trailing slash aside).
bool SameFolderPath(const std::string& one, const std::string& other);

} // namespace lb
