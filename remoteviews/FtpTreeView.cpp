/*
 * Shows the folders of FTP sites as a tree, one top-level item per login, and turns clicks into
 * directory changes on the attached client. The client reports back through three listeners: a
 * login picks or creates a site root, a directory change moves the selection, and a finished
 * listing fills in child folders. FCurrentRoot and FCurrentNode carry the position between these
 * steps, and FindOrAddPath is the common way to move FCurrentNode. The site table remembers each
 * root with its login, so a click on another site can build an address from that login. Flags
 * separate expanding and collapsing done by the user from that done by the code.
 */
#include "remoteviews/FtpTreeView.h"

#include "engine/Ftp.h"
#include "engine/FtpCache.h"
#include "engine/FtpMisc.h"
#include "engine/FtpNameCodec.h"
#include "platform/Application.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include <utility>

namespace lb {

namespace {

// Item data: a folder's name as received, and the serial that tells a live
// site root from a newer item at a reused address.
constexpr int NameRole = Qt::UserRole;
// Set on site roots only. Folder items carry NameRole instead, so NodeName gives an empty string
// for a root.
constexpr int RootSerialRole = Qt::UserRole + 1;

constexpr const char* SitePrefix = "ftp://";
// OpenUrl keeps at most this many bytes of a path or a password.
constexpr std::size_t MaxUrlPart = 999;


// A name the tree can hold as one folder of a path: a name holding "/" would
// stand for another folder than the one listed, and "." and ".." for no
// folder of their own.
bool UsableFolderName(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos
        && Name.find('\0') == std::string::npos;
}

// Percent-encodes all but letters, digits and "-._~", so "a b" becomes "a%20b". A "/" is encoded
// too, which is why callers pass one path segment at a time.
std::string Encode(const std::string& Text)
{
    return QUrl::toPercentEncoding(QByteArray::fromStdString(Text)).toStdString();
}

bool Holds(const std::string& Text, const char* Bytes)
{
    return Text.find_first_of(Bytes) != std::string::npos;
}

// The length 3 is given explicitly because the set includes a NUL byte, at which a plain C string
// would end.
bool HoldsLineBreak(const std::string& Text)
{
    return Text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The root is a special case: "/" and "pub" give "/pub", not "//pub", at which the walk in
// FindOrAddPath would stop.
std::string ChildPath(const std::string& FolderPath, const std::string& Name)
{
    return FolderPath == "/" ? "/" + Name : FolderPath + "/" + Name;
}

// Walks up the parents from Item, which counts as within itself. A null Item gives false.
bool IsWithin(const QTreeWidgetItem* Item, const QTreeWidgetItem* Ancestor)
{
    for (; Item; Item = Item->parent()) {
        if (Item == Ancestor)
            return true;
    }
    return false;
}

QIcon StyleIcon(QStyle::StandardPixmap Which)
{
    return QApplication::style()->standardIcon(Which);
}

} // namespace

// ---- TSkiffSiteInfo ----

TSkiffSiteInfo::TSkiffSiteInfo(TSkiffTreeView* Owner)
    : Owner(Owner)
{
}

// The four vectors are parallel: one index is one site, so every change must touch all of them.
// The serial is read from Node here, so the root must already carry it when it is added.
void TSkiffSiteInfo::Add(const std::string& Key, QTreeWidgetItem* Node, const TSkiffSiteLogin& Login)
{
    Keys.push_back(Key);
    Nodes.push_back(Node);
    Logins.push_back(Login);
    Serials.push_back(Node ? Node->data(0, RootSerialRole).toULongLong() : 0);
}

// Removes the table row only; the tree item is left alone. An index out of range is ignored.
void TSkiffSiteInfo::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    Keys.erase(Keys.begin() + Index);
    Nodes.erase(Nodes.begin() + Index);
    Logins.erase(Logins.begin() + Index);
    Serials.erase(Serials.begin() + Index);
}

// Deletes the roots that are still in the tree, then empties the table. ForgetNode has to come
// before the delete, because it walks the parent chain of the current items to see whether they
// lie below Node.
void TSkiffSiteInfo::Clear()
{
    for (int Index = 0; Index < Count(); ++Index) {
        if (QTreeWidgetItem* Node = LiveNode(Index)) {
            Owner->ForgetNode(Node);
            delete Node;
        }
    }
    Keys.clear();
    Nodes.clear();
    Logins.clear();
    Serials.clear();
}

int TSkiffSiteInfo::IndexOfKey(const std::string& Key) const
{
    for (int Index = 0; Index < Count(); ++Index) {
        if (CompareTextIgnoreCase(Keys[Index], Key) == 0)
            return Index;
    }
    return -1;
}

// Matches through LiveNode, so a row whose root is gone cannot match a newer item at the same
// address. A null Node gives -1.
int TSkiffSiteInfo::IndexOfNode(const QTreeWidgetItem* Node) const
{
    for (int Index = 0; Index < Count(); ++Index) {
        if (Node && LiveNode(Index) == Node)
            return Index;
    }
    return -1;
}

// Gives the root of a row, or null when the index is out of range or the item is no longer that
// row's root.
QTreeWidgetItem* TSkiffSiteInfo::LiveNode(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    // Compares the pointer with the tree's own items before using it, so a
    // root deleted behind the table's back is never touched.
    const int Top = Owner->indexOfTopLevelItem(Nodes[Index]);
    if (Top < 0)
        return nullptr;
    QTreeWidgetItem* Node = Owner->topLevelItem(Top);
    const QVariant Serial = Node->data(0, RootSerialRole);
    // An item without a serial would convert to 0, the value Add stores for a null node, so
    // validity is checked before the numbers are compared.
    return Serial.isValid() && Serials[Index] == Serial.toULongLong() ? Node : nullptr;
}

// ---- TSkiffTreeView: construction and properties ----

TSkiffTreeView::TSkiffTreeView(QWidget* Parent)
    : QTreeWidget(Parent)
    , FSiteInfo(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Closed folder normally, open folder while selected.
    FolderIcon = StyleIcon(QStyle::SP_DirClosedIcon);
    const QIcon Open = StyleIcon(QStyle::SP_DirOpenIcon);
    for (const QSize& Size : Open.availableSizes())
        FolderIcon.addPixmap(Open.pixmap(Size), QIcon::Selected);
    SiteIcon = StyleIcon(QStyle::SP_DriveNetIcon);

    connect(this, &QTreeWidget::itemExpanded, this, &TSkiffTreeView::ItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TSkiffTreeView::ItemCollapsed);
    connect(this, &QTreeWidget::itemChanged, this, &TSkiffTreeView::ItemChanged);
    SetAccept(true);
    SetWebStyle(true);
}

// The listeners capture this object, so they must be removed from the client before it goes away.
TSkiffTreeView::~TSkiffTreeView()
{
    Detach();
}

void TSkiffTreeView::SetAccept(bool Value)
{
    FAccept = Value;
    setAcceptDrops(Value);
    setDragDropMode(Value ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
}

// Chooses whether a single or a double click navigates. Both old connections are dropped first;
// otherwise setting the same style twice would run ItemActivated twice for one click.
void TSkiffTreeView::SetWebStyle(bool Value)
{
    FWebStyle = Value;
    disconnect(this, &QTreeWidget::itemClicked, this, nullptr);
    disconnect(this, &QTreeWidget::itemDoubleClicked, this, nullptr);
    if (Value)
        connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int) { ItemActivated(Item); });
    else
        connect(this, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem* Item, int) { ItemActivated(Item); });
}

// Moves the listeners from the old client to the new one. A client that already holds a listing is
// shown at once, since its listing report may have been sent before the listeners were added.
void TSkiffTreeView::SetClient(TSkiff* Value)
{
    if (Value == FClient)
        return;
    Detach();
    FClient = Value;
    if (!FClient) {
        // The current pointers are reset before clear() deletes the items they refer to. The rows
        // of the site table stay; LiveNode then finds no root for them, and LoggedIn replaces such
        // a row when its site is used again.
        FCurrentRoot = nullptr;
        FCurrentNode = nullptr;
        clear();
        return;
    }
    Attach();
    if (FClient->Directories->Count() > 0 || FClient->Files->Count() > 0)
        ListingDone();
}

void TSkiffTreeView::Attach()
{
    InfoSlot = FClient->AddInfoListener([this](QObject*, FtpInfo Info, const std::string&) {
        if (Info == infoLoggedIn)
            LoggedIn();
    });
    DirectorySlot = FClient->AddNotifyListener(nfDirectoryChanged, [this](QObject*) { DirectoryChanged(); });
    ListingSlot = FClient->AddNotifyListener(nfListingDone, [this](QObject*) { ListingDone(); });
}

void TSkiffTreeView::Detach()
{
    if (FClient) {
        FClient->RemoveInfoListener(InfoSlot);
        FClient->RemoveNotifyListener(nfDirectoryChanged, DirectorySlot);
        FClient->RemoveNotifyListener(nfListingDone, ListingSlot);
    }
    // With the slots back at -1, no number from the former client is kept. Attach assigns all
    // three anew.
    InfoSlot = DirectorySlot = ListingSlot = -1;
}

// Needs a client: LoggedIn runs from the client's own listener, and Navigate checks FClient
// beforehand.
TSkiffSiteLogin TSkiffTreeView::ClientLogin() const
{
    return {FClient->Server, FClient->Port, FClient->Username, FClient->Password};
}

// All four login fields enter the key, so the same server under two user names gets two roots.
std::string TSkiffTreeView::SiteKey(const TSkiffSiteLogin& Login)
{
    return BuildFtpUrl(Login.Server, Login.Port, Login.Username, Login.Password);
}

// Must run before Node is deleted. It clears the current pointers if they refer to Node or to
// anything below it, which would otherwise dangle.
void TSkiffTreeView::ForgetNode(const QTreeWidgetItem* Node)
{
    if (IsWithin(FCurrentNode, Node))
        FCurrentNode = nullptr;
    if (IsWithin(FCurrentRoot, Node))
        FCurrentRoot = nullptr;
}

// ---- Nodes ----

QTreeWidgetItem* TSkiffTreeView::AddSiteRoot(const TSkiffSiteLogin& Login)
{
    auto* Root = new QTreeWidgetItem;
    Root->setText(0, QString::fromUtf8(SitePrefix + Login.Server + "/"));
    Root->setIcon(0, SiteIcon);
    // The serial has to be in place before FSiteInfo.Add, which copies it into the table. Each
    // root gets a new number, so a reused item address can be told apart.
    Root->setData(0, RootSerialRole, QVariant::fromValue<qulonglong>(++NextRootSerial));
    Root->setFlags(Root->flags() | Qt::ItemIsEditable);
    Root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    addTopLevelItem(Root);
    FSiteInfo.Add(SiteKey(Login), Root, Login);
    return Root;
}

// The encoding is looked up by the path of the parent folder, so names in different folders may be
// decoded differently. Without a client it is UTF-8.
TNameEncoding TSkiffTreeView::ChildNameEncoding(const QTreeWidgetItem* Parent) const
{
    return FClient ? FolderNameEncoding(*FClient, FolderPath(Parent)) : TNameEncoding::Utf8;
}

QString TSkiffTreeView::NameText(const QTreeWidgetItem* Parent, const std::string& Name) const
{
    return ShownName(ChildNameEncoding(Parent), Name);
}

QTreeWidgetItem* TSkiffTreeView::AddFolderNode(QTreeWidgetItem* Parent, const std::string& Name, bool IsLink)
{
    // Filled before it joins the tree, so the edit watcher sees a whole item.
    auto* Node = new QTreeWidgetItem;
    Node->setData(0, NameRole, QByteArray::fromStdString(Name));
    Node->setText(0, NameText(Parent, Name));
    Node->setIcon(0, FolderIcon);
    Node->setFlags(Node->flags() | Qt::ItemIsEditable);
    // A link starts without an expand button; another folder shows one although it has no children
    // yet, which lets ItemExpanded fetch its contents.
    Node->setChildIndicatorPolicy(IsLink ? QTreeWidgetItem::DontShowIndicator : QTreeWidgetItem::ShowIndicator);
    Parent->addChild(Node);
    return Node;
}

// Compares the received bytes, not the label, so two names that happen to be displayed alike
// remain separate folders.
QTreeWidgetItem* TSkiffTreeView::ChildNamed(const QTreeWidgetItem* Parent, const std::string& Name)
{
    for (int Index = 0; Index < Parent->childCount(); ++Index) {
        QTreeWidgetItem* Child = Parent->child(Index);
        if (NodeName(Child) == Name)
            return Child;
    }
    return nullptr;
}

QTreeWidgetItem* TSkiffTreeView::TopAncestor(QTreeWidgetItem* Node)
{
    while (Node && Node->parent())
        Node = Node->parent();
    return Node;
}

void TSkiffTreeView::ShowExpandButton(QTreeWidgetItem* Node, bool Show)
{
    Node->setChildIndicatorPolicy(Show ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
}

std::string TSkiffTreeView::NodeName(const QTreeWidgetItem* Node)
{
    return Node ? Node->data(0, NameRole).toByteArray().toStdString() : std::string();
}

// Builds the path from the leaf upwards: for "src" below "pub" it goes from "/src" to "/pub/src".
// The root adds nothing, so a root or a null Node gives "/".
std::string TSkiffTreeView::FolderPath(const QTreeWidgetItem* Node)
{
    std::string Path;
    for (; Node && Node->parent(); Node = Node->parent())
        Path = "/" + NodeName(Node) + Path;
    return Path.empty() ? "/" : Path;
}

// Gives the root's label followed by the encoded folder names, so "pub" and "a b" append
// "pub/a%20b/". It also has a side effect: the root of Node becomes FCurrentRoot. A root other
// than the current one must have a label beginning with the site prefix; if not, the result is
// empty and FCurrentRoot stays.
std::string TSkiffTreeView::NodePath(QTreeWidgetItem* Node)
{
    if (!Node)
        return {};
    QTreeWidgetItem* Root = TopAncestor(Node);
    const std::string RootText = Root->text(0).toStdString();
    if (Root != FCurrentRoot) {
        if (RootText.rfind(SitePrefix, 0) != 0)
            return {};
        FCurrentRoot = Root;
    }
    std::string Address = RootText;
    std::vector<std::string> Names;
    for (const QTreeWidgetItem* Item = Node; Item != Root; Item = Item->parent())
        Names.push_back(NodeName(Item));
    // The names were collected from leaf to root, so they are appended in reverse.
    for (auto Name = Names.rbegin(); Name != Names.rend(); ++Name)
        Address += Encode(*Name) + "/";
    return Address;
}

void TSkiffTreeView::SelectCurrent()
{
    if (FCurrentNode)
        setCurrentItem(FCurrentNode);
}

// Walks Path from the current root, adds the folders not found, and makes the last one
// FCurrentNode. For "/pub/src" the segments are "pub" (bytes 1 to 3) and "src" (bytes 5 to 7). An
// empty path or "/" leads to the root itself.
void TSkiffTreeView::FindOrAddPath(const std::string& Path)
{
    if (!FCurrentRoot)
        return;
    QTreeWidgetItem* Node = FCurrentRoot;
    std::size_t Pos = 0;
    while (Pos < Path.size()) {
        if (Path[Pos] == '/')
            ++Pos;
        const std::size_t End = std::min(Path.find('/', Pos), Path.size());
        const std::string Segment = Path.substr(Pos, End - Pos);
        if (Segment.empty()) {
            // An empty segment at the end comes from a trailing slash, so "/pub/" still ends at
            // "pub". In the middle, as in "/a//b", the function returns: "a" may have been added,
            // but FCurrentNode keeps its old value.
            if (Pos < Path.size())
                return; // "//": the walk ends here
            break;
        }
        QTreeWidgetItem* Child = ChildNamed(Node, Segment);
        Node = Child ? Child : AddFolderNode(Node, Segment, false);
        Pos = End;
    }
    FCurrentNode = Node;
}

// Adds the listed folders missing below the current node; present ones keep their item and
// sub-tree. The expand button then follows whether there are children.
void TSkiffTreeView::AddChildFolders(const TSkiffFileInfoList& List)
{
    if (!FCurrentNode)
        return;
    for (int Index = 0; Index < List.Count(); ++Index) {
        const std::string& Name = List.Field(Index, TSkiffFileInfoList::colName);
        if (UsableFolderName(Name) && !ChildNamed(FCurrentNode, Name))
            AddFolderNode(FCurrentNode, Name, !List.Field(Index, TSkiffFileInfoList::colLink).empty());
    }
    ShowExpandButton(FCurrentNode, FCurrentNode->childCount() > 0);
}

// Depth counts levels of listings: 0 loads nothing, a negative value means MaxPreloadDepth, and a
// larger one is cut to that. With 2, the folder's own listing and those of its newly added
// children are read.
void TSkiffTreeView::LoadCachedTree(const std::string& FolderPath, int Depth)
{
    if (Depth == 0 || !Preload || !FClient || !FCurrentRoot)
        return;
    LoadCachedLevel(FolderPath, Depth < 0 ? MaxPreloadDepth : std::min(Depth, MaxPreloadDepth), 1);
}

// Moves FCurrentNode to Path and leaves it on whichever folder was visited last, so callers have
// to set it again afterwards.
void TSkiffTreeView::LoadCachedLevel(const std::string& Path, int Depth, int Level)
{
    FindOrAddPath(Path);
    QTreeWidgetItem* Node = FCurrentNode;
    if (!Node)
        return;
    TSkiffFileInfoList List;
    // The tree shows what is known, however old: no expiry here.
    if (!LoadListingCache(GetCacheFileName(FClient->Server, FClient->Username, Path, FClient->Port, true), List, 0))
        List.Clear();
    std::vector<std::string> Added;
    for (int Index = 0; Index < List.Count(); ++Index) {
        const std::string& Name = List.Field(Index, TSkiffFileInfoList::colName);
        if (!UsableFolderName(Name) || ChildNamed(Node, Name))
            continue;
        AddFolderNode(Node, Name, !List.Field(Index, TSkiffFileInfoList::colLink).empty());
        Added.push_back(ChildPath(Path, Name));
    }
    ShowExpandButton(Node, Node->childCount() > 0);
    if (Level >= Depth)
        return;
    // The recursion waits until this level is complete and follows only the folders added here.
    // Node must not be replaced by FCurrentNode below this point, since each call moves that.
    for (const std::string& Child : Added)
        LoadCachedLevel(Child, Depth, Level + 1);
}

// ---- The client's reports ----

void TSkiffTreeView::LoggedIn()
{
    const TSkiffSiteLogin Login = ClientLogin();
    int Index = FSiteInfo.IndexOfKey(SiteKey(Login));
    if (Index >= 0) {
        QTreeWidgetItem* Root = FSiteInfo.LiveNode(Index);
        // The key is known but its root was removed or has an empty label: the row is dropped, and
        // the code below creates a fresh root as for a new site.
        if (!Root || Root->text(0).isEmpty()) {
            FSiteInfo.Delete(Index);
            Index = -1;
        } else {
            FCurrentRoot = Root;
        }
    }
    if (Index < 0) {
        FCurrentRoot = AddSiteRoot(Login);
        FCurrentNode = FCurrentRoot;
        const TWaitCursor Cursor(Qt::BusyCursor);
        LoadCachedTree("/", -1);
    }
    FCurrentRoot->setExpanded(true);
    // Needed in both cases: a known site may still have its old position, and preloading a new one
    // has moved FCurrentNode through the cached folders.
    FindOrAddPath(FClient->CurrentDirectory);
    SelectCurrent();
    UserCollapsed = false;
    CollapseHandlerOn = true;
    ExpandHandlerOn = true;
}

// The root is assigned directly for "/"; other paths go through FindOrAddPath, so a folder entered
// for the first time gets its item here.
void TSkiffTreeView::DirectoryChanged()
{
    if (!FCurrentRoot)
        return;
    if (FClient->CurrentDirectory == "/")
        FCurrentNode = FCurrentRoot;
    else
        FindOrAddPath(FClient->CurrentDirectory);
    SelectCurrent();
}

// Brings the current folder's item in line with the listing just received. Expansion handling is
// off meanwhile, because setExpanded would otherwise reach ItemExpanded and could start a
// navigation from within the client's report.
void TSkiffTreeView::ListingDone()
{
    const bool ExpandWasOn = std::exchange(ExpandHandlerOn, false);
    if (FCurrentRoot) {
        FindOrAddPath(FClient->CurrentDirectory);
        QTreeWidgetItem* Node = FCurrentNode;
        if (Node && !FClient->FromCache) {
            // The client has just written this folder's cache files: the
            // sub-tree is rebuilt from them.
            for (QTreeWidgetItem* Child : Node->takeChildren()) {
                // The children are already detached, but each still holds its own sub-tree, so
                // ForgetNode can find a current item inside it before the delete.
                ForgetNode(Child);
                delete Child;
            }
            LoadCachedTree(FolderPath(Node), 2);
        }
        // LoadCachedTree has moved FCurrentNode into the sub-folders; AddChildFolders works on
        // FCurrentNode and needs the listed folder back.
        FCurrentNode = Node;
        if (Node) {
            // Adds folders that the cache did not supply, for instance all of them when Preload is
            // off.
            AddChildFolders(*FClient->Directories);
            if (Node->childCount() > 0) {
                ShowExpandButton(Node, true);
                // A collapse by the user holds back the automatic expansion once; the flag is then
                // cleared, so the next listing expands the folder again.
                if (!UserCollapsed)
                    Node->setExpanded(true);
                UserCollapsed = false;
            } else {
                ShowExpandButton(Node, false);
            }
        }
        FindOrAddPath(FClient->CurrentDirectory);
        SelectCurrent();
    }
    // Restored before the callback, so code run by OnGetCurrentDir finds expansion handling as it
    // was before the listing.
    ExpandHandlerOn = ExpandWasOn;
    CallGuarded(OnGetCurrentDir, this);
}

// ---- Navigation ----

void TSkiffTreeView::ItemActivated(QTreeWidgetItem* Item)
{
    Navigate(Item);
}

void TSkiffTreeView::ItemExpanded(QTreeWidgetItem* Item)
{
    if (!ExpandHandlerOn)
        return;
    if (!UserCollapsed)
        setCurrentItem(Item);
    // Only an item that shows a button but has no children needs its contents fetched. One filled
    // from the cache or an earlier listing just opens.
    if (Item != FCurrentNode && Item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator
        && Item->childCount() == 0)
        Navigate(Item);
}

void TSkiffTreeView::ItemCollapsed(QTreeWidgetItem*)
{
    if (CollapseHandlerOn)
        UserCollapsed = true;
}

// Runs for any data change of an item, not only for edits, so it compares the label with the
// display form of the stored name and leaves when they agree. Roots have no parent and are
// skipped.
void TSkiffTreeView::ItemChanged(QTreeWidgetItem* Item, int Column)
{
    // A label the user edited names the folder from now on.
    if (Column != 0 || !Item->parent())
        return;
    const QByteArray Name = Item->data(0, NameRole).toByteArray();
    if (Item->text(0) == NameText(Item->parent(), Name.toStdString()))
        return;
    // Spelled as the folder above it spells names; a label that reads as
    // the listed name keeps the listed bytes.
    const std::string Typed = FClient ? ServerName(ChildNameEncoding(Item->parent()), Item->text(0)) : Item->text(0).toStdString();
    // Storing the name raises itemChanged again; that nested call ends at the comparison above
    // once the label and the new name agree.
    Item->setData(0, NameRole, QByteArray::fromStdString(Typed));
}

// Clicks on the current folder, or while the client is busy, are dropped. The tree position is not
// moved to Node here; that happens when the client reports the new directory or listing.
void TSkiffTreeView::Navigate(QTreeWidgetItem* Node)
{
    if (!Node || Node == FCurrentNode || !FClient || FClient->Busy)
        return;
    QTreeWidgetItem* Root = TopAncestor(Node);
    const int Site = FSiteInfo.IndexOfNode(Root);
    // NodePath serves as a check of the root's label here, and at the same time makes that root
    // the current one.
    if (Site < 0 || NodePath(Node).empty())
        return;
    const std::string Path = FolderPath(Node);
    // On the site the client is logged in to, the folder is entered by
    // name: no address is built, so no folder name can be read as a user,
    // a host or an escape.
    if (FClient->LoggedIn && CompareTextIgnoreCase(FSiteInfo.Keys[Site], SiteKey(ClientLogin())) == 0) {
        FClient->ChangeDirectory(Path);
        return;
    }
    NavigateToOtherSite(Root, Path);
}

// Another site (or the same one after the connection ended) is reached by an
// address that carries that site's own login, never the present one. The
// client decodes the whole address before taking it apart, so a part holding
// a byte that would then read as a separator cannot be carried: such a
// click does nothing.
bool TSkiffTreeView::NavigateToOtherSite(QTreeWidgetItem* Root, const std::string& Path)
{
    const int Site = FSiteInfo.IndexOfNode(Root);
    if (Site < 0)
        return false;
    const TSkiffSiteLogin& Login = FSiteInfo.Logins[Site];
    // The trailing slash counts towards the limit: a path of 998 bytes still fits, one of 999 does
    // not.
    const std::string Folder = Path == "/" ? Path : Path + "/";
    // Checked on the plain text, before encoding. A colon is refused in the user name and the
    // server but allowed in the password.
    if (Holds(Login.Username, "@:") || Holds(Login.Password, "@") || Holds(Login.Server, "@/:")
        || Login.Server.empty() || Login.Password.size() > MaxUrlPart || Folder.size() > MaxUrlPart)
        return false;
    for (const std::string* Part : {&Login.Username, &Login.Password, &Login.Server, &Folder}) {
        if (HoldsLineBreak(*Part))
            return false;
    }
    std::string Address = std::string(SitePrefix) + Encode(Login.Username) + ":" + Encode(Login.Password) + "@"
        + Encode(Login.Server) + ":" + std::to_string(Login.Port);
    // Encodes each segment between slashes and keeps the slashes themselves: "/a b/" yields
    // "/a%20b" and then "/" for the empty last segment. For "/" the loop runs once and adds just
    // "/".
    std::size_t Pos = 0;
    while (Pos < Folder.size()) {
        const std::size_t End = Folder.find('/', Pos + 1);
        Address += "/" + Encode(Folder.substr(Pos + 1, (End == std::string::npos ? Folder.size() : End) - Pos - 1));
        Pos = End == std::string::npos ? Folder.size() : End;
    }
    FClient->OpenUrl(Address);
    return true;
}

// ---- Label editing ----

bool TSkiffTreeView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // The label of the current root is used by NodePath as the start of an address, so it cannot
    // be edited while that root is current.
    if (FCurrentRoot && itemFromIndex(Index) == FCurrentRoot)
        return false;
    return QTreeWidget::edit(Index, Trigger, Event);
}

// ---- Files dropped from the desktop ----

bool TSkiffTreeView::AcceptsDrop(const QMimeData* Mime) const
{
    // One local file among the URLs is enough to accept the drag; dropEvent leaves out the others.
    if (!FAccept || !Mime || !Mime->hasUrls())
        return false;
    for (const QUrl& Url : Mime->urls()) {
        if (Url.isLocalFile())
            return true;
    }
    return false;
}

void TSkiffTreeView::AcceptOrIgnore(QDropEvent* Event)
{
    if (AcceptsDrop(Event->mimeData()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TSkiffTreeView::dragEnterEvent(QDragEnterEvent* Event)
{
    AcceptOrIgnore(Event);
}

void TSkiffTreeView::dragMoveEvent(QDragMoveEvent* Event)
{
    AcceptOrIgnore(Event);
}

void TSkiffTreeView::dropEvent(QDropEvent* Event)
{
    if (!AcceptsDrop(Event->mimeData())) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    // The list holds the latest drop only. It is filled completely before OnFileDropped is called,
    // so the handler can read it there.
    FDroppedFiles.clear();
    for (const QUrl& Url : Event->mimeData()->urls()) {
        if (Url.isLocalFile())
            FDroppedFiles.push_back(Url.toLocalFile());
    }
    CallGuarded(OnFileDropped, this);
}

} // namespace lb
