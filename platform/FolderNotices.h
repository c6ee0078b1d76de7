// What the program did to, or refused of, the folders that hold its own
// files, noted where it happens and told once by the window that carries
// the start's messages.
#pragma once

#include <QString>

#include <vector>

namespace lb {

enum class TFolderNoticeKind {
    MadePrivate, // a folder that was there before was made 0700; OldMode its mode before
    OtherOwner,  // a folder of another user: nothing in it is read or written
    SetAside,    // something else in a folder's place was moved to KeptAs
};

struct TFolderNotice {
    TFolderNoticeKind Kind = TFolderNoticeKind::MadePrivate;
    QString Path;
    QString KeptAs;
    unsigned OldMode = 0;
};

// Notes what happened; a notice of the same kind about the same folder is
// noted once for the life of the program.
void NoteFolder(const TFolderNotice& notice);

// The notices not yet taken, in the order they were noted.
std::vector<TFolderNotice> TakeFolderNotices();

// Whether `path` was found to be another user's folder.
bool NotedOtherOwner(const QString& path);

} // namespace lb
