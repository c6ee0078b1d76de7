// Where the modal windows the main window opens again and again show: each
// opening centred on the main window, wherever that window stands now.
#include "PaneTestSupport.h"
#include "WindowPlaceSupport.h"

#include "app/dialogs/About.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/dialogs/PropertyForm.h"
#include "app/dialogs/QueueInfoForm.h"
#include "app/dialogs/RemoteDirForm.h"
#include "app/session/SiteConnect.h"
#include "app/settings/SetWindow.h"
#include "support/ShellTestEnv.h"

namespace lb {
namespace {

using namespace test;

// A window opened the user's way, by its key or its menu item.
struct TWindowCase {
    const char* Name;
    bool (*IsIt)(QDialog&);
    std::function<void(TMainForm&)> Open;
};

std::function<void(TMainForm&)> Pressing(Qt::Key key)
{
    return [key](TMainForm& f) { PressInWindow(f, key); };
}

std::function<void(TMainForm&)> Choosing(const char* menu, const char* item)
{
    return [menu, item](TMainForm& f) { EXPECT_TRUE(ChooseFromMenuBar(f, menu, item)); };
}

TEST(WindowPlaceTest, TheWindowsOpenCentredOnTheMainWindowEveryTime)
{
    const TWindowCase cases[] = {
        {"settings", IsA<TSetForm>, Pressing(Qt::Key_F6)},
        {"settings from the menu", IsA<TSetForm>, Choosing("mmiOption", "mmiSetup")},
        {"local folder picker", IsA<TLocalDirForm>, Choosing("mmiLocalFile", "mmiLocalFileViewDirectory")},
        {"quick connect", IsA<TFastConnForm>, Pressing(Qt::Key_F8)},
        {"help", IsA<THelpForm>, Pressing(Qt::Key_F1)},
        {"about", IsA<TAboutOur>, Choosing("mmiHelp", "mmiAbout")},
    };
    for (const TWindowCase& c : cases) {
        TShellTestEnv env;
        TStartupWindows windows = StartWindow();
        SCOPED_TRACE(c.Name);
        ExpectItOpensCentredEveryTime(*windows.MainForm, c.IsIt, c.Open);
    }
}

// The windows that need a connection: a file on the server selected in the
// remote list, and queued.
TEST(WindowPlaceTest, TheWindowsOfAConnectionOpenCentredOnTheMainWindowEveryTime)
{
    std::string why;
    const std::unique_ptr<PyFtpdServer> server = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("f.txt", "f"));
    TShellTestEnv env;
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port(), "tester", "s3cret"));
    ASSERT_TRUE(WaitForRemote(f, "f.txt"));
    SelectRemote(f, {"f.txt"});
    ASSERT_TRUE(ChooseFromMenuBar(f, "mmiRemoteFile", "mmiRemoteFileAddQueue"));
    ASSERT_TRUE(WaitFor([&f] { return f.QueueModel->rowCount() == 1; }));
    f.ListViewSend->selectionModel()->select(f.QueueModel->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The remote list's keys, pressed in it with the focus on it.
    const auto inTheRemoteList = [](Qt::Key key) {
        return [key](TMainForm& form) {
            QWidget* list = form.SkiffListView1->ActiveView();
            form.activateWindow();
            list->setFocus();
            ASSERT_TRUE(WaitFor([list] { return QApplication::focusWidget() == list; }));
            PressKey(list, key, Qt::ControlModifier);
        };
    };
    const TWindowCase cases[] = {
        {"properties", IsA<TPropertyForm>, inTheRemoteList(Qt::Key_R)},
        {"remote folder picker", IsA<TRemoteDirForm>, inTheRemoteList(Qt::Key_Insert)},
        {"remote folder picker from the menu", IsA<TRemoteDirForm>,
         Choosing("mmiRemoteFile", "mmiRemoteFileViewDirectory")},
        {"queue editor", IsA<TQueueInfoForm>, Choosing("mmiQueue", "mmiModifySelectQueue")},
    };
    for (const TWindowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectItOpensCentredEveryTime(f, c.IsIt, c.Open);
    }
}

} // namespace
} // namespace lb
