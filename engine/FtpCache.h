// The listing cache: the last listing of every remote folder visited, kept as
// two text files per folder (its sub-folders and its files) in one cache
// folder, so that returning to a folder needs no LIST request.
//
// File format: lines ended by CR LF, bytes as received from the server. Line
// 1 holds the number of entries N; then eight lines per entry: name,
// attributes, date, size, link, owner, group, description.
//
// The cache never reports an error: a missing, stale or damaged file is a
// miss, and a failed write leaves the previous file as it was.
#pragma once

#include "engine/FtpData.h"

#include <cstdint>
#include <string>

namespace lb {

// The cache folder, ending in "/": GetStartupWindowsDir() + "/FtpTempFile/",
// as computed by the last InitFtpCache (which runs on first use if nobody
// called it).
std::string CacheFolder();

// Reads the start-up values again, creates the cache folder (mode 0700, and
// its parents as needed; an existing folder and its files stay) and notes
// today as the start-up day. Safe to call more than once.
void InitFtpCache();

// Replaces the start-up day that expiry is measured against.
void SetCacheStartupDay(int32_t DayNumber);

// The full name of a folder's cache file: the cache folder, then
// "Host[Port]-", then "(User)-" unless the user is "ftp" or "anonymous" in
// any case, then the path with "/" as "-", then ".cached" (Directories) or
// ".cachef". Distinct folders always get distinct names: "%", "-" and "~"
// in the path, "[" in the host, ")" in the user, a "(" that begins the path,
// bytes the file system or a file dialog would refuse or alter, and bytes
// that are not UTF-8 are written as %XX. A name too long for the file system
// is cut and followed by "~" and the SHA-1 of the whole name.
std::string GetCacheFileName(const std::string& Host, const std::string& User, const std::string& Path, int Port,
                             bool Directories);

// Writes the list to the file, replacing it atomically. An entry with a CR or
// LF in any field cannot be stored as a line and is left out. A failed write
// is not reported; the cache folder is created again.
void SaveListingCache(const std::string& FileName, const TSkiffFileInfoList& List);

// Reads the file into List (replacing its contents) and returns true when the
// file exists, is fresh and is whole. With ExpireDays above 0, a file is stale
// when the day of its last change plus ExpireDays is not after the start-up
// day. A missing, stale or damaged file returns false and leaves List as it
// was.
bool LoadListingCache(const std::string& FileName, TSkiffFileInfoList& List, int ExpireDays);

// Removes one cache file; true when a file was removed.
bool DeleteListingCache(const std::string& FileName);

// Removes the files of every folder below `Path` (absolute and normal) of
// one site: that folder was renamed, moved or deleted. A name cut and
// hashed for length is removed when it may stand for such a folder.
void DeleteListingCachesBelow(const std::string& Host, const std::string& User, const std::string& Path, int Port);

// Removes every file (and symbolic link) directly inside the cache folder;
// sub-folders and anything outside the folder stay.
void ClearCacheFolder();

} // namespace lb
