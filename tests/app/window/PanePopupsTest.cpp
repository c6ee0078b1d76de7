// The panes' popups follow their lists when they open: view, sort and
// column ticks, and the local sort submenu built from the folder's columns.
#include "PaneTestSupport.h"

#include "support/ShellTestEnv.h"

#include <QAction>
#include <QMenu>

namespace lb {
namespace {

using namespace test;

// Runs the real main window with no server connected and checks that its popups describe the panes
// at the moment they open. A test changes a list directly or through RunCommand, emits the menu's
// aboutToShow by hand in place of opening it, then reads the check marks through Ticked, which
// fails the test when the action name is unknown. The emit has to come between a change and the
// ticks read for it, since the ticks are expected to be brought up to date there.
bool Ticked(const TMainForm& f, const char* name)
{
    const QAction* item = f.Action(QString::fromLatin1(name));
    EXPECT_NE(item, nullptr) << name;
    return item != nullptr && item->isChecked();
}

TEST(PanePopupsTest, RemotePopupTicksFollowTheListAndColumnsChangeOnlyInReportView)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    // Set on the list itself and not through the menu commands, so the ticks below have to come
    // from the list's state.
    f.SkiffListView1->SetViewStyle(vsList);
    f.SkiffListView1->SortType = stSize;
    f.SkiffListView1->Ascending = false;
    f.SkiffListView1->SetViewColumns(TFtpFileInfos{ffName, ffType, ffOwner});
    emit f.Popup(TPopup::RemoteFilePopupMenu)->aboutToShow();
    EXPECT_TRUE(Ticked(f, "RemoteFileViewList"));
    EXPECT_FALSE(Ticked(f, "RemoteFileViewReport"));
    EXPECT_TRUE(Ticked(f, "RemoteFileSortSize"));
    EXPECT_FALSE(Ticked(f, "RemoteFileSortName"));
    EXPECT_TRUE(Ticked(f, "RemoteFileSortDown"));
    EXPECT_FALSE(Ticked(f, "RemoteFileSortUp"));
    EXPECT_TRUE(Ticked(f, "RemoteFileShowColumnsType"));
    EXPECT_TRUE(Ticked(f, "RemoteFileShowColumnsOwner"));
    EXPECT_FALSE(Ticked(f, "RemoteFileShowColumnsSize"));

    // Outside report view a column item changes nothing.
    f.RunCommand(TCommand::RemoteFileShowColumn, ffSize);
    EXPECT_EQ(f.SkiffListView1->ViewColumns(), (TFtpFileInfos{ffName, ffType, ffOwner}));
    f.RunCommand(TCommand::RemoteFileViewStyle, vsReport);
    // In report view the command toggles a column: Size was hidden and appears, Owner was shown
    // and goes, so Name, Type, Owner becomes Name, Size, Type.
    f.RunCommand(TCommand::RemoteFileShowColumn, ffSize);
    f.RunCommand(TCommand::RemoteFileShowColumn, ffOwner);
    EXPECT_EQ(f.SkiffListView1->ViewColumns(), (TFtpFileInfos{ffName, ffSize, ffType}));
    // Both values differ from the size and descending order set at the start, so the last two
    // checks can't pass on leftover state. Direction 0 means ascending here.
    f.RunCommand(TCommand::RemoteFileSortColumn, stName);
    f.RunCommand(TCommand::RemoteFileSortDirection, 0);
    emit f.Popup(TPopup::RemoteFileToolViewStyle)->aboutToShow();
    EXPECT_TRUE(Ticked(f, "RemoteFileToolViewReport"));
    EXPECT_EQ(f.SkiffListView1->SortType, stName);
    EXPECT_TRUE(f.SkiffListView1->Ascending);
}

TEST(PanePopupsTest, LocalSortSubmenuHoldsTheFoldersColumnsAboveTheDirections)
{
    // Declared before the window and so destroyed after it: the environment outlasts the list that
    // shows its folder.
    TShellTestEnv env;
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    f.JamShellList1->SetPath(env.Work());
    // With no columns yet the loop over them would check nothing.
    ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ColumnCount > 0; }));
    for (int round = 0; round < 2; ++round) { // rebuilt, not appended to
        emit f.Popup(TPopup::LocalFilePopupMenu)->aboutToShow();
        const QList<QAction*> items = f.Action(QStringLiteral("LocalFileSort"))->menu()->actions();
        // The column items come first, then the separator, then two more entries: 4 columns would
        // give 7 items with the separator at index 4.
        ASSERT_EQ(items.size(), f.JamShellList1->ColumnCount + 3);
        for (int column = 0; column < f.JamShellList1->ColumnCount; ++column) {
            EXPECT_EQ(items[column]->text(), QStringLiteral("按") + f.JamShellList1->ColumnCaption(column));
            EXPECT_EQ(items[column]->isChecked(), column == f.JamShellList1->SortColumnIndex);
        }
        EXPECT_TRUE(items[f.JamShellList1->ColumnCount]->isSeparator());
    }
    // The ascending item keeps the shell's order; descending reverses it.
    f.RunCommand(TCommand::LocalFileSortDirection, 1);
    // The argument runs opposite to the remote command: 1 leaves SortAscending true and ticks the
    // Down item, 0 makes it false.
    EXPECT_TRUE(f.JamShellList1->SortAscending());
    emit f.Popup(TPopup::LocalFilePopupMenu)->aboutToShow();
    EXPECT_TRUE(Ticked(f, "LocalFileSortDown"));
    f.RunCommand(TCommand::LocalFileSortDirection, 0);
    EXPECT_FALSE(f.JamShellList1->SortAscending());

    // The command carries no value and toggles: the first run sets soShowHidden, the second clears
    // it. This needs a list that starts without the flag.
    f.RunCommand(TCommand::LocalFileShowAllFile);
    EXPECT_TRUE(f.JamShellList1->ShowOptions() & soShowHidden);
    emit f.Popup(TPopup::LocalToolViewStyle)->aboutToShow();
    EXPECT_TRUE(Ticked(f, "LocalFileToolShowAllFile"));
    f.RunCommand(TCommand::LocalFileShowAllFile);
    EXPECT_FALSE(f.JamShellList1->ShowOptions() & soShowHidden);
}

} // namespace
} // namespace lb
