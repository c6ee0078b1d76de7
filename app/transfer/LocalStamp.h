// Whether a local file was written between two moments: its identity, size
// and change times then and now.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

namespace lb {

struct TLocalStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
};

// The file at path, not following a final symlink.
TLocalStamp LocalStampOf(const std::string& path);
// True when the path now holds a file that is not what `before` saw: made,
// replaced or written since.
bool WrittenSince(const TLocalStamp& before, const std::string& path);

} // namespace lb
