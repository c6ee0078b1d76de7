// TSkiffTreeView: the folders of the connected FTP site as a tree, one root
// per site. The tree grows from every listing the client makes, is filled in
// advance from the listing cache, and moves the client to a folder when the
// user clicks it. TSkiffSiteInfo is its table of site roots.
//
// Folder names are kept as the server sent them (UTF-8 bytes, never
// re-encoded) beside the text shown, so that a name which is not valid UTF-8
// still leads to exactly that folder.
#pragma once

#include "engine/FtpTypes.h"

#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb {

class TSkiff;
class TSkiffFileInfoList;
class TSkiffTreeView;

// What a site root stands for: the login it was made for. Kept in memory
// only, like the site key.
struct TSkiffSiteLogin {
    std::string Server;
    int Port = 21;
    std::string Username;
    std::string Password;
};

// The table of site roots: Keys[i] is the site key of the root Nodes[i].
class TSkiffSiteInfo {
public:
    explicit TSkiffSiteInfo(TSkiffTreeView* Owner);

    int Count() const { return static_cast<int>(Keys.size()); }
    void Add(const std::string& Key, QTreeWidgetItem* Node, const TSkiffSiteLogin& Login = {});
    // Removes entry Index from every list (out of range: nothing).
    void Delete(int Index);
    // Deletes every root node still in the tree (with its sub-tree), then
    // empties the lists.
    void Clear();
    // The entry whose key equals Key ignoring case; -1 when none does.
    int IndexOfKey(const std::string& Key) const;
    // The entry of a root node; -1 when the node is no root of the table.
    int IndexOfNode(const QTreeWidgetItem* Node) const;
    // Entry Index's root when it is still in the tree, otherwise nullptr.
    QTreeWidgetItem* LiveNode(int Index) const;

    std::vector<std::string> Keys;
    std::vector<QTreeWidgetItem*> Nodes;
    std::vector<TSkiffSiteLogin> Logins;

private:
    TSkiffTreeView* Owner;
    // The serial each root carried when it was added.
    std::vector<quint64> Serials;
};

class TSkiffTreeView : public QTreeWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // Deepest folder level a cache preload descends to.
    static constexpr int MaxPreloadDepth = 64;

    explicit TSkiffTreeView(QWidget* Parent = nullptr);
    // Leaves the client's listener tables, so a client that lives on never
    // calls into a destroyed tree.
    ~TSkiffTreeView() override;

    // ---- Properties ----
    bool Accept() const { return FAccept; }
    // Accept local files dropped onto the tree (OnFileDropped).
    void SetAccept(bool Value);
    TSkiff* Client() const { return FClient; }
    // Moves the listener registrations to Value and merges its listing at
    // once when it holds entries; nullptr removes every node.
    void SetClient(TSkiff* Value);
    bool WebStyle() const { return FWebStyle; }
    // A single click navigates (true) or a double click (false).
    void SetWebStyle(bool Value);
    // Fill the tree from the listing cache.
    bool Preload = true;

    TNotifyEvent OnFileDropped;
    // A listing has been merged into the tree.
    TNotifyEvent OnGetCurrentDir;

    TSkiffSiteInfo& SiteInfo() { return FSiteInfo; }
    QTreeWidgetItem* CurrentSiteRoot() const { return FCurrentRoot; }
    QTreeWidgetItem* CurrentNode() const { return FCurrentNode; }
    // Local paths of the last drop, in drop order.
    const QStringList& DroppedFiles() const { return FDroppedFiles; }

    // ---- Operations ----
    // The node's address: its site root's text followed by each folder name
    // below it, percent-encoded, and a "/" after each. Empty for no node and
    // for a node under a top-level node that is no site root. A node under
    // another site root makes that root the current one.
    std::string NodePath(QTreeWidgetItem* Node);
    // "/" for a site root, otherwise "/" and the names (as received) from
    // below the root down to the node, joined by "/".
    static std::string FolderPath(const QTreeWidgetItem* Node);
    // A folder node's name as received from the server.
    static std::string NodeName(const QTreeWidgetItem* Node);
    // Walks Path's segments from the current site root, adding missing
    // folders; the last node reached becomes the current node. An empty
    // segment ("//") ends the walk and leaves the current node as it was.
    void FindOrAddPath(const std::string& Path);
    // Adds the folders of the cached listing of FolderPath below its node,
    // and of their cached listings down to Depth levels (-1: no limit but
    // MaxPreloadDepth). Nothing when Depth is 0 or Preload is off.
    void LoadCachedTree(const std::string& FolderPath, int Depth);
    // Adds a node for every entry of List the current node lacks.
    void AddChildFolders(const TSkiffFileInfoList& List);
    // The site key of a login: BuildFtpUrl of its server, port, user and
    // password.
    static std::string SiteKey(const TSkiffSiteLogin& Login);

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void Attach();
    void Detach();
    TSkiffSiteLogin ClientLogin() const;

    // Handlers of the client's reports.
    void LoggedIn();
    void DirectoryChanged();
    void ListingDone();

    // Handlers of the tree's own signals.
    void ItemActivated(QTreeWidgetItem* Item);
    void ItemExpanded(QTreeWidgetItem* Item);
    void ItemCollapsed(QTreeWidgetItem* Item);
    void ItemChanged(QTreeWidgetItem* Item, int Column);

    void Navigate(QTreeWidgetItem* Node);
    bool NavigateToOtherSite(QTreeWidgetItem* Root, const std::string& Path);
    QTreeWidgetItem* AddSiteRoot(const TSkiffSiteLogin& Login);
    QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* Parent, const std::string& Name, bool IsLink);
    // How the folder of node Parent spells the names it lists: its own
    // listing decides (one server's folders may differ).
    TNameEncoding ChildNameEncoding(const QTreeWidgetItem* Parent) const;
    // The text a name listed in the folder of node Parent shows.
    QString NameText(const QTreeWidgetItem* Parent, const std::string& Name) const;
    static QTreeWidgetItem* ChildNamed(const QTreeWidgetItem* Parent, const std::string& Name);
    static QTreeWidgetItem* TopAncestor(QTreeWidgetItem* Node);
    static void ShowExpandButton(QTreeWidgetItem* Node, bool Show);
    void SelectCurrent();
    void LoadCachedLevel(const std::string& FolderPath, int Depth, int Level);
    bool AcceptsDrop(const QMimeData* Mime) const;
    void AcceptOrIgnore(QDropEvent* Event);
    // Drops the current root and node when they are Node or below it.
    void ForgetNode(const QTreeWidgetItem* Node);
    friend class TSkiffSiteInfo;

    TSkiffSiteInfo FSiteInfo;
    QPointer<TSkiff> FClient;
    QTreeWidgetItem* FCurrentRoot = nullptr;
    QTreeWidgetItem* FCurrentNode = nullptr;
    bool UserCollapsed = false;
    bool ExpandHandlerOn = false;
    bool CollapseHandlerOn = false;
    bool FAccept = false;
    bool FWebStyle = false;
    int InfoSlot = -1;
    int DirectorySlot = -1;
    int ListingSlot = -1;
    quint64 NextRootSerial = 0;
    QStringList FDroppedFiles;
    QIcon FolderIcon;
    QIcon SiteIcon;
};

} // namespace lb
