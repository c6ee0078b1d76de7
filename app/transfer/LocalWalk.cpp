/*
 * Sorts a folder's entries by kind and answers type and identity questions about single paths, all
 * from stat data. The upload walk takes a folder's identity first, then reads its entries; a
 * failed stat counts as a no.
 */
#include "app/transfer/LocalWalk.h"

#include "app/queue/IFunction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace lb {

namespace {

bool StatOf(const std::string& path, bool followLink, struct stat& info)
{
    // A dangling link fails under stat but succeeds under lstat.
    return (followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0;
}

} // namespace

bool ReadLocalFolder(const std::string& path, TLocalFolder& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), &::closedir);
    if (!dir)
        return false;
    // Replaced only once the folder is open, so a failed open leaves the caller's value untouched.
    folder = TLocalFolder{path, {}, {}, {}};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (IsDotEntry(name))
            continue;
        struct stat info {};
        // Looks at the link itself, so symlinks end up refused, as does an entry deleted since
        // readdir returned it.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            folder.Refused.push_back(name);
        else if (S_ISREG(info.st_mode))
            folder.Files.push_back(name);
        else if (S_ISDIR(info.st_mode))
            folder.Folders.push_back(name);
        else
            folder.Refused.push_back(name);
    }
    // readdir promises no order.
    std::sort(folder.Files.begin(), folder.Files.end());
    std::sort(folder.Folders.begin(), folder.Folders.end());
    std::sort(folder.Refused.begin(), folder.Refused.end());
    return true;
}

std::optional<TLocalId> LocalFolderId(const std::string& path, bool followLink)
{
    struct stat info {};
    if (!StatOf(path, followLink, info) || !S_ISDIR(info.st_mode))
        return std::nullopt;
    // Inode numbers are unique only within one device.
    return TLocalId{info.st_dev, info.st_ino};
}

bool IsRegularLocalFile(const std::string& path, bool followLink)
{
    struct stat info {};
    return StatOf(path, followLink, info) && S_ISREG(info.st_mode);
}

bool IsLocalSymlink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace lb
