/*
 * Tests of the commands a file list carries out itself: cut, copy, paste, delete, rename, select
 * all and opening an item. Each test builds real files in the private desktop, starts a command by
 * key, by verb or through the model, and then compares the disk, the clipboard and the recorded
 * operations. Questions and errors are answered by a message box script, which has to be set
 * before the command that asks. Several tests check that a refused command changes nothing and
 * reports nothing.
 */
#include "ShellListFixture.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellWords.h"
#include "support/LocalByteNames.h"
#include "support/FileAccessLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

namespace lb::test {
namespace {

using ShellListCommandsTest = ShellListFixture;

// Sends the key straight to the list, whether or not it has the focus. The event is handled before
// the call returns, so results can be checked on the next line.
void Press(TJamShellList& list, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&list, &event);
}

// Finds the box of an edit in progress, or null when there is none. Hidden line edits are passed
// over, so the list must be shown for this to find anything.
QLineEdit* EditBox(TJamShellList& list)
{
    for (QLineEdit* edit : list.viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

TEST_F(ShellListCommandsTest, CutInOneListPasteInAnotherMovesAndReportsBothSides)
{
    const QString src = Folder("src"), dst = Folder("dst");
    TShellTestEnv::MakeFile(src + "/f.txt", "data");
    TShellTestEnv::MakeFile(src + "/stay.txt");
    auto from = MakeList(src);
    auto to = MakeList(dst);
    Select(*from, {"f.txt"});
    Press(*from, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(from->Item(from->FindItem("f.txt")).Cut);
    EXPECT_FALSE(from->Item(from->FindItem("stay.txt")).Cut);
    // The mode is 1 after a cut and 2 after a copy.
    EXPECT_EQ(from->ClipboardMode, 1);
    EXPECT_TRUE(ClipboardFiles().Cut);

    Press(*to, Qt::Key_V, Qt::ControlModifier);
    // An ASSERT ends the test when it fails, which keeps the indexing below from reading past the
    // end.
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opPasteMove);
    EXPECT_EQ(Reported[0].Files, QStringList({src + "/f.txt"}));
    EXPECT_EQ(Reported[0].Destination, dst + "/");
    EXPECT_EQ(TShellTestEnv::Read(dst + "/f.txt"), "data");
    EXPECT_FALSE(QFile::exists(src + "/f.txt"));
    EXPECT_TRUE(ClipboardFiles().Paths.isEmpty()); // the move succeeded: the cut is over

    // The source list still shows the moved file until it refreshes. It then finds the cut item
    // missing and reports that as its own side of the move, so one move gives two events:
    // opPasteMove from the target and opCutVanished from the source.
    from->RefreshItems();
    ASSERT_EQ(Reported.size(), 2u);
    EXPECT_EQ(Reported[1].Code, opCutVanished);
    EXPECT_EQ(Reported[1].Files, QStringList({src + "/f.txt"}));
    EXPECT_EQ(from->FindItem("f.txt"), -1);
}

TEST_F(ShellListCommandsTest, CopyPastesACopyAndKeepsTheClipboard)
{
    const QString src = Folder("src"), dst = Folder("dst");
    TShellTestEnv::MakeFile(src + "/a", "a");
    auto from = MakeList(src);
    auto to = MakeList(dst);
    Select(*from, {"a"});
    EXPECT_TRUE(from->InvokeItemCommand("copy"));
    EXPECT_EQ(from->ClipboardMode, 2);
    EXPECT_TRUE(to->InvokeFolderCommand("paste"));
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opPasteCopy);
    EXPECT_TRUE(QFile::exists(src + "/a") && QFile::exists(dst + "/a"));
    // Unlike a finished move, a copy leaves its files on the clipboard.
    EXPECT_EQ(ClipboardFiles().Paths, QStringList({src + "/a"}));
}

TEST_F(ShellListCommandsTest, APasteReportsItsRealOutcome)
{
    const QString src = Folder("src"), dst = Folder("dst");
    TShellTestEnv::MakeFile(src + "/f", "new");
    TShellTestEnv::MakeFile(dst + "/f", "old");
    auto from = MakeList(src);
    auto to = MakeList(dst);
    Select(*from, {"f"});
    from->InvokeItemCommand("cut");
    // Both folders hold an "f", so the paste has to ask once. The answer is set before the paste
    // because the box comes up during it.
    int* asked = ScriptMessageBoxes(IDNO); // keep the existing file
    EXPECT_FALSE(to->InvokeFolderCommand("paste"));
    EXPECT_EQ(*asked, 1);
    // Nothing was pasted, so there is no event, although the command did run.
    EXPECT_TRUE(Reported.empty());
    EXPECT_EQ(TShellTestEnv::Read(dst + "/f"), "old");
    EXPECT_EQ(TShellTestEnv::Read(src + "/f"), "new");
    EXPECT_TRUE(ClipboardFiles().Cut); // nothing moved: the cut stands
}

TEST_F(ShellListCommandsTest, PasteOnTheDesktopGoesIntoTheDesktopFolder)
{
    const QString src = Folder("src");
    TShellTestEnv::MakeFile(src + "/d.txt", "d");
    SetClipboardFiles({src + "/d.txt"}, false);
    auto desktop = MakeList(Env.Work());
    desktop->SetSpecialFolder(SF_DESKTOP);
    EXPECT_TRUE(desktop->InvokeFolderCommand("paste"));
    EXPECT_EQ(TShellTestEnv::Read(Env.Desktop() + "/d.txt"), "d");
    ASSERT_EQ(Reported.size(), 1u);
    // The desktop folder is reported without a trailing slash, unlike the path of an ordinary
    // list.
    EXPECT_EQ(Reported[0].Destination, Env.Desktop());
    auto computer = MakeList(QString()); // Computer has no folder to paste into
    EXPECT_FALSE(computer->InvokeFolderCommand("paste"));
}

TEST_F(ShellListCommandsTest, DeleteTrashesTheSelectionAndALinkNeverItsTarget)
{
    const QString dir = Folder("dir");
    TShellTestEnv::MakeFile(Env.Work() + "/target/precious", "p");
    // The link points to a folder outside the list. A delete that followed it would take
    // "precious" along.
    QFile::link(Env.Work() + "/target", dir + "/link");
    TShellTestEnv::MakeFile(dir + "/file");
    auto list = MakeList(dir);
    Select(*list, {"link", "file"});
    ScriptMessageBoxes(IDNO);
    EXPECT_FALSE(list->InvokeItemCommand("delete")); // not confirmed
    EXPECT_EQ(list->ItemCount(), 2);
    // Replaces the earlier answer, so the same selection is now confirmed.
    ScriptMessageBoxes(IDYES);
    EXPECT_TRUE(list->InvokeItemCommand("delete"));
    EXPECT_EQ(list->ItemCount(), 0);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opDelete);
    EXPECT_EQ(Reported[0].Files.size(), 2);
    EXPECT_FALSE(QFileInfo(dir + "/link").isSymLink());
    EXPECT_EQ(TShellTestEnv::Read(Env.Work() + "/target/precious"), "p");
    // isSymLink looks at the entry itself, so this shows that the link was moved and not a copy of
    // what it points to.
    EXPECT_TRUE(QFileInfo(Env.Trash() + "/link").isSymLink());
}

// Copy and paste, rename and trash on names that are not UTF-8, beside the
// U+FFFD twin that a converted GBK name would reach instead.
TEST_F(ShellListCommandsTest, CommandsOnNamesThatAreNotUtf8ActOnThoseNamesAlone)
{
    const QString src = Folder("src"), dst = Folder("dst");
    // The folders are kept as bytes as well, because a QString cannot carry these file names
    // unchanged to the checks below.
    const QByteArray from = LocalPathBytes(src), to = LocalPathBytes(dst);
    const TBytesTreesRemover remover{{LocalPathBytes(Env.Work()), LocalPathBytes(Env.Home())}};
    ASSERT_TRUE(MakeByteNamedFolder(from));
    auto list = MakeList(src);
    auto target = MakeList(dst);
    int* boxes = ScriptMessageBoxes(IDYES);

    Select(*list, {"中.txt", "café.txt", "测试"});
    // Checked first, since a caption that was not found would make the later results mean
    // something else.
    ASSERT_EQ(list->SelectedRows().size(), 3);
    EXPECT_TRUE(list->InvokeItemCommand("copy"));
    EXPECT_TRUE(target->InvokeFolderCommand("paste"));
    // The whole listing is compared, so a name converted on the way would show up as a wrong or
    // extra entry.
    EXPECT_EQ(BytesFolderNames(to), QByteArrayList({LatinFile.Name, GbkFolder, GbkFile.Name}));
    EXPECT_EQ(ReadBytesFile(to + '/' + GbkFile.Name), GbkFile.Content);
    EXPECT_EQ(ReadBytesFile(to + '/' + LatinFile.Name), LatinFile.Content);
    EXPECT_EQ(ReadBytesFile(to + '/' + GbkFolder + '/' + GbkInner.Name), GbkInner.Content);
    EXPECT_EQ(ReadBytesFile(to + '/' + GbkFolder + '/' + PlainInner.Name), PlainInner.Content);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opPasteCopy);
    EXPECT_EQ(Reported[0].Files.size(), 3);
    // The target was empty, so nothing had to be asked and no error came up.
    EXPECT_EQ(*boxes, 0);

    target->RefreshItems();
    const QModelIndex gbk = target->model()->index(target->FindItem("中.txt"), 0);
    // Setting the edit role is how an item editor commits its text, so this renames without
    // opening an edit box.
    EXPECT_TRUE(target->model()->setData(gbk, QStringLiteral("改名.txt"), Qt::EditRole));
    EXPECT_EQ(ReadBytesFile(to + "/改名.txt"), GbkFile.Content);
    EXPECT_FALSE(BytesPathExists(to + '/' + GbkFile.Name));
    EXPECT_GE(target->FindItem("改名.txt"), 0);

    Select(*list, {"中.txt", "测试"});
    EXPECT_TRUE(list->InvokeItemCommand("delete"));
    EXPECT_EQ(*boxes, 1); // the question only
    // Two of the five entries are gone. The twin staying with its content shows that the delete
    // did not reach it in place of the GBK name.
    EXPECT_EQ(BytesFolderNames(from), QByteArrayList({LatinFile.Name, GbkFile2.Name, TwinFile.Name}));
    EXPECT_EQ(ReadBytesFile(from + '/' + TwinFile.Name), TwinFile.Content);
    const QByteArray trash = LocalPathBytes(Env.Trash());
    EXPECT_EQ(ReadBytesFile(trash + '/' + GbkFile.Name), GbkFile.Content);
    EXPECT_EQ(ReadBytesFile(trash + '/' + GbkFolder + '/' + GbkInner.Name), GbkInner.Content);
    // The trash's record names the original path by its bytes, so it can be
    // put back where it was.
    const QByteArray record = ReadBytesFile(trash + "/../info/" + GbkFile.Name + ".trashinfo");
    // Bytes outside the plain ASCII set are written as percent codes, so D6 becomes %D6, while "/"
    // is exempted and stays readable.
    EXPECT_TRUE(record.contains("\nPath=" + (from + '/' + GbkFile.Name).toPercentEncoding("/") + '\n')) << record.toStdString();
    // The paste, the rename and the delete, in that order.
    ASSERT_EQ(Reported.size(), 3u);
    EXPECT_EQ(Reported[2].Code, opDelete);
    EXPECT_EQ(Reported[2].Files.size(), 2);
}

TEST_F(ShellListCommandsTest, HomeAndVolumesAreNeverCutOrDeleted)
{
    auto desktop = MakeList(QString());
    desktop->SetSpecialFolder(SF_DESKTOP);
    auto computer = MakeList(QString());
    // Every question would get a yes, so a refusal below cannot come from a missing confirmation.
    ScriptMessageBoxes(IDYES);
    const struct {
        TJamShellList* List;
        // The first volume's caption is read from the list, as it differs between machines.
        QString Caption;
    } cases[] = {{desktop.get(), "Home"}, {desktop.get(), "Desktop"}, {computer.get(), computer->ItemCaption(0)}};
    for (const auto& c : cases) {
        Select(*c.List, {c.Caption});
        // With nothing selected the commands would have nothing to act on and the refusals would
        // prove nothing.
        ASSERT_EQ(c.List->SelectedRows().size(), 1) << c.Caption.toStdString();
        EXPECT_FALSE(c.List->InvokeItemCommand("delete")) << c.Caption.toStdString();
        EXPECT_FALSE(c.List->InvokeItemCommand("cut")) << c.Caption.toStdString();
        EXPECT_EQ(c.List->model()->flags(c.List->model()->index(c.List->FindItem(c.Caption), 0)) & Qt::ItemIsEditable, 0);
    }
    EXPECT_TRUE(QFileInfo(Env.Home()).isDir() && QFileInfo(Env.Desktop()).isDir());
    EXPECT_TRUE(Reported.empty());
    // Files left on the clipboard as a copy are accepted here. Only a pending cut would fail.
    EXPECT_TRUE(ClipboardFiles().Paths.isEmpty() || !ClipboardFiles().Cut);
}

TEST_F(ShellListCommandsTest, RenameInPlaceRefusesBadNamesAndNeverReplaces)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/a", "a");
    TShellTestEnv::MakeFile(dir + "/b", "b");
    auto list = MakeList(dir);
    // The index is kept through every attempt, so the test relies on a rename leaving the item in
    // its row.
    const QModelIndex a = list->model()->index(list->FindItem("a"), 0);
    ASSERT_TRUE(list->model()->flags(a) & Qt::ItemIsEditable);
    int* errors = ScriptMessageBoxes(IDOK);
    // Seven names that must be refused: empty, the two dot names, two with a slash, one with a
    // zero character and one already taken. The zero matters because a system path ends there, so
    // "n" plus zero would quietly become "n".
    for (const QString& name : {QString(""), QString("."), QString(".."), QString("x/y"), QString("/"),
                                QString("n") + QChar(0), QString("b")})
        EXPECT_FALSE(list->model()->setData(a, name, Qt::EditRole)) << name.toStdString();
    // One message for each refused name.
    EXPECT_EQ(*errors, 7);
    EXPECT_EQ(TShellTestEnv::Read(dir + "/b"), "b");
    EXPECT_TRUE(Reported.empty());
    EXPECT_TRUE(list->model()->setData(a, "c", Qt::EditRole));
    EXPECT_EQ(TShellTestEnv::Read(dir + "/c"), "a");
    // The renamed item is still at the row it had as "a".
    EXPECT_EQ(list->GetItemPath(a.row()), dir + "/c");
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opRename);
    // A rename reports the old full path, and its destination is the bare new name and not a
    // folder.
    EXPECT_EQ(Reported[0].Files, QStringList({dir + "/a"}));
    EXPECT_EQ(Reported[0].Destination, "c");
    // The flag is looked at whenever the model is asked, so no new listing is needed.
    list->ReadOnly = true;
    EXPECT_FALSE(list->model()->flags(a) & Qt::ItemIsEditable);
}

TEST_F(ShellListCommandsTest, F2OpensTheEditBoxUnlessOnEditingRefuses)
{
    TShellTestEnv::MakeFile(Env.Work() + "/a");
    auto list = MakeList(Env.Work());
    // A child of a window that is not shown does not count as visible, and EditBox would then find
    // nothing.
    list->show();
    int asked = 0;
    bool allow = false;
    // Reads the local variable each time it is called, so changing allow between two key presses
    // changes the answer.
    list->OnEditing = [&](QObject*, int row, bool& allowEdit) {
        ++asked;
        EXPECT_EQ(row, 0);
        allowEdit = allow;
    };
    list->setCurrentIndex(list->model()->index(0, 0));
    Press(*list, Qt::Key_F2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(EditBox(*list), nullptr);
    allow = true;
    Press(*list, Qt::Key_F2);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(EditBox(*list), nullptr);
}

TEST_F(ShellListCommandsTest, KeysNavigateAndRespectReadOnly)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/file");
    TShellTestEnv::MakeFile(dir + "/sub/inner");
    auto list = MakeList(dir);
    list->SetShowParentFolder(true);
    Press(*list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    // The folder comes before the file, and the parent item is left out.
    EXPECT_EQ(list->SelectedNames(), QStringList({"sub", "file"}));
    // Asked of the selection model too, since SelectedNames could leave the parent item out even
    // if its row were selected.
    EXPECT_FALSE(list->selectionModel()->isRowSelected(list->FindItem(" .. "), {}));

    SetClipboardFiles({dir + "/file"}, false);
    // The clipboard does hold a file, so the missing event comes from the flag and not from an
    // empty clipboard.
    list->ReadOnly = true;
    Press(*list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Reported.empty());
    list->ReadOnly = false;

    Select(*list, {"file"});
    Press(*list, Qt::Key_Return); // files do not open on Enter
    EXPECT_EQ(list->Path(), dir + "/");
    Select(*list, {"sub"});
    Press(*list, Qt::Key_Return);
    EXPECT_EQ(list->Path(), dir + "/sub/");
    Press(*list, Qt::Key_Backspace);
    EXPECT_EQ(list->Path(), dir + "/");
    // The parent item's caption has a space on either side of the dots.
    Select(*list, {" .. "});
    EXPECT_TRUE(list->InvokeItemCommand("default"));
    // The parent of the work folder, reached by the same verb that opens an ordinary item.
    EXPECT_EQ(list->Path(), QFileInfo(dir).path() + "/");
}

TEST_F(ShellListCommandsTest, SelectAllIsOneRangeBesideTheParentItem)
{
    const QString dir = Env.Work();
    // Forty files and the folder "sub" make the 41 rows expected below.
    for (int i = 0; i < 40; ++i)
        TShellTestEnv::MakeFile(dir + QStringLiteral("/file%1").arg(i));
    TShellTestEnv::MakeFile(dir + "/sub/inner");
    auto list = MakeList(dir);
    for (const bool parentShown : {false, true}) {
        SCOPED_TRACE(parentShown ? "with the parent item" : "without the parent item");
        list->SetShowParentFolder(parentShown);
        Press(*list, Qt::Key_A, Qt::ControlModifier);
        const QItemSelection selection = list->selectionModel()->selection();
        // The size of a QItemSelection counts ranges, not rows. Selecting row by row could leave
        // up to 41 of them, which makes later work on the selection slower.
        EXPECT_EQ(selection.size(), 1);
        // Still 41 when the parent item is shown, because its row stays out of the range.
        EXPECT_EQ(list->SelectedRows().size(), 41);
        EXPECT_EQ(list->SelectedNames().size(), 41);
        if (parentShown) {
            EXPECT_FALSE(list->selectionModel()->isRowSelected(list->FindItem(" .. "), {}));
        }
    }
}

// Folders that cannot be listed, each made so after the list showed them.
// Under root a mode of 000 keeps nobody out, so that case gives up the
// permission-bypassing capabilities for its scope.
TEST_F(ShellListCommandsTest, AFolderThatCannotBeReadIsNamedAndTheListStays)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/locked/inside");
    TShellTestEnv::MakeFile(dir + "/gone/inside");
    TShellTestEnv::MakeFile(dir + "/target/inside");
    ASSERT_TRUE(QFile::link(dir + "/target", dir + "/link"));
    auto list = MakeList(dir);
    // The folders locked, gone and target, and the link. They have to be listed before they are
    // spoiled, as the list goes on showing them.
    ASSERT_EQ(list->ItemCount(), 4);
    ASSERT_TRUE(QDir(dir + "/gone").removeRecursively());
    // Removing the target leaves the link behind, pointing nowhere.
    ASSERT_TRUE(QDir(dir + "/target").removeRecursively());
    // An empty set of permissions is mode 000.
    ASSERT_TRUE(QFile::setPermissions(dir + "/locked", QFileDevice::Permissions()));
    QStringList shown;
    // The fixture's helper only counts boxes, and here the text is needed, so the test sets a
    // script of its own.
    SetMessageBoxScript([&](const QString& text, const QString&, TMsgType, TMsgButtons) {
        shown.append(text);
        return 1;
    });
    const struct {
        const char* Item;
        QString Named; // the path the message names
    } cases[] = {
        {"locked", dir + "/locked"},
        {"gone", dir + "/gone"},
        {"link", dir + "/link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        TFileAccessLimit limit;
        // Without the limit root could open the locked folder, and that case would test nothing.
        ASSERT_TRUE(limit.Active());
        shown.clear();
        Select(*list, {c.Item});
        Press(*list, Qt::Key_Return);
        // Exactly one message, and for the link it names the link's own path, not the target that
        // is missing.
        EXPECT_EQ(shown, QStringList{ShellWords().FolderUnreadable.arg(c.Named)});
        EXPECT_EQ(list->Path(), dir + "/");
        EXPECT_EQ(list->ItemCount(), 4);
        // The same failure reaches a caller of SetPath as an exception, where Enter turns it into
        // a message. Both leave the list where it was.
        EXPECT_THROW(list->SetPath(c.Named), TShellError);
        EXPECT_EQ(list->Path(), dir + "/");
    }
    // A list that shows no errors stays silently. Changing the option lists
    // the folder again, so the vanished folder is listed and removed anew.
    list->SetShowOptions(list->ShowOptions() & ~soShowErrorMessages);
    // Makes the folder again so that Populate can list it, then it is removed behind the list's
    // back as before.
    TShellTestEnv::MakeFile(dir + "/gone/inside");
    list->Populate();
    ASSERT_TRUE(QDir(dir + "/gone").removeRecursively());
    shown.clear();
    Select(*list, {"gone"});
    // If the item were not selected, Enter would do nothing and the silence below would prove
    // nothing.
    ASSERT_EQ(list->SelectedRows().size(), 1);
    Press(*list, Qt::Key_Return);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(list->Path(), dir + "/");
    // An ordinary user can neither list nor empty a folder of mode 000, so access is given back
    // for whoever removes the tree.
    QFile::setPermissions(dir + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ShellListCommandsTest, EnterOnALinkToAFolderOpensTheTarget)
{
    const QString target = Folder("real");
    QFile::link(target, Env.Work() + "/shortcut");
    auto list = MakeList(Env.Work());
    Select(*list, {"shortcut"});
    EXPECT_TRUE(list->InvokeItemCommand("default"));
    // The list stands in the real folder, not in a path that runs through the link.
    EXPECT_EQ(list->Path(), target + "/");
}

} // namespace
} // namespace lb::test
