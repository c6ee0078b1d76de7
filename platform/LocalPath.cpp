/*
 * Converts local paths between their raw bytes, a lossless QString form, a readable form and file
 * URLs. LocalPathText and LocalPathBytes are the pair the rest builds on: one turns each byte that
 * is not part of valid UTF-8 into a lone low surrogate, the other turns it back. The display
 * functions decode bytes for reading only, and their result cannot be turned back into a path.
 */
#include "platform/LocalPath.h"

#include "platform/TextCodec.h"

#include <string_view>

namespace lb {

namespace {

constexpr char16_t EscapeBase = 0xDC00; // byte b (0x80..0xFF) is held as EscapeBase + b

// Bytes below 0x80 are always valid UTF-8, so escapes begin at U+DC80.
bool IsEscape(char16_t c) { return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF; }

QString Utf8(QByteArrayView bytes) { return Utf8Text(std::string_view(bytes.data(), std::size_t(bytes.size()))); }

QString ReadComponent(QByteArrayView part) { return DecodeText(std::string_view(part.data(), std::size_t(part.size()))); }

QString ShownComponent(QByteArrayView part) { return WithByteOrderMarksShown(ReadComponent(part)); }

} // namespace

QString LocalPathText(QByteArrayView bytes)
{
    const std::string_view all(bytes.data(), std::size_t(bytes.size()));
    if (IsUtf8(all))
        return Utf8(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A length of 0 means no valid sequence starts here; that one byte is escaped and the scan
        // resumes at the next. Bytes 61 FF 62 give "a", U+DCFF, "b".
        const std::size_t length = Utf8SequenceLength(all.substr(std::size_t(at)));
        if (length > 0) {
            at += qsizetype(length);
            continue;
        }
        text += Utf8(bytes.sliced(runStart, at - runStart));
        text += QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[at])));
        runStart = ++at;
    }
    text += Utf8(bytes.sliced(runStart));
    return text;
}

QByteArray LocalPathBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        // The low half of a surrogate pair is text, not an escaped byte.
        const bool paired = at > 0 && QChar::isHighSurrogate(text[at - 1].unicode());
        // U+1F480 is stored as D83D DC80; without the pair test its second half would be written
        // as the byte 0x80.
        if (!IsEscape(c) || paired)
            continue;
        bytes += text.sliced(runStart, at - runStart).toUtf8();
        bytes += char(c - EscapeBase);
        runStart = at + 1;
    }
    bytes += text.sliced(runStart).toUtf8();
    return bytes;
}

QString LocalPathDisplay(QByteArrayView bytes)
{
    QString shown;
    shown.reserve(bytes.size());
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = bytes.indexOf('/', start);
        // The bytes are split before decoding, so one component's encoding cannot affect the next.
        // An empty component, such as the one before a leading slash, adds nothing but its slash.
        const QByteArrayView part = bytes.sliced(start, (slash < 0 ? bytes.size() : slash) - start);
        shown += ShownComponent(part);
        if (slash < 0)
            return shown;
        shown += u'/';
        start = slash + 1;
    }
}

QString LocalPathDisplay(QStringView text) { return LocalPathDisplay(QByteArrayView(LocalPathBytes(text))); }

QString LocalNameEditText(QStringView name) { return ReadComponent(LocalPathBytes(name)); }

QUrl LocalFileUrl(const QString& path)
{
    // Slashes stay as separators, while a byte such as FF becomes %FF.
    return QUrl::fromEncoded("file://" + LocalPathBytes(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString LocalPathOfUrl(const QUrl& url)
{
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing and the percent decoding
    // yields the original bytes.
    return LocalPathText(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString LocalFileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace lb
