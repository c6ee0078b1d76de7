// The objects of the local namespace: a virtual Desktop whose children are
// Computer (the root and the mounted volumes), Home and the desktop folder,
// and below them the file system.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace lb {

// Special-folder kinds the views test; file-system objects without a role of
// their own are SF_FILESYSTEMFOLDER.
enum TJamShellFolder : uint8_t {
    SF_DESKTOP,
    SF_DRIVES,
    SF_PERSONAL,
    SF_DESKTOPDIRECTORY,
    SF_BITBUCKET,
    SF_NETHOOD,
    SF_NETWORK,
    SF_FILESYSTEMFOLDER,
};

// The absolute identifier of a shell object: one of the two virtual folders,
// or a file-system object given by its absolute path. Paths are kept as raw
// bytes so that names which are not valid UTF-8 keep their identity.
struct TShellID {
    TJamShellFolder Kind = SF_DESKTOP; // SF_DESKTOP, SF_DRIVES or SF_FILESYSTEMFOLDER
    QByteArray Path;                   // file-system objects only: absolute, no trailing "/" except for "/"

    static TShellID Desktop() { return {SF_DESKTOP, {}}; }
    static TShellID Drives() { return {SF_DRIVES, {}}; }
    static TShellID FromPath(const QByteArray& absolutePath);
    static TShellID FromPath(const QString& absolutePath);

    bool IsFileSystem() const { return Kind == SF_FILESYSTEMFOLDER; }
    bool operator==(const TShellID& other) const { return Kind == other.Kind && Path == other.Path; }
    bool operator!=(const TShellID& other) const { return !(*this == other); }
};

// One enumerated object with what the views read of it.
struct TShellObject {
    TShellID ID;
    QByteArray Name;       // object name: the file name in a file-system folder, the absolute path (or empty) in a virtual one
    QString DisplayName;   // what the user sees; never empty
    TJamShellFolder SpecialKind = SF_FILESYSTEMFOLDER;
    bool IsFolder = false; // a folder, or a symbolic link to one
    bool IsLink = false;   // a symbolic link
    bool IsGhosted = false; // hidden (a dot name)
    int64_t Size = -1;     // file size; total size of a volume in Computer
    int64_t Free = -1;     // free space of a volume in Computer
    int64_t Modified = 0;  // seconds since the epoch

    // An entry of a file-system folder, as opposed to a volume, Home or the
    // desktop folder shown in a virtual folder: only entries may be renamed,
    // cut, moved or deleted.
    bool IsFolderEntry() const { return ID.IsFileSystem() && !Name.isEmpty() && !Name.startsWith('/'); }
    bool CanRename() const { return IsFolderEntry(); }
    // The path for operations, as a local path text (its bytes kept, see
    // LocalPath.h); empty when the object has none.
    QString FilePath() const;
};

// True when `bytes` decode as UTF-8 without loss.
bool IsValidUtf8(const QByteArray& bytes);

} // namespace lb
