// The drag payload of remote entries. Remote entries are not local files:
// they travel only under a private MIME type, never as file URLs or text, so
// no other program (file manager, editor) can take them for local files.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace lb {

inline constexpr const char* RemoteDragMimeType = "application/x-lanternbay-remote";

struct TRemoteDragEntry {
    std::string Name; // as the server sent it (UTF-8 bytes, not re-encoded)
    bool IsFolder = false;
};

struct TRemoteDragData {
    std::string Folder; // the remote folder the entries are in
    std::vector<TRemoteDragEntry> Entries;
};

// New mime data (the caller owns it) holding only the private format.
QMimeData* EncodeRemoteDrag(const TRemoteDragData& Data);
// False (and Out emptied) when Mime holds no payload or a damaged one.
bool DecodeRemoteDrag(const QMimeData* Mime, TRemoteDragData& Out);

} // namespace lb
