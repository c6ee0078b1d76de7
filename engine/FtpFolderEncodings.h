// Which encoding each folder of one server spells its names in. A server
// that has lived long may hold folders of GBK names (old uploads by another
// client) beside folders of UTF-8 names, so one folder's listing must not
// decide for the whole server: each listing decides for its own folder, and
// a folder whose listing told nothing (empty, ASCII names only, just made)
// follows the nearest folder above it that told something, then the folder
// the connection landed in, then UTF-8.
#pragma once

#include "engine/FtpTypes.h"

#include <map>
#include <optional>
#include <string>

namespace lb {

class TFolderEncodings {
public:
    // A new connection: nothing is known.
    void Clear();
    // The folder the login ended in.
    void Landed(const std::string& folder);
    // What a listing of `folder` told; a listing that told nothing forgets
    // what an earlier one told (the names that told it are gone).
    void Told(const std::string& folder, std::optional<TNameEncoding> told);
    // The encoding names in `folder` are read and written in.
    TNameEncoding Of(const std::string& folder) const;

private:
    std::optional<TNameEncoding> NearestTold(std::string folder) const;

    std::map<std::string, TNameEncoding> FTold;
    std::string FLanding;
};

// The folder above a remote folder path ("/a/b" gives "/a", "/a" gives "/");
// empty for "/" and for a path without "/".
std::string RemoteParentFolder(const std::string& folder);

} // namespace lb
