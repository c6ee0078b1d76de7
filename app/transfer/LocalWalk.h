// Reading local folders for an upload walk. Below the folder the user
// picked nothing is followed: only regular files are sent and only real
// folders entered; symlinks, FIFOs, sockets and devices are refused (a FIFO
// would block the upload, a link could lead anywhere). A folder is known by
// its device and inode, so no folder is walked twice.
#pragma once

#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace lb {

struct TLocalFolder {
    std::string Path;
    std::vector<std::string> Files;
    std::vector<std::string> Folders;
    // Entries that are neither regular files nor folders.
    std::vector<std::string> Refused;
};

struct TLocalId {
    dev_t Device = 0;
    ino_t Inode = 0;
    auto operator<=>(const TLocalId&) const = default;
};

// The folder's entries by kind, in name order; false when it cannot be read.
bool ReadLocalFolder(const std::string& path, TLocalFolder& folder);

// The identity of a folder; a final symlink is followed only when
// followLink is set. Nothing when the path is not a folder.
std::optional<TLocalId> LocalFolderId(const std::string& path, bool followLink);

// Whether a path is a regular file (a final symlink followed only when
// followLink is set).
bool IsRegularLocalFile(const std::string& path, bool followLink);
// Whether the path itself is a symlink (dangling or not).
bool IsLocalSymlink(const std::string& path);

} // namespace lb
