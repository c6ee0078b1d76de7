// Which encoding each folder of one server spells its names in. A server
// that has lived long may hold folders of GBK names (old uploads by another
// client) beside folders of UTF-8 names, so one folder's listing must not
// decide for the whole server: each listing decides for its own folder, and
// a folder whose listing told nothing (empty, ASCII names only, just made)
// follows the nearest folder above it that told something; where nothing
// above it told, the bytes of its own path tell (a part that is GBK and not
// UTF-8 tells GB18030, as a listing holding that name would); then the
// folder the connection landed in, then UTF-8.
//
// Folders are named by absolute, normal paths ("/a/b": no ".", "..", "//"
// or trailing "/"); NormalRemotePath makes one of any path.
#pragma once

#include "engine/FtpTypes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // `folder` was renamed, moved, deleted or made: what it and every folder
    // below it told is forgotten.
    void Forget(const std::string& folder);
    // True when a listing of this connection showed GBK names and none
    // showed Chinese written in UTF-8: a server that has only ever shown GBK
    // names. Runs of Latin-1 letters ("ÆØÅæ") then count as GBK names too;
    // elsewhere they are kept for what they most often are on a UTF-8
    // server, old Latin-1 names.
    bool OnlyGbkSeen() const { return FSawGbk && !FSawUtf8; }
    // The encoding names in `folder` are read and written in.
    TNameEncoding Of(const std::string& folder) const;

private:
    friend class TFolderWalk;

    std::map<std::string, TNameEncoding, std::less<>> FTold;
    std::string FLanding;
    bool FSawGbk = false;
    bool FSawUtf8 = false;
};

// Walks from one folder into others part by part and knows at each step
// the encoding of the folder reached: each part costs one look-up, so a
// path of any length is read in time bounded by its length.
class TFolderWalk {
public:
    // Starts in `folder` (absolute), walked down from "/".
    TFolderWalk(const TFolderEncodings& encodings, std::string_view folder);
    // Goes into `part`: "" and "." stay, ".." goes up (never above "/").
    void Enter(std::string_view part);
    // Enters each part of `path` between its slashes.
    void EnterPath(std::string_view path);
    // The folder reached, absolute and normal.
    const std::string& Folder() const { return FFolder; }
    // The encoding of the folder reached.
    TNameEncoding Encoding() const;

private:
    // One folder on the way down.
    struct TLevel {
        size_t Length = 0;                    // of FFolder at this folder
        std::optional<TNameEncoding> Told;     // by it or the nearest folder above it
        std::optional<TNameEncoding> PathTold; // by the deepest part of its path that tells
    };
    // What the folder reached or the folders above it told, or else its path.
    std::optional<TNameEncoding> Known() const;

    const TFolderEncodings& FEncodings;
    std::string FFolder;
    std::vector<TLevel> FLevels;
    // The landing folder's, found once per walk when needed.
    mutable std::optional<std::optional<TNameEncoding>> FLanding;
};

// `path` made absolute against the folder `base` (when it does not begin
// with "/") and normal: no "." parts, ".." taking away the part before it
// (never above "/"), no doubled or trailing "/".
std::string NormalRemotePath(std::string_view base, std::string_view path);

// The folder above a remote folder path ("/a/b" gives "/a", "/a" gives "/");
// empty for "/" and for a path without "/".
std::string RemoteParentFolder(const std::string& folder);

} // namespace lb
