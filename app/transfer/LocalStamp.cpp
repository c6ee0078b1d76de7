/*
 * Detects a write by comparing two lstat snapshots of a path: the caller keeps the first from
 * LocalStampOf, and WrittenSince takes the second itself.
 */
#include "app/transfer/LocalStamp.h"

#include <sys/stat.h>

namespace lb {

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

TLocalStamp LocalStampOf(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool WrittenSince(const TLocalStamp& before, const std::string& path)
{
    const TLocalStamp now = LocalStampOf(path);
    if (!now.Exists)
        return false;
    // A rewrite of equal size whose modification time was set back still shows in the change time.
    return !before.Exists || now.Device != before.Device || now.Inode != before.Inode || now.Size != before.Size ||
           !SameTime(now.Modified, before.Modified) || !SameTime(now.Changed, before.Changed);
}

} // namespace lb
