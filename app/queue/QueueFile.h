// The queue file: a 15-byte signature, a 16-bit row count, then per row its
// sub-item count, image index, caption and sub-items, each text behind a
// 16-bit length (little-endian throughout).
#pragma once

#include "app/queue/QueueModel.h"

#include <QByteArray>

#include <stdexcept>
#include <string>
#include <vector>

namespace lb {

// A queue file that cannot be written or read, or whose bytes do not hold
// exactly a whole queue. The queue and the file on disk are as they were.
// What is wrong is kept for the user: the system's error number of a file
// that could not be opened, read or written, or where the bytes stop making
// a queue.
class TQueueFileError : public std::runtime_error {
public:
    explicit TQueueFileError(const std::string& what, int errorNumber = 0, qsizetype damagedAt = -1)
        : std::runtime_error(what), ErrorNumber(errorNumber), DamagedAt(damagedAt)
    {
    }

    int ErrorNumber;     // 0 when the system gave none
    qsizetype DamagedAt; // the byte where the queue stops being whole; -1 for none
};

// The file's bytes; throws when a count or text does not fit its 16-bit
// field (rather than storing a cut value).
QByteArray QueueFileBytes(const std::vector<TQueueRow>& rows);
// The rows of a file's bytes. False for a wrong signature; throws for
// anything else that is not a whole queue.
bool ParseQueueFile(const QByteArray& bytes, std::vector<TQueueRow>& rows);

// Writes the queue atomically; throws on failure (the old file stays).
bool SaveQueue(const TQueueModel& queue, const std::string& fileName);
// False for a file without the signature; throws for an unreadable or
// damaged file or while a run uses the queue. Only a whole file replaces the
// queue.
bool LoadQueue(TQueueModel& queue, const std::string& fileName);

} // namespace lb
