// The class library's binary component format ("TPF0" streams inside a
// 16-bit resource file), for the few value kinds a stored component tree
// needs. The reader never trusts a length or count: every read is checked
// against the bytes left and a failed read makes every later read fail, so a
// caller checks Ok() once at the end of a step instead of after every call.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace lb {

// Value tags of the component stream; the numbers are the stream's own.
enum class TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaCollection = 14,
};

// The resource type of a component resource (RCDATA).
inline constexpr uint16_t RT_RCDATA = 10;

class TComponentReader {
public:
    explicit TComponentReader(QByteArrayView data) : Data(data) {}

    bool Ok() const { return !Failed; }
    bool AtEnd() const { return Failed || Pos == Data.size(); }
    qsizetype BytesLeft() const { return Failed ? 0 : Data.size() - Pos; }
    // Marks the stream as damaged (for checks the caller makes itself).
    void Fail() { Failed = true; }

    uint8_t ReadByte();
    // The next byte without taking it; 0 at the end (and the reader fails).
    uint8_t PeekByte();
    int32_t ReadInt32();
    QByteArray ReadBytes(qsizetype count);
    // A name or short text: one length byte, then the bytes.
    QByteArray ReadName();
    void ReadSignature(); // "TPF0"

    // Typed values: the tag must be one the caller accepts.
    QByteArray ReadText();   // vaString, vaLString
    bool ReadBool();         // vaFalse, vaTrue
    QByteArray ReadBinary(); // vaBinary
    // Takes one value of any kind listed in TValueType without keeping it;
    // lists and collections nest at most `depthLeft` levels.
    void SkipValue(int depthLeft = 16);

    // The component stream inside a resource file: first byte FF, type
    // RT_RCDATA, a name up to its zero byte, memory flags and the stream's
    // size, which must cover exactly the rest of the file.
    static bool UnwrapResource(QByteArrayView file, QByteArrayView& stream);

private:
    QByteArrayView Take(qsizetype count);
    void SkipProperties(int depthLeft);

    QByteArrayView Data;
    qsizetype Pos = 0;
    bool Failed = false;
};

class TComponentWriter {
public:
    void WriteByte(uint8_t value) { Data.append(static_cast<char>(value)); }
    void WriteInt32(int32_t value);
    void WriteName(QByteArrayView name); // at most 255 bytes
    void WriteSignature() { Data.append("TPF0"); }
    // A text as vaString up to 255 bytes, as vaLString beyond.
    void WriteText(QByteArrayView text);
    void WriteBool(bool value);
    void WriteBinary(QByteArrayView bytes);
    void WriteEnd() { WriteByte(0); }

    const QByteArray& Bytes() const { return Data; }

    // A resource file holding `stream` under the resource name `name`.
    static QByteArray WrapResource(QByteArrayView name, QByteArrayView stream);

private:
    QByteArray Data;
};

} // namespace lb
