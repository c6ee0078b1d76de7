// Writing a file whole or not at all. The new version is written beside the
// file's name, flushed to the disk, and only then takes the name; any
// failure on the way (no space, a file-size limit, a folder that cannot be
// written) removes the new version and leaves the old file byte for byte.
// Every failure comes back as the system's error number, so the caller can
// tell the user which file and why.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace lb {

struct TWholeFileOptions {
    // Mode 0600 before the new version takes the name (credentials,
    // settings); otherwise the old file's mode, or the umask's for a new one.
    bool Private = false;
    // A file the user chose may be reached through a link: the link's file
    // is the one replaced. The program's own files are never written
    // through one, and their folder must be the user's own.
    bool FollowLink = false;
    // Taken only when nothing holds the name yet (EEXIST otherwise).
    bool NoReplace = false;
    // Flushed to the disk before it takes the name. A file that can be
    // made again at any time (the listing cache) may skip it.
    bool Sync = true;
};

// One file written in pieces. Nothing reaches the name until Commit; a
// writer destroyed uncommitted leaves no trace.
class TWholeFile {
public:
    explicit TWholeFile(QString path, TWholeFileOptions options = {});
    ~TWholeFile();
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;

    bool Open();
    bool Write(QByteArrayView bytes);
    // Flushes, closes and puts the new version in place.
    bool Commit();
    // Drops the new version; the old file stays.
    void Cancel();

    // The system's error number of the first failure; 0 while none.
    int ErrorNumber() const { return Error; }
    // The name the new version takes (a link's file when links are followed).
    const QString& Target() const { return TargetPath; }

private:
    bool Fail(int error);

    QString Path;
    QString TargetPath;
    TWholeFileOptions Options;
    QByteArray Temporary;
    int Fd = -1;
    int Error = 0;
};

// Writes `bytes` as the whole of `path`; 0, or the system's error number.
int WriteWholeFile(const QString& path, QByteArrayView bytes, TWholeFileOptions options = {});

} // namespace lb
