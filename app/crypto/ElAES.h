// The block layer of the string cipher: AES-128 in ECB mode over whole
// 16-byte blocks, the last one filled with zero bytes, and the errors the
// cipher raises.
#pragma once

#include <QByteArray>
#include <array>
#include <stdexcept>

namespace lb {

// Every error of the cipher and its hexadecimal layer derives from this one,
// so a caller that only needs to know "not readable" catches one type.
class ECipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ciphertext that is not a whole number of blocks.
class EAESError : public ECipherError {
public:
    EAESError() : ECipherError("Invalid buffer size for decryption") {}
};

// Fewer bytes than a field needs.
class EReadError : public ECipherError {
public:
    EReadError() : ECipherError("Stream read error") {}
};

using TAESKey128 = std::array<unsigned char, 16>;

// The first 16 bytes of the key text, zero-filled up to 16.
TAESKey128 AesKeyBlock(const QByteArray& keyText);

// Enciphers `plain` block by block; a last partial block is filled with
// zero bytes. The result is 16 x ceil(size / 16) bytes.
QByteArray AesEncryptEcb(const QByteArray& plain, const TAESKey128& key);

// Deciphers whole blocks; throws EAESError when the size is not a multiple
// of 16 (before anything is deciphered).
QByteArray AesDecryptEcb(const QByteArray& cipher, const TAESKey128& key);

} // namespace lb
