/*
 * Tests of the list's view styles. The report style is the list itself, while the icon, small icon
 * and list styles show a QListView laid over it that shares its model and selection model. The
 * tests switch styles and check the layout, then send keys and drops to the icon view and expect
 * the list to act on them. Events raised that way still name the list as their sender, so its
 * users need not know which view is shown.
 */
#include "ShellListFixture.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QUrl>

namespace lb::test {
namespace {

using ShellListStylesTest = ShellListFixture;

// Takes any widget, since keys go to the icon view and to its edit box here. Keys the widget does
// not accept travel on to its parents, as with real input.
void Press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

QModelIndex IndexOf(const TJamShellList& list, const QString& caption) { return list.model()->index(list.FindItem(caption), 0); }

TEST_F(ShellListStylesTest, EachStyleShowsItsViewOverTheSameModelAndSelection)
{
    TShellTestEnv::MakeFile(Env.Work() + "/f");
    auto list = MakeList(Env.Work());
    list->show();
    QListView* icons = list->IconView();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->model(), list->model());
    // One shared selection model, so no selection has to be copied when the style changes.
    EXPECT_EQ(icons->selectionModel(), list->selectionModel());

    // The order goes into the report and out again, so settings left over from an earlier style
    // would show. The report's mode, flow and icon size are placeholders, as its case ends before
    // they are compared.
    const struct {
        TViewStyle Style;
        QListView::ViewMode Mode;
        QListView::Flow Flow;
        int Icon;
    } cases[] = {
        {vsIcon, QListView::IconMode, QListView::LeftToRight, 32},
        {vsList, QListView::ListMode, QListView::TopToBottom, 16},
        {vsSmallIcon, QListView::IconMode, QListView::LeftToRight, 16},
        {vsReport, QListView::IconMode, QListView::LeftToRight, 0},
        {vsSmallIcon, QListView::IconMode, QListView::LeftToRight, 16},
        {vsList, QListView::ListMode, QListView::TopToBottom, 16},
        {vsIcon, QListView::IconMode, QListView::LeftToRight, 32},
    };
    for (const auto& c : cases) {
        list->SetViewStyle(c.Style);
        const std::string name = "style " + std::to_string(c.Style);
        if (c.Style == vsReport) {
            EXPECT_EQ(list->ShownView(), list.get()) << name;
            EXPECT_TRUE(icons->isHidden()) << name;
            EXPECT_FALSE(list->header()->isHidden()) << name;
            continue;
        }
        EXPECT_EQ(list->ShownView(), icons) << name;
        EXPECT_TRUE(icons->isVisible()) << name;
        // The icon view is a child that covers the whole list.
        EXPECT_EQ(icons->geometry(), list->rect()) << name;
        EXPECT_EQ(icons->viewMode(), c.Mode) << name;
        EXPECT_EQ(icons->flow(), c.Flow) << name;
        EXPECT_EQ(icons->iconSize(), QSize(c.Icon, c.Icon)) << name;
        EXPECT_TRUE(icons->isWrapping()) << name;
        EXPECT_EQ(icons->movement(), QListView::Static) << name;
        EXPECT_TRUE(icons->dragEnabled() && icons->viewport()->acceptDrops()) << name;
        if (c.Mode == QListView::IconMode) { // room for the icon with its name below
            EXPECT_TRUE(icons->gridSize().width() > c.Icon && icons->gridSize().height() > c.Icon) << name;
        }
    }
    list->resize(320, 240); // the shown view follows the list's size
    EXPECT_EQ(icons->geometry(), list->rect());
}

TEST_F(ShellListStylesTest, TheSelectionOutlivesAStyleChange)
{
    // Three names, so that extending the selection by one step differs from selecting everything.
    for (const char* name : {"a", "b", "c"})
        TShellTestEnv::MakeFile(Env.Work() + "/" + name);
    auto list = MakeList(Env.Work());
    list->show();
    list->SetViewStyle(vsIcon);
    QListView* icons = list->IconView();
    icons->setCurrentIndex(IndexOf(*list, "a"));
    // Starts at the current item "a" and extends the selection to its neighbour "b".
    Press(*icons, Qt::Key_Right, Qt::ShiftModifier); // the grid's own navigation
    EXPECT_EQ(list->SelectedNames(), QStringList({"a", "b"}));
    list->SetViewStyle(vsReport);
    EXPECT_EQ(list->SelectedNames(), QStringList({"a", "b"}));
    // selectedRows returns just the rows selected in every column, so two rows here mean the icon
    // view did not select single cells.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2); // whole rows, as the report selects

    Select(*list, {"c"});
    list->SetViewStyle(vsList);
    // One index for each column of the single row "c", though the icon view shows one column.
    EXPECT_EQ(icons->selectionModel()->selectedIndexes().size(), list->model()->columnCount());
    EXPECT_TRUE(icons->selectionModel()->isSelected(IndexOf(*list, "c")));
    list->SetViewStyle(vsSmallIcon);
    EXPECT_EQ(list->SelectedNames(), QStringList({"c"}));
}

TEST_F(ShellListStylesTest, KeysRenameAndDeleteReachTheListInIconStyle)
{
    TShellTestEnv::MakeFile(Env.Work() + "/a", "a");
    TShellTestEnv::MakeFile(Env.Work() + "/b", "b");
    auto list = MakeList(Env.Work());
    list->SetShowParentFolder(true);
    list->show();
    list->SetViewStyle(vsIcon);
    QListView* icons = list->IconView();
    std::vector<int> keys;
    // Keys pressed in the icon view are offered here with the list as the sender.
    list->OnKeyDown = [&](QObject* sender, QKeyEvent* key) {
        EXPECT_EQ(sender, list.get());
        keys.push_back(key->key());
        if (key->key() == Qt::Key_Delete) // as the main window binds it
            list->InvokeItemCommand("delete");
    };
    int asked = 0;
    // The flag is left as it comes, and the edit goes ahead.
    list->OnEditing = [&](QObject* sender, int row, bool&) {
        EXPECT_EQ(sender, list.get());
        EXPECT_EQ(row, list->FindItem("a"));
        ++asked;
    };

    Press(*icons, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedNames(), QStringList({"a", "b"}));
    EXPECT_FALSE(list->selectionModel()->isRowSelected(list->FindItem(" .. "), {}));

    icons->setCurrentIndex(IndexOf(*list, "a"));
    Press(*icons, Qt::Key_F2);
    EXPECT_EQ(asked, 1);
    // The box belongs to the icon view's viewport, not to the list's own.
    QLineEdit* box = icons->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->setText("renamed");
    Press(*box, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit box commits when the key's handling is over
    EXPECT_EQ(TShellTestEnv::Read(Env.Work() + "/renamed"), "a");
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opRename);

    Select(*list, {"b"});
    ScriptMessageBoxes(IDYES);
    Press(*icons, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(Env.Work() + "/b"));
    EXPECT_EQ(list->FindItem("b"), -1);
    ASSERT_EQ(Reported.size(), 2u);
    EXPECT_EQ(Reported[1].Code, opDelete);
    // Return is missing because it went to the edit box and was never offered to the list.
    EXPECT_EQ(keys, std::vector<int>({Qt::Key_A, Qt::Key_F2, Qt::Key_Delete}));

    Press(*icons, Qt::Key_Backspace); // the list's own keys too
    EXPECT_EQ(list->Path(), QFileInfo(Env.Work()).path() + "/");
}

TEST_F(ShellListStylesTest, AKeyTheIconViewLeavesGoesPastTheListOnce)
{
    // Counts key presses that reach the watched object. Returning false lets them go on, so
    // counting does not change their path.
    struct TKeyCounter : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::KeyPress;
            return false;
        }
    } seen, ofList;
    // Declared before the list, so the list is destroyed first and leaves its parent. The other
    // way round the parent would delete a child that the unique_ptr still owns.
    QWidget holder;
    holder.installEventFilter(&seen);
    auto list = MakeList(Env.Work());
    list->setParent(&holder);
    list->installEventFilter(&ofList);
    holder.show();
    list->SetViewStyle(vsList);
    int offered = 0;
    list->OnKeyDown = [&](QObject*, QKeyEvent*) { ++offered; };
    Press(*list->IconView(), Qt::Key_F9); // neither the list's nor the view's
    EXPECT_EQ(offered, 1);
    // The list is the icon view's parent, so an unused key would normally arrive there and be
    // offered a second time. Zero shows it was passed over, and the holder still gets the key
    // once.
    EXPECT_EQ(ofList.Count, 0);
    EXPECT_EQ(seen.Count, 1);
    Press(*list->IconView(), Qt::Key_A, Qt::ControlModifier); // the list's: it stops there
    // Offered once more, while the holder's count stays at 1 because the list used the key.
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(seen.Count, 1);
}

TEST_F(ShellListStylesTest, ADropInIconStyleGoesToTheItemUnderThePoint)
{
    const QString src = Folder("src"), dst = Folder("dst");
    TShellTestEnv::MakeFile(src + "/m", "m");
    for (const char* name : {"a", "b", "c"})
        QDir().mkpath(dst + "/" + name);
    auto list = MakeList(dst);
    list->show();
    list->SetViewStyle(vsIcon);
    QListView* icons = list->IconView();
    // In the grid "c" stands where no row of the report is.
    const QPoint point = icons->visualRect(IndexOf(*list, "c")).center();
    // Makes sure the test can tell the views apart: if the report had "c" at the same point, a
    // drop looked up in the wrong view would pass.
    ASSERT_NE(list->indexAt(point).row(), list->FindItem("c"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(src + "/m")});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Shift asks for a move, and the events go to the icon view's viewport, not the list's.
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(icons->viewport(), &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(icons->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(icons->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The file is in "c", so the item was looked up in the grid and not among the report's rows.
    EXPECT_EQ(TShellTestEnv::Read(dst + "/c/m"), "m");
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Code, opDropMove);
    EXPECT_EQ(Reported[0].Destination, dst + "/c");
}

} // namespace
} // namespace lb::test
