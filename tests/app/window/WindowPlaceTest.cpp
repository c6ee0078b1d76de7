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
#include "app/settings/LoadSettings.h"
#include "app/settings/SetWindow.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolders.h"
#include "support/ShellTestEnv.h"

#include <QMessageBox>
#include <QTimer>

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

// What a damaged file found at start-up tells, before the user has done
// anything: the box opens centred on the main window, in the script the
// settings hold.
TEST(WindowPlaceTest, TheStartUpMessagesOpenCentredOnTheMainWindowInTheScript)
{
    const struct {
        const char* Name;
        bool Simplified; // the script the settings hold
        const char* File;
        const char* Told;
    } cases[] = {
        {"damaged site store, traditional", false, "ftp.dat", "   站點文件已損壞，未能讀取。原文件將保留為"},
        {"damaged site store, simplified", true, "ftp.dat", "   站点文件已损坏，未能读取。原文件将保留为"},
        {"damaged settings", true, "Config.ini", "   配置文件已损坏，未能读取，已改用默认设置。原文件保留为"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellTestEnv env;
        {
            TIniFile ini(ProgramFolder() + QStringLiteral("/Config.ini"));
            WriteSimpleLanguage(ini, c.Simplified);
        }
        QFile damaged(ProgramFolder() + QLatin1Char('/') + QLatin1String(c.File));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Append));
        damaged.write("\xC3\x28 not what it should be\n");
        damaged.close();

        // The box as it shows, closed with its button.
        QString told;
        QRect shown;
        QPoint mainCentre;
        bool placedByItself = false;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !told.isEmpty())
                return;
            Pump(100);
            told = box->text();
            shown = box->geometry();
            placedByItself = box->testAttribute(Qt::WA_Moved);
            mainCentre = box->parentWidget()->window()->geometry().center();
            box->button(QMessageBox::Ok)->click();
        });
        look.start();
        TStartupWindows windows = StartWindow();
        ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
        look.stop();
        EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.Told))) << told.toStdString();
        EXPECT_EQ(mainCentre, windows.MainForm->geometry().center());
        // Its place is asked for, not left to the window system.
        EXPECT_TRUE(placedByItself);
        EXPECT_LE((shown.center() - mainCentre).manhattanLength(), 1)
            << shown.center().x() << "," << shown.center().y() << " " << mainCentre.x() << "," << mainCentre.y();
    }
}

} // namespace
} // namespace lb
