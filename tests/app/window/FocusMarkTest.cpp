// Where the keyboard focus is shows in both skins: the current row of each
// list of the main window while the list has the focus, and a push button
// that has it. Compared as pixels: the same widget with and without the
// focus must look different where the mark belongs.
#include "PaneTestSupport.h"

#include "support/Screenshots.h"
#include "support/ShellTestEnv.h"
#include "support/SkinScope.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace lb {
namespace {

using namespace test;

// The widget as it shows now, cut to `area` (its own coordinates).
QImage Look(QWidget& widget, const QRect& area)
{
    Pump(20);
    return widget.grab(area).toImage();
}

class FocusMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = PyFtpdServer::Start("tester", "s3cret", &why);
        LB_REQUIRE_SERVER(Server, why);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            ASSERT_TRUE(Server->AddFile(name, "x"));
        for (const char* name : {"/a.txt", "/b.txt", "/c.txt"})
            TShellTestEnv::MakeFile(Env.Work() + QString::fromLatin1(name));
    }

    // The window in skin `face`, connected and listing the server's files;
    // no window when that failed.
    TStartupWindows ConnectedWindow(int face)
    {
        TStartupWindows w = StartWindow();
        w.MainForm->SetFace(face);
        const bool listed = ConnectTo(*w.MainForm, Server->Port(), "tester", "s3cret") && WaitForRemote(*w.MainForm, "c.txt");
        EXPECT_TRUE(listed);
        if (!listed)
            w = TStartupWindows();
        return w;
    }

    TShellTestEnv Env;
    std::unique_ptr<PyFtpdServer> Server;
};

TEST_F(FocusMarkTest, TheCurrentRowOfTheFocusedListIsMarkedInBothSkins)
{
    for (const int face : {1, 2}) {
        TStartupWindows w = ConnectedWindow(face);
        ASSERT_TRUE(w.MainForm);
        TMainForm& f = *w.MainForm;
        f.JamShellList1->SetPath(Env.Work());
        f.JamShellList1->SetViewStyle(vsReport);
        QWidget* elsewhere = f.RemoteFileDirectory->Edit();
        TQueueRow row;
        row.Caption = "queued.txt";
        row.SubItems = {"1 KB", "==>", "/queued.txt", ""};
        f.QueueModel->AppendRows({row});
        const auto check = [&](const char* where, QAbstractItemView& list) {
            SCOPED_TRACE(testing::Message() << where << " in skin " << face);
            ASSERT_GT(list.model()->rowCount(), 0);
            list.selectionModel()->clearSelection();
            list.selectionModel()->setCurrentIndex(list.model()->index(0, 0), QItemSelectionModel::NoUpdate);
            QRect area = list.visualRect(list.currentIndex());
            area.setLeft(0);
            area.setRight(list.viewport()->width() - 1);
            list.setFocus(Qt::TabFocusReason);
            const QImage focused = Look(*list.viewport(), area);
            if (&list == f.ListViewSend) {
                EXPECT_FALSE(SaveScreenshot(f, QStringLiteral("main-focus-queue-face%1").arg(face)).isEmpty());
            }
            elsewhere->setFocus(Qt::TabFocusReason);
            EXPECT_NE(focused, Look(*list.viewport(), area));
        };
        check("local list", *f.JamShellList1->ShownView());
        check("remote list", *f.SkiffListView1->ActiveView());
        check("queue", *f.ListViewSend);
        check("log", *f.SkiffMessenger1);
        // The icon views are the same lists in another style.
        f.SkiffListView1->SetViewStyle(vsIcon);
        f.JamShellList1->SetViewStyle(vsSmallIcon);
        check("local icons", *f.JamShellList1->ShownView());
        check("remote icons", *f.SkiffListView1->ActiveView());
        // The buttons beside the folder fields take the focus by Tab.
        for (QWidget* button : {static_cast<QWidget*>(f.LocalFileToolGoUp), static_cast<QWidget*>(f.RemoteFileToolGoUp)}) {
            SCOPED_TRACE(testing::Message() << button->objectName().toStdString() << " in skin " << face);
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            const QImage focused = Look(*button, button->rect());
            if (button == f.LocalFileToolGoUp) {
                EXPECT_FALSE(SaveScreenshot(f, QStringLiteral("main-focus-goup-face%1").arg(face)).isEmpty());
            }
            elsewhere->setFocus(Qt::TabFocusReason);
            EXPECT_NE(focused, Look(*button, button->rect()));
        }
        f.close();
    }
}

// A list with no rows, or none current, still shows that it has the focus:
// the empty queue, the log before a line is chosen, and the remote list as
// the connect leaves it.
TEST_F(FocusMarkTest, AListWithoutACurrentRowShowsTheFocusInBothSkins)
{
    for (const int face : {1, 2}) {
        TStartupWindows w = ConnectedWindow(face);
        ASSERT_TRUE(w.MainForm);
        TMainForm& f = *w.MainForm;
        QWidget* elsewhere = f.RemoteFileDirectory->Edit();
        ASSERT_EQ(f.QueueModel->rowCount(), 0);
        f.SkiffMessenger1->setCurrentIndex(QModelIndex());
        const struct {
            const char* Name;
            QAbstractItemView* List;
        } lists[] = {{"queue", f.ListViewSend}, {"log", f.SkiffMessenger1}, {"remote list", f.SkiffListView1->ActiveView()}};
        for (const auto& list : lists) {
            SCOPED_TRACE(testing::Message() << list.Name << " in skin " << face);
            list.List->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(list.List->hasFocus());
            const QImage focused = Look(*list.List, list.List->rect());
            EXPECT_FALSE(SaveScreenshot(f, QStringLiteral("main-focus-frame-%1-face%2").arg(QString::fromLatin1(list.Name).replace(' ', '-')).arg(face)).isEmpty());
            elsewhere->setFocus(Qt::TabFocusReason);
            EXPECT_NE(focused, Look(*list.List, list.List->rect()));
        }
        f.close();
    }
}

TEST_F(FocusMarkTest, TheFocusedPushButtonLooksDifferentFromTheDefaultOneInBothSkins)
{
    for (const int face : {1, 2}) {
        SCOPED_TRACE(face);
        TSkinScope skin(face);
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        auto* edit = new QLineEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("确  定"), &dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        ok->setDefault(true); // the default button keeps its mark without the focus
        dialog.show();
        dialog.activateWindow();
        Pump(20);
        ok->setFocus(Qt::TabFocusReason);
        const QSize size = ok->size();
        const QImage focused = Look(*ok, ok->rect());
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("focus-button-face%1").arg(face)).isEmpty());
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(ok->isDefault());
        const QImage unfocused = Look(*ok, ok->rect());
        EXPECT_EQ(ok->size(), size);
        EXPECT_NE(focused, unfocused);
    }
}

} // namespace
} // namespace lb
