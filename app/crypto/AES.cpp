/*
 * Wraps the block cipher in a printable form and undoes it again. AesEncryptString() puts the
 * length field before the cipher blocks and turns the whole into hexadecimal. There are two ways
 * back: AesDecryptString() skips the length field and throws on malformed input, while
 * DecryptChecked() tests digits, length, fill and text in turn and answers each failure with no
 * value.
 */
#include "app/crypto/AES.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace lb {

namespace {

constexpr qsizetype kBlock = 16;
constexpr qsizetype kLengthField = 4;

int HexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// The value of one or two hexadecimal digits, or -1.
int HexPairValue(QByteArrayView pair)
{
    int value = 0;
    for (char digit : pair) {
        const int nibble = HexDigitValue(digit);
        if (nibble < 0)
            return -1;
        // "3F" gives 3 * 16 + 15 = 63, and a lone "A" gives 10.
        value = value * 16 + nibble;
    }
    return value;
}

// The stored length fits the block count: 0 for no block, otherwise it
// reaches into the last block.
bool LengthFitsBlocks(quint32 length, qsizetype blocks)
{
    if (blocks == 0)
        return length == 0;
    // Two blocks fit lengths 17 to 32; 16 would have needed only one. The 64-bit arithmetic keeps
    // a length near the top of quint32 from wrapping.
    const qint64 lastBlockStart = qint64(blocks - 1) * kBlock;
    return qint64(length) > lastBlockStart && qint64(length) <= qint64(blocks) * kBlock;
}

bool AllZero(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == '\0'; });
}

} // namespace

QByteArray StringToHex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

QByteArray HexToString(const QByteArray& hex)
{
    QByteArray bytes;
    bytes.reserve((hex.size() + 1) / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        // An odd count leaves a single digit for the last round: "ABC" becomes the bytes AB and
        // 0C.
        const QByteArrayView pair = QByteArrayView(hex).sliced(i, std::min<qsizetype>(2, hex.size() - i));
        const int value = HexPairValue(pair);
        if (value < 0)
            throw EConvertError("'0x" + pair.toByteArray().toStdString() + "' is not a valid integer value");
        bytes.append(char(value));
    }
    return bytes;
}

QByteArray AesEncryptString(const QByteArray& text, const QByteArray& keyText)
{
    QByteArray bytes(kLengthField, '\0');
    qToLittleEndian<quint32>(quint32(text.size()), bytes.data());
    // A 5-byte text gives 05 00 00 00 and one block, so 20 bytes or 40 digits; an empty text gives
    // the length field alone.
    bytes += AesEncryptEcb(text, AesKeyBlock(keyText));
    return StringToHex(bytes);
}

QByteArray AesDecryptString(const QByteArray& stored, const QByteArray& keyText)
{
    const QByteArray bytes = HexToString(stored);
    if (bytes.size() < kLengthField)
        throw EReadError();
    return AesDecryptEcb(bytes.sliced(kLengthField), AesKeyBlock(keyText));
}

std::optional<QByteArray> DecryptChecked(const QByteArray& stored, const QByteArray& keyText)
{
    // A well-formed stored form has an even number of digits.
    if (stored.size() % 2 != 0)
        return std::nullopt;
    try {
        const QByteArray bytes = HexToString(stored);
        if (bytes.size() < kLengthField || (bytes.size() - kLengthField) % kBlock != 0)
            return std::nullopt;
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData());
        // Past this test the length is at most the deciphered size, which first() and sliced()
        // below require.
        if (!LengthFitsBlocks(length, (bytes.size() - kLengthField) / kBlock))
            return std::nullopt;
        const QByteArray plain = AesDecryptEcb(bytes.sliced(kLengthField), AesKeyBlock(keyText));
        const QByteArray text = plain.first(length);
        if (!AllZero(QByteArrayView(plain).sliced(length)) || !IsReadableText(text))
            return std::nullopt;
        return text;
    } catch (const ECipherError&) {
        return std::nullopt;
    }
}

bool IsReadableText(const QByteArray& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError() means something only after it.
    // Stateless makes a sequence cut off at the end an error.
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        return false;
    // Tabs and line breaks count as control characters too, so a text of several lines is refused.
    return std::none_of(decoded.begin(), decoded.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace lb
