// "version.ini", the update description fetched from the update server:
//
//   [information]
//   version=3.4             the offered program's version (dotted integers)
//   FileSize=1234567        its size in bytes
//   SHA256=<64 hex digits>  its SHA-256
//   Signature=<base64>      Ed25519 signature of ManifestText(...)
//   [DownLoadPath]
//   any name=https://...    one line per download address
//
// The signature covers the version, the size and the hash; the addresses
// need none, since whatever they deliver must match the signed hash.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lb {

// The version of this program.
inline constexpr const char* SystemVersion = "3.3";
// A longer description is refused unread.
inline constexpr qint64 MaxVersionIniSize = 64 * 1024;

struct TVersionIni {
    QString Version;        // empty when absent
    qint64 FileSize = 0;    // 0 when absent or not a whole number
    QByteArray Sha256;      // 32 bytes, or empty when absent or malformed
    QByteArray Signature;   // 64 bytes, or empty when absent or malformed
    QStringList Addresses;  // [DownLoadPath] values in file order
};

// Reads a description: sections and keys ignore case, the first occurrence
// counts, blanks around names and values go, lines starting with ";" are
// comments. Nothing for an empty file or one that is not UTF-8 text.
std::optional<TVersionIni> ParseVersionIni(const QByteArray& bytes);

// The exact bytes the release key signs.
QByteArray ManifestText(const QString& version, qint64 fileSize, const QByteArray& sha256);

// Whether the description's signature, made by the holder of publicKey (raw
// Ed25519), covers its version, size and hash.
bool ManifestVerified(const TVersionIni& description, const QByteArray& publicKey);

// Whether `offered` is a newer dotted version than `own` ("3.30" is newer
// than "3.3", "3.3.0" is not). An empty or non-numeric text is never newer.
bool IsNewerVersion(const QString& offered, const QString& own);

} // namespace lb
