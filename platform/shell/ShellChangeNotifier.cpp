#include "platform/shell/ShellChangeNotifier.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace lb {

TJamShellChangeNotifier::TJamShellChangeNotifier(QObject* parent) : QObject(parent)
{
    Watcher = new QFileSystemWatcher(this);
    connect(Watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Fire(); });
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
            if (!Watched.IsFileSystem()) // only Computer and the Desktop list volumes
                Fire();
        });
    }
}

TJamShellChangeNotifier::~TJamShellChangeNotifier()
{
    delete MountNotifier;
    if (MountFd >= 0)
        close(MountFd);
}

void TJamShellChangeNotifier::SetFolder(const TShellID& folder)
{
    Watched = folder;
    const QStringList old = Watcher->directories();
    if (!old.isEmpty())
        Watcher->removePaths(old);
    if (folder.IsFileSystem() && IsValidUtf8(folder.Path))
        Watcher->addPath(QString::fromUtf8(folder.Path));
}

void TJamShellChangeNotifier::Fire()
{
    if (OnChange)
        OnChange();
}

} // namespace lb
