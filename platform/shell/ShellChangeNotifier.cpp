/*
 * Turns two event sources, a watcher on folders and a notifier on the mount table, into calls of
 * two optional callbacks. Both end in Fire: folder events carry the path that changed, mount
 * events carry Drives and pass only while a virtual folder is among those set. SetFolders swaps
 * the whole watch set, so a call replaces what an earlier one watched.
 */
#include "platform/shell/ShellChangeNotifier.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace lb {

TJamShellChangeNotifier::TJamShellChangeNotifier(QObject* parent) : QObject(parent)
{
    Watcher = new QFileSystemWatcher(this);
    connect(Watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& path) { Fire(TShellID::FromPath(path)); });
    // The kernel flags /proc/self/mountinfo with an exceptional condition
    // whenever the mount table changes.
    MountFd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (MountFd >= 0) {
        MountNotifier = new QSocketNotifier(MountFd, QSocketNotifier::Exception, this);
        connect(MountNotifier, &QSocketNotifier::activated, this, [this] {
            char buffer[4096];
            lseek(MountFd, 0, SEEK_SET);
            while (read(MountFd, buffer, sizeof buffer) > 0) {
            }
            if (WatchesVirtual) // only Computer and the Desktop list volumes
                Fire(TShellID::Drives());
        });
    }
}

TJamShellChangeNotifier::~TJamShellChangeNotifier()
{
    // The notifier goes before its descriptor is closed, so it is not left watching a closed
    // number.
    delete MountNotifier;
    if (MountFd >= 0)
        close(MountFd);
}

void TJamShellChangeNotifier::SetFolder(const TShellID& folder) { SetFolders({folder}); }

void TJamShellChangeNotifier::SetFolders(const std::vector<TShellID>& folders)
{
    Watched = folders.empty() ? TShellID() : folders.front();
    WatchesVirtual = false;
    const QStringList old = Watcher->directories();
    // Qt warns when handed an empty list, hence the check here and before addPaths.
    if (!old.isEmpty())
        Watcher->removePaths(old);
    QStringList paths;
    for (const TShellID& folder : folders) {
        // A virtual folder has no directory to watch; a single one lets mount changes through.
        if (!folder.IsFileSystem())
            WatchesVirtual = true;
        else if (IsValidUtf8(folder.Path))
            paths.append(QString::fromUtf8(folder.Path));
    }
    if (!paths.isEmpty())
        Watcher->addPaths(paths);
}

void TJamShellChangeNotifier::Fire(const TShellID& folder)
{
    if (OnFolderChange)
        OnFolderChange(folder);
    if (OnChange)
        OnChange();
}

} // namespace lb
