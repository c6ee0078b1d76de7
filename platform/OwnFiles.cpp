/*
 * Reads a file into memory once its kind and size are checked and, by default, its folder's owner
 * too. ReadOwnFile opens first and then asks the open descriptor, not the name, so the file judged
 * is the file ReadBounded reads. Each failure comes back as a status from Outcome or OpenFailure,
 * without bytes. OwnFileExists and OwnFileWritable look only at the name, so a later change there
 * can outdate their answers.
 */
#include "platform/OwnFiles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

// In the words the program's other file errors use (Qt's, in the
// interface's language).
QString SystemWords(int error) { return qt_error_string(error); }

TOwnFileRead Outcome(TOwnFileStatus status, int errorNumber = 0)
{
    TOwnFileRead result;
    result.Status = status;
    result.ErrorNumber = errorNumber;
    if (status == TOwnFileStatus::Unreadable)
        result.Error = SystemWords(errorNumber);
    return result;
}

TOwnFileRead OpenFailure(const QByteArray& name, int error)
{
    struct stat info {};
    // With links followed, open gives ENOENT for a dangling link too; lstat looks at the link
    // itself, so the file is Missing only when that fails as well.
    if (error == ENOENT && ::lstat(name.constData(), &info) != 0)
        return Outcome(TOwnFileStatus::Missing, ENOENT);
    // A link not followed, a dangling one, a socket.
    if (error == ELOOP || error == ENOENT || error == ENXIO)
        return Outcome(TOwnFileStatus::NotRegular);
    return Outcome(TOwnFileStatus::Unreadable, error);
}

// Reads at most `maxBytes` + 1 bytes, so that a file that grew past its
// size at the open shows as too large.
TOwnFileRead ReadBounded(int fd, qint64 size, qint64 maxBytes)
{
    TOwnFileRead result;
    result.Bytes.resize(qsizetype(size));
    qint64 done = 0;
    for (;;) {
        if (done == result.Bytes.size()) {
            if (done > maxBytes)
                return Outcome(TOwnFileStatus::TooLarge);
            // The one byte beyond the bound tells a file that ends there from one that grew. With
            // size 10 and maxBytes 100 the full buffer grows to 101, the next read gives 0 and the
            // result is cut to 10. A size of 0 must grow first too, since a zero-length read would
            // look like the end.
            result.Bytes.resize(qsizetype(std::min(done + 4096, maxBytes + 1)));
        }
        const ssize_t count = ::read(fd, result.Bytes.data() + done, size_t(result.Bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Outcome(TOwnFileStatus::Unreadable, errno);
        if (count == 0)
            break;
        done += count;
    }
    if (done > maxBytes)
        return Outcome(TOwnFileStatus::TooLarge);
    result.Bytes.resize(qsizetype(done));
    result.Status = TOwnFileStatus::Read;
    return result;
}

} // namespace

int OwnFolderRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    // So "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x".
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
    struct stat info {};
    // stat follows links, so a linked folder is judged by its target's owner.
    if (::stat(folder.constData(), &info) != 0)
        return errno == ENOENT ? ENOENT : EACCES;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() ? 0 : EACCES;
}

TOwnFileRead ReadOwnFile(const QString& path, qint64 maxBytes, TOwnFileLinks links)
{
    const QByteArray name = QFile::encodeName(path);
    // Nothing there when the folder is not there either.
    const int refusal = links == TOwnFileLinks::Refuse ? OwnFolderRefusal(path) : 0;
    if (refusal != 0)
        return Outcome(refusal == ENOENT ? TOwnFileStatus::Missing : TOwnFileStatus::Unreadable, refusal);
    // Non-blocking: opening a FIFO for reading would wait for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == TOwnFileLinks::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return OpenFailure(name, errno);
    struct stat info {};
    TOwnFileRead result;
    if (::fstat(fd, &info) != 0)
        result = Outcome(TOwnFileStatus::Unreadable, errno);
    else if (!S_ISREG(info.st_mode))
        result = Outcome(TOwnFileStatus::NotRegular);
    else if (info.st_size > maxBytes)
        result = Outcome(TOwnFileStatus::TooLarge);
    else
        result = ReadBounded(fd, info.st_size, maxBytes);
    ::close(fd);
    return result;
}

bool OwnFileExists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool OwnFileWritable(const QString& path)
{
    struct stat info {};
    // Any failure but ENOENT, such as a folder that may not be searched, counts as not writable.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

} // namespace lb
