/*
 * Moves one object to the trash by one of two routes. A path whose text and bytes agree as UTF-8
 * goes to Qt; another is renamed into the home trash by its raw bytes, after a record of its
 * origin has been written. Both routes report by text, where empty means success.
 */
#include "platform/shell/ShellTrash.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellNamespace.h"
#include "platform/shell/ShellWords.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

// Goes on after a short write from the first unwritten byte and retries a call broken off by a
// signal; any other error, or a write of nothing, fails.
bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put = write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

// Qt's trash names the file through a converted name, which for a name that
// is not UTF-8 is another file (or none): those go into the home trash here,
// by their bytes, with the record other desktops read.
QString MoveToHomeTrash(const QByteArray& path)
{
    const QByteArray files = LocalPathBytes(TrashFolderPath());
    const QByteArray trash = files.left(files.lastIndexOf('/'));
    const QByteArray info = trash + "/info";
    // The order matters, since mkdir makes one level only: the trash folder must exist before its
    // two subfolders. One that is already there is fine.
    for (const QByteArray& folder : {trash, files, info})
        if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return ShellErrnoText(errno);
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    // Percent-encoding keeps the record plain ASCII whatever bytes the name has; slashes stay, so
    // "/tmp/a b" becomes "/tmp/a%20b".
    const QByteArray record = "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate=" +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
    for (int n = 1; n < 10000; ++n) {
        // The second try for "a" is "a.2", then "a.3", up to "a.9999".
        const QByteArray trashName = n == 1 ? name : name + '.' + QByteArray::number(n);
        const QByteArray infoPath = info + '/' + trashName + ".trashinfo";
        const QByteArray target = files + '/' + trashName;
        // The record is made exclusively first: it reserves the name.
        const int fd = open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return ShellErrnoText(errno);
        const bool written = WriteAll(fd, record);
        struct stat existing {};
        // A file can lie in the trash without a record, and rename would replace it. lstat also
        // sees a dangling link there.
        const bool taken = lstat(target.constData(), &existing) == 0;
        // close stands first in the test so that the descriptor is released even after a failed
        // write; its own failure counts as a write error too.
        int error = close(fd) == 0 && written ? 0 : EIO;
        if (error == 0 && !taken)
            error = std::rename(path.constData(), target.constData()) == 0 ? 0 : errno;
        if (error == 0 && !taken)
            return {};
        // Reached when the name was taken or a step failed, so the reserved record must go. With
        // error still 0 the loop tries the next number.
        unlink(infoPath.constData());
        if (error != 0)
            return ShellErrnoText(error);
    }
    return ShellErrnoText(EEXIST);
}

} // namespace

QString MoveToTrash(const QString& path)
{
    const QByteArray bytes = LocalPathBytes(path);
    struct stat info {};
    // lstat checks the object itself, so a link whose target is gone can still be trashed.
    if (lstat(bytes.constData(), &info) != 0)
        return ShellErrnoText(errno);
    if (QString::fromUtf8(bytes) == path)
        return QFile::moveToTrash(path) ? QString() : ShellWords().TrashRefused;
    return MoveToHomeTrash(bytes);
}

} // namespace lb
