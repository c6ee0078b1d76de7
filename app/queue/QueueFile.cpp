#include "app/queue/QueueFile.h"

#include "platform/OwnFiles.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>

namespace lb {

namespace {

constexpr char Signature[] = "Lanternbay-QUE"; // 14 letters and the zero byte
constexpr qsizetype SignatureSize = sizeof(Signature);
constexpr size_t FieldLimit = std::numeric_limits<uint16_t>::max();
// Far larger than a queue of thousands of rows.
constexpr qint64 MaxQueueFileBytes = 256 * 1024 * 1024;

void PutWord(QByteArray& out, size_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void PutText(QByteArray& out, const std::string& text)
{
    if (text.size() > FieldLimit)
        throw TQueueFileError("a text of the queue is longer than 65535 bytes");
    PutWord(out, text.size());
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads the file's fields in order; every read is checked against the bytes
// that are left.
class TReader {
public:
    explicit TReader(const QByteArray& bytes) : Bytes(bytes) {}

    qsizetype Offset() const { return Position; }

    uint16_t Word()
    {
        const auto* data = reinterpret_cast<const unsigned char*>(Take(2));
        return static_cast<uint16_t>(data[0] | (data[1] << 8));
    }
    int32_t Int()
    {
        const auto* data = reinterpret_cast<const unsigned char*>(Take(4));
        const uint32_t value = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
        return static_cast<int32_t>(value);
    }
    // A text behind its length, cut at its first zero byte.
    std::string Text()
    {
        const uint16_t length = Word();
        const char* data = Take(length);
        return std::string(data, strnlen(data, length));
    }
    bool AtEnd() const { return Position == Bytes.size(); }

private:
    const char* Take(qsizetype count)
    {
        if (count > Bytes.size() - Position)
            throw TQueueFileError("the queue file ends inside a row", 0, Bytes.size());
        const char* data = Bytes.constData() + Position;
        Position += count;
        return data;
    }

    const QByteArray& Bytes;
    qsizetype Position = SignatureSize;
};

} // namespace

QByteArray QueueFileBytes(const std::vector<TQueueRow>& rows)
{
    if (rows.size() > FieldLimit)
        throw TQueueFileError("the queue holds more than 65535 rows");
    QByteArray out(Signature, SignatureSize);
    PutWord(out, rows.size());
    for (const TQueueRow& row : rows) {
        PutWord(out, TQueueRow::SubItemCount);
        const auto index = static_cast<uint32_t>(row.ImageIndex);
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((index >> shift) & 0xFF));
        PutText(out, row.Caption);
        for (const std::string& subItem : row.SubItems)
            PutText(out, subItem);
    }
    return out;
}

bool ParseQueueFile(const QByteArray& bytes, std::vector<TQueueRow>& rows)
{
    if (bytes.size() < SignatureSize || std::memcmp(bytes.constData(), Signature, SignatureSize) != 0)
        return false;
    TReader reader(bytes);
    const uint16_t count = reader.Word();
    std::vector<TQueueRow> parsed;
    parsed.reserve(count);
    for (uint16_t n = 0; n < count; ++n) {
        TQueueRow row;
        const qsizetype rowStart = reader.Offset();
        if (reader.Word() != TQueueRow::SubItemCount)
            throw TQueueFileError("a row of the queue file has the wrong number of fields", 0, rowStart);
        row.ImageIndex = reader.Int();
        row.Caption = reader.Text();
        for (std::string& subItem : row.SubItems)
            subItem = reader.Text();
        parsed.push_back(std::move(row));
    }
    if (!reader.AtEnd())
        throw TQueueFileError("the queue file goes on after its last row", 0, reader.Offset());
    rows = std::move(parsed);
    return true;
}

bool SaveQueue(const TQueueModel& queue, const std::string& fileName)
{
    const QByteArray bytes = QueueFileBytes(queue.Rows());
    // The user chose the name: a link to a file is followed. A queue file
    // that was there stays whole until the new one is.
    TWholeFileOptions options;
    options.FollowLink = true;
    const int error = WriteWholeFile(QString::fromStdString(fileName), bytes, options);
    if (error != 0)
        throw TQueueFileError("cannot write the queue file: " + qt_error_string(error).toStdString(), error);
    return true;
}

bool LoadQueue(TQueueModel& queue, const std::string& fileName)
{
    // The user chose the file: a link to one is followed; a FIFO or a device
    // is never opened to wait on, and a file larger than any queue is
    // damaged.
    const TOwnFileRead file = ReadOwnFile(QString::fromStdString(fileName), MaxQueueFileBytes, TOwnFileLinks::Follow);
    if (file.Status == TOwnFileStatus::Missing || file.Status == TOwnFileStatus::Unreadable)
        throw TQueueFileError("cannot open the queue file: " + qt_error_string(file.ErrorNumber).toStdString(),
                              file.ErrorNumber);
    if (file.Status == TOwnFileStatus::NotRegular)
        throw TQueueFileError("cannot open the queue file: not a regular file");
    std::vector<TQueueRow> rows;
    if (file.Status == TOwnFileStatus::TooLarge || !ParseQueueFile(file.Bytes, rows))
        return false;
    if (!queue.Replace(std::move(rows)))
        throw TQueueFileError("the queue is in use by a transfer");
    return true;
}

} // namespace lb
