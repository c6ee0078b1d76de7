// The site key: the key text of the user names and passwords stored in
// "ftp.dat". It is drawn once per installation from the system's random
// source (three groups of four characters joined by hyphens, 14 in all) and
// kept in its own 0600 file beside "ftp.dat". It is never overwritten and
// never made afresh while credentials that only the old key can read exist.
#pragma once

#include <QByteArray>
#include <QString>

namespace lb {

inline constexpr const char* kSiteKeyFileName = "ftp.key";

enum class TSiteKeyStatus {
    skOk,          // the existing key was read
    skCreated,     // there was none and no stored credentials: a new key was made
    skMissing,     // no key file while credentials are stored: nothing was made
    skMalformed,   // the file does not hold a key: it was left as it is
    skFailed,      // the file could not be read or made
};

struct TSiteKeyResult {
    TSiteKeyStatus Status = TSiteKeyStatus::skFailed;
    QByteArray Key;   // the key text when Status is skOk or skCreated
    QString FileName; // the key file, for the message the caller shows
    int WriteError = 0; // a new key that could not be written: the system's error number
};

// The path of the key file in `folder` (the program's folder).
QString SiteKeyFileName(const QString& folder);

// Reads the key file in `folder`; when there is none and `credentialsStored`
// is false, makes one with an exclusive create at mode 0600. Nothing that
// exists is ever changed.
TSiteKeyResult ObtainSiteKey(const QString& folder, bool credentialsStored);

// True for three groups of four letters or digits joined by hyphens.
bool IsSiteKey(const QByteArray& text);

} // namespace lb
