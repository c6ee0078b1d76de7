#pragma once
// The few file-system calls the engine and the transfers make on a local
// path, by the path's bytes: a name that is not UTF-8 is reached as it is,
// never through a converted name that might be another file.
#include <QIODevice>
#include <string>

class QFile;

namespace lb {

// Opens `file` on the file the bytes `path` name. ReadOnly opens only a
// regular file (a link to one is followed); ReadWrite creates a missing file
// and never truncates. False when the file cannot be opened.
bool OpenLocalFile(QFile& file, const std::string& path, QIODevice::OpenMode mode);

// Whether something exists at `path` (a final link followed).
bool LocalFileExists(const std::string& path);

// Whether `path` names a folder (a final link followed).
bool LocalFolderExists(const std::string& path);

bool RemoveLocalFile(const std::string& path);

// Whether `path` names a regular file (not through a link) of no bytes.
bool LocalFileIsEmpty(const std::string& path);

// Makes the folder and the missing folders above it; true when it exists.
bool MakeLocalFolders(const std::string& path);

} // namespace lb
