// Keys that several panes share reach only the pane that has the focus:
// pressed as a user presses them (shortcuts first, then the focused widget),
// with files selected in both file panes and a row in the queue.
#include "PaneTestSupport.h"

#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "app/window/PaneRules.h"
#include "support/ShellTestEnv.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QToolButton>

namespace lb {
namespace {

using namespace test;

class FocusKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = PyFtpdServer::Start("tester", "s3cret", &why);
        LB_REQUIRE_SERVER(Server, why);
        ASSERT_TRUE(Server->AddFile("remote.txt", "r"));
        Local = Env.Work() + QStringLiteral("/pane");
        TShellTestEnv::MakeFile(Local + QStringLiteral("/local.txt"));
        Windows = StartWindow();
        TMainForm& f = *Windows.MainForm;
        ASSERT_TRUE(ConnectTo(f, Server->Port(), "tester", "s3cret"));
        ASSERT_TRUE(WaitForRemote(f, "remote.txt"));
        f.JamShellList1->SetPath(Local);
        ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 1; }));
        TQueueRow row;
        row.Caption = "queued.txt";
        row.SubItems = {"1 KB", UploadDirection, "/queued.txt", ""};
        f.QueueModel->AppendRows({row});
    }

    // Selects something in every pane, then gives `target` the focus.
    void SelectEverywhereAndFocus(TMainForm& f, QWidget* target)
    {
        SelectRemote(f, {"remote.txt"});
        SelectLocal(f, {QStringLiteral("local.txt")});
        if (f.QueueModel->Count() > 0)
            f.ListViewSend->selectionModel()->select(f.QueueModel->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        f.SkiffMessenger1->selectionModel()->select(f.SkiffMessenger1->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        target->setFocus();
        Pump(10);
        ASSERT_EQ(QApplication::focusWidget(), target);
    }

    bool LocalFileThere() const { return QFileInfo::exists(Local + QStringLiteral("/local.txt")); }

    TShellTestEnv Env;
    std::unique_ptr<PyFtpdServer> Server;
    QString Local;
    TStartupWindows Windows;
};

TEST_F(FocusKeysTest, DelActsOnlyOnTheFocusedPane)
{
    TMainForm& f = *Windows.MainForm;
    const QString trashQuestion = LocalDeleteQuestion({Local + QStringLiteral("/local.txt")}, true, true);
    struct Case {
        const char* Where;
        QWidget* Target;
        const char* Question; // what Del asks there; none: nothing happens
    };
    const std::vector<Case> cases = {
        {"queue", f.ListViewSend, "   您是否确定删除选定的队列项目？"},
        {"log", f.SkiffMessenger1, nullptr},
        {"tool button", f.LocalFileToolGoUp, nullptr},
        {"remote list", f.SkiffListView1->ActiveView(), "   您是否确定要删除“remote.txt”文件？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        SelectEverywhereAndFocus(f, c.Target);
        TBoxes boxes;
        boxes.Answers = {IDOK, IDOK};
        PressKey(c.Target, Qt::Key_Delete);
        ASSERT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
        if (c.Question == nullptr) {
            EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front().toStdString();
        } else {
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_EQ(boxes.Texts[0], QString::fromUtf8(c.Question));
        }
        EXPECT_TRUE(LocalFileThere());
    }
    // The queue's own delete took its row; the remote file went too.
    EXPECT_EQ(f.QueueModel->Count(), 0);
    EXPECT_TRUE(WaitForRemote(f, "remote.txt", false));

    // The main menu's local delete also asks only while the local list has
    // the focus.
    SelectEverywhereAndFocus(f, f.ListViewSend);
    {
        TBoxes boxes;
        f.Action(QStringLiteral("mmiLocalFileDelete"))->trigger();
        EXPECT_TRUE(boxes.Texts.empty());
        EXPECT_TRUE(LocalFileThere());
    }

    SelectEverywhereAndFocus(f, f.JamShellList1);
    TBoxes boxes;
    PressKey(f.JamShellList1, Qt::Key_Delete);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], trashQuestion);
    EXPECT_FALSE(LocalFileThere());
    EXPECT_EQ(QDir(Env.Trash()).entryList(QDir::Files).size(), 1);
}

TEST_F(FocusKeysTest, AKeyNoPaneCommandTakesIsLeftToTheFocusedControl)
{
    TMainForm& f = *Windows.MainForm;
    // Ctrl+C in the log copies its own selected line, not the local files.
    SelectEverywhereAndFocus(f, f.SkiffMessenger1);
    QGuiApplication::clipboard()->clear();
    PressKey(f.SkiffMessenger1, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(copied.isEmpty());
    EXPECT_FALSE(copied.contains(QStringLiteral("local.txt"))) << copied.toStdString();
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasUrls());

    // Ctrl+A in the log selects its lines; the local selection stays empty.
    SelectEverywhereAndFocus(f, f.SkiffMessenger1);
    f.SkiffMessenger1->clearSelection();
    f.JamShellList1->clearSelection();
    PressKey(f.SkiffMessenger1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.SkiffMessenger1->selectionModel()->selectedRows().size(), f.SkiffMessenger1->model()->rowCount());
    EXPECT_TRUE(f.JamShellList1->SelectedRows().isEmpty());
}

} // namespace
} // namespace lb
