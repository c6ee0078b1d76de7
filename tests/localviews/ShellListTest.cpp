/*
 * Checks the folder list against real files and folders under Env.Work(): column captions and
 * widths, sorting, refreshing, path handling and display options. Most tests create their files
 * first, because MakeList() fills the list from the folder as it then stands, and afterwards drive
 * the list through its setters. Captions() and Items() flatten the header and the rows into string
 * lists, so one comparison covers text, order and count together. Tests that count populations
 * hook OnPopulated after MakeList(), which keeps the first fill out of the count.
 */
#include "ShellListFixture.h"

#include "platform/LocalPath.h"
#include "support/LocalByteNames.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <unistd.h>

namespace lb::test {
namespace {

using ShellListTest = ShellListFixture;

QStringList Captions(const TJamShellList& list)
{
    QStringList captions;
    for (int column = 0; column < list.ColumnCount; ++column)
        captions.append(list.ColumnCaption(column));
    return captions;
}

QStringList Items(const TJamShellList& list)
{
    QStringList items;
    for (int row = 0; row < list.ItemCount(); ++row)
        items.append(list.ItemCaption(row));
    return items;
}

// Walks one list through a file folder, the drives and the desktop in each language. The drives
// view swaps size and type compared with a file folder, so code that addresses a column by number
// must know which kind of folder is shown.
TEST_F(ShellListTest, ColumnCaptionsFollowTheLanguageAndTheFolderKind)
{
    auto list = MakeList(Env.Work());
    const struct {
        TShowLanguage Language;
        QStringList Files, Drives;
    } cases[] = {
        {SLChina, {"名称", "大小", "类型", "修改时间"}, {"名称", "类型", "大小", "可用空间"}},
        {SLChinaGB, {"名稱", "大小", "類型", "修改時間"}, {"名稱", "類型", "大小", "可用空間"}},
        {SLEnglish, {"Name", "Size", "Type", "Modify Date"}, {"Name", "Type", "Size", "Available"}},
    };
    for (const auto& c : cases) {
        // The previous round ended on the desktop, so the list has to return to a file folder
        // before the new language is checked.
        list->SetPath(Env.Work());
        list->SetLanguage(c.Language);
        EXPECT_EQ(Captions(*list), c.Files);
        // An empty path means the drives view, not an error and not the current directory.
        list->SetPath(QString());
        EXPECT_EQ(list->SpecialFolder(), SF_DRIVES);
        EXPECT_EQ(Captions(*list), c.Drives);
        list->SetSpecialFolder(SF_DESKTOP); // the shell's own captions in every language
        EXPECT_EQ(Captions(*list), QStringList({"Name", "Type"}));
    }
    int populated = 0;
    list->OnPopulated = [&](QObject*) { ++populated; };
    // Setting the language that is already set still fills the list, exactly once.
    list->SetLanguage(list->Language());
    EXPECT_EQ(populated, 1);
}

TEST_F(ShellListTest, FirstLayoutWidthsDependOnTheScreenAndWidthsCarryOver)
{
    // The narrow widths apply up to and including a screen width of 800, the wide ones from 801;
    // only columns 1 and 2 differ between the two sets.
    const int narrow[] = {150, 75, 134, 125};
    const int wide[] = {150, 80, 145, 125};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TJamShellList::DefaultColumnWidth(i, 800), narrow[i]);
        EXPECT_EQ(TJamShellList::DefaultColumnWidth(i, 801), wide[i]);
    }
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    auto list = MakeList(Folder("one"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->columnWidth(i), TJamShellList::DefaultColumnWidth(i, screen));
    // A width changed by the user belongs to the list, not to the folder: 321 set in "one" is
    // still there in "two", and again after the detour over Computer.
    list->setColumnWidth(0, 321);
    list->SetPath(Folder("two"));
    EXPECT_EQ(list->columnWidth(0), 321);
    list->SetPath(QString()); // Computer takes the shell's widths...
    list->setColumnWidth(0, 99);
    list->SetPath(Folder("one")); // ...and leaves the saved ones alone
    EXPECT_EQ(list->columnWidth(0), 321);
    EXPECT_EQ(list->columnWidth(1), TJamShellList::DefaultColumnWidth(1, screen));
}

// The files hold 1, 20 and 5 bytes, so by size they run small, medium, large, while by name they
// run large, medium, small. The two orders differ, which shows which column was really used.
// Folders stay ahead of files and the parent item stays on top, even when the order is reversed.
TEST_F(ShellListTest, ThreeClicksSortShellOrderThenReversedThenShellOrder)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/small", "1");
    TShellTestEnv::MakeFile(dir + "/large", "12345678901234567890");
    TShellTestEnv::MakeFile(dir + "/medium", "12345");
    Folder("dirA");
    Folder("dirB");
    auto list = MakeList(Folder("dirA") + "/..");
    list->SetPath(dir);
    list->SetShowParentFolder(true);
    Select(*list, {"medium"});
    const QStringList shellOrder = {" .. ", "dirA", "dirB", "small", "medium", "large"};
    const QStringList reversed = {" .. ", "dirB", "dirA", "large", "medium", "small"};
    list->SortColumn(1);
    EXPECT_EQ(Items(*list), shellOrder);
    // SortAscending() is false while the sizes run up (1, 5, 20) and true once they run down, so
    // it must not be read as the direction seen on screen.
    EXPECT_FALSE(list->SortAscending());
    list->SortColumn(1);
    EXPECT_EQ(Items(*list), reversed);
    EXPECT_TRUE(list->SortAscending());
    EXPECT_EQ(ShellSortDirection, -1);
    EXPECT_EQ(list->SelectedNames(), QStringList({"medium"})); // the selection moved with its item
    list->SortColumn(1);
    EXPECT_EQ(Items(*list), shellOrder);
    list->SortColumn(0); // another column starts in the shell's order
    EXPECT_EQ(Items(*list), QStringList({" .. ", "dirA", "dirB", "large", "medium", "small"}));
}

TEST_F(ShellListTest, ParentItemNeverOnTheDesktop)
{
    auto list = MakeList(Env.Work());
    list->SetShowParentFolder(true);
    EXPECT_EQ(list->ItemCaption(0), " .. ");
    list->SetSpecialFolder(SF_DESKTOP);
    EXPECT_EQ(list->FindItem(" .. "), -1);
    EXPECT_EQ(list->ItemCaption(0), "Computer");
}

// One file goes and one comes, so the count is the same before and after and the merge limit is
// tested exactly at 300 and just above it. A merge leaves OnPopulated silent; a repopulation calls
// it once.
TEST_F(ShellListTest, RefreshMergesUpTo300ItemsAndRepopulatesAbove)
{
    for (int count : {300, 301}) {
        const QString dir = Folder(QString::number(count));
        for (int i = 0; i < count; ++i)
            TShellTestEnv::MakeFile(dir + QString("/f%1").arg(i, 3, 10, QChar('0')));
        auto list = MakeList(dir);
        int populated = 0;
        list->OnPopulated = [&](QObject*) { ++populated; };
        Select(*list, {"f005"});
        // The address is compared again only in the merge case. Populating anew may replace the
        // items, so for 301 this pointer must not be used after the refresh.
        const TJamShellListItem* kept = &list->Item(list->FindItem("f010"));
        QFile::remove(dir + "/f000");
        TShellTestEnv::MakeFile(dir + "/new");
        list->RefreshItems();
        EXPECT_EQ(populated, count == 300 ? 0 : 1) << count;
        EXPECT_EQ(list->ItemCount(), count);
        EXPECT_EQ(list->FindItem("f000"), -1);
        EXPECT_GE(list->FindItem("new"), 0);
        if (count == 300) {
            EXPECT_EQ(&list->Item(list->FindItem("f010")), kept); // unchanged items stay as they were
            EXPECT_EQ(list->SelectedNames(), QStringList({"f005"}));
        }
    }
}

// RefreshItems() is not called here: the list has to notice the renames by itself. The wait asks
// for both new names at once, so the old names are checked only when both changes have arrived.
TEST_F(ShellListTest, AnExternalRenameShowsAfterTheRefreshDelay)
{
    const QString dir = Env.Work();
    TShellTestEnv::MakeFile(dir + "/before.txt");
    TShellTestEnv::MakeFile(dir + "/same.txt");
    auto list = MakeList(dir);
    ASSERT_TRUE(QFile::rename(dir + "/before.txt", dir + "/after.txt"));
    ASSERT_TRUE(QFile::rename(dir + "/same.txt", dir + "/SAME.txt")); // another case is another name
    EXPECT_TRUE(WaitFor([&] { return list->FindItem("after.txt") >= 0 && list->FindItem("SAME.txt") >= 0; }, 5000));
    EXPECT_EQ(list->FindItem("before.txt"), -1);
    EXPECT_EQ(list->FindItem("same.txt"), -1);
}

// "abc" and "ABC" are two folders, and the file in the second one proves which was opened. Path()
// ends in a slash while GetItemPath() of a file does not, and the index -1, as FindItem() returns
// it for no match, gives an empty path.
TEST_F(ShellListTest, PathsAreExactAndAFailedPathLeavesTheList)
{
    const QString lower = Folder("abc"), upper = Folder("ABC");
    TShellTestEnv::MakeFile(upper + "/only-upper");
    auto list = MakeList(lower);
    list->SetPath(upper);
    EXPECT_EQ(list->Path(), upper + "/");
    EXPECT_GE(list->FindItem("only-upper"), 0);
    // The throw must come before the list gives up its old state: path and rows are both checked
    // afterwards.
    EXPECT_THROW(list->SetPath(Env.Work() + "/missing"), TShellError);
    EXPECT_EQ(list->Path(), upper + "/");
    EXPECT_GE(list->FindItem("only-upper"), 0);
    EXPECT_EQ(list->GetItemPath(list->FindItem("only-upper")), upper + "/only-upper");
    EXPECT_EQ(list->GetItemPath(-1), QString());
}

TEST_F(ShellListTest, NamesThatAreNotUtf8ShowDecodedAndEachItemKeepsItsBytes)
{
    const QByteArray work = LocalPathBytes(Env.Work());
    // Declared before the list, so it is destroyed after it.
    const TBytesTreesRemover remover{{work}};
    ASSERT_TRUE(MakeByteNamedFolder(work));
    auto list = MakeList(Env.Work());
    // Shown as their text (GBK, then Latin-1), never alike: the GBK name is
    // not shown as its U+FFFD twin.
    const struct {
        QString Caption;
        QByteArray Name;
    } rows[] = {{QStringLiteral("测试"), GbkFolder},
                {QStringLiteral("café.txt"), LatinFile.Name},
                {QStringLiteral("中.txt"), GbkFile.Name},
                {QStringLiteral("文.txt"), GbkFile2.Name},
                {QStringLiteral("\uFFFD\uFFFD.txt"), TwinFile.Name}};
    ASSERT_EQ(list->ItemCount(), 5);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Caption.toStdString());
        const int at = list->FindItem(row.Caption);
        ASSERT_GE(at, 0);
        // The path travels as a QString, yet converting it back gives the exact bytes on disk.
        // Looking an item up by caption and then using its path is therefore enough to reach the
        // right file.
        EXPECT_EQ(LocalPathBytes(list->GetItemPath(at)), work + '/' + row.Name);
        EXPECT_TRUE(list->model()->flags(list->model()->index(at, 0)) & Qt::ItemIsEditable);
    }
    // Opening the folder by its raw bytes has to work as well, and Path() must lead back to the
    // same bytes plus the closing slash.
    list->SetFolderID(TShellID::FromPath(work + '/' + GbkFolder));
    EXPECT_EQ(LocalPathBytes(list->Path()), work + '/' + GbkFolder + '/');
    EXPECT_GE(list->FindItem(QStringLiteral("报告.txt")), 0);
}

TEST_F(ShellListTest, ViewStylesOtherThanReportShowNamesOnly)
{
    TShellTestEnv::MakeFile(Env.Work() + "/f");
    auto list = MakeList(Env.Work());
    EXPECT_EQ(list->ViewStyle(), vsReport);
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList}) {
        list->SetViewStyle(style);
        EXPECT_EQ(list->ViewStyle(), style);
        EXPECT_TRUE(list->header()->isHidden());
        EXPECT_TRUE(list->isColumnHidden(1) && list->isColumnHidden(3));
        // Populating sets up the columns again, so the hidden ones must be hidden anew for the
        // current style.
        list->Populate(); // the style outlives a population
        EXPECT_TRUE(list->isColumnHidden(2));
    }
    EXPECT_EQ(list->iconSize().width(), 16);
    list->SetViewStyle(vsReport);
    EXPECT_FALSE(list->header()->isHidden() || list->isColumnHidden(1));
}

// Hidden files are left out by default. After the second change soShowHidden is still set, but
// ".secret" is a file and goes with the other files, leaving only the folder.
TEST_F(ShellListTest, HiddenFilesFollowTheShowOptions)
{
    TShellTestEnv::MakeFile(Env.Work() + "/.secret");
    TShellTestEnv::MakeFile(Env.Work() + "/plain");
    Folder("dir");
    auto list = MakeList(Env.Work());
    EXPECT_EQ(Items(*list), QStringList({"dir", "plain"}));
    list->SetShowOptions(list->ShowOptions() | soShowHidden);
    EXPECT_EQ(Items(*list), QStringList({"dir", ".secret", "plain"}));
    list->SetShowOptions(list->ShowOptions() & ~soShowFiles);
    EXPECT_EQ(Items(*list), QStringList({"dir"}));
}

} // namespace
} // namespace lb::test
