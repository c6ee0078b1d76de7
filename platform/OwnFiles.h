// The program's own files (settings, site store, key, listing cache, update
// files). Something else in the place of one (a link, a FIFO, a device, a
// file far larger than any the program writes) is not the program's file:
// it is never read whole, never read through a blocking open, and never
// written, emptied or deleted through. Links are not followed: a link there
// could make a write of ours land in, or change the mode of, a file
// elsewhere. The folders that hold these files are the user's own and 0700
// (see MakePrivateFolder), so nobody else can put anything there between
// a check and the write that follows it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace lb {

enum class TOwnFileStatus {
    Missing,    // nothing there
    Read,       // a regular file within the bound: Bytes holds it
    NotRegular, // a link, a FIFO, a device, a folder
    TooLarge,   // larger than the bound
    Unreadable, // the system refused: Error says why
};

struct TOwnFileRead {
    TOwnFileStatus Status = TOwnFileStatus::Missing;
    QByteArray Bytes;
    QString Error;
    int ErrorNumber = 0; // the system's number behind Error (ENOENT when missing)
};

// How a link at the file's own name is taken. A file the user chose (a
// queue file) may be reached through a link; the program's own are not.
enum class TOwnFileLinks { Refuse, Follow };

// Reads the file at `path` when it is a regular file of at most `maxBytes`;
// never waits on a FIFO or a device. The program's own file is read only
// from a folder of the user's own (Unreadable, EACCES, otherwise).
TOwnFileRead ReadOwnFile(const QString& path, qint64 maxBytes, TOwnFileLinks links = TOwnFileLinks::Refuse);

// Whether the folder that holds `path` is the user's own: 0 when it is,
// ENOENT when there is no such folder, EACCES otherwise. Another user's
// folder may hold anything under any of our names, and swap it between a
// check and a read or write.
int OwnFolderRefusal(const QString& path);

// Whether something (a dangling link included) is at `path`.
bool OwnFileExists(const QString& path);

// Whether a new version may take the place of `path`: nothing is there, or
// a regular file that is not a link.
bool OwnFileWritable(const QString& path);

} // namespace lb
