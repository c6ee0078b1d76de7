// The three ways of connecting, from the real main window: the site manager,
// quick connect and a pasted address, each against a real server.
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/dialogs/SitePassword.h"
#include "app/dialogs/SitePrompt.h"
#include "app/crypto/MachineID.h"
#include "app/crypto/SiteKey.h"
#include "app/session/PastURL.h"
#include "app/session/QuickConnectHistory.h"
#include "app/session/SiteConnect.h"
#include "app/sites/SiteManage.h"
#include "app/sites/SiteTreeView.h"
#include "app/settings/SetWindow.h"
#include "engine/Ftp.h"
#include "platform/ExecModal.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolders.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "support/FakeFtpServer.h"
#include "support/RealFtpServers.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::WaitFor;

// The limit for logins, folder changes and disconnects alike. The tests wait for a state of the
// client because the login goes on after the command that started it has returned.
constexpr int kLoginMs = 15000;

// The tests share one pattern: script the modal dialog that is about to open, run the command that
// opens it, then wait on the state of Skiff1. What was stored is read back from the program's
// folder, not from the window.
class ConnectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sites, keys and history left by an earlier test would change what the next one finds, so
        // the folder is emptied before each.
        QDir(ProgramFolder()).removeRecursively();
        ProgramFolder();
    }
    // Scripts capture a test's locals by reference; clearing them here keeps a later test from
    // calling into variables that are gone.
    void TearDown() override { SetExecModalScript(nullptr); }

    // Can be called more than once in a test: the site test starts the program a second time to
    // read what the first run stored.
    static TStartupWindows Start()
    {
        TStartupWindows windows = CreateStartupWindows(QSize(1024, 768));
        windows.MainForm->show();
        test::Pump(20);
        return windows;
    }

    // Sets no user name. The client's name then comes from the stored setting, which the test of
    // the cancelled setting depends on.
    static TConnectRequest AnonymousAt(uint16_t port)
    {
        TConnectRequest request;
        request.Anonymous = true;
        request.Host = QStringLiteral("127.0.0.1");
        request.Port = port;
        return request;
    }

    // LoggedIn alone is true too early, so the client must also have stopped being busy and the
    // list must hold at least the given number of rows. Pass 0 where the folder may be empty; the
    // row check then always holds.
    static bool LoggedInWithRows(const TMainForm& f, int rows)
    {
        return f.Skiff1->LoggedIn && !f.Skiff1->Busy && f.SkiffListView1->Model()->rowCount() >= rows;
    }

    // Streamed into assertions, where it is evaluated only on failure, so it shows which flag a
    // wait was still stuck on at that moment.
    static std::string Describe(const TMainForm& f)
    {
        return "server '" + f.Skiff1->Server + "' port " + std::to_string(f.Skiff1->Port) + " user '" + f.Skiff1->Username +
               "' connected " + std::to_string(f.Skiff1->Connected) + " logged in " + std::to_string(f.Skiff1->LoggedIn) +
               " busy " + std::to_string(f.Skiff1->Busy);
    }

    // Waits for both flags, so that the next step starts from a settled client. The ASSERT leaves
    // only this helper: on a timeout the failure is recorded and the calling test goes on.
    static void Disconnect(TMainForm& f)
    {
        f.DisconnectClick();
        ASSERT_TRUE(WaitFor([&] { return !f.Skiff1->Connected && !f.Skiff1->Operating; }, kLoginMs));
    }

    // Every file under the program's folder, with its contents.
    static QList<QPair<QString, QByteArray>> ProgramFiles()
    {
        QList<QPair<QString, QByteArray>> files;
        // Hidden files and subfolders are included because the search for the password has to
        // cover whatever the program wrote, wherever it put it.
        QDirIterator it(ProgramFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.append({file.fileName(), file.readAll()});
        }
        return files;
    }
};

// The leaf that is no group: the one site of these tests.
QTreeWidgetItem* OnlySite(QTreeWidget& tree)
{
    QTreeWidgetItem* site = nullptr;
    // A leaf without a parent is an empty group, hence the check on parent(). The last match wins,
    // which is unambiguous with one site, and the result stays null when there is none, as the
    // caller checks.
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent() != nullptr)
            site = *it;
    return site;
}

// Two runs of the program: the first enters a site, logs in and closes, the second reads the
// password back. The files are examined in between, when only the disk holds the data.
TEST_F(ConnectCommandsTest, ASiteWithAPastedPasswordConnectsAndIsStoredEnciphered)
{
    std::string why;
    auto srv = test::PyFtpdServer::Start("tester", "s3cret-Pw", &why);
    LB_REQUIRE_SERVER(srv, why);
    {
        TStartupWindows w = Start();
        TMainForm& f = *w.MainForm;
        test::ScriptNewSite([&](TSiteForm& form) {
            form.SiteServerName->insert(QStringLiteral("127.0.0.1"));
            form.SiteUserName->insert(QStringLiteral("tester"));
            QApplication::clipboard()->setText(QStringLiteral("s3cret-Pw"));
            form.SitePassword->paste();
            // insert() replaces selected text, so the field's content is selected first; otherwise
            // the digits would be added to whatever stands there.
            form.SitePort->selectAll();
            form.SitePort->insert(QString::number(srv->Port()));
        });
        f.RunCommand(TCommand::SiteManage);
        // No minimum of rows, since the test has put no file on this server.
        ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 0); }, kLoginMs)) << Describe(f);
        EXPECT_EQ(f.Skiff1->Username, "tester");
        Disconnect(f);
        // Config.ini is written as the window closes, so this has to come before the check that
        // the file exists.
        f.close();
    }
    // Nothing the program wrote holds the password in clear; the files
    // holding credentials are the owner's alone.
    for (const auto& [name, bytes] : ProgramFiles())
        EXPECT_FALSE(bytes.contains("s3cret-Pw")) << name.toStdString();
    for (const QString& name : {QStringLiteral("ftp.dat"), QString::fromLatin1(kSiteKeyFileName), QStringLiteral("Config.ini")}) {
        const QFileInfo info(ProgramFolder() + QLatin1Char('/') + name);
        // Asserted first, because a missing file reports no permission bits and would pass the
        // next check.
        ASSERT_TRUE(info.exists()) << name.toStdString();
        // Masks out the owner's bits and expects nothing to remain: mode 0600 passes, while 0644
        // fails on ReadGroup and ReadOther.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions())
            << name.toStdString();
    }
    // After a restart the site's password deciphers again.
    TStartupWindows w = Start();
    QString password;
    SetExecModalScript([&](QDialog& dialog) {
        auto* form = qobject_cast<TSiteForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        // The site has to be current before the password field is read, as the field shows the
        // selected site.
        if (QTreeWidgetItem* site = OnlySite(*form->SiteTreeView))
            form->SiteTreeView->setCurrentItem(site);
        password = form->SitePassword->text();
        // Leaves the site manager without connecting; only the field's text was wanted.
        return int(QDialog::Rejected);
    });
    w.MainForm->RunCommand(TCommand::SiteManage);
    EXPECT_EQ(password, "s3cret-Pw");
}

// Connects twice to one server under names that differ only in case. After each round the section
// must hold the single key ID1; a comparison that minded case would add a second key for
// "LOCALHOST".
TEST_F(ConnectCommandsTest, QuickConnectKeepsOneRecordPerServerWhateverItsCase)
{
    std::string why;
    auto srv = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    for (const QString& host : {QStringLiteral("localhost"), QStringLiteral("LOCALHOST")}) {
        SetExecModalScript([&](QDialog& dialog) {
            auto* form = qobject_cast<TFastConnForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            form->SiteServer->Edit()->setText(host);
            form->SiteAnonymous->setChecked(true);
            form->SitePort->setText(QString::number(srv->Port()));
            // Runs the button's handler directly; the result it leaves in the dialog is what the
            // script returns to the program.
            form->ConnectedButtonExecute();
            return dialog.result();
        });
        f.RunCommand(TCommand::Connect);
        ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 2); }, kLoginMs)) << host.toStdString() << " " << Describe(f);
        Disconnect(f);
        // A fresh TIniFile reads the file on the disk, so the check does not depend on what the
        // window holds in memory.
        EXPECT_EQ(TIniFile(ProgramFolder() + "/Config.ini").ReadSection(QStringLiteral("Connect")), QStringList{"ID1"});
    }
}

// Follows one record through three moments: a login under way (no record yet), a login that
// succeeded (stored with "pw"), and a refused one, after which "pw" must still be there.
TEST_F(ConnectCommandsTest, AQuickConnectIsKeptOnlyOnceItsLoginSucceeds)
{
    std::string why;
    auto srv = test::PyFtpdServer::Start("tester", "pw", &why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    const auto quickConnect = [&](const QString& password) {
        // The script refers to password, a parameter that ends with this lambda, so only the
        // dialog opened by the RunCommand below may use it. A question that comes later is turned
        // away at the type check, before password is touched.
        SetExecModalScript([&](QDialog& dialog) {
            auto* form = qobject_cast<TFastConnForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            form->SiteServer->Edit()->setText(QStringLiteral("127.0.0.1"));
            form->SiteUserName->setText(QStringLiteral("tester"));
            form->SitePassword->setText(password);
            form->SitePort->setText(QString::number(srv->Port()));
            form->ConnectedButtonExecute();
            return dialog.result();
        });
        f.RunCommand(TCommand::Connect);
    };
    // Gives the password of the sole record, or a text with the count such as "<0 records>", so a
    // wrong number of records shows up in the same comparison.
    const auto stored = [] {
        TIniFile ini(ProgramFolder() + "/Config.ini");
        TQuickConnectHistory history(ini, TMachineID().GetMachineID());
        history.LoadHistory();
        return history.Count() == 1 ? history.Record(0).Password : QStringLiteral("<%1 records>").arg(history.Count());
    };

    quickConnect(QStringLiteral("pw"));
    EXPECT_EQ(stored(), "<0 records>"); // not before the login
    ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 0); }, kLoginMs)) << Describe(f);
    EXPECT_EQ(stored(), "pw");
    Disconnect(f);

    // A mistyped password: the server refuses it, the working record stays.
    quickConnect(QStringLiteral("typo"));
    // Checked before the server's answer, after its refusal and after the disconnect, so a record
    // overwritten at any of these points is noticed.
    EXPECT_EQ(stored(), "pw");
    // Waits for the refusal itself: LoggedIn is false all through the attempt and would not tell
    // that the answer has come.
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->ErrorCode == errLoginRefused; }, kLoginMs)) << Describe(f);
    EXPECT_FALSE(f.Skiff1->LoggedIn);
    EXPECT_EQ(stored(), "pw");
    Disconnect(f);
    EXPECT_EQ(stored(), "pw");
}

// A mistyped password mended through the questions after the refusal: the
// history keeps the login that worked, so connecting from it logs in at
// once, with no question asked.
TEST_F(ConnectCommandsTest, AQuickConnectKeepsTheLoginTheQuestionsMended)
{
    std::string why;
    auto srv = test::PyFtpdServer::Start("tester", "pw", &why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    QStringList asked;
    // One script serves the whole exchange: it first fills the quick-connect window with the
    // mistyped password, then answers the questions that follow the refusal.
    SetExecModalScript([&](QDialog& dialog) {
        if (auto* form = qobject_cast<TFastConnForm*>(&dialog)) {
            form->SiteServer->Edit()->setText(QStringLiteral("127.0.0.1"));
            form->SiteUserName->setText(QStringLiteral("tester"));
            form->SitePassword->setText(QStringLiteral("typo"));
            form->SitePort->setText(QString::number(srv->Port()));
            form->ConnectedButtonExecute();
            return dialog.result();
        }
        auto* prompt = qobject_cast<TSitePrompt*>(&dialog);
        if (prompt == nullptr)
            return int(QDialog::Rejected);
        asked.append(prompt->windowTitle());
        // The cast to TSitePrompt takes both questions; this second cast tells the password
        // question from the one for the user name.
        prompt->PromptEdit()->setText(qobject_cast<TSitePassword*>(prompt) ? QStringLiteral("pw") : QStringLiteral("tester"));
        prompt->bsSkinButton1->click();
        return dialog.result();
    });
    ASSERT_TRUE(test::ClickToolButton(f, "RemoteFileToolConnect"));
    ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 0); }, kLoginMs)) << Describe(f);
    // Both questions are expected, name before password, although only the password was wrong.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("请输入用户名"), QStringLiteral("请输入密码")}));
    Disconnect(f);

    // From the history: the record fills the window, and no question comes.
    asked.clear();
    SetExecModalScript([&](QDialog& dialog) {
        auto* form = qobject_cast<TFastConnForm*>(&dialog);
        if (form == nullptr) {
            asked.append(dialog.windowTitle());
            return int(QDialog::Rejected);
        }
        // Only the server is typed. The user, password and port must come from the stored record,
        // or the login could not succeed.
        form->SiteServer->Edit()->setText(QStringLiteral("127.0.0.1"));
        form->ConnectedButtonExecute();
        return dialog.result();
    });
    test::PressInWindow(f, Qt::Key_F8);
    // Also ends when a question appears, so a wrongly stored password shows at once and not after
    // the full time limit.
    ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 0) || !asked.isEmpty(); }, kLoginMs)) << Describe(f);
    EXPECT_TRUE(f.Skiff1->LoggedIn);
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(f.Skiff1->Password, "pw");
}

TEST_F(ConnectCommandsTest, APastedAddressLogsInAndEntersItsFolder)
{
    std::string why;
    auto srv = test::PyFtpdServer::Start("tester", "pw", &why);
    LB_REQUIRE_SERVER(srv, why);
    // Gives the folder the one row that the wait below asks for.
    ASSERT_TRUE(srv->AddFile("dir/inside.txt", "x"));
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    test::ScriptPaste(QStringLiteral("ftp://tester:pw@127.0.0.1:%1/dir").arg(srv->Port()));
    test::PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
    // The directory is part of the condition because the root has a row of its own, the folder
    // "dir", and would meet the row count before the change of folder.
    ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 1) && f.Skiff1->CurrentDirectory == "/dir"; }, kLoginMs))
        << f.Skiff1->CurrentDirectory;
    EXPECT_EQ(f.Skiff1->Username, "tester");
    EXPECT_EQ(f.Skiff1->Port, srv->Port());
}

// The user name and password of a pasted address reach the server as the
// bytes their escapes stand for, whatever encoding they are in.
TEST_F(ConnectCommandsTest, APastedAddressSendsItsLoginAsTheEscapedBytes)
{
    struct Case {
        const char* Login; // user:password, as pasted
        std::string User;
        std::string Password;
    };
    // The expected strings are raw bytes: %C4%E3%BA%C3 must arrive as the four bytes C4 E3 BA C3,
    // not recoded as UTF-8. FF FE in the first row is not valid UTF-8, so a detour through decoded
    // text would alter it.
    const Case cases[] = {
        {"u:%FF%FE", "u", "\xFF\xFE"},
        {"%C4%E3%BA%C3:%D6%D0%CE%C4", "\xC4\xE3\xBA\xC3", "\xD6\xD0\xCE\xC4"}, // GBK 你好, 中文
        {"%E7%94%A8%E6%88%B7:%E5%AF%86", "用户", "密"},
        {"%80x:p%E9", "\x80x", "p\xE9"},
    };
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    for (const Case& c : cases) {
        test::FakeFtpServer server;
        // The exchange stops after PASS without a reply, as only the two lines sent matter. The
        // login therefore stays open, and the loop disconnects the client itself before the next
        // case.
        server.Reply("220 ready").ExpectPrefix("USER ").Reply("331 password").ExpectPrefix("PASS ");
        server.Start();
        test::ScriptPaste(QStringLiteral("ftp://%1@127.0.0.1:%2/").arg(QLatin1String(c.Login)).arg(server.Port()));
        test::PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return server.WaitDone(0); }, kLoginMs)) << c.Login << server.Failures();
        const std::vector<std::string> lines = server.Lines();
        // Asserted because the lines below index both entries.
        ASSERT_EQ(lines.size(), 2u) << c.Login;
        EXPECT_EQ(lines[0], "USER " + c.User) << c.Login;
        EXPECT_EQ(lines[1], "PASS " + c.Password) << c.Login;
        f.Skiff1->Disconnect();
        test::Pump(10);
    }
}

// A name typed into the settings and cancelled never reaches the server:
// the anonymous login goes out with the stored name.
TEST_F(ConnectCommandsTest, ACancelledSettingIsNotUsedByTheNextConnection)
{
    std::string why;
    auto srv = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    SetExecModalScript([&](QDialog& dialog) {
        if (&dialog != f.SetForm)
            return int(QDialog::Rejected);
        f.SetForm->SetConnectAnonymous->setText(QStringLiteral("cancelleduser"));
        f.SetForm->bsSkinButton2->click();
        return dialog.result();
    });
    f.RunCommand(TCommand::Setup);
    // Connects without a dialog and without a name in the request, so a name taken from the
    // cancelled edit field would show up as "cancelleduser".
    ASSERT_TRUE(f.ConnectToSite(AnonymousAt(srv->Port())));
    EXPECT_EQ(f.Skiff1->Username, "anonymous");
    ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 2); }, kLoginMs)) << Describe(f);
}

// Copy address of an anonymous login asks nothing and gives an address
// without a login part, which pastes back as an anonymous login.
TEST_F(ConnectCommandsTest, CopyAddressOfAnAnonymousConnectionHasNoLoginPart)
{
    std::string why;
    auto srv = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    TStartupWindows w = Start();
    TMainForm& f = *w.MainForm;
    ASSERT_TRUE(f.ConnectToSite(AnonymousAt(srv->Port())));
    ASSERT_TRUE(WaitFor([&] { return LoggedInWithRows(f, 2); }, kLoginMs)) << Describe(f);
    // Moves away from the root so that the copied address has a folder part to check.
    f.Skiff1->ChangeDirectory("pub");
    ASSERT_TRUE(WaitFor([&] { return f.Skiff1->CurrentDirectory == "/pub" && LoggedInWithRows(f, 1); }, kLoginMs));
    int asked = 0;
    // Counts a question and answers yes, so an unexpected one appears in the count below.
    SetMessageBoxScript([&](const QString&, const QString&, TMsgType, TMsgButtons) { return ++asked, IDYES; });
    // Emptied first, so that a text from before cannot pass for the copied address.
    QGuiApplication::clipboard()->clear();
    f.RunCommand(TCommand::CopyURL);
    // The script refers to the local counter, and TearDown resets only the dialog script, so this
    // one is cleared here.
    SetMessageBoxScript(nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ftp://127.0.0.1:%1/pub/").arg(srv->Port()));
}

} // namespace
} // namespace lb
