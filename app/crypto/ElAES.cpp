/*
 * Runs AES-128-ECB through OpenSSL for the text layer above. Both directions share RunEcb(), which
 * needs whole blocks: AesEncryptEcb() fills the last one up, AesDecryptEcb() refuses anything
 * else, and both return early on empty input.
 */
#include "app/crypto/ElAES.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace lb {

namespace {

constexpr int kBlock = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One pass of AES-128-ECB without OpenSSL's own padding: the input is always
// whole blocks here, the zero fill is ours.
QByteArray RunEcb(const QByteArray& input, const TAESKey128& key, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        throw ECipherError("AES is not available");
    // With padding off and whole blocks, one update delivers all the output and no final call is
    // needed. With OpenSSL's default padding, deciphering would hold back the last block and fail
    // the size test.
    QByteArray output(input.size(), '\0');
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.constData()), int(input.size())) != 1
        || written != input.size())
        throw ECipherError("AES failed");
    return output;
}

} // namespace

TAESKey128 AesKeyBlock(const QByteArray& keyText)
{
    TAESKey128 key{};
    std::copy_n(keyText.constData(), std::min<qsizetype>(keyText.size(), kBlock), key.begin());
    return key;
}

QByteArray AesEncryptEcb(const QByteArray& plain, const TAESKey128& key)
{
    if (plain.isEmpty())
        return {};
    QByteArray filled = plain;
    // 20 bytes have a tail of 4 and get 12 zeros, making 32; 16 bytes get none. The fill does not
    // record its own size, so the caller must keep the plain length.
    const qsizetype tail = filled.size() % kBlock;
    if (tail != 0)
        filled.append(kBlock - tail, '\0');
    return RunEcb(filled, key, true);
}

QByteArray AesDecryptEcb(const QByteArray& cipher, const TAESKey128& key)
{
    if (cipher.size() % kBlock != 0)
        throw EAESError();
    if (cipher.isEmpty())
        return {};
    return RunEcb(cipher, key, false);
}

} // namespace lb
