// Reading an FTP archive's index (description) file into the descriptions of
// the client's folder and file entries. Five layouts: a generic "name
// description" list and four archive layouts known by fixed header lines.
#pragma once

#include "engine/FtpData.h"

#include <cstdint>
#include <string>

namespace lb {

class TSkiff;

// Larger index files are refused: reading one would hold the interface for
// no gain, and no archive's description list comes near it.
inline constexpr int64_t MaxIndexFileSize = 16 * 1024 * 1024;

// Empties every description of both lists, then sets the description of each
// entry the file names (the entry of exactly that name, else the first one
// equal ignoring case). Control bytes in a description become blanks, so
// that every entry stays storable as one line of the listing cache. False,
// with every description left empty, when the file cannot be read or is
// larger than MaxIndexFileSize.
// Names in the file are matched to listed names the way a connection
// speaking `Encoding` reads them.
bool ReadIndexFile(const std::string& FileName, TSkiffFileInfoList& Directories, TSkiffFileInfoList& Files,
                   TNameEncoding Encoding);
inline bool ReadIndexFile(const std::string& FileName, TSkiffFileInfoList& Directories, TSkiffFileInfoList& Files)
{
    return ReadIndexFile(FileName, Directories, Files, TNameEncoding::Utf8);
}

// The end of an index-file transfer: reads the file into the client's lists,
// counts the listing serial up so the views copy the new descriptions, keeps
// them in the listing cache and fires OnIndexFileReceived with its
// notification.
bool IndexFileReceived(TSkiff& Client, const std::string& FileName);

} // namespace lb
