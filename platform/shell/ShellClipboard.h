// File lists on the clipboard and in drags, in the formats desktop file
// managers exchange: text/uri-list, x-special/gnome-copied-files and
// application/x-kde-cutselection. Remote entries travel only as their own
// private type and are never read as files.
#pragma once

#include <QStringList>

class QMimeData;

namespace lb {

// The private type of remote entries dragged out of the remote list.
inline constexpr char RemoteEntriesMimeType[] = "application/x-lanternbay-remote";

struct TClipboardFiles {
    QStringList Paths; // absolute local paths, in order
    bool Cut = false;  // the files were cut: a paste moves them
};

// A data object with `paths` (absolute local paths); the caller owns it.
QMimeData* MakeFileMimeData(const QStringList& paths, bool cut);
// The local files a data object carries; none for remote entries.
TClipboardFiles FilesFromMimeData(const QMimeData* data);

void SetClipboardFiles(const QStringList& paths, bool cut);
TClipboardFiles ClipboardFiles();
void ClearClipboard();

} // namespace lb
