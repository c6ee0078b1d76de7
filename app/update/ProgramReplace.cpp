/*
 * Checks a downloaded program file and puts it in the running program's place. The steps are
 * separate calls: FileMatches has to come before ReplaceProgram, which does not look at the
 * content.
 */
#include "app/update/ProgramReplace.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

bool ProgramFolderWritable(const QString& programPath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(programPath).absolutePath());
    // Making or renaming an entry in a folder needs both write and search permission.
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

bool FileMatches(const QString& fileName, qint64 size, const QByteArray& sha256)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash is compared as 32 raw bytes, not as hex text; a read error counts as no match.
    return hash.addData(&file) && hash.result() == sha256;
}

bool ReplaceProgram(const QString& downloaded, const QString& programPath)
{
    const QByteArray from = QFile::encodeName(downloaded);
    const QByteArray to = QFile::encodeName(programPath);
    struct stat program {};
    // The mode is set before the rename, so the program's path never shows a file that cannot be
    // run. The mask drops the file type: 0100755 becomes 0755.
    return ::stat(to.constData(), &program) == 0 && ::chmod(from.constData(), program.st_mode & 07777) == 0
        && std::rename(from.constData(), to.constData()) == 0;
}

void RestartAfterExit(const QString& programPath)
{
    // Only arranges the start; the caller still has to quit the application.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [programPath] { QProcess::startDetached(programPath, {}); });
}

} // namespace lb
