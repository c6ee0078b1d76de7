// Putting a verified download in the program's place: the new file is
// checked against the signed size and hash, given the old program's mode and
// renamed over it in one step, so the program file is always either the old
// or the new one whole. No script runs.
#pragma once

#include <QByteArray>
#include <QString>

namespace lb {

// Whether the program's folder takes a new file (the download goes there so
// that the final rename stays on one file system).
bool ProgramFolderWritable(const QString& programPath);

// Whether the file has exactly this size and SHA-256.
bool FileMatches(const QString& fileName, qint64 size, const QByteArray& sha256);

// Gives `downloaded` the mode of `programPath` and renames it over the
// program. False leaves the program as it was.
bool ReplaceProgram(const QString& downloaded, const QString& programPath);

// Starts the program again once this process has quit.
void RestartAfterExit(const QString& programPath);

} // namespace lb
