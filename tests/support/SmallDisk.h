// A small disk of the test's own: a tmpfs mounted on a folder for the
// scope's life (the tests run as root), which the test can fill to its last
// byte or make read-only. Active() is false where mounting is not permitted;
// the caller skips then, unless it runs under CI.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace lb::test {

class TSmallDisk {
public:
    // Mounts a disk of `bytes` on `folder` (made when missing), mode 0700.
    TSmallDisk(const QString& folder, qint64 bytes) : Folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        Mounted = ::mount("tmpfs", Folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TSmallDisk()
    {
        if (Mounted)
            ::umount2(Folder.constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Active() const { return Mounted; }
    static bool MustRun() { return !qEnvironmentVariableIsEmpty("CI"); }

    // Takes every byte but `leave` with a file of its own (".filler").
    bool Fill(qint64 leave = 0)
    {
        const QByteArray name = Folder + "/.filler";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // A smaller piece for what a whole block no longer fits.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const bool left = leave == 0 || ::ftruncate(fd, size - leave) == 0;
        ::close(fd);
        return full && left;
    }
    void Empty() { ::unlink((Folder + "/.filler").constData()); }

    // The whole disk read-only, or writable again.
    bool ReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", Folder.constData(), "tmpfs", flags, nullptr) == 0;
    }

private:
    QByteArray Folder;
    bool Mounted = false;
};

} // namespace lb::test
