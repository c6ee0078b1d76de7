// "ftp.dat": the site tree and its records as the tree control's component
// resource. A file is read into a separate store and taken over only when all
// of it is good, so a damaged file can never leave a half-read tree behind;
// such a file is kept (moved aside at the next save), since it may be the
// user's only copy of their sites. A file that is there but cannot be read
// (no permission) is not known to be damaged: it is never moved or written
// over, and every save is refused until a later load has read it.
#pragma once

#include "app/sites/SiteStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lb {

enum class TSiteLoad { slMissing, slLoaded, slDamaged, slUnreadable };

// The whole file for `store` (its current order; records named by position).
QByteArray WriteSiteFile(const TSiteStore& store);
// Reads a whole file into `store` (replaced only when the file is good).
bool ReadSiteFile(QByteArrayView file, TSiteStore& store);

class TSiteFile {
public:
    explicit TSiteFile(QString fileName) : FileName(std::move(fileName)) {}

    // Reads the file. A missing, damaged or unreadable file leaves `store`
    // unchanged; a good file without nodes gives the top node.
    TSiteLoad LoadSites(TSiteStore& store);
    // Sorts and writes the store; false when it has no node or the file
    // could not be read (the file is not touched), or the write failed. A
    // file found damaged is first moved aside.
    bool SaveSites(TSiteStore& store);

    bool Damaged() const { return FoundDamaged; }
    // The file was there but could not be read; ReadError says why.
    bool Unreadable() const { return !ReadFailure.isEmpty(); }
    const QString& ReadError() const { return ReadFailure; }
    // Where a damaged file is moved at the next save.
    QString DamagedFileName() const;
    const QString& Name() const { return FileName; }
    // Why the last save failed, in the system's words.
    const QString& ErrorString() const { return SaveError; }
    // The system's error number behind it; 0 when the save was refused
    // for a reason of the program's own.
    int ErrorNumber() const { return SaveErrno; }

private:
    bool WriteFile(const TSiteStore& store);

    QString FileName;
    QString SaveError;
    int SaveErrno = 0;
    QString ReadFailure; // why the file, which is there, could not be read
    bool FoundDamaged = false;
};

} // namespace lb
