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
class TQueueFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
