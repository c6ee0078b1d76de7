#include "platform/TextCodec.h"

#include <algorithm>
#include <utility>

#include <QStringDecoder>
#include <QStringEncoder>

namespace lb {

std::size_t Utf8SequenceLength(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else
        return 0;
    if (length > bytes.size()) return 0;
    if (p[1] < low || p[1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF) return 0;
    return length;
}

bool IsUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

QString Utf8Text(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

QString WithByteOrderMarksShown(QString text)
{
    // Sorting calls this for every name that is not plain ASCII, and almost
    // none holds a mark: a quick search spares them replace()'s own set-up.
    if (!text.contains(QChar(0xFEFF)))
        return text;
    return text.replace(QChar(0xFEFF), QStringLiteral("<BOM>"));
}

namespace {

// Making a decoder costs several times what decoding a name does, and a
// listing decodes every name, so each thread keeps one. resetState() alone
// leaves the error count of the text before it (with ICU doing the work), so
// the count is cleared here as well.
class TGb18030Decoder : public QStringDecoder {
public:
    TGb18030Decoder() : QStringDecoder("GB18030", Flag::Stateless) {}

    QString Decode(std::string_view bytes, bool* ok)
    {
        resetState();
        state.invalidChars = 0;
        state.remainingChars = 0;
        const QString text = decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (ok) *ok = isValid() && !hasError();
        return text;
    }
};

QString DecodeGb18030(std::string_view bytes, bool* ok)
{
    thread_local TGb18030Decoder decoder;
    return decoder.Decode(bytes, ok);
}

} // namespace

bool IsGb18030Only(std::string_view bytes)
{
    if (IsUtf8(bytes)) return false;
    bool ok = false;
    DecodeGb18030(bytes, &ok);
    return ok;
}

std::optional<QString> DecodeUtf8OrGb18030(std::string_view bytes)
{
    if (IsUtf8(bytes)) return Utf8Text(bytes);
    bool ok = false;
    QString text = DecodeGb18030(bytes, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString DecodeText(std::string_view bytes)
{
    if (std::optional<QString> text = DecodeUtf8OrGb18030(bytes)) return *std::move(text);
    // Neither: every byte as its own character, so two different names
    // never look alike (Latin-1 names from old disks read right, too).
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

bool IsUtf8WithLongSequence(std::string_view bytes)
{
    const bool longSequence =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
    return longSequence && IsUtf8(bytes);
}

QString DecodeGb18030First(std::string_view bytes)
{
    if (IsUtf8WithLongSequence(bytes))
        return Utf8Text(bytes);
    bool ok = false;
    QString text = DecodeGb18030(bytes, &ok);
    if (ok) return text;
    if (IsUtf8(bytes)) return Utf8Text(bytes);
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string EncodeGb18030(QStringView text)
{
    QStringEncoder encoder("GB18030", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace lb
