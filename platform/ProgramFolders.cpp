#include "platform/ProgramFolders.h"

#include "platform/FolderNotices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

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

// A folder that was there before is taken only when it is the user's own;
// it is then made private, whatever mode it had. Either way the user hears
// of it: a folder of another user's is not used, and a folder shared with
// others no longer is.
bool TakeExistingFolder(const QString& path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != ::geteuid()) {
        NoteFolder({TFolderNoticeKind::OtherOwner, path, QString(), 0});
        return false;
    }
    const unsigned mode = info.st_mode & 07777;
    if (mode == 0700)
        return true;
    if (::chmod(name.constData(), 0700) != 0)
        return false;
    NoteFolder({TFolderNoticeKind::MadePrivate, path, QString(), mode});
    return true;
}

} // namespace

bool MakePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return TakeExistingFolder(path);
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // A concurrent creator may win the race; the folder is checked then.
    return QDir().mkdir(path, owner) || TakeExistingFolder(path);
}

QString ProgramFolder()
{
    const QString folder = BaseFolder(QStandardPaths::GenericConfigLocation);
    MakePrivateFolder(folder);
    return folder;
}

QString CacheBase() { return BaseFolder(QStandardPaths::GenericCacheLocation); }

} // namespace lb
