// A disk of its own, a few megabytes large, for tests of full disks: a
// tmpfs mounted for the scope's life (mounting needs root) on a temporary
// folder or on a folder given (a server's), and unmounted at its end,
// whatever the test left on it. Everybody may write to it.
//
//   test::SmallDisk disk(2 << 20);
//   LB_REQUIRE_SMALL_DISK(disk);
//   disk.Fill();   // no byte free
#pragma once

#include "support/TestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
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
    explicit SmallDisk(uint64_t bytes, std::string at = {}) : At(std::move(at))
    {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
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

    // Writes a file of its own until the disk takes no more; false when
    // that file could not be made.
    bool Fill() const
    {
        const int fd = ::open((Path() + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(64 * 1024, 'f');
        for (size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        ::close(fd);
        return true;
    }

private:
    std::string At;
    QTemporaryDir Folder;
    bool IsMounted = false;
    std::string Why;
};

} // namespace lb::test
