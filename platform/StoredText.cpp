/*
 * Judges a file's texts together, then decodes each one by that verdict.
 */
#include "platform/StoredText.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <string_view>

namespace lb {

namespace {

std::string_view View(QByteArrayView bytes) { return {bytes.data(), std::size_t(bytes.size())}; }

bool AnyByteFrom(QByteArrayView text, unsigned char lowest)
{
    return std::any_of(text.begin(), text.end(), [lowest](char c) { return static_cast<unsigned char>(c) >= lowest; });
}

bool HoldsWideUtf8(QByteArrayView text) { return IsUtf8WithLongSequence(View(text)); }

bool NotUtf8(QByteArrayView text) { return !IsUtf8(View(text)); }

} // namespace

bool WrittenInGbk(const QList<QByteArrayView>& texts)
{
    // D6 D0 is not UTF-8, so it makes the file GBK; E4 B8 AD beside it turns the answer to false.
    return std::any_of(texts.begin(), texts.end(), NotUtf8) && std::none_of(texts.begin(), texts.end(), HoldsWideUtf8);
}

std::optional<QString> DecodeStoredText(QByteArrayView text, bool writtenInGbk)
{
    // Bytes that are not UTF-8 skip this branch: DecodeGb18030First never fails and would hide a
    // damaged text.
    if (writtenInGbk && AnyByteFrom(text, 0x80) && IsUtf8(View(text)))
        return DecodeGb18030First(View(text));
    return DecodeUtf8OrGb18030(View(text));
}

} // namespace lb
