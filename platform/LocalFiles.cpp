/*
 * Opens, tests, removes and creates local files and folders with POSIX calls on the path's raw
 * bytes, reporting each outcome as a bool. Opening goes through a descriptor that is then handed
 * to a QFile; the other calls work on the path directly and keep no state between them.
 */
#include "platform/LocalFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

bool OpenLocalFile(QFile& file, const std::string& path, QIODevice::OpenMode mode)
{
    // ReadWrite includes the WriteOnly bit, so it counts as writing here.
    const bool writes = mode & QIODevice::WriteOnly;
    // Not blocking on the open: a FIFO in the place of a file must not hang
    // the program; it is refused below like anything that is not a file.
    const int flags = (writes ? O_RDWR | O_CREAT : O_RDONLY | O_NONBLOCK) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return false;
    struct stat info {};
    // The checks ask the descriptor, not the path, so they judge the very file that was opened.
    // O_NONBLOCK was wanted for the open only and is cleared before QFile reads.
    if (::fstat(fd, &info) != 0 || (!writes && !S_ISREG(info.st_mode)) ||
        (!writes && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) ||
        !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool LocalFileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool LocalFolderExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveLocalFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool LocalFileIsEmpty(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

bool MakeLocalFolders(const std::string& path)
{
    struct stat info {};
    if (path.empty())
        return false;
    if (::stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // The search starts one before the last character, so a trailing slash is skipped: "/a/b/"
    // finds the slash at 2 and makes "/a" first. A slash at 0 is the root and ends the recursion.
    const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0 && !MakeLocalFolders(path.substr(0, slash)))
        return false;
    // Another process may make the folder after the first stat; EEXIST is then success, provided
    // that what stands there is a folder.
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

} // namespace lb
