// The string cipher's text layer: a short text (a user name, a password, a
// history record) to its stored form and back. Stored form: the plain length
// as 4 little-endian bytes, then the text enciphered block by block (AES-128
// ECB, last block zero-filled), all as upper-case hexadecimal.
#pragma once

#include "app/crypto/ElAES.h"

#include <QByteArray>
#include <optional>

namespace lb {

// A hexadecimal pair that is not a number; the message names the pair as
// "'0x<pair>' is not a valid integer value".
class EConvertError : public ECipherError {
public:
    using ECipherError::ECipherError;
};

// Two upper-case hexadecimal digits per byte, high nibble first.
QByteArray StringToHex(const QByteArray& bytes);

// One byte per pair of digits (either case); a lone last digit gives a byte
// of its own value. Throws EConvertError on anything else.
QByteArray HexToString(const QByteArray& hex);

// The stored form of `text` under the key text (its first 16 bytes count).
QByteArray AesEncryptString(const QByteArray& text, const QByteArray& keyText);

// Deciphers a stored form. The result keeps the zero bytes that filled the
// last block (16 x blocks bytes); the length field does not shorten it, and a
// wrong key is not detected. Throws EConvertError (not hexadecimal),
// EReadError (fewer than 4 bytes) or EAESError (not whole blocks).
QByteArray AesDecryptString(const QByteArray& stored, const QByteArray& keyText);

// The text behind a stored form, or nothing when it is not readable: a
// malformed stored form, a length field that does not fit the block count,
// fill bytes that are not zero, or a text that is not valid UTF-8 or holds
// control characters (what a wrong key or damaged value gives). Throws
// nothing; the length field is compared, never used to size a buffer.
std::optional<QByteArray> DecryptChecked(const QByteArray& stored, const QByteArray& keyText);

// True for valid UTF-8 without NUL or other control characters.
bool IsReadableText(const QByteArray& text);

} // namespace lb
