// The panes from the keyboard: Home and End in a folder just entered or
// left, and the popup menus that Shift+F10 opens.
#include "PaneTestSupport.h"

#include "support/ShellTestEnv.h"

#include <QDir>
#include <QMenu>
#include <QTest>

namespace lb {
namespace {

using namespace test;

class PaneKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = PyFtpdServer::Start("tester", "s3cret", &why);
        LB_REQUIRE_SERVER(Server, why);
        for (const char* name : {"d1/a.txt", "d1/b.txt", "d1/c.txt", "one/inner/x.txt", "top1.txt", "top2.txt"})
            ASSERT_TRUE(Server->AddFile(name, "x"));
        Windows = StartWindow();
        ASSERT_TRUE(ConnectTo(*Windows.MainForm, Server->Port(), "tester", "s3cret"));
        ASSERT_TRUE(WaitForRemote(*Windows.MainForm, "top2.txt"));
    }

    TShellTestEnv Env;
    std::unique_ptr<PyFtpdServer> Server;
    TStartupWindows Windows;
};

// The one selected row and the current row of a view.
std::pair<int, int> SelectedAndCurrent(const QAbstractItemView& view)
{
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return {rows.size() == 1 ? rows.front().row() : -rows.size() - 1, view.currentIndex().row()};
}

TEST_F(PaneKeyboardTest, HomeAndEndMoveAtOnceAfterAFolderChange)
{
    TMainForm& f = *Windows.MainForm;
    QAbstractItemView* remote = f.SkiffListView1->ActiveView();
    const auto pressIn = [&](QAbstractItemView* view, int key) {
        view->setFocus();
        PressKey(view, key);
        return SelectedAndCurrent(*view);
    };
    const auto last = [](const QAbstractItemView* view) { return view->model()->rowCount() - 1; };

    // Entering a folder, then leaving it.
    f.Skiff1->ChangeDirectory("/d1");
    ASSERT_TRUE(WaitForRemote(f, "c.txt"));
    EXPECT_EQ(pressIn(remote, Qt::Key_End), std::make_pair(last(remote), last(remote)));
    EXPECT_EQ(pressIn(remote, Qt::Key_Home), std::make_pair(0, 0));
    f.Skiff1->ChangeDirectoryUp();
    ASSERT_TRUE(WaitForRemote(f, "c.txt", false));
    EXPECT_EQ(pressIn(remote, Qt::Key_End), std::make_pair(last(remote), last(remote)));

    const QString local = Env.Work() + QStringLiteral("/local");
    for (const char* name : {"/sub/x.txt", "/a.txt", "/b.txt", "/c.txt"})
        TShellTestEnv::MakeFile(local + QString::fromLatin1(name));
    QAbstractItemView* list = f.JamShellList1->ShownView();
    f.JamShellList1->SetPath(local + QStringLiteral("/sub"));
    f.JamShellList1->SetPath(local);
    ASSERT_EQ(f.JamShellList1->ItemCount(), 4);
    EXPECT_EQ(pressIn(list, Qt::Key_End), std::make_pair(3, 3));
    EXPECT_EQ(pressIn(list, Qt::Key_Home), std::make_pair(0, 0));
}

// The keys as they arrive after connecting, wherever the window put the
// focus: the remote list has it, and its keys move at the first press, after
// Ctrl+A and in a folder entered with Enter.
TEST_F(PaneKeyboardTest, TheRemoteListTakesItsKeysAtOnceAfterConnecting)
{
    TMainForm& f = *Windows.MainForm;
    QAbstractItemView* remote = f.SkiffListView1->ActiveView();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        Pump(10);
        return remote->currentIndex().row();
    };
    const auto last = [&] { return remote->model()->rowCount() - 1; };
    ASSERT_EQ(QApplication::focusWidget(), remote);
    EXPECT_EQ(press(Qt::Key_A, Qt::ControlModifier), 0);
    EXPECT_EQ(remote->selectionModel()->selectedRows().size(), last() + 1);
    EXPECT_EQ(press(Qt::Key_End), last());
    EXPECT_EQ(press(Qt::Key_Home), 0);
    EXPECT_EQ(press(Qt::Key_Down), 1);
    EXPECT_EQ(press(Qt::Key_Up), 0);

    // Row 0 is the folder d1: Enter goes in.
    ASSERT_EQ(f.SkiffListView1->Model()->Name(0), "d1");
    press(Qt::Key_Return);
    ASSERT_TRUE(WaitForRemote(f, "c.txt"));
    ASSERT_EQ(QApplication::focusWidget(), remote);
    EXPECT_EQ(press(Qt::Key_End), last());
    EXPECT_EQ(press(Qt::Key_Home), 0);
}

// In a list just shown the first row is current but nothing is selected:
// the first Home, End or Enter acts on the row the list shows as current,
// in both lists, also where the key leaves the current row where it is.
TEST_F(PaneKeyboardTest, TheFirstKeyActsOnTheCurrentRowOfAFreshList)
{
    TMainForm& f = *Windows.MainForm;
    QAbstractItemView* remote = f.SkiffListView1->ActiveView();
    const auto press = [](QAbstractItemView* view, int key) {
        view->setFocus();
        PressKey(view, key);
        return SelectedAndCurrent(*view);
    };

    // Just connected: row 0 is the folder d1; Enter goes in, Home selects.
    ASSERT_EQ(QApplication::focusWidget(), remote);
    ASSERT_EQ(f.SkiffListView1->Model()->Name(0), "d1");
    press(remote, Qt::Key_Return);
    ASSERT_TRUE(WaitForRemote(f, "c.txt"));
    EXPECT_EQ(f.Skiff1->CurrentDirectory, "/d1");
    EXPECT_EQ(press(remote, Qt::Key_Home), std::make_pair(0, 0));
    // A folder of one row: End selects it.
    press(remote, Qt::Key_Backspace);
    ASSERT_TRUE(WaitForRemote(f, "one"));
    EXPECT_EQ(press(remote, Qt::Key_Down), std::make_pair(1, 1));
    press(remote, Qt::Key_Return);
    ASSERT_TRUE(WaitForRemote(f, "inner"));
    ASSERT_EQ(remote->model()->rowCount(), 1);
    EXPECT_EQ(press(remote, Qt::Key_End), std::make_pair(0, 0));

    // The local list: a folder of one row, then a folder of several.
    const QString local = Env.Work() + QStringLiteral("/local");
    for (const char* name : {"/one/inner/x.txt", "/a.txt", "/b.txt"})
        TShellTestEnv::MakeFile(local + QString::fromLatin1(name));
    QAbstractItemView* list = f.JamShellList1->ShownView();
    f.JamShellList1->SetPath(local + QStringLiteral("/one"));
    ASSERT_EQ(f.JamShellList1->ItemCount(), 1);
    EXPECT_EQ(press(list, Qt::Key_End), std::make_pair(0, 0));
    f.JamShellList1->SetPath(local + QStringLiteral("/one"));
    press(list, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return QDir::cleanPath(f.JamShellList1->Path()) == local + QStringLiteral("/one/inner"); }));
    f.JamShellList1->SetPath(local);
    ASSERT_EQ(f.JamShellList1->ItemCount(), 3);
    EXPECT_EQ(press(list, Qt::Key_Home), std::make_pair(0, 0));
}

TEST_F(PaneKeyboardTest, ShiftF10OpensTheFocusedListsPopupMenu)
{
    TMainForm& f = *Windows.MainForm;
    f.JamShellList1->SetPath(Env.Work());
    struct Case {
        const char* Where;
        QWidget* List;
        TPopup Popup;
    };
    const std::vector<Case> cases = {
        {"local list", f.JamShellList1, TPopup::LocalFilePopupMenu},
        {"remote list", f.SkiffListView1->ActiveView(), TPopup::RemoteFilePopupMenu},
        {"queue", f.ListViewSend, TPopup::QueuePopupMenu},
        {"log", f.SkiffMessenger1, TPopup::LogPopupMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        QMenu* menu = f.Popup(c.Popup);
        ASSERT_NE(menu, nullptr);
        c.List->setFocus();
        PressKey(c.List, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(WaitFor([&] { return menu->isVisible(); }, 1000));
        menu->close();
        // F10 alone opens nothing.
        PressKey(c.List, Qt::Key_F10);
        EXPECT_FALSE(menu->isVisible());
    }
}

} // namespace
} // namespace lb
