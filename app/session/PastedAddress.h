// Taking apart an ftp:// address the user pasted:
// "ftp://[user:password@]host[:port][/path]". The address is split at its
// delimiters first and each part percent-decoded afterwards, so an encoded
// "@", ":" or "/" stays in the part that holds it and an address made by
// copy address pastes back to the same site.
#pragma once

#include <QString>

namespace lb {

struct TPastedAddress {
    QString ServerName;
    QString UserName;       // "anonymous" when the address has no user part
    QString Password;       // "visit@" when the address has no user part
    QString RemotePath;     // from the first "/" on, or empty
    int Port = 21;
    bool AnonymousUrl = true; // the address has no user part
};

enum class TPasteResult {
    prAccepted,
    prAddressError, // shown to the user as the address error
    prNoPort,       // the port is not a number: refused without a message
};

// The longest password, path and port text taken, in bytes.
inline constexpr int MaxPastedPart = 999;

TPasteResult ParseFtpURL(const QString& address, TPastedAddress& result);

} // namespace lb
