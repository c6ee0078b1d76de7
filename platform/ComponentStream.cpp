/*
 * Reads and writes a binary stream of tagged values and named properties, and wraps such a stream
 * in a resource header or takes it out again. Reading goes through Take and PeekByte, which set
 * Failed when the data runs out; from then on reads return zero or empty, so a caller can read
 * several values in a row and test for failure once at the end. The writer appends to its own
 * Data, using the tags and lengths that the reader expects.
 */
#include "platform/ComponentStream.h"

#include <QtEndian>

#include <algorithm>

namespace lb {

namespace {

// WrapResource writes these flags; UnwrapResource steps over them whatever their value.
constexpr uint16_t ResourceMemoryFlags = 0x1030;

} // namespace

QByteArrayView TComponentReader::Take(qsizetype count)
{
    // Comparing with the bytes left avoids adding a large count to Pos, which could overflow. With
    // 10 bytes and Pos at 8, Take(4) fails and leaves Pos at 8.
    if (Failed || count < 0 || count > Data.size() - Pos) {
        Failed = true;
        return {};
    }
    const QByteArrayView part = Data.sliced(Pos, count);
    Pos += count;
    return part;
}

uint8_t TComponentReader::ReadByte()
{
    const QByteArrayView part = Take(1);
    return part.isEmpty() ? 0 : static_cast<uint8_t>(part[0]);
}

uint8_t TComponentReader::PeekByte()
{
    if (Failed || Pos >= Data.size()) {
        Failed = true;
        return 0;
    }
    return static_cast<uint8_t>(Data[Pos]);
}

int32_t TComponentReader::ReadInt32()
{
    const QByteArrayView part = Take(4);
    return part.isEmpty() ? 0 : qFromLittleEndian<int32_t>(part.data());
}

QByteArray TComponentReader::ReadBytes(qsizetype count) { return Take(count).toByteArray(); }

QByteArray TComponentReader::ReadName() { return ReadBytes(ReadByte()); }

void TComponentReader::ReadSignature()
{
    if (Take(4) != QByteArrayView("TPF0"))
        Failed = true;
}

QByteArray TComponentReader::ReadText()
{
    switch (static_cast<TValueType>(ReadByte())) {
    case TValueType::vaString:
        return ReadName();
    case TValueType::vaLString:
        // A negative length is turned away by Take.
        return ReadBytes(ReadInt32());
    default:
        Failed = true;
        return {};
    }
}

bool TComponentReader::ReadBool()
{
    switch (static_cast<TValueType>(ReadByte())) {
    case TValueType::vaFalse:
        return false;
    case TValueType::vaTrue:
        return true;
    default:
        Failed = true;
        return false;
    }
}

QByteArray TComponentReader::ReadBinary()
{
    if (static_cast<TValueType>(ReadByte()) != TValueType::vaBinary) {
        Failed = true;
        return {};
    }
    return ReadBytes(ReadInt32());
}

void TComponentReader::SkipProperties(int depthLeft)
{
    // A zero byte ends the list: it sits where the length of the next name would be. The ReadByte
    // after the loop steps over it.
    while (Ok() && PeekByte() != 0) {
        ReadName();
        SkipValue(depthLeft);
    }
    ReadByte();
}

void TComponentReader::SkipValue(int depthLeft)
{
    // Bounds the recursion on nested data: started with 2, a list inside a list is entered, but
    // any value in the inner list fails.
    if (depthLeft <= 0) {
        Failed = true;
        return;
    }
    switch (static_cast<TValueType>(ReadByte())) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
        return;
    case TValueType::vaInt8:
        Take(1);
        return;
    case TValueType::vaInt16:
        Take(2);
        return;
    case TValueType::vaInt32:
        Take(4);
        return;
    case TValueType::vaExtended:
        Take(10);
        return;
    case TValueType::vaString:
    case TValueType::vaIdent:
        Take(ReadByte());
        return;
    case TValueType::vaLString:
    case TValueType::vaBinary:
        Take(ReadInt32());
        return;
    case TValueType::vaSet:
        // The names end with an empty one, which the loop condition also consumes.
        while (Ok() && !ReadName().isEmpty()) {
        }
        return;
    case TValueType::vaList:
        while (Ok() && PeekByte() != 0)
            SkipValue(depthLeft - 1);
        ReadByte();
        return;
    case TValueType::vaCollection:
        while (Ok() && PeekByte() != 0) {
            // An item may begin with an integer value, which is skipped before the vaList tag and
            // the item's properties. The range test relies on the integer tags being consecutive.
            const uint8_t tag = PeekByte();
            if (tag >= uint8_t(TValueType::vaInt8) && tag <= uint8_t(TValueType::vaInt32))
                SkipValue(depthLeft - 1);
            if (static_cast<TValueType>(ReadByte()) != TValueType::vaList)
                Failed = true;
            SkipProperties(depthLeft - 1);
        }
        ReadByte();
        return;
    default:
        Failed = true;
    }
}

bool TComponentReader::UnwrapResource(QByteArrayView file, QByteArrayView& stream)
{
    TComponentReader reader(file);
    if (reader.ReadByte() != 0xFF)
        return false;
    const QByteArrayView type = reader.Take(2);
    if (!reader.Ok() || qFromLittleEndian<uint16_t>(type.data()) != RT_RCDATA)
        return false;
    // Skips the name; the loop also ends on failure, since ReadByte then returns 0.
    while (reader.Ok() && reader.ReadByte() != 0) {
    }
    reader.Take(2); // memory flags
    const int32_t size = reader.ReadInt32();
    // The size must match the remaining bytes exactly, so a file with anything after the stream is
    // refused. The result is set only on success and points into the file's bytes, which have to
    // outlive it.
    if (!reader.Ok() || size < 0 || size != reader.BytesLeft())
        return false;
    stream = file.sliced(reader.Pos);
    return true;
}

void TComponentWriter::WriteInt32(int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    Data.append(bytes, 4);
}

void TComponentWriter::WriteName(QByteArrayView name)
{
    // The length byte can hold no more than 255, so a longer name is cut.
    const QByteArrayView cut = name.first(std::min<qsizetype>(name.size(), 255));
    WriteByte(static_cast<uint8_t>(cut.size()));
    Data.append(cut);
}

void TComponentWriter::WriteText(QByteArrayView text)
{
    // 255 bytes still fit the one-byte length; 256 need vaLString with its four-byte length.
    if (text.size() <= 255) {
        WriteByte(uint8_t(TValueType::vaString));
        WriteName(text);
        return;
    }
    WriteByte(uint8_t(TValueType::vaLString));
    WriteInt32(static_cast<int32_t>(text.size()));
    Data.append(text);
}

void TComponentWriter::WriteBool(bool value) { WriteByte(uint8_t(value ? TValueType::vaTrue : TValueType::vaFalse)); }

void TComponentWriter::WriteBinary(QByteArrayView bytes)
{
    WriteByte(uint8_t(TValueType::vaBinary));
    WriteInt32(static_cast<int32_t>(bytes.size()));
    Data.append(bytes);
}

QByteArray TComponentWriter::WrapResource(QByteArrayView name, QByteArrayView stream)
{
    // The name must not contain a zero byte, because the zero after it marks its end. AB with a
    // 5-byte stream gives 1 + 2 + 2 + 1 + 2 + 4 + 5 = 17 bytes.
    TComponentWriter writer;
    writer.WriteByte(0xFF);
    char word[2];
    qToLittleEndian<uint16_t>(RT_RCDATA, word);
    writer.Data.append(word, 2);
    writer.Data.append(name);
    writer.WriteByte(0);
    qToLittleEndian<uint16_t>(ResourceMemoryFlags, word);
    writer.Data.append(word, 2);
    writer.WriteInt32(static_cast<int32_t>(stream.size()));
    writer.Data.append(stream);
    return writer.Data;
}

} // namespace lb
