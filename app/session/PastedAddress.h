// Taking apart an ftp:// address the user pasted:
// "ftp://[user:password@]host[:port][/path]". The address is split at its
// delimiters first and each part percent-decoded afterwards, so an encoded
// "@", ":" or "/" stays in the part that holds it and an address made by
// copy address pastes back to the same site. The user part ends at the
// first "@", which must come before the path; a "/" before it, or a second
// "@" before the path, makes the address wrong. A "%" that is not followed by
// two hexadecimal digits makes the address wrong.
#pragma once

#include <QString>

#include <string>

namespace lb {

struct TPastedAddress {
    QString ServerName;
    std::string UserName;   // "anonymous" when the address has no user part
    std::string Password;   // "visit@" when the address has no user part;
                            // both the bytes the escapes stand for
    std::string RemotePath; // from the first "/" on, or empty: the bytes the
                            // escapes stand for, as the server names the folder
    int Port = 21;
    bool AnonymousUrl = true; // the address has no user part
};

enum class TPasteResult {
    prAccepted,
    prAddressError, // shown to the user as the address error
    prNoPort,       // the port is not a number: refused without a message
};

// The longest password, path (decoded) and port text taken, in bytes.
inline constexpr int MaxPastedPart = 999;

TPasteResult ParseFtpURL(const QString& address, TPastedAddress& result);

} // namespace lb
