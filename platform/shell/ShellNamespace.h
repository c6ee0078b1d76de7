// The shell-namespace engine: stands on one folder of the namespace, lists
// its objects, names its columns and compares its objects.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <QMimeType>
#include <QString>
#include <stdexcept>
#include <vector>

namespace lb {

// A folder the engine cannot open; the text is the one the user sees.
class TShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TShellColumn {
    QString Header;          // empty past the last column
    bool AlignRight = false;
    int Width = 0;           // default width in pixels
};

// The home folder, the desktop folder and the trash's file folder, read from
// the environment each time (tests point HOME and the XDG variables elsewhere).
QString HomeFolderPath();
QString DesktopFolderPath();
QString TrashFolderPath();

// True for a path on an optical (iso9660, udf) or read-only mount; nothing
// may be dropped or pasted there.
bool IsReadOnlyMedia(const QString& path);

// Reads one object (for a path: lstat, following a link only to learn whether
// it points at a folder). False when it does not exist.
bool ReadShellObject(const TShellID& id, TShellObject& object);

// The parent of an object: a path's parent folder, Computer for "/", the
// Desktop for Computer; false for the Desktop itself.
bool ShellParentID(const TShellID& id, TShellID& parent);

// Whether the folder's entries can be listed (virtual folders always can);
// false for a folder that vanished or that this process may not read.
bool ShellFolderReadable(const TShellID& folder);

// Whether a folder has at least one child folder (a tree shows an expand
// button for it); hidden folders count only with `countHidden`.
bool ShellHasSubFolders(const TShellID& folder, bool countHidden);

// Texts of the detail columns.
QString ShellTypeName(const TShellObject& object);
// The MIME type a file name's extension gives.
QMimeType MimeTypeOfName(const QString& name);
// The bytes of the regular files in a folder and below it (links are not
// followed); -1 when the folder holds more than `maxEntries` entries, which
// would take too long to count.
int64_t ShellFolderSize(const QString& folder, int64_t maxEntries = 100000);
QString ShellSizeText(int64_t bytes);        // "0 KB", "1 KB", "1,234 KB"
QString ShellVolumeSizeText(int64_t bytes);  // "12.5 GB"

class TShellBrowser {
public:
    TShellBrowser();

    // Name mask for files ("*" shows every file) and the switch that leaves
    // out virtual objects.
    QString Filter = QStringLiteral("*");
    bool FileSystemOnly = false;

    // Opening. A path that is not an existing folder throws TShellError with
    // "Cannot Find Folder: " and the path; the engine then stays where it was.
    void OpenPath(const QString& path);
    void OpenID(const TShellID& id);
    void OpenSpecial(TJamShellFolder kind);
    bool GoUp();

    const TShellID& Folder() const { return FolderID; }
    // The folder's path ending with "/"; empty for a virtual folder.
    QString Path() const;
    TJamShellFolder SpecialFolder() const;

    // The folder's objects, filtered by Filter and FileSystemOnly.
    std::vector<TShellObject> Enumerate() const;

    // Columns of the current folder by shell column number.
    TShellColumn Column(int n) const;
    QString ColumnText(const TShellObject& object, int n) const;

    // Orders two objects of the current folder by a column: folders before
    // files, then the column's value, then the name; <0, 0 or >0.
    int Compare(const TShellObject& a, const TShellObject& b, int column) const;

private:
    TShellID FolderID;
};

// Special-folder kind of a path (home, desktop folder, trash) or of a virtual id.
TJamShellFolder SpecialKindOf(const TShellID& id);

} // namespace lb
