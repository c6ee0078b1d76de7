/*
 * Drives folder trees over a private desktop through their public calls and real key and mouse
 * events, then reads the result back from the nodes, the selected folder and the messages a link
 * passes on. Selection by path, by ID or by special folder ends on a visible node, or on the
 * nearest one when part of the path is not shown. Folders are read when first expanded, so the
 * tests expand a node before they expect its children or later changes on disk. Tests with a link
 * register an observer window before they attach the tree, so that everything sent from then on is
 * recorded.
 */
#include "ShellTreeFixture.h"

#include <QMouseEvent>

namespace lb::test {
namespace {

using ShellTreeTest = ShellTreeFixture;

TEST_F(ShellTreeTest, ARootedTreeShowsItsFoldersSortedAndLazily)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/beta/inner");
    QDir().mkpath(root + "/Alpha");
    QDir().mkpath(root + "/.hidden");
    TShellTestEnv::MakeFile(root + "/file.txt");
    auto tree = MakeTree(root);
    EXPECT_EQ(tree->RootedAt(), SF_FILESYSTEMFOLDER);
    EXPECT_EQ(tree->Version(), "TJamShellTree V3.11");
    TJamShellTreeNode* top = tree->Root();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0), "root");
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(ChildTexts(top), QStringList({"Alpha", "beta"})); // no files, no hidden folders
    EXPECT_EQ(tree->SelectedFolder(), root);
    TJamShellTreeNode* beta = NodeOf(*tree, root + "/beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->childCount(), 0); // read on first expansion only
    // With no children read yet, the forced indicator is what tells the user that the node can be
    // opened.
    EXPECT_EQ(beta->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    beta->setExpanded(true);
    EXPECT_EQ(ChildTexts(beta), QStringList({"inner"}));

    // Adding the option reads the tree again at once and keeps the root node, since `top` is used
    // again without a new lookup.
    tree->SetShowOptions(tree->ShowOptions() | soShowHidden);
    EXPECT_EQ(ChildTexts(top), QStringList({".hidden", "Alpha", "beta"}));
}

TEST_F(ShellTreeTest, TheDesktopRootHoldsComputerFirstAndNoPath)
{
    auto tree = MakeTree();
    EXPECT_EQ(tree->RootedAt(), SF_DESKTOP);
    // Stops the test here when the Desktop is short of nodes, because the next line dereferences
    // the first child.
    ASSERT_GE(tree->Root()->childCount(), 2);
    EXPECT_EQ(tree->Root()->Child(0)->Data->Object.ID, TShellID::Drives());
    EXPECT_EQ(tree->GetNodePath(tree->Root()), QString());
    EXPECT_EQ(tree->SpecialFolder(), SF_DESKTOP);
    tree->SetSpecialFolder(SF_PERSONAL);
    EXPECT_EQ(tree->SelectedFolder(), Env.Home());
    EXPECT_EQ(tree->Selected()->ParentNode(), tree->Root()); // Home on the Desktop, not below Computer
    EXPECT_EQ(tree->SpecialFolder(), SF_PERSONAL);
}

TEST_F(ShellTreeTest, SelectedFolderTable)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a/b");
    QDir().mkpath(root + "/.config/deep");
    const QString outside = Folder("outside");
    struct TCase {
        const char* Name;
        bool DesktopRoot;
        QString Path;
        QString Selected; // expected SelectedFolder afterwards
        bool ComputerSelected;
        int Boxes;
    };
    // Rows pair a path with the selection it leaves, starting from root/a. For example "a/b" has
    // no leading slash, so it is resolved against the root and ends at root/a/b. The rows with one
    // box differ in where they stop: a missing or outside path keeps root/a, while
    // root/.config/deep moves the selection up to root, the last node shown before the hidden
    // folder.
    const TCase cases[] = {
        {"empty on a Desktop root selects Computer", true, "", "", true, 0},
        {"empty on a folder root selects the root", false, "", root, false, 0},
        {"the root's own path", false, root, root, false, 0},
        {"the root's own path with a slash", false, root + "/", root, false, 0},
        {"a folder below the root", false, root + "/a/b", root + "/a/b", false, 0},
        {"a path relative to the root", false, "a/b", root + "/a/b", false, 0},
        {"a folder from the Desktop", true, root + "/a", root + "/a", false, 0},
        {"a missing path leaves the selection", false, root + "/missing", root + "/a", false, 1},
        {"a path outside the root leaves the selection", false, outside, root + "/a", false, 1},
        {"a hidden folder selects the deepest visible node", false, root + "/.config/deep", root, false, 1},
        {"the same from the Desktop", true, root + "/.config/deep", root, false, 1},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        auto tree = MakeTree(test.DesktopRoot ? QString() : root);
        // Selects a folder that is neither the root nor Computer, so that an unchanged selection
        // can be told from one that moved to the root.
        tree->SetSelectedFolder(root + "/a");
        int* boxes = ScriptMessageBoxes(IDOK);
        std::vector<QString> texts;
        // This script takes over the counter from the line above and also keeps the text, so it
        // has to count the boxes itself.
        SetMessageBoxScript([&](const QString& text, const QString&, TMsgType, TMsgButtons) {
            ++*boxes;
            texts.push_back(text);
            return IDOK;
        });
        tree->SetSelectedFolder(test.Path);
        EXPECT_EQ(tree->SelectedFolder(), test.Selected);
        // Computer has no path, so SelectedFolder() is empty for it just as for the Desktop; the
        // special folder tells the two apart.
        EXPECT_EQ(tree->SpecialFolder() == SF_DRIVES, test.ComputerSelected);
        EXPECT_EQ(*boxes, test.Boxes);
        if (!texts.empty()) {
            // The box quotes the path as the caller passed it, before it is resolved.
            EXPECT_EQ(texts[0], "找不到路径: \"" + test.Path + "\"");
        }
    }
}

TEST_F(ShellTreeTest, WithoutErrorMessagesAFailedPathShowsNoBox)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a");
    auto tree = MakeTree();
    // Assigns a whole new set instead of adding to the current one, so an option not named here,
    // such as the one for error messages, is off.
    tree->SetShowOptions(soShowNethood | soShowRecycleBin | soShowHidden);
    tree->SetSelectedFolder(root + "/a");
    int* boxes = ScriptMessageBoxes(IDOK);
    tree->SetSelectedFolder(root + "/nowhere");
    EXPECT_EQ(*boxes, 0);
    EXPECT_EQ(tree->SelectedFolder(), root + "/a");
}

TEST_F(ShellTreeTest, FindIDListOutsideAFolderRootActsOnTheRoot)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a");
    auto tree = MakeTree(root);
    tree->SetSelectedFolder(root + "/a");
    // The call reports a miss with false and yet moves the selection from root/a to the root, so a
    // caller cannot take false to mean that nothing changed.
    EXPECT_FALSE(tree->FindIDList(TShellID::FromPath(Env.Home()), TFindAction::Select));
    EXPECT_EQ(tree->SelectedFolder(), root);
    EXPECT_TRUE(tree->FindIDList(TShellID::FromPath(root), TFindAction::Refresh));
    tree->SetSelectedFolderID(TShellID::FromPath(root + "/a"));
    EXPECT_EQ(tree->GetSelectedFolderID(), TShellID::FromPath(root + "/a"));
    EXPECT_FALSE(tree->FindIDList(TShellID::FromPath(root + "/gone"), TFindAction::Delete));
    EXPECT_NE(tree->Root(), nullptr); // a miss never deletes the root
}

TEST_F(ShellTreeTest, WhileLoadingSelectionsAreStoredAndAppliedAfterwards)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a");
    auto tree = MakeTree();
    tree->BeginLoading();
    tree->SetSelectedFolder(root + "/a");
    // While loading, the path and special folder getters answer from the stored values, whereas
    // GetSelectedFolderID() still answers from the node selected in the tree.
    EXPECT_EQ(tree->SelectedFolder(), root + "/a");
    EXPECT_EQ(tree->SpecialFolder(), SF_FILESYSTEMFOLDER);
    EXPECT_EQ(tree->GetSelectedFolderID(), TShellID::Desktop()); // nothing applied yet
    tree->Loaded();
    EXPECT_EQ(tree->GetSelectedFolderID(), TShellID::FromPath(root + "/a"));

    auto special = MakeTree();
    special->BeginLoading();
    special->SetSpecialFolder(SF_PERSONAL);
    special->SetSelectedFolder(root + "/a"); // a stored special folder wins
    // The path came last and still lost: the special folder takes precedence whatever the order of
    // the calls, and the path getter stays empty meanwhile.
    EXPECT_EQ(special->SelectedFolder(), QString());
    special->Loaded();
    EXPECT_EQ(special->SelectedFolder(), Env.Home());
}

TEST_F(ShellTreeTest, ChangesInReadFoldersShowUpAndDeletedFoldersGo)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/open");
    QDir().mkpath(root + "/closed/old");
    QDir().mkpath(root + "/doomed");
    auto tree = MakeTree(root);
    TJamShellTreeNode* open = NodeOf(*tree, root + "/open");
    TJamShellTreeNode* closed = NodeOf(*tree, root + "/closed");
    // Both folders must be read first, as a folder that was never expanded has no children to
    // bring up to date.
    tree->ExpandNode(open);
    tree->ExpandNode(closed);
    closed->setExpanded(false);
    // Without this check the wait for a child count of 0 further down could succeed before any
    // change was noticed.
    ASSERT_EQ(closed->childCount(), 1);

    // Created in reverse order, so that the sorted result cannot come from the order of creation.
    QDir().mkpath(root + "/open/zeta");
    QDir().mkpath(root + "/open/new");
    // Looks the node up by path on every poll, so the test does not rely on the earlier pointer
    // surviving an update.
    EXPECT_TRUE(WaitFor([&] { return ChildTexts(NodeOf(*tree, root + "/open")).size() == 2; }));
    EXPECT_EQ(ChildTexts(NodeOf(*tree, root + "/open")), QStringList({"new", "zeta"})); // sorted

    // A change in a collapsed folder is not merged into it: its children are dropped, and the next
    // expansion reads "fresh" and "old" together.
    QDir().mkpath(root + "/closed/fresh");
    EXPECT_TRUE(WaitFor([&] { return NodeOf(*tree, root + "/closed")->childCount() == 0; }));
    closed = NodeOf(*tree, root + "/closed");
    EXPECT_FALSE(closed->isExpanded());
    tree->ExpandNode(closed);
    EXPECT_EQ(ChildTexts(closed), QStringList({"fresh", "old"}));

    // This node was never expanded; it goes because its parent, the root, has been read.
    QDir(root + "/doomed").removeRecursively();
    EXPECT_TRUE(WaitFor([&] { return NodeOf(*tree, root + "/doomed") == nullptr; }));
    EXPECT_EQ(ChildTexts(tree->Root()), QStringList({"closed", "open"}));
}

TEST_F(ShellTreeTest, RefreshMergesByIdentityAndDropsCollapsedChildren)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a/x");
    QDir().mkpath(root + "/b/y");
    auto tree = MakeTree(root);
    tree->ExpandNode(NodeOf(*tree, root + "/a"));
    tree->ExpandNode(NodeOf(*tree, root + "/b"));
    // Reads b and then collapses it, which leaves it with a child that the refresh is expected to
    // drop, while the expanded a is merged.
    NodeOf(*tree, root + "/b")->setExpanded(false);
    TJamShellTreeNode* a = NodeOf(*tree, root + "/a");
    QDir().mkpath(root + "/a/w");
    QDir(root + "/a/x").removeRecursively();
    // Nothing runs the event loop between the changes and the checks, so Refresh() has to finish
    // its work before it returns.
    tree->Refresh();
    EXPECT_EQ(NodeOf(*tree, root + "/a"), a); // the same node, merged
    EXPECT_EQ(ChildTexts(a), QStringList({"w"}));
    EXPECT_EQ(NodeOf(*tree, root + "/b")->childCount(), 0);
    // The folder y is still on disk, so b must get its indicator back or it could not be opened
    // again.
    EXPECT_EQ(NodeOf(*tree, root + "/b")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(ShellTreeTest, KeysReachTheLinkOnceAfterTheyStopClicksSooner)
{
    const QString root = Folder("root");
    for (const char* name : {"a", "b", "c", "d"})
        QDir().mkpath(root + "/" + name);
    // The link and the observer are declared before the tree, so the tree is destroyed first and
    // does not outlive either.
    TJamShellLink link;
    TLinkObserver observer;
    link.RegisterWindow(&observer.Window);
    auto tree = MakeTree(root);
    tree->SetShellLink(&link);
    tree->setFocus();
    tree->SetSelectedFolder(root + "/a");
    ASSERT_EQ(observer.Folders.size(), 1u); // a selection by path reaches the link at once
    // Drops the message of the selection by path, so that the counts below cover only the keys and
    // the click.
    observer.Folders.clear();

    // Moves from a over b and c to d. The selection follows each key at once, but the link is told
    // only when the timer runs out, and then of d alone.
    for (int i = 0; i < 3; ++i)
        Press(*tree, Qt::Key_Down);
    EXPECT_EQ(tree->SelectedFolder(), root + "/d");
    EXPECT_EQ(tree->SelectionTimerInterval(), 800);
    EXPECT_TRUE(observer.Folders.empty());
    EXPECT_TRUE(WaitFor([&] { return !observer.Folders.empty(); }));
    // Keeps going after the first message, so that a second one for b or c would still be caught.
    Pump(100);
    ASSERT_EQ(observer.Folders.size(), 1u);
    EXPECT_EQ(observer.Folders[0], TShellID::FromPath(root + "/d"));
    EXPECT_TRUE(link.ParentItem); // a node below the root

    // The rectangle is in viewport coordinates, and the viewport is also where an item view
    // receives its mouse events.
    const QPoint at = tree->visualItemRect(NodeOf(*tree, root + "/b")).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &press);
    EXPECT_EQ(tree->SelectedFolder(), root + "/b");
    EXPECT_EQ(tree->SelectionTimerInterval(), 100);
    // The two folders are d from the keys and b from the click.
    EXPECT_TRUE(WaitFor([&] { return observer.Folders.size() == 2; }));
    EXPECT_EQ(observer.Folders[1], TShellID::FromPath(root + "/b"));
}

TEST_F(ShellTreeTest, FollowsALinkedListWithoutEchoOrBox)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a/.config/x");
    TJamShellLink link;
    TLinkObserver observer;
    link.RegisterWindow(&observer.Window);
    auto tree = MakeTree();
    tree->SetShellLink(&link);
    auto list = MakeList(root);
    list->SetShellLink(&link);
    int* boxes = ScriptMessageBoxes(IDOK);
    // Forgets what attaching the tree and the list sent, so that only the path changes below are
    // counted.
    observer.Folders.clear();

    list->SetPath(root + "/a");
    EXPECT_EQ(tree->SelectedFolder(), root + "/a");
    list->SetPath(root + "/a/.config/x"); // hidden: the tree stops above it
    EXPECT_EQ(tree->SelectedFolder(), root + "/a");
    EXPECT_EQ(*boxes, 0);
    Pump(200);
    EXPECT_EQ(observer.Folders.size(), 2u); // only the list's own two, no echo from the tree
    // The tree could follow only as far as root/a; that partial match must not pull the list back
    // with it.
    EXPECT_EQ(list->Path(), root + "/a/.config/x/");

    // Takes the tree from a to its parent, the root. One level up from the list's folder would be
    // .config, which the tree does not show and which would have left a selected.
    link.GoUp(&observer.Window);
    EXPECT_EQ(tree->SelectedFolder(), root);
}

TEST_F(ShellTreeTest, WithFilesShownFileNodesSelectObjectsInTheLinkedViews)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/sub");
    TShellTestEnv::MakeFile(root + "/file.txt");
    TJamShellLink link;
    TLinkObserver observer;
    link.RegisterWindow(&observer.Window);
    auto tree = MakeTree(root);
    tree->SetShellLink(&link);
    tree->SetShowOptions(tree->ShowOptions() | soShowFiles);
    // Folders come before files: by name alone "file.txt" would stand ahead of "sub".
    EXPECT_EQ(ChildTexts(tree->Root()), QStringList({"sub", "file.txt"}));
    TJamShellTreeNode* file = NodeOf(*tree, root + "/file.txt");
    EXPECT_EQ(file->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    tree->SetSelectedFolderID(TShellID::FromPath(root + "/file.txt"));
    ASSERT_EQ(observer.Objects.size(), 1u);
    EXPECT_EQ(observer.Objects[0], TShellID::FromPath(root + "/file.txt"));
    // A file goes out as an object to select and not as a folder to open, so the linked views are
    // not sent to a path they cannot list.
    EXPECT_TRUE(observer.Folders.empty());
}

TEST_F(ShellTreeTest, F5RefreshesAndRepopulatesTheLinkedViews)
{
    const QString root = Folder("root");
    TJamShellLink link;
    TLinkObserver observer;
    link.RegisterWindow(&observer.Window);
    auto tree = MakeTree(root);
    tree->SetShellLink(&link);
    QDir().mkpath(root + "/late");
    // The event is handled before Press() returns, so "late" appears through the key and not
    // through a change notice delivered later.
    Press(*tree, Qt::Key_F5);
    EXPECT_EQ(ChildTexts(tree->Root()), QStringList({"late"}));
    EXPECT_EQ(std::count(observer.Messages.begin(), observer.Messages.end(), WM_JAMREPOPULATE), 1);
}

TEST_F(ShellTreeTest, CtrlASelectsAllInTheLinkedViews)
{
    const QString root = Folder("root");
    TJamShellLink link;
    TLinkObserver observer;
    link.RegisterWindow(&observer.Window);
    auto tree = MakeTree(root);
    tree->SetShellLink(&link);
    Press(*tree, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(std::count(observer.Messages.begin(), observer.Messages.end(), WM_JAMSELECTALL), 1);
    Press(*tree, Qt::Key_A);
    // The log is never cleared, so a count that stays at 1 shows that A without Ctrl sent nothing.
    EXPECT_EQ(std::count(observer.Messages.begin(), observer.Messages.end(), WM_JAMSELECTALL), 1);
}

TEST_F(ShellTreeTest, OnAddFolderMayVetoNodes)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/keep");
    QDir().mkpath(root + "/skip");
    // Built by hand because MakeTree() already sets the root, and the handler has to be in place
    // before the root's folders are read.
    auto tree = std::make_unique<TJamShellTree>();
    QStringList asked;
    tree->OnAddFolder = [&](TJamShellTreeNode*, const QString& path, bool& canAdd) {
        asked.append(path);
        canAdd = !path.endsWith("skip");
    };
    tree->SetRootedAtFileSystemFolder(root);
    EXPECT_EQ(ChildTexts(tree->Root()), QStringList({"keep"}));
    EXPECT_TRUE(asked.contains(root + "/skip"));
}

} // namespace
} // namespace lb::test
