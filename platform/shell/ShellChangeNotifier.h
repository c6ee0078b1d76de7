// Tells its owner that a watched folder changed (an entry was added, removed,
// renamed or modified) or that the set of mounted volumes changed. Not
// recursive; the event arrives on the interface thread.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <QObject>
#include <functional>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;

namespace lb {

class TJamShellChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit TJamShellChangeNotifier(QObject* parent = nullptr);
    ~TJamShellChangeNotifier() override;

    // Watches `folder`: a file-system folder is watched itself; every folder
    // also hears about mounts coming and going (Computer lists them).
    void SetFolder(const TShellID& folder);
    const TShellID& Folder() const { return Watched; }
    // Watches several folders at once (a folder tree watches every expanded
    // folder); Folder() is then the first.
    void SetFolders(const std::vector<TShellID>& folders);

    std::function<void()> OnChange;
    // Which folder changed; Computer (SF_DRIVES) for a change of the mounts.
    std::function<void(const TShellID& folder)> OnFolderChange;

private:
    void Fire(const TShellID& folder);

    TShellID Watched;
    bool WatchesVirtual = false;
    QFileSystemWatcher* Watcher = nullptr;
    QSocketNotifier* MountNotifier = nullptr;
    int MountFd = -1;
};

} // namespace lb
