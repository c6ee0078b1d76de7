#include "platform/DamagedFile.h"

#include "platform/OwnFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace lb {

QString FreeDamagedName(const QString& fileName)
{
    QString name = fileName + QStringLiteral(".damaged");
    for (int copy = 1; OwnFileExists(name); ++copy)
        name = fileName + QStringLiteral(".damaged.") + QString::number(copy);
    return name;
}

QString MoveDamagedAside(const QString& fileName)
{
    const QString name = FreeDamagedName(fileName);
    // The name itself is moved, never what it holds: a link stays a link to
    // the same file, and a FIFO is never opened. Never replaces a file.
    const QByteArray from = QFile::encodeName(fileName);
    const QByteArray to = QFile::encodeName(name);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return name;
    // A file system without the flag: a second name, then the first one goes.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return name;
    }
    return QString();
}

} // namespace lb
