/*
 * Tests the site tree widget from two sides. The fixture tests use a client that stays
 * unconnected: helpers set its public fields and raise its notifications, so the nodes can be
 * checked as soon as the call returns. A derived fixture adds listing cache files in a temporary
 * home folder and checks which levels the tree loads from them. The navigation tests run a client
 * against a scripted server and compare the commands that arrive, so the script has to be added
 * before the server starts. Nodes are looked up by their raw bytes, not by the text they show.
 */
#include "engine/Ftp.h"
#include "engine/FtpCache.h"
#include "engine/SkiffHarness.h"
#include "remoteviews/FtpTreeView.h"
#include "support/ByteNames.h"

#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lb::test {
namespace {

using Names = std::vector<std::string>;

// An empty Link means a plain folder. A target such as "/elsewhere" makes the entry a link, which
// the tree shows without an expand button.
struct Folder {
    std::string Name;
    std::string Link;
};

// Clears first, so a listing replaces the one before it. Links get the same "drwxr-xr-x" rights as
// folders, which leaves the link target as the sole sign that tells them apart.
void Fill(TSkiffFileInfoList& List, const std::vector<Folder>& Folders)
{
    List.Clear();
    for (const Folder& F : Folders)
        List.Add(F.Name, "drwxr-xr-x", "2020-01-01 00:00", "0", F.Link, "owner", "group", "");
}

// Looks at direct children and compares bytes exactly. A null Parent gives null, so calls can be
// nested: Child(Child(Pub, "x"), "y") is null when "x" is missing.
QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const std::string& Name)
{
    for (int Index = 0; Parent && Index < Parent->childCount(); ++Index) {
        if (TSkiffTreeView::NodeName(Parent->child(Index)) == Name)
            return Parent->child(Index);
    }
    return nullptr;
}

// Names come in the order the tree holds them, so comparing with a list also checks the sorting. A
// null Parent gives an empty list, just like a node without children.
Names ChildNames(const QTreeWidgetItem* Parent)
{
    Names Result;
    for (int Index = 0; Parent && Index < Parent->childCount(); ++Index)
        Result.push_back(TSkiffTreeView::NodeName(Parent->child(Index)));
    return Result;
}

// Reads the indicator policy and not the child count, because a folder that was never entered can
// have a button and still no children. Node must not be null.
bool HasExpandButton(const QTreeWidgetItem* Node)
{
    return Node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// A tree bound to a client that never connects: logins and listings are
// reported the way the client reports them.
class TreeTest : public ::testing::Test {
protected:
    TreeTest()
    {
        Client.SetServer("files.example");
        Tree.SetClient(&Client);
        // Counts the tree's calls in Merges. The tests expect one call per listing and none for a
        // login.
        Tree.OnGetCurrentDir = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Tree);
            ++Merges;
        };
    }

    // The fields have to be set before ReportInfo, because the tree picks its site root and
    // current folder while that call runs. The password stays as the test last left it.
    void Login(const std::string& User, const std::string& Path = "/")
    {
        Client.Username = User;
        Client.CurrentDirectory = Path;
        Client.ReportInfo(infoLoggedIn, "Logged in");
    }
    // Path names the folder that the entries belong to, and the tree adds its node if it is new.
    // FromCache decides between merging into the existing sub-tree and rebuilding it.
    void Listing(const std::string& Path, const std::vector<Folder>& Folders, bool FromCache = false)
    {
        Client.CurrentDirectory = Path;
        Client.FromCache = FromCache;
        Fill(*Client.Directories, Folders);
        Client.Notify(nfListingDone);
    }

    // Declared before Tree, so the tree is destroyed first, while the client it is bound to still
    // exists.
    TSkiff Client;
    TSkiffTreeView Tree;
    int Merges = 0;
};

TEST_F(TreeTest, OneRootPerSiteKeyReusedUntilCleared)
{
    Login("bob");
    QTreeWidgetItem* Bob = Tree.CurrentSiteRoot();
    ASSERT_NE(Bob, nullptr);
    EXPECT_EQ(Bob->text(0).toStdString(), "ftp://files.example/");
    EXPECT_TRUE(Bob->isExpanded());
    EXPECT_EQ(Tree.currentItem(), Bob) << "the root folder is selected";

    Login("alice");
    EXPECT_EQ(Tree.topLevelItemCount(), 2) << "another user is another site";
    // No listing has named "pub" yet: the node comes from the login folder alone.
    Login("bob", "/pub");
    EXPECT_EQ(Tree.topLevelItemCount(), 2);
    EXPECT_EQ(Tree.CurrentSiteRoot(), Bob) << "the same key reuses its root";
    EXPECT_EQ(Tree.CurrentNode(), Child(Bob, "pub"));

    Client.Password = "other";
    Login("bob");
    EXPECT_EQ(Tree.topLevelItemCount(), 3) << "the password is part of the key";

    // Clearing the table also removes the root items from the widget, so both counts drop to 0
    // together.
    Tree.SiteInfo().Clear();
    EXPECT_EQ(Tree.topLevelItemCount(), 0);
    EXPECT_EQ(Tree.SiteInfo().Count(), 0);
    EXPECT_EQ(Tree.CurrentSiteRoot(), nullptr);
    Login("bob");
    EXPECT_EQ(Tree.topLevelItemCount(), 1) << "after Clear the same login makes a new root";

    // A root removed from the tree behind the table's back is not reused.
    delete Tree.CurrentSiteRoot();
    Login("bob");
    EXPECT_EQ(Tree.topLevelItemCount(), 1);
    // Still 1: the entry of the deleted root does not stay beside the new one.
    EXPECT_EQ(Tree.SiteInfo().Count(), 1);
    EXPECT_EQ(Tree.SiteInfo().LiveNode(0), Tree.CurrentSiteRoot());
}

TEST_F(TreeTest, FindOrAddPathWalksFromTheCurrentRoot)
{
    Login("bob");
    QTreeWidgetItem* Root = Tree.CurrentSiteRoot();
    // The rows share one tree and run in order, so each starts from the nodes and the current
    // folder left by the row before. The third row needs "pub" from the first and "/" as current
    // folder from the second.
    const struct {
        const char* Path;
        const char* Current; // folder path of the current node afterwards
    } table[] = {
        {"/pub/sub", "/pub/sub"},
        {"/", "/"},
        {"/pub//deeper", "/"}, // pub exists already; the walk stops at "//"
        {"/other//x", "/"},    // "other" is created, the current node stays
        {"", "/"},
        {"/pub/sub/", "/pub/sub"},
        {"/Pub", "/Pub"}, // names are compared exactly
    };
    for (const auto& Row : table) {
        SCOPED_TRACE(Row.Path);
        Tree.FindOrAddPath(Row.Path);
        EXPECT_EQ(TSkiffTreeView::FolderPath(Tree.CurrentNode()), Row.Current);
    }
    // The three are "pub", "other" and "Pub".
    EXPECT_EQ(ChildNames(Root).size(), 3u);
    EXPECT_NE(Child(Root, "other"), nullptr);
    EXPECT_EQ(ChildNames(Child(Root, "pub")), Names{"sub"}) << "no duplicate and no \"deeper\"";
}

TEST_F(TreeTest, AListingAddsItsFoldersAndExpandsUnlessTheUserCollapsed)
{
    Login("bob");
    // The login was at "/", so this listing also creates the "pub" node. Of the four entries, ".."
    // and "x/y" must be dropped, as neither names one folder directly below "/pub".
    Listing("/pub", {{"a", ""}, {"b", "/elsewhere"}, {"..", ""}, {"x/y", ""}});
    QTreeWidgetItem* Pub = Child(Tree.CurrentSiteRoot(), "pub");
    ASSERT_NE(Pub, nullptr);
    EXPECT_EQ(ChildNames(Pub), (Names{"a", "b"})) << "names that are no single folder are left out";
    EXPECT_TRUE(Pub->isExpanded());
    EXPECT_TRUE(HasExpandButton(Pub));
    EXPECT_TRUE(HasExpandButton(Child(Pub, "a")));
    EXPECT_FALSE(HasExpandButton(Child(Pub, "b"))) << "a link has no expand button";
    EXPECT_EQ(Tree.CurrentNode(), Pub);
    EXPECT_EQ(Tree.currentItem(), Pub);
    EXPECT_EQ(Merges, 1);

    // The user collapses pub; the next listing of it leaves it collapsed once.
    Pub->setExpanded(false);
    Listing("/pub", {{"a", ""}});
    EXPECT_FALSE(Pub->isExpanded());
    Listing("/pub", {{"a", ""}});
    EXPECT_TRUE(Pub->isExpanded()) << "the flag is cleared by the listing that honoured it";

    Listing("/pub/a", {});
    EXPECT_FALSE(HasExpandButton(Child(Pub, "a"))) << "an empty folder loses its button";
    // Four listings were reported in this test, three of "/pub" and one of "/pub/a".
    EXPECT_EQ(Merges, 4);
}

TEST_F(TreeTest, NamesAreShownAsReceived)
{
    Login("bob");
    const std::string Chinese = "\xe6\x96\x87\xe4\xbb\xb6"; // two CJK characters
    // The first part is five bytes, "bad" and two bytes that never occur in UTF-8. The second is a
    // three-byte sequence cut off after two bytes.
    const std::string Broken = std::string("bad\xff\xfe", 5) + "\xe6\x96"; // not UTF-8
    Listing("/", {{Chinese, ""}, {Broken, ""}});
    QTreeWidgetItem* Root = Tree.CurrentSiteRoot();
    ASSERT_NE(Child(Root, Chinese), nullptr);
    EXPECT_EQ(Child(Root, Chinese)->text(0), QString::fromUtf8(Chinese.c_str()));
    QTreeWidgetItem* Bad = Child(Root, Broken);
    ASSERT_NE(Bad, nullptr) << "the bytes are kept as received";
    EXPECT_TRUE(Bad->text(0).startsWith(QStringLiteral("bad")));
    EXPECT_EQ(TSkiffTreeView::FolderPath(Bad), "/" + Broken);
    // Reported as cached, so it merges and the Chinese folder stays. A count of 2 then shows that
    // the broken name matched its old node; a failed match would have made it 3.
    Listing("/", {{Broken, ""}}, true);
    EXPECT_EQ(ChildNames(Root).size(), 2u) << "the same bytes find the same node again";
}

// GBK, UTF-8 and Latin-1 folders show as their text and lead to their
// bytes; a label the user edits on a GBK server becomes GBK bytes.
TEST_F(TreeTest, NamesInAnyEncodingShowAsTheirTextAndKeepTheirBytes)
{
    Login("bob");
    std::vector<Folder> Listed;
    for (const ByteName& Name : SampleNames())
        Listed.push_back({Name.Bytes, ""});
    Listing("/", Listed);
    QTreeWidgetItem* Root = Tree.CurrentSiteRoot();
    for (const ByteName& Name : SampleNames()) {
        SCOPED_TRACE(Name.Kind);
        QTreeWidgetItem* Node = Child(Root, Name.Bytes);
        ASSERT_NE(Node, nullptr);
        EXPECT_EQ(Node->text(0).toStdString(), Name.Utf8);
        EXPECT_EQ(TSkiffTreeView::FolderPath(Node), "/" + Name.Bytes);
    }

    // Changed after the listing, so the nodes exist already. They are still found by their
    // received bytes, and the new encoding takes effect when a label is edited.
    Client.NameEncoding = TNameEncoding::Gb18030;
    QTreeWidgetItem* Gbk = Child(Root, SampleNames().front().Bytes);
    ASSERT_NE(Gbk, nullptr);
    Gbk->setText(0, QStringLiteral("新名字"));
    // Three characters at two bytes each in GBK, so the node name is now six bytes long.
    EXPECT_EQ(TSkiffTreeView::NodeName(Gbk), "\xD0\xC2\xC3\xFB\xD7\xD6");
}

// "目录" in GBK is also well-formed UTF-8 ("Ŀ¼"): on a server known to
// speak GBK it shows as GBK.
TEST_F(TreeTest, OnAGbkServerGbkNamesThatAreAlsoUtf8ShowAsGbk)
{
    Login("bob");
    Client.NameEncoding = TNameEncoding::Gb18030;
    // Read as GBK these are two characters of two bytes each. Read as UTF-8 they are also two
    // valid two-byte sequences, so the bytes alone cannot settle it and the client's NameEncoding
    // has to.
    const std::string Catalog = "\xC4\xBF\xC2\xBC";
    Listing("/", {{Catalog, ""}});
    QTreeWidgetItem* Node = Child(Tree.CurrentSiteRoot(), Catalog);
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->text(0), QStringLiteral("目录"));
    EXPECT_EQ(TSkiffTreeView::FolderPath(Node), "/" + Catalog);
}

TEST_F(TreeTest, NodePathEncodesEveryName)
{
    Login("bob");
    // A percent sign in a name must itself be encoded. The name "a%0D%0Ab" becomes "a%250D%250Ab",
    // which decodes back to the same text, while a real line break becomes "%0D%0A". Without that
    // step the two kinds of name would give the same address.
    const struct {
        std::string Name;
        std::string Address;
    } table[] = {
        {"pub", "ftp://files.example/pub/"},
        {"u:p@other.host", "ftp://files.example/u%3Ap%40other.host/"},
        {"50%", "ftp://files.example/50%25/"},
        {"a%0D%0Ab", "ftp://files.example/a%250D%250Ab/"},
        {"x\r\ny", "ftp://files.example/x%0D%0Ay/"},
        {"two words", "ftp://files.example/two%20words/"},
    };
    for (const auto& Row : table) {
        Listing("/", {{Row.Name, ""}});
        EXPECT_EQ(Tree.NodePath(Child(Tree.CurrentSiteRoot(), Row.Name)), Row.Address) << Row.Name;
    }
    EXPECT_EQ(Tree.NodePath(Tree.CurrentSiteRoot()), "ftp://files.example/");
    EXPECT_EQ(Tree.NodePath(nullptr), "");
    // A top-level item that no login made belongs to no site, so it has no address. The tree owns
    // it once it is added.
    auto* Stranger = new QTreeWidgetItem(QStringList{QStringLiteral("not a site")});
    Tree.addTopLevelItem(Stranger);
    EXPECT_EQ(Tree.NodePath(Stranger), "");
}

TEST_F(TreeTest, RemovingTheClientEmptiesTheTreeAndLeavesItsTables)
{
    Login("bob");
    Tree.SetClient(nullptr);
    EXPECT_EQ(Tree.topLevelItemCount(), 0);
    Login("bob");
    EXPECT_EQ(Tree.topLevelItemCount(), 0) << "no listener is left behind";
    // This tree is destroyed while still bound, without SetClient(nullptr), so its destructor has
    // to detach it from the client.
    auto Other = std::make_unique<TSkiffTreeView>();
    Other->SetClient(&Client);
    Other.reset();
    Login("bob"); // must not reach the destroyed tree
}

// ---- Preload from the listing cache ----

class TreeCacheTest : public TreeTest {
protected:
    // The variable is set before InitFtpCache, so that the cache moves to the temporary folder.
    // Port and user name are set here because cache file names are built from them: Cache() has to
    // use the same values as the later login, or the tree would look for other files.
    TreeCacheTest()
    {
        OldHome = qgetenv("LANTERNBAY_HOME");
        qputenv("LANTERNBAY_HOME", Home.path().toUtf8());
        InitFtpCache();
        Client.Port = 2121;
        Client.Username = "bob";
    }
    ~TreeCacheTest() override
    {
        qputenv("LANTERNBAY_HOME", OldHome);
        InitFtpCache();
    }
    // Writes one folder's listing under the name made from the client's current server, user, port
    // and the given path. Changing one of those between this call and the login makes the file
    // unreachable.
    void Cache(const std::string& Path, const std::vector<Folder>& Folders)
    {
        TSkiffFileInfoList List;
        Fill(List, Folders);
        SaveListingCache(GetCacheFileName(Client.Server, Client.Username, Path, Client.Port, true), List);
    }
    // /pub/x/y/z and a link /lnk, each level in its own cache file.
    void CacheChain()
    {
        // The link points to a folder that has a cache file of its own, so a missing expand button
        // on it is due to the link and not to a missing file. "z" gets no file.
        Cache("/", {{"pub", ""}, {"lnk", "/pub"}});
        Cache("/pub", {{"x", ""}});
        Cache("/pub/x", {{"y", ""}});
        Cache("/pub/x/y", {{"z", ""}});
    }

    // Members are destroyed after the destructor body, so the cache has already been switched back
    // when this folder is deleted.
    QTemporaryDir Home;
    QByteArray OldHome;
};

TEST_F(TreeCacheTest, TheFirstLoginLoadsEveryCachedLevel)
{
    CacheChain();
    Login("bob");
    QTreeWidgetItem* Root = Tree.CurrentSiteRoot();
    // The cache file lists "pub" first, so this also shows that the tree sorts by name.
    EXPECT_EQ(ChildNames(Root), (Names{"lnk", "pub"}));
    EXPECT_FALSE(HasExpandButton(Child(Root, "lnk")));
    // This call would create missing nodes, so reaching "y" proves nothing by itself. The proof is
    // "z" below it, which can come only from the cache file of "/pub/x/y".
    Tree.FindOrAddPath("/pub/x/y");
    QTreeWidgetItem* Y = Tree.CurrentNode();
    EXPECT_EQ(ChildNames(Y), Names{"z"});
    EXPECT_FALSE(HasExpandButton(Child(Y, "z"))) << "a folder without a cache file has no button";
    EXPECT_EQ(Tree.CurrentNode(), Y);
}

TEST_F(TreeCacheTest, AServerListingReloadsTwoLevelsBelowTheFolder)
{
    Login("bob"); // nothing cached yet
    EXPECT_EQ(ChildNames(Tree.CurrentSiteRoot()), Names{});
    CacheChain();
    // "x" and "fresh" come from the listing, and "y" from the cache file of "/pub/x". The file
    // that holds "z" would be a third level and is not read.
    Listing("/pub", {{"x", ""}, {"fresh", ""}});
    QTreeWidgetItem* Pub = Child(Tree.CurrentSiteRoot(), "pub");
    EXPECT_EQ(ChildNames(Pub), (Names{"fresh", "x"}));
    QTreeWidgetItem* Y = Child(Child(Pub, "x"), "y");
    ASSERT_NE(Y, nullptr) << "depth 2 reaches the grandchildren";
    EXPECT_EQ(ChildNames(Y), Names{}) << "and stops there";

    // A listing from the cache merges without dropping what the tree holds.
    Tree.FindOrAddPath("/pub/x/y/z");
    Listing("/pub", {{"x", ""}}, true);
    EXPECT_NE(Child(Child(Child(Pub, "x"), "y"), "z"), nullptr);
    // A server listing rebuilds the folder's sub-tree.
    Listing("/pub", {{"x", ""}});
    EXPECT_EQ(ChildNames(Child(Child(Pub, "x"), "y")), Names{});
    EXPECT_EQ(Tree.CurrentNode(), Pub);
}

TEST_F(TreeCacheTest, PreloadOffNeverReadsTheCacheAndDamagedFilesAddNothing)
{
    CacheChain();
    Tree.Preload = false;
    Login("bob");
    Listing("/pub", {{"listed", ""}});
    QTreeWidgetItem* Root = Tree.CurrentSiteRoot();
    EXPECT_EQ(ChildNames(Root), Names{"pub"});
    EXPECT_EQ(ChildNames(Child(Root, "pub")), Names{"listed"});

    Tree.Preload = true;
    // Without this the login would reuse the old root, which still holds "pub", and the check for
    // an empty root would fail.
    Tree.SiteInfo().Clear();
    // Damages the top level alone. The deeper files stay intact but can be reached only through
    // this one, so nothing at all may appear.
    QFile Damaged(QString::fromStdString(GetCacheFileName(Client.Server, Client.Username, "/", Client.Port, true)));
    ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Damaged.write("9999999999\r\nonly\r\n");
    Damaged.close();
    Login("bob");
    EXPECT_EQ(ChildNames(Tree.CurrentSiteRoot()), Names{});
}

TEST_F(TreeCacheTest, APreloadStopsAtTheDepthLimit)
{
    std::string Path = "/";
    // Writes ten levels more than the limit, so the preload must stop by its own rule and not for
    // lack of files. The paths run "/", "/d", "/d/d"; the root is handled apart to avoid "//d".
    for (int Level = 0; Level < TSkiffTreeView::MaxPreloadDepth + 10; ++Level) {
        Cache(Path, {{"d", ""}});
        Path = Path == "/" ? "/d" : Path + "/d";
    }
    Login("bob");
    int Depth = 0;
    for (QTreeWidgetItem* Node = Child(Tree.CurrentSiteRoot(), "d"); Node; Node = Child(Node, "d"))
        ++Depth;
    EXPECT_EQ(Depth, TSkiffTreeView::MaxPreloadDepth);
}

// ---- Navigation against the scripted server ----

// A client logged in to the fake server (current folder "/home") with the
// tree bound before the login; each test adds its script first.
struct NavigationRig {
    // The order of members matters: the tree is destroyed first, then the harness with the client,
    // and the server last.
    FakeFtpServer Server;
    std::unique_ptr<SkiffHarness> H;
    TSkiffTreeView Tree;

    NavigationRig() { AddPlainLogin(Server); }
    // The server has to run before its port is known to the harness, and the tree is bound before
    // connecting so that the login creates its root.
    void Start()
    {
        Server.Start();
        H = std::make_unique<SkiffHarness>(Server.Port());
        Client().ServerType = ftpstUNIX;
        Client().Cache = false;
        Tree.SetClient(&Client());
        ASSERT_TRUE(H->ConnectAndWait()) << Server.Failures();
    }
    TSkiff& Client() { return H->Client; }
    // Does not set the folder: it relies on the login having left the client in "/home".
    void ListHome(const std::vector<Folder>& Folders)
    {
        Fill(*Client().Directories, Folders);
        Client().FromCache = false;
        Client().Notify(nfListingDone);
    }
    QTreeWidgetItem* Home() { return Child(Tree.CurrentSiteRoot(), "home"); }
    // Emits the signal directly, without a mouse event. A click that starts nothing finds Busy
    // already false and returns after the short pump, so it can also be used to show that nothing
    // was sent.
    void Click(QTreeWidgetItem* Node)
    {
        emit Tree.itemClicked(Node, 0);
        ASSERT_TRUE(WaitFor([this] { return !Client().Busy; }));
        Pump(20);
    }
};

TEST(TreeNavigation, AFolderNameNeverChangesWhereAClickLeads)
{
    const std::string Broken = std::string("bad\xff", 4);
    // The last two names hold line breaks. Sent as they are, "x\r\nDELE y" would reach the server
    // as two lines, the second a command of its own.
    const std::string Folders[] = {"u:p@other.host", "50%", "a%0D%0Ab", Broken, "x\r\nDELE y", "y\nQUIT"};
    NavigationRig Rig;
    const Names Expected = {"CWD /home/u:p@other.host", "CWD /home/50%", "CWD /home/a%0D%0Ab", "CWD /home/" + Broken};
    // substr(4) cuts off "CWD ", so the reply to "CWD /home/50%" quotes "/home/50%".
    for (const std::string& Line : Expected)
        Rig.Server.Expect(Line).Reply("250 \"" + Line.substr(4) + "\" is current");
    Rig.Server.Expect("NOOP").Reply("200 still here");
    Rig.Start();
    std::vector<Folder> Listed;
    for (const std::string& Name : Folders)
        Listed.push_back({Name, ""});
    Rig.ListHome(Listed);
    ASSERT_EQ(ChildNames(Rig.Home()).size(), std::size(Folders));

    for (const std::string& Name : Folders) {
        SCOPED_TRACE(Name);
        Rig.Click(Child(Rig.Home(), Name));
    }
    // A marker command: every line before it has reached the server.
    Rig.Client().SendCommand("NOOP", [&](const std::string&) {});
    ASSERT_TRUE(ServerDone(Rig.Server, 5000)) << Rig.Server.Failures();
    Names Sent = Rig.Server.Lines();
    Sent.erase(Sent.begin(), Sent.begin() + 4); // USER, PASS, REST, PWD
    Names WithMarker = Expected;
    WithMarker.push_back("NOOP");
    EXPECT_EQ(Sent, WithMarker) << "the line-break names sent nothing at all";
    EXPECT_EQ(Rig.Client().Server, "127.0.0.1");
    EXPECT_TRUE(Rig.Client().Connected);
    // The broken name is the fourth of six, and the two after it sent nothing, so it is still the
    // current folder at the end.
    EXPECT_EQ(Rig.Client().CurrentDirectory, "/home/" + Broken);
    EXPECT_EQ(Rig.Tree.CurrentNode(), Child(Rig.Home(), Broken)) << "the tree follows the folder change";
}

TEST(TreeNavigation, ClickRules)
{
    NavigationRig Rig;
    // The script follows the test: "a" by a click, "b" by a double click, "a" again by expanding
    // it. A click that wrongly navigates would send a line out of this order.
    Rig.Server.Expect("CWD /home/a").Reply("250 \"/home/a\"").Expect("CWD /home/b").Reply("250 \"/home/b\"");
    Rig.Server.Expect("CWD /home/a").Reply("250 \"/home/a\"").Expect("NOOP").Reply("200 ok");
    Rig.Start();
    Rig.ListHome({{"a", ""}, {"b", ""}});
    QTreeWidgetItem* A = Child(Rig.Home(), "a");
    QTreeWidgetItem* B = Child(Rig.Home(), "b");

    Rig.Click(Rig.Home()); // the current node: nothing
    Rig.Client().Busy = true;
    // Emitted directly, because Click waits for Busy to become false and here the test itself
    // holds it true.
    emit Rig.Tree.itemClicked(A, 0); // busy: nothing
    Pump(50);
    Rig.Client().Busy = false;
    EXPECT_EQ(Rig.Server.Lines().size(), 4u) << "only the login so far";
    Rig.Click(A);
    EXPECT_EQ(Rig.Tree.CurrentNode(), A);

    Rig.Tree.SetWebStyle(false);
    Rig.Click(B); // a single click no longer navigates
    EXPECT_EQ(Rig.Tree.CurrentNode(), A);
    emit Rig.Tree.itemDoubleClicked(B, 0);
    ASSERT_TRUE(WaitFor([&] { return Rig.Tree.CurrentNode() == B; }));

    // Expanding a folder with a button but no children yet enters it;
    // expanding one that has children only shows them.
    Rig.Home()->setExpanded(false);
    Rig.Home()->setExpanded(true);
    EXPECT_EQ(Rig.Tree.CurrentNode(), B);
    A->setExpanded(true);
    ASSERT_TRUE(WaitFor([&] { return Rig.Tree.CurrentNode() == A; }));
    ASSERT_TRUE(WaitFor([&] { return !Rig.Client().Busy; }));

    Rig.Client().SendCommand("NOOP", [](const std::string&) {});
    EXPECT_TRUE(ServerDone(Rig.Server, 5000)) << Rig.Server.Failures();
}

TEST(TreeNavigation, AnotherSiteIsReachedWithItsOwnLoginOnly)
{
    // Site B: its root was made by an earlier login as bob.
    FakeFtpServer B;
    // The password holds characters that have a meaning in an address. The script accepts it only
    // if it arrives exactly as it was given at the first login.
    B.Reply("220 b").Expect("USER bob").Reply("331 pw").Expect("PASS p%/:w").Reply("230 in");
    B.Expect("REST 100").Reply("500 no").Expect("CWD /data @x/").Reply("250 \"/data @x\"");
    B.Start();
    NavigationRig Rig;
    Rig.Server.Expect("QUIT").Reply("221 bye").Close();
    // Start() of the rig is not used, since it would connect at once. The roots of the other sites
    // have to be made first, while the client is still offline.
    Rig.Server.Start();
    Rig.H = std::make_unique<SkiffHarness>(Rig.Server.Port());
    TSkiff& Client = Rig.Client();
    Client.ServerType = ftpstUNIX;
    Client.Cache = false;
    Rig.Tree.SetClient(&Client);

    // Leaves a site root with one folder behind, as an earlier session would, without connecting.
    // The three login values stay set on the client, so they must be replaced before the real
    // login.
    const auto FakeLogin = [&](uint16_t Port, const std::string& User, const std::string& Password) {
        Client.Port = Port;
        Client.Username = User;
        Client.Password = Password;
        Client.CurrentDirectory = "/";
        Client.ReportInfo(infoLoggedIn, "Logged in");
        Fill(*Client.Directories, {{"data @x", ""}});
        Client.Notify(nfListingDone);
        return Rig.Tree.CurrentSiteRoot();
    };
    QTreeWidgetItem* RootB = FakeLogin(B.Port(), "bob", "p%/:w");
    QTreeWidgetItem* RootC = FakeLogin(B.Port(), "carol", "a@b"); // not expressible as an address
    Client.Port = Rig.Server.Port();
    Client.Username = "anonymous";
    Client.Password = "guest@";
    ASSERT_TRUE(Rig.H->ConnectAndWait()) << Rig.Server.Failures();
    ASSERT_EQ(Rig.Tree.topLevelItemCount(), 3);

    // This root differs from RootB in user and password alone. The click must neither leave the
    // present server nor fall back to another login.
    Rig.Click(Child(RootC, "data @x"));
    EXPECT_EQ(Client.Port, Rig.Server.Port()) << "nothing happens";
    EXPECT_TRUE(Client.Connected);

    // Changing sites takes a QUIT, a new connection and a login, so the test waits for the final
    // folder with a longer limit and does not use Click.
    emit Rig.Tree.itemClicked(Child(RootB, "data @x"), 0);
    ASSERT_TRUE(WaitFor([&] { return Client.CurrentDirectory == "/data @x" && !Client.Busy; }, 8000))
        << B.Failures() << Rig.Server.Failures();
    EXPECT_TRUE(ServerDone(B, 2000)) << B.Failures();
    EXPECT_TRUE(ServerDone(Rig.Server, 2000)) << Rig.Server.Failures();
    EXPECT_EQ(Rig.Tree.CurrentSiteRoot(), RootB) << "the login to B finds B's root";
    EXPECT_EQ(Rig.Tree.topLevelItemCount(), 3);
    EXPECT_EQ(Rig.Tree.CurrentNode(), Child(RootB, "data @x"));
}

} // namespace
} // namespace lb::test
