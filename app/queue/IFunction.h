// Small file, path and text routines shared by the transfer code, the queue
// and several commands of the main window. Local paths use "/", remote paths
// are the server's texts; every text is UTF-8 bytes.
#pragma once

#include <QDateTime>

class QMimeData;

#include <optional>

#include <cstdint>
#include <string>
#include <vector>

namespace lb {

// "0 KB" below one byte; otherwise whole KB rounded up, with the locale's
// thousands separator ("1 KB", "2 KB", "1,206 KB").
std::string SizeText(int64_t bytes);
// The size text of a local file or folder ("0 KB" when it is missing).
std::string FileSizeText(const std::string& localPath);
// Size of the file or folder at localPath, without following a final
// symlink; -1 when nothing is there.
int64_t GetFileSizeOf(const std::string& localPath);
// A file time (100-ns ticks since 1601-01-01 UTC) in the local time zone.
QDateTime FileTimeToDateTime(int64_t fileTime);
// "yyyy-MM-dd hh:mm" of the last write, local time; empty when missing.
std::string FileDateText(const std::string& localPath);
// The name part of a local path (there are no short names here).
std::string GetShortFileName(const std::string& localPath);
// The base folder of the program's cache (the listing cache lives below).
std::string GetWindowsDir();
// The last component of a local folder path; one trailing "/" is ignored;
// "/" gives an empty text.
std::string ExtractLocalFolderName(const std::string& localPath);
// '/pub/a/b' gives 'b', '/pub/a/b/' gives 'b/', "/" gives empty; a path
// that does not begin with "/" comes back unchanged.
std::string ExtractRemoteName(const std::string& remotePath);
// '/pub/a/x.txt' gives '/pub/a', '/x.txt' gives "/"; empty without "/".
std::string ExtractRemoteDir(const std::string& remotePath);
std::string IncludeTrailingSlash(const std::string& path);
// The local form: the local separator is also "/".
std::string IncludeTrailingBackslash(const std::string& path);
bool IsDotEntry(const std::string& name);
// Deletes the files (not sub-folders) of the listing-cache folder and
// nothing else.
void ClearTempFolder();
// The permission text for several selected entries: the first text's first
// character, then each later position where every text agrees, else "-".
std::string CommonPermissions(const std::vector<std::string>& texts);

// Which way a drag near a list's edge scrolls it, one line per call: -1
// left or up, 1 right or down, 0 not. Within 25 pixels of the left or right
// edge and 20 of the top or bottom; the view scrolls only where it can.
struct TDragScroll {
    int Horizontal = 0;
    int Vertical = 0;
};
TDragScroll AutoScrollOnDrag(int x, int y, int clientWidth, int clientHeight);

// The local files a drop carries, in order; nothing when it carries none.
std::optional<std::vector<std::string>> DataObjectToFileList(const QMimeData* data);

} // namespace lb
