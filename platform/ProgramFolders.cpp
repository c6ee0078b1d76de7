#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lb {

namespace {

QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// $LANTERNBAY_HOME replaces both bases, so tests and portable set-ups keep
// everything in one place.
QString BaseFolder(QStandardPaths::StandardLocation location)
{
    const QString home = qEnvironmentVariable("LANTERNBAY_HOME");
    if (!home.isEmpty())
        return WithoutTrailingSlash(home);
    return WithoutTrailingSlash(QStandardPaths::writableLocation(location) + "/lanternbay");
}

} // namespace

bool MakePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // A concurrent creator may win the race; the folder exists either way.
    return QDir().mkdir(path, owner) || QFileInfo(path).isDir();
}

QString ProgramFolder()
{
    const QString folder = BaseFolder(QStandardPaths::GenericConfigLocation);
    MakePrivateFolder(folder);
    return folder;
}

QString CacheBase() { return BaseFolder(QStandardPaths::GenericCacheLocation); }

} // namespace lb
