/*
 * Turns the bytes of an update description into a TVersionIni, checks the signature over it and
 * compares dotted versions. ParseVersionIni leaves a missing or malformed field empty or zero
 * instead of failing the whole parse; ManifestVerified refuses such gaps and checks the signature
 * over the text ManifestText rebuilds from the parsed fields. Parsing verifies nothing by itself,
 * so call ManifestVerified before relying on the version, size or hash.
 */
#include "app/update/VersionIni.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lb {
namespace {

constexpr qsizetype Sha256Size = 32;
constexpr qsizetype SignatureSize = 64;
constexpr qsizetype Ed25519KeySize = 32;

struct TEntry {
    QString Section;
    QString Key;
    QString Value;
};

std::optional<std::vector<TEntry>> Entries(const QByteArray& bytes)
{
    // A NUL byte is valid UTF-8, so the decoder below would let it through.
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes a multi-byte sequence cut off at the end an error instead of a state kept
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    std::vector<TEntry> entries;
    QString section;
    // "\r\n" stands first in the pattern so that it counts as one line break.
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // Only the first "=" splits, so base64 padding stays in the value; 0 means an empty key,
        // -1 no "=" at all.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char(';')) || equals <= 0)
            continue;
        entries.push_back({section, line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return entries;
}

QString ValueOf(const std::vector<TEntry>& entries, const QString& section, const QString& key)
{
    for (const TEntry& entry : entries)
        if (entry.Section.compare(section, Qt::CaseInsensitive) == 0 && entry.Key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.Value;
    return {};
}

// Gives exactly size bytes or an empty array, so callers need only one test for absent, malformed
// and wrongly sized text.
QByteArray Decoded(const QByteArray& text, bool hex, qsizetype size)
{
    const QByteArray bytes = hex ? QByteArray::fromHex(text) : [&text] {
        const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        return result ? *result : QByteArray();
    }();
    // fromHex skips what is not a digit; a round trip tells a clean text.
    if (bytes.size() != size || (hex && bytes.toHex() != text.toLower()))
        return {};
    return bytes;
}

// Nine digits at most keep a part within 32 bits (999999999). "3.30" gives {3, 30}; "3." has an
// empty last part and gives nothing.
std::optional<std::vector<quint32>> VersionNumbers(const QString& text)
{
    std::vector<quint32> numbers;
    for (const QString& part : text.split(QLatin1Char('.'))) {
        bool digits = !part.isEmpty() && part.size() <= 9;
        for (const QChar c : part)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits)
            return std::nullopt;
        numbers.push_back(part.toUInt());
    }
    return numbers;
}

} // namespace

std::optional<TVersionIni> ParseVersionIni(const QByteArray& bytes)
{
    const auto entries = Entries(bytes);
    if (bytes.trimmed().isEmpty() || !entries)
        return std::nullopt;
    const QString information = QStringLiteral("information");
    TVersionIni description;
    description.Version = ValueOf(*entries, information, QStringLiteral("version"));
    bool number = false;
    // Text that is no number or overflows leaves number false, and the size becomes 0.
    const qint64 size = ValueOf(*entries, information, QStringLiteral("FileSize")).toLongLong(&number);
    description.FileSize = number && size > 0 ? size : 0;
    description.Sha256 = Decoded(ValueOf(*entries, information, QStringLiteral("SHA256")).toLatin1(), true, Sha256Size);
    description.Signature =
        Decoded(ValueOf(*entries, information, QStringLiteral("Signature")).toLatin1(), false, SignatureSize);
    for (const TEntry& entry : *entries)
        if (entry.Section.compare(QStringLiteral("DownLoadPath"), Qt::CaseInsensitive) == 0)
            description.Addresses << entry.Value;
    return description;
}

// Signer and verifier must agree on each byte here; the hash is written in lowercase whatever case
// the description used.
QByteArray ManifestText(const QString& version, qint64 fileSize, const QByteArray& sha256)
{
    return "Lanternbay update manifest\nversion=" + version.toUtf8() + "\nFileSize=" + QByteArray::number(fileSize)
        + "\nSHA256=" + sha256.toHex() + "\n";
}

bool ManifestVerified(const TVersionIni& description, const QByteArray& publicKey)
{
    if (publicKey.size() != Ed25519KeySize || description.Signature.size() != SignatureSize
        || description.Sha256.size() != Sha256Size || description.FileSize <= 0 || description.Version.isEmpty())
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    static_cast<size_t>(publicKey.size())),
        EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest is named and the message is verified in one call.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    const QByteArray message = ManifestText(description.Version, description.FileSize, description.Sha256);
    // Failure can be 0 or negative, hence the comparison with 1.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(description.Signature.data()),
                            static_cast<size_t>(description.Signature.size()),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            static_cast<size_t>(message.size()))
        == 1;
}

bool IsNewerVersion(const QString& offered, const QString& own)
{
    auto newer = VersionNumbers(offered);
    auto current = VersionNumbers(own);
    if (!newer || !current)
        return false;
    // Zero padding makes "3.3" equal to "3.3.0"; {3, 30} still beats {3, 3}.
    const std::size_t length = std::max(newer->size(), current->size());
    newer->resize(length, 0);
    current->resize(length, 0);
    return *newer > *current;
}

} // namespace lb
