// The main window as the program shows it: start-up, [Load] kept across
// restarts, and a session against a real server.
#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/dialogs/Help.h"
#include "app/settings/SetWindow.h"

#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "app/queue/QueueModel.h"

#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/IniFile.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolders.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "remoteviews/FtpMsg.h"
#include "support/FileAccessLimit.h"
#include "support/RealFtpServers.h"
#include "support/Screenshots.h"
#include "support/TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace lb {
namespace {

using test::WaitFor;

// Upper limit in milliseconds for each wait on the FTP server. The waits test a condition, so the
// limit matters mainly when a login or listing does not arrive.
constexpr int kLoginMs = 15000;

// The path is fixed, not a temporary one: the program and the tests must meet at the same
// Config.ini. Test processes sharing a program folder would therefore disturb each other's
// settings.
QString ConfigPath() { return ProgramFolder() + QStringLiteral("/Config.ini"); }

// Each test begins as a first run, with no Config.ini. Starts within one test share the file,
// which is how the restart tests carry settings from one window to the next.
class MainFormTest : public ::testing::Test {
protected:
    // Runs before a test, not after it, so the last Config.ini stays on disk. A file that is not
    // there is no error: the result of the removal is ignored.
    void SetUp() override { QFile::remove(ConfigPath()); }

    // Starts the program's windows for a screen, shows the main window and
    // lets its first layout pass run.
    static TStartupWindows Start(QSize screen)
    {
        // The size is passed in instead of being read from the real display, so a test can play
        // any screen on any machine.
        TStartupWindows windows = CreateStartupWindows(screen);
        windows.MainForm->resize(screen);
        windows.MainForm->show();
        test::Pump(50);
        return windows;
    }

    static QString LoadValue(const QString& key)
    {
        // The file is opened anew on each call, so the value is what has reached the disk, not
        // what a window still holds in memory. "<absent>" keeps a missing key apart from one
        // stored with an empty value.
        TIniFile ini(ConfigPath());
        return ini.ValueExists(QStringLiteral("Load"), key) ? ini.ReadString(QStringLiteral("Load"), key, QString()) : QStringLiteral("<absent>");
    }

    // Counts rows in the model, so it does not depend on what the view has painted or scrolled to.
    static int RemoteRows(const TMainForm& form) { return form.SkiffListView1->Model()->rowCount(); }
};

TEST_F(MainFormTest, PanelSizesFollowTheScreenAndResetWhenItChanges)
{
    {
        TStartupWindows w = Start(QSize(1024, 768));
        // The key is width and height written one after the other: 1024 and 768 give "1024768". A
        // later start on another size finds a different key.
        EXPECT_EQ(LoadValue("Screen"), "1024768");
        EXPECT_TRUE(w.MainForm->WideScreen());
        EXPECT_EQ(w.MainForm->Face(), 2);
        const TPanelSizes sizes = w.MainForm->CurrentPanelSizes();
        EXPECT_EQ(sizes.LocalPanelWidth, 448);
        EXPECT_EQ(sizes.QueuePanelHeight, 99);
        EXPECT_EQ(sizes.MessagePanelHeight, 118);
        w.MainForm->close();
    }
    // Read after the window has closed, so the width of 448 has to be in the file for the next
    // start to find.
    EXPECT_EQ(LoadValue("LocalPanelWidth"), "448");
    {
        // Config.ini still holds the sizes of the 1024x768 run. The new screen must drop them: the
        // local panel comes out at 344, not at the stored 448.
        TStartupWindows w = Start(QSize(800, 600));
        EXPECT_EQ(LoadValue("Screen"), "800600");
        EXPECT_FALSE(w.MainForm->WideScreen());
        const TPanelSizes sizes = w.MainForm->CurrentPanelSizes();
        EXPECT_EQ(sizes.LocalPanelWidth, 344);
        EXPECT_EQ(sizes.QueuePanelHeight, 75);
        EXPECT_EQ(sizes.MessagePanelHeight, 84);
        w.MainForm->close();
    }
    EXPECT_EQ(LoadValue("QueuePanelHeight"), "75");
    // Exactly 850 pixels is still a narrow screen.
    TStartupWindows w = Start(QSize(850, 700));
    // Together with the 1024 case above, this pins the border: wide begins above 850, and a narrow
    // screen gets face 1 where the wide one got face 2.
    EXPECT_FALSE(w.MainForm->WideScreen());
    EXPECT_EQ(w.MainForm->Face(), 1);
}

TEST_F(MainFormTest, ClosingWritesTheLoadSectionAndAStartRestoresIt)
{
    QTemporaryDir local;
    {
        TStartupWindows w = Start(QSize(1024, 768));
        TMainForm& f = *w.MainForm;
        // Each setting is given a value that the checks below can recognise, so that a start which
        // ignores the file does not pass by showing its defaults.
        f.JamShellList1->SetPath(local.path());
        f.JamShellList1->SetViewStyle(vsList);
        f.SkiffListView1->SetViewStyle(vsSmallIcon);
        // ffSize and the owner column are left out, which is why ShowSize and ShowOwner are
        // expected as "0" and the other Show keys for columns as "1".
        f.SkiffListView1->SetViewColumns(TFtpFileInfos{ffName, ffType, ffModified, ffAttributes, ffDescription});
        // The order is message panel, queue panel, local panel width, as the expected values 140,
        // 110 and 400 below show.
        f.ApplyPanelSizes({140, 110, 400});
        f.close();
    }
    // The empty value for LocalPath is a marker, not an expectation: the temporary folder has a
    // new name on each run, so the loop compares that key with local.path() instead.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"LocalPath", ""}, {"ShowLocalHideFile", "0"}, {"LocalViewStyle", "2"}, {"RemoteViewStyle", "1"},
        {"ShowSize", "0"}, {"ShowType", "1"}, {"ShowDate", "1"}, {"ShowAttrib", "1"}, {"ShowDescription", "1"},
        {"ShowOwner", "0"}, {"MessagePanelHeight", "140"}, {"QueuePanelHeight", "110"}, {"LocalPanelWidth", "400"}};
    for (const auto& [key, value] : expected) {
        // The path goes through cleanPath first, so a trailing slash in the stored form makes no
        // difference.
        if (*value)
            EXPECT_EQ(LoadValue(key).toStdString(), value) << key;
        else
            EXPECT_EQ(QDir::cleanPath(LoadValue(key)), local.path()) << key;
    }
    // The screen must be the same as in the first run. Another size would reset the panel sizes,
    // and 140, 110 and 400 would be lost.
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    EXPECT_EQ(QDir::cleanPath(f.JamShellList1->Path()), local.path());
    EXPECT_EQ(f.JamShellList1->ViewStyle(), vsList);
    EXPECT_EQ(f.SkiffListView1->ViewStyle(), vsSmallIcon);
    EXPECT_EQ(f.SkiffListView1->ViewColumns(), (TFtpFileInfos{ffName, ffType, ffModified, ffAttributes, ffDescription}));
    const TPanelSizes sizes = f.CurrentPanelSizes();
    EXPECT_EQ(sizes.MessagePanelHeight, 140);
    EXPECT_EQ(sizes.QueuePanelHeight, 110);
    EXPECT_EQ(sizes.LocalPanelWidth, 400);
    EXPECT_TRUE(f.LocalFileLine->isVisibleTo(&f));
}

// The skin stored at the last run is on the window whole from the start:
// choosing that skin again changes nothing the user sees.
TEST_F(MainFormTest, TheStoredSkinIsAppliedWholeAtStart)
{
    for (const int face : {1, 2}) {
        {
            // The inner block ends the TIniFile before the window starts and reads the same file.
            // In the second round the file is the one the first window left, with Face replaced.
            TIniFile ini(ConfigPath());
            ini.WriteInteger(QStringLiteral("Load"), QStringLiteral("Face"), face);
        }
        TStartupWindows w = Start(QSize(1024, 768));
        TMainForm& f = *w.MainForm;
        // An ASSERT, because the font comparisons below mean nothing if the window came up with
        // the other skin.
        ASSERT_EQ(f.Face(), face);
        const QString skinFamily = TSkinData::Instance().DefaultFont().family();
        const std::vector<std::pair<const char*, QWidget*>> widgets = {{"local list", f.JamShellList1},
            {"remote list", f.SkiffListView1}, {"queue", f.ListViewSend}, {"status", f.StatusPanel}};
        std::vector<QFont> atStart;
        for (const auto& [name, widget] : widgets) {
            EXPECT_EQ(widget->font().family().toStdString(), skinFamily.toStdString()) << name << " face " << face;
            // The whole font is kept, not just its family, so a size or weight that changes when
            // the skin is chosen again is noticed too.
            atStart.push_back(widget->font());
        }
        // The log is held apart from the other widgets: its family is not compared with the
        // skin's, and after SetFace just the family has to match, not the whole font.
        const QFont logAtStart = f.SkiffMessenger1->font();
        f.SetFace(face);
        test::Pump(20);
        for (std::size_t i = 0; i < widgets.size(); ++i)
            EXPECT_EQ(widgets[i].second->font(), atStart[i]) << widgets[i].first << " face " << face;
        EXPECT_EQ(f.SkiffMessenger1->font().family().toStdString(), logAtStart.family().toStdString()) << "face " << face;
        f.close();
    }
}

// A stored local folder that can no longer be read: the program starts in
// the root folder rather than failing or showing it as empty.
TEST_F(MainFormTest, AStoredLocalFolderThatCannotBeReadStartsAtTheRoot)
{
    QTemporaryDir local;
    const QString locked = local.path() + QStringLiteral("/locked");
    // The subfolder gives the locked folder some content, so showing it as empty would be wrong
    // and not merely unhelpful.
    ASSERT_TRUE(QDir().mkpath(locked + QStringLiteral("/inner")));
    {
        TIniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("LocalPath"), locked);
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    {
        // Permission bits do not hold back a process running as root, so clearing them is not
        // enough by itself. Active() is asserted so that the test does not go on without the
        // limit.
        test::TFileAccessLimit limit;
        ASSERT_TRUE(limit.Active());
        TStartupWindows w = Start(QSize(1024, 768));
        EXPECT_EQ(w.MainForm->JamShellList1->Path(), QStringLiteral("/"));
        w.MainForm->close();
    }
    // The owner needs access again before QTemporaryDir goes out of scope, or it could not look
    // into the folder to delete it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A stored local path the list cannot open as a folder (not absolute, a
// file, gone): the program starts in the root folder rather than failing.
TEST_F(MainFormTest, AStoredLocalPathThatIsNoFolderStartsAtTheRoot)
{
    QTemporaryDir local;
    const QString file = local.path() + QStringLiteral("/file.txt");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // Opening for writing has created the file. It stays empty, since the case needs just a path
    // that exists and is not a folder.
    written.close();
    // The three cases in order: a relative path, an existing file, and a path inside the temporary
    // folder that was not created.
    for (const QString& stored : {QStringLiteral("."), file, local.path() + QStringLiteral("/gone")}) {
        SCOPED_TRACE(stored.toStdString());
        {
            // Closing the window in the previous round writes LocalPath as well, so the bad value
            // has to be put back each time.
            TIniFile ini(ConfigPath());
            ini.WriteString(QStringLiteral("Load"), QStringLiteral("LocalPath"), stored);
        }
        TStartupWindows w = Start(QSize(1024, 768));
        EXPECT_EQ(w.MainForm->JamShellList1->Path(), QStringLiteral("/"));
        w.MainForm->close();
    }
}

TEST_F(MainFormTest, MenuItemsAndToolButtonsRunTheirCommandWithTheirTag)
{
    QTemporaryDir local;
    ASSERT_TRUE(QDir(local.path()).mkdir(QStringLiteral("inner")));
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    // Starting one level down gives the go-up case at the end of the table a known target: from
    // "inner" to local.path().
    f.JamShellList1->SetPath(local.path() + QStringLiteral("/inner"));
    // Pairs an action's name with a check of its effect. Neighbouring cases on one list ask for
    // different styles, so each trigger must change something. Face 1 also differs from the face 2
    // that a first start on this screen gives.
    const struct {
        const char* Name;
        std::function<bool()> Done;
    } cases[] = {
        {"LocalFileToolListIcon", [&] { return f.JamShellList1->ViewStyle() == vsList; }},
        {"LocalFileViewSmallIcon", [&] { return f.JamShellList1->ViewStyle() == vsSmallIcon; }},
        {"RemoteFileToolReportIcon", [&] { return f.SkiffListView1->ViewStyle() == vsReport; }},
        {"RemoteFileViewIcon", [&] { return f.SkiffListView1->ViewStyle() == vsIcon; }},
        {"mmiFace1", [&] { return f.Face() == 1; }},
        {"mmiMuiltLanguage", [&] { return !f.SimpleLanguage; }},
        {"LocalFileToolGoUp", [&] { return QDir::cleanPath(f.JamShellList1->Path()) == local.path(); }},
    };
    for (const auto& c : cases) {
        QAction* action = f.Action(QString::fromLatin1(c.Name));
        // Stops at an unknown name, since the next line uses the pointer.
        ASSERT_NE(action, nullptr) << c.Name;
        // trigger() runs the connected slots before it returns, so the result can be checked at
        // once without pumping events.
        action->trigger();
        EXPECT_TRUE(c.Done()) << c.Name;
    }
}

// A click on the go-up button beside the local path climbs exactly one
// folder, like Backspace does.
TEST_F(MainFormTest, AClickOnTheLocalGoUpButtonClimbsOneFolder)
{
    QTemporaryDir local;
    ASSERT_TRUE(QDir(local.path()).mkpath(QStringLiteral("a/b/c")));
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    f.JamShellList1->SetPath(local.path() + QStringLiteral("/a/b/c"));
    // Expected folder after each click, relative to the temporary one; "" is the temporary folder
    // itself. If one click were handled twice, the first step from /a/b/c would already land on /a
    // instead of /a/b.
    for (const char* expected : {"/a/b", "/a", ""}) {
        QTest::mouseClick(f.LocalFileToolGoUp, Qt::LeftButton);
        test::Pump(10);
        EXPECT_EQ(QDir::cleanPath(f.JamShellList1->Path()), local.path() + QString::fromLatin1(expected));
    }
}

// F1 and the Help menu open the help window with its caption in the
// interface's script and its size, not a bare window named after the program.
TEST_F(MainFormTest, F1AndTheHelpMenuShowTheHelpWindowWithItsCaptionAndSize)
{
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    QStringList titles;
    QList<QSize> sizes;
    // The script takes the user's place: it is handed the dialog, notes what it needs and returns
    // the dialog's result, so the test does not block in a modal loop.
    SetExecModalScript([&](QDialog& dialog) {
        if (qobject_cast<THelpForm*>(&dialog) != nullptr) {
            titles << dialog.windowTitle();
            sizes << dialog.size();
        }
        return int(QDialog::Rejected);
    });
    const struct {
        bool Simple;
        const char* Caption;
    } scripts[] = {{true, "使用帮助"}, {false, "使用幫助"}};
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.Caption);
        f.SetInterfaceLanguage(script.Simple);
        titles.clear();
        sizes.clear();
        f.activateWindow();
        // The key press goes to the widget that has the focus, as real typing does. Focusing the
        // log checks that F1 works from inside a child control, not just on the main window.
        f.SkiffMessenger1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        f.Action(QStringLiteral("mmiUserHelp"))->trigger();
        // Two entries are expected, one from F1 and one from the menu. A route that opens nothing,
        // or opens the window twice, changes the length of the list.
        EXPECT_EQ(titles, QStringList({script.Caption, script.Caption}));
        EXPECT_EQ(sizes, QList<QSize>({QSize(606, 384), QSize(606, 384)}));
    }
    // The script holds references to titles and sizes, so it must be removed before they go out of
    // scope.
    SetExecModalScript({});
}

// A hint of the settings window leaves the status bar when it closes.
TEST_F(MainFormTest, TheStatusBarReturnsToItsOwnTextWhenTheSettingsWindowCloses)
{
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    for (const bool simple : {true, false}) {
        f.SetInterfaceLanguage(simple);
        QString shownWhileOpen;
        SetExecModalScript([&](QDialog& dialog) {
            auto* settings = qobject_cast<TSetForm*>(&dialog);
            if (settings != nullptr) {
                // Sends the event Qt sends when the mouse rests on a control with a status tip,
                // here with the tip of Label2. The main window's status bar is then read while the
                // dialog is still open.
                QStatusTipEvent tip(settings->Label2->statusTip());
                QApplication::sendEvent(settings, &tip);
                shownWhileOpen = f.StatusPanel->text();
            }
            return int(QDialog::Rejected);
        });
        f.activateWindow();
        f.JamShellList1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        // Cleared in each round, because the script refers to shownWhileOpen, which lives for one
        // round.
        SetExecModalScript({});
        // An empty string would mean that F6 did not open the settings window or that the tip did
        // not reach the status bar. The comparison after it would then prove nothing.
        EXPECT_FALSE(shownWhileOpen.isEmpty());
        EXPECT_NE(shownWhileOpen, f.StatusPanel->text());
        EXPECT_EQ(f.StatusPanel->text(), simple ? "欢迎您使用Lanternbay" : "歡迎您使用Lanternbay");
    }
}

TEST_F(MainFormTest, ConnectBrowseAndDisconnectAgainstVsftpd)
{
    std::string why;
    auto srv = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    int updateChecks = 0;
    // Replaces the update check with a counter, so the test can tell when the program would run it
    // and how often.
    f.OnCheckUpdate = [&] { ++updateChecks; };

    TConnectRequest request;
    request.Anonymous = true;
    request.Host = QStringLiteral("ftp://127.0.0.1");
    request.Port = srv->Port();
    ASSERT_TRUE(f.ConnectToSite(request));
    // Being logged in is not enough. The listing arrives later, so the wait also asks for an idle
    // client and filled rows.
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->LoggedIn && !f.Skiff1->Busy && RemoteRows(f) >= 2; }, kLoginMs))
        << "logged in " << f.Skiff1->LoggedIn << " busy " << f.Skiff1->Busy << " rows " << RemoteRows(f) << " server "
        << f.Skiff1->Server << " port " << f.Skiff1->Port << " user " << f.Skiff1->Username;
    EXPECT_EQ(f.windowTitle(), "Lanternbay [127.0.0.1]");
    EXPECT_EQ(f.Skiff1->Server, "127.0.0.1");
    // The login handler ran no nested loop: the update hook comes later.
    EXPECT_EQ(updateChecks, 0);
    EXPECT_EQ(f.RemoteFileDirectory->count(), 1);
    EXPECT_EQ(f.RemoteFileDirectory->itemText(0), "/");

    // Into pub, then back through the history combo.
    f.Skiff1->ChangeDirectory("pub");
    // The newest folder goes to the top of the history: after entering pub, "/pub" is item 0 and
    // "/" has moved to item 1.
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->CurrentDirectory == "/pub" && !f.Skiff1->Busy && f.RemoteFileDirectory->count() == 2; }, kLoginMs));
    EXPECT_EQ(f.RemoteFileDirectory->itemText(0), "/pub");
    ASSERT_TRUE(WaitFor([&] { return RemoteRows(f) == 1; }, kLoginMs));
    // Emits what the combo sends when the user picks an item; index 1 is "/". Going back moves
    // that entry to the top without adding a second one, so the count stays at 2.
    emit f.RemoteFileDirectory->activated(1);
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->CurrentDirectory == "/" && !f.Skiff1->Busy && RemoteRows(f) >= 2; }, kLoginMs));
    EXPECT_EQ(f.RemoteFileDirectory->itemText(0), "/");
    EXPECT_EQ(f.RemoteFileDirectory->count(), 2);

    // A second connection is refused while the client is busy.
    f.Skiff1->List();
    EXPECT_FALSE(f.ConnectToSite(request));
    ASSERT_TRUE(WaitFor([&] { return !f.Skiff1->Busy; }, kLoginMs));

    // The check was still at 0 right after the login. It must come by itself from the event loop,
    // and exactly once.
    ASSERT_TRUE(WaitFor([&] { return updateChecks == 1; }, 10000));

    f.DisconnectClick();
    // Disconnecting finishes in the event loop, so title, rows and history are checked after both
    // flags have dropped.
    ASSERT_TRUE(WaitFor([&] { return !f.Skiff1->Connected && !f.Skiff1->Operating; }, kLoginMs));
    EXPECT_EQ(f.windowTitle(), "Lanternbay");
    EXPECT_EQ(RemoteRows(f), 0);
    EXPECT_EQ(f.RemoteFileDirectory->count(), 0);
    EXPECT_TRUE(f.RemoteFileDirectory->currentText().isEmpty());
}

} // namespace
} // namespace lb

namespace lb {
namespace {

// Connecting while connected asks first: No keeps the connection; Yes ends
// it (lists, history and queue emptied) and the new login starts.
TEST_F(MainFormTest, ConnectingWhileConnectedAsksAndStartsAfresh)
{
    std::string why;
    auto srv = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    TConnectRequest request;
    request.Anonymous = true;
    request.Host = QStringLiteral("127.0.0.1");
    request.Port = srv->Port();
    ASSERT_TRUE(f.ConnectToSite(request));
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->LoggedIn && !f.Skiff1->Busy && RemoteRows(f) >= 2; }, kLoginMs));
    // An empty row is enough to show whether the queue survives No and is cleared by Yes.
    f.QueueModel->Append(TQueueRow{});
    int asked = 0;
    // The script captures this by reference, so changing it below changes the next reply without
    // installing a new script.
    int answer = IDNO;
    SetMessageBoxScript([&](const QString& text, const QString&, TMsgType, TMsgButtons) {
        ++asked;
        EXPECT_EQ(text, "   是否断开当前连接？");
        return answer;
    });
    EXPECT_FALSE(f.ConnectToSite(request));
    EXPECT_TRUE(f.Skiff1->Connected);
    EXPECT_EQ(f.QueueModel->Count(), 1);
    answer = IDYES;
    EXPECT_TRUE(f.ConnectToSite(request));
    // Checked before the test waits for the new login, so the queue has to be emptied within
    // ConnectToSite itself.
    EXPECT_EQ(f.QueueModel->Count(), 0);
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->LoggedIn && !f.Skiff1->Busy && RemoteRows(f) >= 2; }, kLoginMs));
    // One question for each of the two attempts made while connected.
    EXPECT_EQ(asked, 2);
    SetMessageBoxScript(nullptr);
}

// The length of 42 is given explicitly because the text contains a NUL: without it QByteArray
// would stop there, and the file on disk would not be damaged. The count takes in the NUL and the
// newline after it.
TEST_F(MainFormTest, ADamagedConfigIsKeptAsideAndToldOnceAfterTheWindowShows)
{
    // A GBK comment reads; a NUL makes the file damaged.
    const QByteArray damaged("; \xC9\xE8\xD6\xC3\n[Connect]\nID1=00FF\n[Load]\nFace=1\n\0\n", 42);
    // The plain ".damaged" name is taken beforehand, so the program has to move on to ".damaged.1"
    // and leave the earlier copy as it was.
    const QString earlier = ConfigPath() + ".damaged";
    const QString keptAs = ConfigPath() + ".damaged.1";
    const auto writeFile = [](const QString& path, const QByteArray& data) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    const auto readFile = [](const QString& path) {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    ASSERT_TRUE(writeFile(earlier, "an earlier damaged copy"));
    ASSERT_TRUE(writeFile(ConfigPath(), damaged));
    QStringList told;
    SetMessageBoxScript([&](const QString& text, const QString&, TMsgType, TMsgButtons) {
        told.append(text);
        return IDOK;
    });
    {
        // Start() is not used here because it also shows the window, and the moment between
        // creating and showing is what is being checked.
        TStartupWindows w = CreateStartupWindows(QSize(1024, 768));
        // Nothing is told before the window is there to carry it.
        EXPECT_TRUE(told.isEmpty());
        EXPECT_TRUE(readFile(keptAs) == damaged);
        w.MainForm->show();
        test::Pump(50);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], "   配置文件已损坏，未能读取，已改用默认设置。原文件保留为“" + keptAs + "”。");
        // The damaged file asks for face 1. Getting 2, the default on this screen, shows that
        // nothing was taken from its readable part.
        EXPECT_EQ(w.MainForm->Face(), 2);
        w.MainForm->close();
    }
    EXPECT_EQ(LoadValue("Screen"), "1024768");
    {
        // The first run has left a readable Config.ini, so this start must neither tell the user
        // again nor touch the copies kept aside.
        TStartupWindows w = Start(QSize(1024, 768));
        w.MainForm->close();
    }
    SetMessageBoxScript(nullptr);
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(readFile(keptAs) == damaged);
    EXPECT_EQ(readFile(earlier), QByteArray("an earlier damaged copy"));
    // SetUp removes Config.ini alone, so the copies are deleted here; left behind, they would
    // change which name the next run gets.
    QFile::remove(earlier);
    QFile::remove(keptAs);
}

// A display name set on the application is appended by the platform to every
// title bar ("设置 — Lanternbay"); the program sets none, so the display name
// stays whatever the application's name is and titles are the captions alone.
// (The offscreen platform draws no title bar: this looks at the wiring.)
TEST_F(MainFormTest, TheApplicationAddsNothingToWindowTitles)
{
    SetUpApplication();
    EXPECT_EQ(QGuiApplication::applicationName(), QStringLiteral("Lanternbay"));
    // Qt returns the application name as display name as long as none has been set. If
    // SetUpApplication had set one, the next check would see that instead of "probe".
    QGuiApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    // Puts the real application name back in place of "probe", for the title check below and for
    // later tests in the same process.
    SetUpApplication();
    TStartupWindows w = CreateStartupWindows(QSize(1024, 768));
    EXPECT_EQ(w.MainForm->windowTitle(), QStringLiteral("Lanternbay"));
}

// The window in both scripts and both skins, for people to look at; every
// text it shows must have glyphs.
TEST_F(MainFormTest, ScreenshotsInBothScriptsAndSkins)
{
    for (const bool simplified : {true, false})
        for (const int face : {1, 2}) {
            TStartupWindows w = Start(QSize(1024, 768));
            TMainForm& f = *w.MainForm;
            f.SetInterfaceLanguage(simplified);
            f.SetFace(face);
            test::Pump(50);
            // The script and face go into the name, for example "main-simplified-face1", so the
            // four pictures do not overwrite each other.
            const QString name = QStringLiteral("main-%1-face%2").arg(simplified ? "simplified" : "traditional").arg(face);
            EXPECT_FALSE(test::SaveScreenshot(f, name).isEmpty());
            EXPECT_TRUE(test::MissingGlyphs(f).isEmpty()) << test::MissingGlyphs(f).join('\n').toStdString();
            f.close();
        }
}

} // namespace
} // namespace lb
