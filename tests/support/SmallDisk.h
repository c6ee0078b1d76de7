// A disk of its own, a few megabytes large, for tests of full disks: a
// tmpfs mounted for the scope's life (mounting needs root) on a temporary
// folder or on a folder given (a server's, the program's own), and
// unmounted at its end, whatever the test left on it. The test can fill it
// to its last byte or to a few bytes short, and make it read-only.
//
//   test::SmallDisk disk(2 << 20);
//   LB_REQUIRE_SMALL_DISK(disk);
//   disk.Fill();   // no byte free
#pragma once

#include "support/TestUtil.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// Skips the test (fails it under CI) when the disk could not be mounted.
#define LB_REQUIRE_SMALL_DISK(disk)                                                                     \
    do {                                                                                                \
        if (!(disk).Mounted()) {                                                                        \
            if (::lb::test::RunningInCi())                                                              \
                FAIL() << "a small disk could not be mounted under CI: " << (disk).WhyNot();            \
            else                                                                                        \
                GTEST_SKIP() << "a small disk could not be mounted: " << (disk).WhyNot();               \
        }                                                                                               \
    } while (0)

namespace lb::test {

class SmallDisk {
public:
    // A disk of `bytes` on `at` (made when missing) or on a temporary
    // folder; `mode` is its top folder's (everybody may write by default,
    // for a server's session user).
    explicit SmallDisk(uint64_t bytes, std::string at = {}, unsigned mode = 0777) : At(std::move(at))
    {
        char modeText[8];
        std::snprintf(modeText, sizeof modeText, "%o", mode);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=" + modeText;
        if (!At.empty())
            QDir().mkpath(QString::fromStdString(At));
        if (At.empty() && !Folder.isValid())
            Why = "no temporary folder";
        else if (::mount("tmpfs", Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            Why = std::string("mount: ") + std::strerror(errno);
        else
            IsMounted = true;
    }
    ~SmallDisk()
    {
        if (IsMounted)
            ::umount2(Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return IsMounted; }
    const std::string& WhyNot() const { return Why; }
    std::string Path() const { return At.empty() ? Folder.path().toStdString() : At; }

    // Takes every byte but `leave` with a file of its own (".filler");
    // false when the disk could not be filled so.
    bool Fill(int64_t leave = 0) const
    {
        const int fd = ::open(FillerName().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(64 * 1024, 'f');
        for (size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        const bool full = errno == ENOSPC;
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const bool left = leave == 0 || ::ftruncate(fd, size - leave) == 0;
        ::close(fd);
        return full && left;
    }
    void Empty() const { ::unlink(FillerName().c_str()); }

    // The whole disk read-only, or writable again.
    bool ReadOnly(bool readOnly) const
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", Path().c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::string FillerName() const { return Path() + "/.filler"; }

    std::string At;
    QTemporaryDir Folder;
    bool IsMounted = false;
    std::string Why;
};

} // namespace lb::test
