// What the remote pane shows of the connection against vsftpd: the folder
// field above the list follows every folder change (also during a folder
// download), the folder picker's tree goes with the connection, and the
// settings stay shut while a run walks the folders.
#include "PaneTestSupport.h"

#include "app/dialogs/RemoteDirForm.h"
#include "app/settings/SetWindow.h"
#include "localviews/ShellCombo.h"
#include "remoteviews/FtpTreeView.h"

#include <QAction>
#include <QClipboard>

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::WaitFor;

class RemoteFolderFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Server = test::VsftpdServer::Start(&Why);
        if (Server) {
            ASSERT_TRUE(Server->AddFile("pub/inner/leaf.txt", "leaf"));
        }
        Windows = test::StartWindow();
        F = Windows.MainForm.get();
        F->JamShellList1->SetPath(Local.path());
        // Counts every settings window that opens.
        Dialogs.Other = [this](QDialog& dialog) {
            SettingsOpened += qobject_cast<TSetForm*>(&dialog) != nullptr ? 1 : 0;
            return int(QDialog::Rejected);
        };
    }

    void Connect() { ASSERT_TRUE(test::ConnectTo(*F, Server->Port())); }

    // The folder the field shows, once the client has settled in `folder`.
    QString FieldIn(const std::string& folder)
    {
        EXPECT_TRUE(WaitFor([&] { return F->Skiff1->CurrentDirectory == folder && test::Settled(*F); }, test::kServerMs));
        return F->RemoteFileDirectory->Edit()->text();
    }

    std::unique_ptr<test::VsftpdServer> Server;
    std::string Why;
    test::TBoxes Boxes;
    test::TDialogs Dialogs;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
    QTemporaryDir Local;
    int SettingsOpened = 0;
};

TEST_F(RemoteFolderFieldTest, TheFieldShowsTheCurrentFolderAfterEveryChange)
{
    LB_REQUIRE_SERVER(Server, Why);
    Connect();
    QLineEdit* field = F->RemoteFileDirectory->Edit();
    EXPECT_EQ(field->text(), "/");
    // A path typed earlier gives way to the folder reached.
    field->setText(QStringLiteral("/typed/before"));
    F->Skiff1->ChangeDirectory("pub");
    EXPECT_EQ(FieldIn("/pub"), "/pub");
    F->Skiff1->ChangeDirectory("inner");
    EXPECT_EQ(FieldIn("/pub/inner"), "/pub/inner");
    F->RemoteFileToolGoUp->click();
    EXPECT_EQ(FieldIn("/pub"), "/pub");
    // An item chosen from the history.
    ASSERT_EQ(F->RemoteFileDirectory->itemText(2), "/");
    emit F->RemoteFileDirectory->activated(2);
    EXPECT_EQ(FieldIn("/"), "/");
    EXPECT_TRUE(field->isVisible());
}

TEST_F(RemoteFolderFieldTest, DuringAFolderDownloadTheFieldFollowsTheWalkAndTheSettingsStayShut)
{
    LB_REQUIRE_SERVER(Server, Why);
    Connect();
    QStringList shown;
    QObject::connect(F->RemoteFileDirectory->Edit(), &QLineEdit::textChanged, F,
                     [&](const QString& text) { shown.append(text); });
    // F6 at every folder the walk enters: the run owns the client's
    // settings until it ends.
    bool cacheDuringWalk = false;
    F->Skiff1->AddNotifyListener(nfDirectoryChanged, [&](QObject*) {
        if (!F->RunState.Running())
            return;
        F->RunCommand(TCommand::Setup);
        cacheDuringWalk = cacheDuringWalk || F->Skiff1->Cache;
    });
    test::SelectRemote(*F, {"pub"});
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(WaitFor([&] { return test::Settled(*F); }, test::kServerMs));
    ASSERT_TRUE(QFile::exists(Local.filePath(QStringLiteral("pub/inner/leaf.txt"))));
    EXPECT_TRUE(shown.contains(QStringLiteral("/pub"))) << shown.join(' ').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("/pub/inner"))) << shown.join(' ').toStdString();
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), "/");
    EXPECT_EQ(SettingsOpened, 0);
    EXPECT_FALSE(cacheDuringWalk);

    // Idle again, F6 opens the settings; while the client is busy it does not.
    F->Skiff1->List();
    F->RunCommand(TCommand::Setup);
    EXPECT_EQ(SettingsOpened, 0);
    ASSERT_TRUE(WaitFor([&] { return test::Settled(*F); }, test::kServerMs));
    F->RunCommand(TCommand::Setup);
    EXPECT_EQ(SettingsOpened, 1);
}

TEST_F(RemoteFolderFieldTest, TheEndOfTheConnectionEmptiesTheFieldAndThePickersTree)
{
    LB_REQUIRE_SERVER(Server, Why);
    Connect();
    F->Skiff1->ChangeDirectory("pub");
    EXPECT_EQ(FieldIn("/pub"), "/pub");
    QTreeWidget* tree = F->RemoteDirForm->SkiffTreeView1;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    F->DisconnectClick();
    ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, test::kServerMs));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(F->RemoteFileDirectory->Edit()->text().isEmpty());
    // The next login starts the picker with that site alone.
    Connect();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), "/");
}

// The window's own keys that no field edits with, pressed in a folder field
// (clicked into as the user does), run their command and leave the typed
// text alone: Ctrl+U copies the site's address instead of erasing the line.
// The line edit claims Ctrl+U under the X11 key scheme (QT_QPA_PLATFORM=xcb);
// the offscreen platform's scheme leaves it alone.
TEST_F(RemoteFolderFieldTest, CtrlUInAFolderFieldCopiesTheSiteAddress)
{
    LB_REQUIRE_SERVER(Server, Why);
    Connect();
    F->Skiff1->ChangeDirectory("pub");
    ASSERT_EQ(FieldIn("/pub"), "/pub");
    const QString address = QStringLiteral("ftp://127.0.0.1:%1/pub/").arg(Server->Port());
    // The command is enabled by the window's enabling round after the
    // folder change; a key pressed before that does nothing by design.
    QAction* copyAddress = F->Action(QStringLiteral("mmiCopyURL"));
    ASSERT_NE(copyAddress, nullptr);
    ASSERT_TRUE(WaitFor([copyAddress] { return copyAddress->isEnabled(); }, test::kServerMs));
    for (QLineEdit* field : {F->RemoteFileDirectory->Edit(), F->JamShellCombo1->Edit()}) {
        SCOPED_TRACE(field->parentWidget()->objectName().toStdString());
        QGuiApplication::clipboard()->clear();
        F->activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([field] { return QApplication::focusWidget() == field; }));
        const QString typed = field->text();
        ASSERT_FALSE(typed.isEmpty());
        test::PressKey(field, Qt::Key_U, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), address.toStdString());
        EXPECT_EQ(field->text().toStdString(), typed.toStdString());
        // Its own editing keys stay the field's: Ctrl+A selects its text.
        test::PressKey(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText().toStdString(), typed.toStdString());
    }
}

} // namespace
} // namespace lb
