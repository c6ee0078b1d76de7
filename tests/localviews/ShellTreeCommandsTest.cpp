/*
 * Drives the folder tree the way a user does, with keys, the inline editor, verbs and synthetic
 * drags, and checks the disk, the nodes and the operations reported. A typical test builds
 * folders, makes the tree, selects a node, presses a key and then compares Reported, which
 * collects code, files and destination in order. ScriptMessageBoxes() sets the answer to questions
 * and gives a counter, so a test can tell a refusal without a question from one that asked. Two
 * drag tests replace TickCount with a variable, which makes the time limits exact without waiting.
 */
#include "ShellTreeFixture.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellClipboard.h"
#include "support/LocalByteNames.h"

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>

namespace lb::test {
namespace {

// Adds to the tree fixture what the command tests share: reaching the open inline editor and
// sending a whole drag and drop to a folder.
class ShellTreeCommandsTest : public ShellTreeFixture {
protected:
    // The inline editor is a child of the viewport, not of the tree itself. Null means that no
    // editing is going on, which the read-only test relies on; hidden editors are passed over.
    static QLineEdit* EditBox(TJamShellTree& tree)
    {
        for (QLineEdit* edit : tree.viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // Drags `data` over the tree to `point` and drops it; true when accepted.
    static bool DropAt(TJamShellTree& tree, QMimeData& data, QPoint point, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // All three actions are offered, so the modifier keys alone decide between copy, move and
        // link.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(tree.viewport(), &enter);
        // Qt sends no further drag events to a widget that refused the enter, so the sequence
        // stops here too. A false result may therefore come from the enter, the move or the drop.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(tree.viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(tree.viewport(), &drop);
        return drop.isAccepted();
    }
    // The node must exist and its parents must be expanded, because QTreeWidget gives an empty
    // rectangle for an item that is not laid out.
    static QPoint CenterOf(TJamShellTree& tree, const QString& path)
    {
        return tree.visualItemRect(NodeOf(tree, path)).center();
    }
};

// Types each name into the F2 editor. A refused name shows one message box, reports nothing and
// puts the old text back; the accepted one is followed through the disk, the report, the node and
// the selection.
TEST_F(ShellTreeCommandsTest, F2RenameTable)
{
    const QString root = Folder("root");
    struct TCase {
        const char* Name;
        QString NewName;
        bool Renamed;
    };
    // The name with NUL is put together from pieces, since a plain C string literal would end at
    // the NUL and test just "a".
    const TCase cases[] = {
        {"a plain new name", "renamed", true},
        {"a name with a slash", "a/b", false},
        {"a lone slash", "/", false},
        {"a name with NUL", QString("a") + QChar(0) + "b", false},
        {"an empty name", "", false},
        {"dot", ".", false},
        {"dot dot", "..", false},
        {"an existing folder", "other", false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // Every case needs its own fresh folders, because an accepted name really renames "folder"
        // on disk.
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/folder/inner");
        TShellTestEnv::MakeFile(root + "/other/keep.txt", "keep");
        Reported.clear();
        auto tree = MakeTree(root);
        tree->SetSelectedFolder(root + "/folder");
        // Expanded beforehand so that the checks after the rename can show that the node keeps its
        // expansion and its children.
        tree->ExpandNode(tree->Selected());
        // Each refused case expects exactly 1, so the counter has to start again from zero with
        // every call.
        int* boxes = ScriptMessageBoxes(IDOK);
        Press(*tree, Qt::Key_F2);
        QLineEdit* edit = EditBox(*tree);
        ASSERT_NE(edit, nullptr);
        edit->setText(test.NewName);
        Press(*edit, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits from the event loop
        // The old folder is gone exactly when the rename was accepted. The kept file shows that a
        // clash with "other" neither replaced nor merged it.
        EXPECT_EQ(QFileInfo(root + "/folder").isDir(), !test.Renamed);
        EXPECT_EQ(TShellTestEnv::Read(root + "/other/keep.txt"), "keep");
        if (test.Renamed) {
            EXPECT_EQ(*boxes, 0);
            ASSERT_EQ(Reported.size(), 1u);
            EXPECT_EQ(Reported[0].Code, opRename);
            EXPECT_EQ(Reported[0].Files, QStringList({root + "/folder"}));
            // For a rename the destination is the bare new name, not a full path as it is for
            // pastes and drops.
            EXPECT_EQ(Reported[0].Destination, test.NewName);
            TJamShellTreeNode* node = NodeOf(*tree, root + "/" + test.NewName);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->text(0), test.NewName);
            EXPECT_TRUE(node->isExpanded());
            EXPECT_EQ(ChildTexts(node), QStringList({"inner"}));
            EXPECT_EQ(ChildTexts(tree->Root()), QStringList({"other", "renamed"})); // sorted again
            EXPECT_EQ(tree->SelectedFolder(), root + "/renamed");
        } else {
            EXPECT_EQ(*boxes, 1);
            EXPECT_TRUE(Reported.empty());
            EXPECT_EQ(NodeOf(*tree, root + "/folder")->text(0), "folder");
        }
    }
}

// The same key press is answered No and then Yes. No must leave disk and report untouched; Yes
// moves the folder with its content to the trash, removes the node and hands the selection to the
// parent.
TEST_F(ShellTreeCommandsTest, DeleteAsksFirstAndUsesTheTrash)
{
    const QString root = Folder("root");
    TShellTestEnv::MakeFile(root + "/doomed/file", "f");
    QDir().mkpath(root + "/other");
    auto tree = MakeTree(root);
    tree->SetSelectedFolder(root + "/doomed");
    int* boxes = ScriptMessageBoxes(IDNO);
    Press(*tree, Qt::Key_Delete);
    EXPECT_EQ(*boxes, 1);
    EXPECT_TRUE(QFileInfo(root + "/doomed").isDir());
    EXPECT_TRUE(Reported.empty());

    ScriptMessageBoxes(IDYES);
    Press(*tree, Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(root + "/doomed"));
    EXPECT_EQ(TShellTestEnv::Read(Env.Trash() + "/doomed/file"), "f");
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opDelete);
    EXPECT_EQ(Reported[0].Files, QStringList({root + "/doomed"}));
    EXPECT_EQ(NodeOf(*tree, root + "/doomed"), nullptr);
    EXPECT_EQ(tree->SelectedFolder(), root);
}

// GBK folders beside the U+FFFD twin folder both their converted names
// would be: shown as they read, renamed and trashed by their own bytes; the
// twin is never touched.
TEST_F(ShellTreeCommandsTest, FoldersWhoseNamesAreNotUtf8AreRenamedAndTrashedByTheirBytes)
{
    const QString root = Folder("root");
    const QByteArray rootBytes = LocalPathBytes(root);
    const TBytesTreesRemover remover{{rootBytes, LocalPathBytes(Env.Home())}};
    const QByteArray renamed = rootBytes + "/\xD6\xD0", trashed = rootBytes + "/\xCE\xC4";
    const QByteArray twin = rootBytes + "/\xEF\xBF\xBD\xEF\xBF\xBD";
    for (const QByteArray& folder : {renamed, trashed, twin}) {
        ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
        // Each inner file holds a slash and the bytes of its own folder's name. Reading it later
        // tells which folder was really renamed or trashed, whatever the folder is called by then.
        ASSERT_TRUE(WriteBytesFile(folder + "/inner", folder.mid(rootBytes.size())));
    }
    auto tree = MakeTree(root);
    EXPECT_EQ(ChildTexts(tree->Root()), QStringList({"中", "文", "\uFFFD\uFFFD"}));
    tree->SetSelectedFolder(LocalPathText(renamed));
    ASSERT_EQ(LocalPathBytes(tree->SelectedFolder()), renamed);
    int* boxes = ScriptMessageBoxes(IDYES);
    Press(*tree, Qt::Key_F2);
    QLineEdit* edit = EditBox(*tree);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "中");
    edit->setText(QStringLiteral("改"));
    Press(*edit, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits from the event loop
    // The new name is written as UTF-8, while the content still carries the old bytes: this is the
    // same folder, not a new one.
    EXPECT_EQ(ReadBytesFile(rootBytes + "/改/inner"), "/\xD6\xD0");

    tree->SetSelectedFolder(LocalPathText(trashed));
    Press(*tree, Qt::Key_Delete);
    // One box for both commands: a rename that succeeds asks nothing, the delete asks once.
    EXPECT_EQ(*boxes, 1);
    EXPECT_EQ(BytesFolderNames(rootBytes), QByteArrayList({"\xE6\x94\xB9", twin.mid(rootBytes.size() + 1)}));
    EXPECT_EQ(ReadBytesFile(LocalPathBytes(Env.Trash()) + "/\xCE\xC4/inner"), "/\xCE\xC4");
    EXPECT_EQ(ReadBytesFile(twin + "/inner"), twin.mid(rootBytes.size()));
}

// The scripted answer is Yes, so a question would let the delete go through. A count of 0 at the
// end shows that these folders are refused before anything is asked.
TEST_F(ShellTreeCommandsTest, TheRootHomeAndVolumesAreNeverCutOrDeleted)
{
    const QString root = Folder("root");
    auto tree = MakeTree(root);
    int* boxes = ScriptMessageBoxes(IDYES);
    EXPECT_FALSE(tree->InvokeVerb("delete"));
    EXPECT_FALSE(tree->InvokeVerb("cut"));
    EXPECT_FALSE(tree->InvokeVerb("rename"));
    EXPECT_TRUE(QFileInfo(root).isDir());

    // The home folder and "/" are tried in a second tree, since the first one is rooted in a plain
    // folder and could not select them.
    auto desktop = MakeTree();
    desktop->SetSpecialFolder(SF_PERSONAL);
    EXPECT_FALSE(desktop->InvokeVerb("delete"));
    EXPECT_FALSE(desktop->InvokeVerb("cut"));
    desktop->SetSelectedFolder("/");
    EXPECT_EQ(desktop->SelectedFolder(), "/");
    EXPECT_FALSE(desktop->InvokeVerb("delete"));
    EXPECT_EQ(*boxes, 0);
    EXPECT_TRUE(QFileInfo(Env.Home()).isDir());
    EXPECT_TRUE(Reported.empty());
}

// The clipboard holds a copied file and the box would answer Yes, so each command would have
// something to do if the tree were not read-only. The paste comes first, while the clipboard is
// sure to be filled.
TEST_F(ShellTreeCommandsTest, AReadOnlyTreeIgnoresCutPasteDeleteRenameAndDrops)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/a");
    const QString source = TShellTestEnv::MakeFile(Env.Work() + "/src/f.txt");
    SetClipboardFiles({source}, false);
    auto tree = MakeTree(root);
    tree->ReadOnly = true;
    tree->SetSelectedFolder(root + "/a");
    int* boxes = ScriptMessageBoxes(IDYES);
    Press(*tree, Qt::Key_V, Qt::ControlModifier);
    Press(*tree, Qt::Key_Delete);
    Press(*tree, Qt::Key_X, Qt::ControlModifier);
    Press(*tree, Qt::Key_F2);
    EXPECT_EQ(EditBox(*tree), nullptr);
    EXPECT_EQ(ClipboardFiles().Paths, QStringList({source})); // still the copied file, not cut
    EXPECT_FALSE(ClipboardFiles().Cut);
    std::unique_ptr<QMimeData> data(MakeFileMimeData({source}, false));
    EXPECT_FALSE(DropAt(*tree, *data, CenterOf(*tree, root + "/a")));
    EXPECT_EQ(*boxes, 0);
    EXPECT_TRUE(Reported.empty());
    EXPECT_TRUE(QFileInfo(root + "/a").isDir());
    EXPECT_FALSE(QFileInfo::exists(root + "/a/f.txt"));
}

// A paste by key makes two reports, first the operation (opPasteCopy or opPasteMove) and then
// opPasteKey, both with the same files and destination. The count goes 0, 2, 4 and stays at 4 when
// the paste is declined or the clipboard is empty.
TEST_F(ShellTreeCommandsTest, CtrlVReportsThePasteThenItsOwnCodeOnlyOnSuccess)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/dst");
    const QString copied = TShellTestEnv::MakeFile(Env.Work() + "/src/c.txt", "c");
    const QString moved = TShellTestEnv::MakeFile(Env.Work() + "/src/m.txt", "m");
    auto tree = MakeTree(root);
    tree->SetSelectedFolder(root + "/dst");

    SetClipboardFiles({copied}, false);
    Press(*tree, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Reported.size(), 2u);
    EXPECT_EQ(Reported[0].Code, opPasteCopy);
    EXPECT_EQ(Reported[1].Code, opPasteKey);
    for (const auto& report : Reported) {
        EXPECT_EQ(report.Files, QStringList({copied}));
        EXPECT_EQ(report.Destination, root + "/dst");
    }

    // The second argument marks the files as cut, which turns the paste into a move and empties
    // the clipboard once it is done.
    SetClipboardFiles({moved}, true);
    Press(*tree, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Reported.size(), 4u);
    EXPECT_EQ(Reported[2].Code, opPasteMove);
    EXPECT_EQ(Reported[3].Code, opPasteKey);
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_EQ(TShellTestEnv::Read(root + "/dst/m.txt"), "m");
    EXPECT_TRUE(ClipboardFiles().Paths.isEmpty()); // the cut is over

    // The name exists now and the question is answered No: nothing pasted,
    // nothing reported.
    SetClipboardFiles({copied}, false);
    ScriptMessageBoxes(IDNO);
    Press(*tree, Qt::Key_V, Qt::ControlModifier);
    ClearClipboard();
    Press(*tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Reported.size(), 4u);
}

TEST_F(ShellTreeCommandsTest, CutAndPasteMovesAFolderAndRefreshesBothPlaces)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/from/moving/inner");
    QDir().mkpath(root + "/to");
    auto tree = MakeTree(root);
    // Both parents are expanded first so that their children have nodes: one to be cut, the other
    // to show up after the move.
    tree->ExpandNode(NodeOf(*tree, root + "/from"));
    tree->ExpandNode(NodeOf(*tree, root + "/to"));
    tree->SetSelectedFolder(root + "/from/moving");
    Press(*tree, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(NodeOf(*tree, root + "/from/moving")->Cut);
    EXPECT_TRUE(ClipboardFiles().Cut);
    // Selecting another folder must not end the cut; the node's mark and the clipboard wait for
    // the paste.
    tree->SetSelectedFolder(root + "/to");
    Press(*tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo(root + "/to/moving/inner").isDir());
    EXPECT_EQ(NodeOf(*tree, root + "/from/moving"), nullptr);
    EXPECT_NE(NodeOf(*tree, root + "/to/moving"), nullptr);
}

// The cut made once stays pending through both rounds, so each target is tried by paste and by
// drop. Box counts are left open here; what matters is that nothing is reported, nothing is moved
// and "sub" stays empty.
TEST_F(ShellTreeCommandsTest, AFolderNeverMovesIntoItselfOrItsSubFolders)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/self/sub");
    auto tree = MakeTree(root);
    tree->SetSelectedFolder(root + "/self");
    Press(*tree, Qt::Key_X, Qt::ControlModifier);
    ScriptMessageBoxes(IDOK);
    for (const QString& target : {root + "/self", root + "/self/sub"}) {
        SCOPED_TRACE(target.toStdString());
        tree->SetSelectedFolder(target);
        Press(*tree, Qt::Key_V, Qt::ControlModifier);
        std::unique_ptr<QMimeData> data(MakeFileMimeData({root + "/self"}, false));
        // Shift asks for a move, the one action that would put the folder inside itself.
        EXPECT_FALSE(DropAt(*tree, *data, CenterOf(*tree, target), Qt::ShiftModifier));
    }
    EXPECT_TRUE(Reported.empty());
    EXPECT_TRUE(QFileInfo(root + "/self/sub").isDir());
    EXPECT_EQ(QDir(root + "/self/sub").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(ShellTreeCommandsTest, DropsOnAFolderCopyMoveOrLinkAndReportTheFolder)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/dst");
    const QString a = TShellTestEnv::MakeFile(Env.Work() + "/src/a.txt", "a");
    const QString b = TShellTestEnv::MakeFile(Env.Work() + "/src/b.txt", "b");
    const QString c = TShellTestEnv::MakeFile(Env.Work() + "/src/c.txt", "c");
    auto tree = MakeTree(root);
    struct TCase {
        QString File;
        Qt::KeyboardModifiers Keys;
        TJamShellOperations Code;
    };
    // The order matters: Reported is compared with this table index by index. A drop makes one
    // report, unlike the two of a paste by key.
    const TCase cases[] = {{a, Qt::ControlModifier, opDropCopy}, {b, Qt::ShiftModifier, opDropMove}, {c, Qt::AltModifier, opDropLink}};
    for (const TCase& test : cases) {
        std::unique_ptr<QMimeData> data(MakeFileMimeData({test.File}, false));
        EXPECT_TRUE(DropAt(*tree, *data, CenterOf(*tree, root + "/dst"), test.Keys));
    }
    ASSERT_EQ(Reported.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Reported[i].Code, cases[i].Code);
        EXPECT_EQ(Reported[i].Files, QStringList({cases[i].File}));
        EXPECT_EQ(Reported[i].Destination, root + "/dst");
    }
    // The copy leaves its source, the move takes it away, and the link arrives as a symbolic link.
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFileInfo(root + "/dst/c.txt").isSymLink());

    auto remote = std::make_unique<QMimeData>();
    remote->setData(RemoteEntriesMimeType, "remote.bin");
    EXPECT_FALSE(DropAt(*tree, *remote, CenterOf(*tree, root + "/dst"))); // remote entries are no files
}

// The limit is exclusive: with the clock standing at 1000000 on entry, 1002000 is exactly two
// seconds and leaves the folder closed, and 1002001 opens it. The pointer stays on one spot
// throughout.
TEST_F(ShellTreeCommandsTest, HoveringTwoSecondsOverACollapsedFolderExpandsIt)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/closed/inner");
    const QString file = TShellTestEnv::MakeFile(Env.Work() + "/src/f.txt");
    auto tree = MakeTree(root);
    qint64 now = 1000000;
    // Must be replaced before the enter event, so that the start of the hover is already taken
    // from the fake clock.
    tree->TickCount = [&] { return now; };
    std::unique_ptr<QMimeData> data(MakeFileMimeData({file}, false));
    const QPoint at = CenterOf(*tree, root + "/closed");
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    auto move = [&] {
        QDragMoveEvent event(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(move());
    now += 2000;
    move();
    EXPECT_FALSE(NodeOf(*tree, root + "/closed")->isExpanded());
    now += 1;
    move();
    EXPECT_TRUE(NodeOf(*tree, root + "/closed")->isExpanded());
    EXPECT_EQ(ChildTexts(NodeOf(*tree, root + "/closed")), QStringList({"inner"}));
    // Ends the drag without a drop, so expanding the folder on the way must not count as an
    // operation.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree->viewport(), &leave);
    EXPECT_TRUE(Reported.empty());
}

// Ctrl over a folder is a copy that is accepted elsewhere, so OleDragDrop alone accounts for the
// refusal here.
TEST_F(ShellTreeCommandsTest, WithoutOleDragDropNothingIsDropped)
{
    const QString root = Folder("root");
    QDir().mkpath(root + "/dst");
    const QString file = TShellTestEnv::MakeFile(Env.Work() + "/src/f.txt");
    auto tree = MakeTree(root);
    tree->OleDragDrop = false;
    std::unique_ptr<QMimeData> data(MakeFileMimeData({file}, false));
    EXPECT_FALSE(DropAt(*tree, *data, CenterOf(*tree, root + "/dst"), Qt::ControlModifier));
    EXPECT_FALSE(QFile::exists(root + "/dst/f.txt"));
    EXPECT_TRUE(Reported.empty());
}

// Time since the enter or the last scroll decides: 100 ms is too early, 300 scrolls, 200 after
// that is too early again, and 300 scrolls once more.
TEST_F(ShellTreeCommandsTest, ADragNearTheEdgeScrollsAtMostEvery255Ms)
{
    const QString root = Folder("root");
    for (int i = 0; i < 60; ++i)
        QDir().mkpath(root + QStringLiteral("/folder%1").arg(i, 2, 10, QChar('0')));
    const QString file = TShellTestEnv::MakeFile(Env.Work() + "/src/f.txt");
    auto tree = MakeTree(root);
    // Small enough for 60 folders to need a scroll bar, and set before the viewport height is read
    // for the point near the bottom edge.
    tree->resize(200, 200);
    qint64 now = 5000000;
    tree->TickCount = [&] { return now; };
    std::unique_ptr<QMimeData> data(MakeFileMimeData({file}, false));
    const QPoint bottom(40, tree->viewport()->height() - 5);
    const Qt::DropActions actions = Qt::CopyAction;
    QDragEnterEvent enter(bottom, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    auto move = [&] {
        QDragMoveEvent event(bottom, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return tree->verticalScrollBar()->value();
    };
    const int start = tree->verticalScrollBar()->value();
    now += 100;
    EXPECT_EQ(move(), start);
    now += 200;
    // The new position is kept instead of a fixed number, so the test does not depend on how far
    // one step scrolls.
    const int once = move();
    EXPECT_GT(once, start);
    now += 200;
    EXPECT_EQ(move(), once);
    now += 100;
    EXPECT_GT(move(), once);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree->viewport(), &leave);
}

} // namespace
} // namespace lb::test
