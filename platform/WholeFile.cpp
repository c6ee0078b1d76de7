#include "platform/WholeFile.h"

#include "platform/OwnFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

constexpr mode_t PrivateMode = 0600;
constexpr mode_t NewFileMode = 0666; // less the umask
// Room left in a name of at most 255 bytes for the dot and the suffix.
constexpr qsizetype MaxKeptNameBytes = 200;

// A link the user's file is reached through leads to the file replaced.
QString LinkedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// A hidden name beside the target, made of its own name where that fits.
QByteArray TemporaryName(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = target.mid(slash + 1);
    const QByteArray kept = name.size() <= MaxKeptNameBytes ? name : QByteArrayLiteral("partial");
    const quint32 suffix = QRandomGenerator::system()->generate();
    return target.left(slash + 1) + '.' + kept + '.' + QByteArray::number(suffix, 36);
}

bool PutInPlace(const QByteArray& from, const QByteArray& to, bool noReplace)
{
    if (!noReplace)
        return ::rename(from.constData(), to.constData()) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the flag: a second name, then the first goes.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace

TWholeFile::TWholeFile(QString path, TWholeFileOptions options) : Path(std::move(path)), Options(options) {}

TWholeFile::~TWholeFile() { Cancel(); }

bool TWholeFile::Fail(int error)
{
    if (Error == 0)
        Error = error != 0 ? error : EIO;
    Cancel();
    return false;
}

bool TWholeFile::Open()
{
    TargetPath = Options.FollowLink ? LinkedFile(Path) : Path;
    const QByteArray target = QFile::encodeName(TargetPath);
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Fail(errno);
    // Never through a link, never over a FIFO, a device or a folder.
    if (exists && !S_ISREG(old.st_mode))
        return Fail(S_ISLNK(old.st_mode) ? ELOOP : S_ISDIR(old.st_mode) ? EISDIR : EEXIST);
    if (exists && Options.NoReplace)
        return Fail(EEXIST);
    // Another user's folder is theirs to change under us.
    if (const int refusal = Options.FollowLink ? 0 : OwnFolderRefusal(TargetPath); refusal != 0)
        return Fail(refusal);
    const mode_t mode = Options.Private ? PrivateMode : exists ? (old.st_mode & 07777) : NewFileMode;
    for (int attempt = 0; attempt < 16 && Fd < 0; ++attempt) {
        Temporary = TemporaryName(target);
        Fd = ::open(Temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (Fd < 0 && errno != EEXIST)
            break;
    }
    if (Fd < 0) {
        const int error = errno;
        Temporary.clear();
        return Fail(error);
    }
    // The umask may have taken bits an old file had; a private file is
    // private whatever the umask says.
    if ((Options.Private || exists) && ::fchmod(Fd, mode) != 0)
        return Fail(errno);
    return true;
}

bool TWholeFile::Write(QByteArrayView bytes)
{
    if (Fd < 0)
        return Fail(Error != 0 ? Error : EBADF);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(Fd, bytes.data() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return Fail(count < 0 ? errno : EIO);
        done += count;
    }
    return true;
}

bool TWholeFile::Commit()
{
    if (Fd < 0)
        return Fail(Error != 0 ? Error : EBADF);
    if (Options.Sync && ::fsync(Fd) != 0)
        return Fail(errno);
    const int fd = Fd;
    Fd = -1;
    // A file system may report a failed write only at the close.
    if (::close(fd) != 0)
        return Fail(errno);
    if (!PutInPlace(Temporary, QFile::encodeName(TargetPath), Options.NoReplace))
        return Fail(errno);
    Temporary.clear();
    return true;
}

void TWholeFile::Cancel()
{
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
    if (!Temporary.isEmpty()) {
        ::unlink(Temporary.constData());
        Temporary.clear();
    }
}

int WriteWholeFile(const QString& path, QByteArrayView bytes, TWholeFileOptions options)
{
    TWholeFile file(path, options);
    if (file.Open() && file.Write(bytes))
        file.Commit();
    return file.ErrorNumber();
}

} // namespace lb
