// What the remote pane shows of the connection against vsftpd: the folder
// field above the list follows every folder change (also during a folder
// download), the folder picker's tree goes with the connection, and the
// settings stay shut while a run walks the folders.
#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/dialogs/RemoteDirForm.h"
#include "app/settings/SetWindow.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "remoteviews/FtpTreeView.h"
#include "support/RealFtpServers.h"
#include "support/TestUtil.h"

#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kWaitMs = 20000;

class RemoteFolderFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = test::VsftpdServer::Start(&why);
        if (!Server) {
            Why = why;
            return;
        }
        ASSERT_TRUE(Server->AddFile("pub/inner/leaf.txt", "leaf"));
        Windows = CreateStartupWindows(QSize(1024, 768));
        F = Windows.MainForm.get();
        F->show();
        F->JamShellList1->SetPath(Local.path());
        SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDOK; });
        // Counts every settings window that opens.
        SetExecModalScript([this](QDialog& dialog) {
            if (qobject_cast<TSetForm*>(&dialog) != nullptr)
                ++SettingsOpened;
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        SetMessageBoxScript(nullptr);
        SetExecModalScript(nullptr);
    }

    void Connect()
    {
        TConnectRequest request;
        request.Anonymous = true;
        request.Host = QStringLiteral("127.0.0.1");
        request.Port = Server->Port();
        ASSERT_TRUE(F->ConnectToSite(request));
        ASSERT_TRUE(Idle());
    }

    bool Idle()
    {
        return WaitFor([this] { return F->Skiff1->LoggedIn && !F->Skiff1->Busy && !F->RunState.Running(); }, kWaitMs);
    }

    // The folder the field shows, once the client has settled in `folder`.
    QString FieldIn(const std::string& folder)
    {
        EXPECT_TRUE(WaitFor([&] { return F->Skiff1->CurrentDirectory == folder && !F->Skiff1->Busy; }, kWaitMs));
        EXPECT_TRUE(Idle());
        return F->RemoteFileDirectory->Edit()->text();
    }

    std::unique_ptr<test::VsftpdServer> Server;
    std::string Why;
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
    const int row = F->SkiffListView1->FindItem(QStringLiteral("pub"), 0, true);
    ASSERT_GE(row, 0);
    F->SkiffListView1->SelectionModel()->select(F->SkiffListView1->Model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    F->RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(Idle());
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
    ASSERT_TRUE(Idle());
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
    ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kWaitMs));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(F->RemoteFileDirectory->Edit()->text().isEmpty());
    // The next login starts the picker with that site alone.
    Connect();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), "/");
}

} // namespace
} // namespace lb
