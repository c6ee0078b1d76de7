/*
 * Drives the site manager window as a user would and checks what ends up in the store file. The
 * fixture writes a store into a temporary directory, opens a TSiteForm on it, runs a function
 * while the window counts as open, and reads the store again after closing, since edits are saved
 * at that point. Message boxes and modal dialogs are answered by scripts, so no test waits for
 * input. Logins are stored enciphered with a key that also lives in that directory, and several
 * tests are about values that this key cannot read.
 */
#include "SiteTestUtil.h"

#include "app/crypto/AES.h"
#include "app/crypto/SiteKey.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/sites/SiteManage.h"
#include "app/sites/SiteTreeView.h"
#include "platform/ExecModal.h"
#include "localviews/ShellTree.h"
#include "platform/MessageBox.h"
#include "platform/LocalPath.h"
#include "platform/shell/ShellWords.h"
#include "support/FileSizeLimit.h"
#include "support/LocalByteNames.h"
#include "support/Screenshots.h"
#include "support/ShellTestEnv.h"
#include "support/SkinScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace lb::test {
namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SiteManageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands in for the message box: the text is collected and the current value of Answer is
        // returned. As Answer is read at each call, a test can change it while the window is open.
        SetMessageBoxScript([this](const QString& text, const QString&, TMsgType, TMsgButtons) {
            Messages << text;
            return Answer;
        });
    }
    void TearDown() override
    {
        // The scripts refer to this fixture and must be taken out before it is destroyed.
        SetExecModalScript({});
        SetMessageBoxScript({});
    }

    // The first call leaves a key file in the directory. Tests call it before opening a form, so
    // that what they encipher can be read with the key the form finds there.
    QByteArray Key() { return ObtainSiteKey(Dir.path(), false).Key; }
    // Gives a login in the form a record stores it: the UTF-8 bytes enciphered, then held as
    // Latin-1 text.
    QString Enciphered(const QString& text, const QByteArray& key) { return QString::fromLatin1(AesEncryptString(text.toUtf8(), key)); }

    // Writes a store of the given shape; `fill` sets records by node name.
    void WriteStore(const QString& shape, const std::function<void(const QString&, TSiteInfo&)>& fill = {})
    {
        TSiteStore store = MakeStore(shape);
        if (fill)
            store.ForEach([&fill](TSiteNode& node) { fill(node.Text, node.Info); });
        // A fatal assertion ends only this helper and not the test that called it; it also
        // requires the function to return void.
        ASSERT_TRUE(TSiteFile(StorePath()).SaveSites(store));
    }

    TSiteStore ReadStore()
    {
        TSiteStore store;
        // A non-fatal check, because a function that returns a value cannot use ASSERT. After a
        // failed load the test goes on with an empty store.
        EXPECT_EQ(TSiteFile(StorePath()).LoadSites(store), TSiteLoad::slLoaded);
        return store;
    }

    QString StorePath() const { return Dir.path() + QStringLiteral("/ftp.dat"); }

    // One showing of the window: `actions` run while it is open; it closes
    // as they leave it (unless they closed it, with Cancel).
    int Show(TSiteForm& form, const std::function<void(TSiteForm&)>& actions, bool simple = true)
    {
        // Runs for every modal dialog opened during the showing. The folder picker opens from
        // inside `actions`, so it is told apart by its address and answered with PickedFolder,
        // where empty means cancelled.
        SetExecModalScript([&](QDialog& dialog) {
            if (&dialog == form.LocalDirForm) {
                if (!PickedFolder.isEmpty())
                    form.LocalDirForm->JamShellTree1->SetSelectedFolder(PickedFolder);
                return int(PickedFolder.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
            }
            actions(form);
            // The result stays 0, which is QDialog::Rejected, unless an action accepted the window
            // by connecting.
            return form.result();
        });
        return form.ShowModal(simple);
    }

    // Looks the node up by its text, so the tests use names that occur once in the tree.
    static void Select(TSiteForm& form, const QString& text) { form.SelectNode(Find(form.Sites, text)); }

    QTemporaryDir Dir;
    QStringList Messages;
    // What the next message box returns; tests set it to IDCANCEL to decline a question.
    int Answer = IDOK;
    QString PickedFolder;
};

// B follows A in the tree and its login cannot be deciphered. If the fields were simply left alone
// on such a failure, they would still show A's user and password.
TEST_F(SiteManageTest, OneSitesCredentialsNeverShowForAnother)
{
    const QByteArray key = Key();
    WriteStore(QStringLiteral("T[G[A,B]]"), [&](const QString& name, TSiteInfo& info) {
        if (name == "A") {
            info.UserName = Enciphered("alice", key);
            info.Password = Enciphered("secretA", key);
        } else if (name == "B") {
            info.UserName = QStringLiteral("00112233"); // damaged
            info.Password = Enciphered("secretB", "ZZZZ-ZZZZ-ZZZZ"); // another installation's
        }
    });
    // Read from the file instead of being rebuilt here, so that the comparison at the end is with
    // the bytes really stored.
    const TSiteInfo storedB = Find(ReadStore(), "B")->Info;

    TSiteForm form(Dir.path());
    const int result = Show(form, [&](TSiteForm& f) {
        Select(f, "A");
        EXPECT_EQ(f.SiteUserName->text(), "alice");
        EXPECT_EQ(f.SitePassword->text(), "secretA");
        EXPECT_TRUE(f.ConnectSite->isEnabled());
        // The window is not shown at this point, and isVisible() would be false for everything in
        // it. isVisibleTo() tells whether the label would appear together with the form.
        EXPECT_FALSE(f.CredentialNotice->isVisibleTo(&f));

        Select(f, "B");
        EXPECT_EQ(f.SiteServerName->text(), "B");
        EXPECT_EQ(f.SiteUserName->text(), "");
        EXPECT_EQ(f.SitePassword->text(), "");
        EXPECT_TRUE(f.CredentialNotice->isVisibleTo(&f));
        EXPECT_FALSE(f.ConnectSite->isEnabled());
        EXPECT_FALSE(f.mmiConnectSite->isEnabled());
        f.show();
        SaveScreenshot(f, "site_manage_unreadable");
        f.hide();
        // Calls the handler directly, past the disabled menu item, and then imitates a double
        // click. Both ways to connect have to check the login themselves, and the result staying 0
        // shows that neither closed the window.
        f.mmiConnectSiteClick();
        emit f.SiteTreeView->itemDoubleClicked(f.SiteTreeView->currentItem(), 0);
        EXPECT_EQ(f.result(), 0);
        // Editing another field writes nothing over the unreadable values.
        f.RemotePath->setText(QStringLiteral("/pub"));
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(Messages.isEmpty());
    const TSiteStore saved = ReadStore();
    // The stored values are kept as they are although the same record was saved with a new remote
    // path.
    EXPECT_EQ(Find(saved, "B")->Info.UserName, storedB.UserName);
    EXPECT_EQ(Find(saved, "B")->Info.Password, storedB.Password);
    EXPECT_EQ(Find(saved, "B")->Info.RemotePath, "/pub");
}

TEST_F(SiteManageTest, APastedPasswordIsStoredEncipheredAndSurvivesAReopen)
{
    const QByteArray key = Key();
    // Only the user name is stored, so it is the pasted password that completes the login and
    // enables the button.
    WriteStore(QStringLiteral("T[s]"), [&](const QString& name, TSiteInfo& info) {
        if (name == "s")
            info.UserName = Enciphered("bob", key);
    });
    const QString password = QStringLiteral("p@ss 密码");
    {
        TSiteForm form(Dir.path());
        const int result = Show(form, [&](TSiteForm& f) {
            Select(f, "s");
            EXPECT_FALSE(f.ConnectSite->isEnabled());
            QApplication::clipboard()->setText(password);
            f.SitePassword->paste();
            EXPECT_TRUE(f.ConnectSite->isEnabled());
            // Enter in the field connects.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Sent straight to the field, which needs no focus and no visible window.
            QApplication::sendEvent(f.SitePassword, &enter);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        // Chosen carries the login in clear text for the connection, while the file checked below
        // must not contain it.
        EXPECT_EQ(form.Chosen.ServerName, "s");
        EXPECT_EQ(form.Chosen.UserName, "bob");
        EXPECT_EQ(form.Chosen.Password, password);
        EXPECT_EQ(SitePortNumber(form.Chosen.Port), 21);
    }
    const QByteArray file = ReadAll(StorePath());
    EXPECT_FALSE(file.contains(password.toUtf8()));
    EXPECT_FALSE(file.contains("bob"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(StorePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second form has only the file to go by, so this proves that the password was deciphered
    // from there.
    TSiteForm again(Dir.path());
    Show(again, [&](TSiteForm& f) {
        Select(f, "s");
        EXPECT_EQ(f.SitePassword->text(), password);
    });
}

TEST_F(SiteManageTest, ALoginThatCouldNotBeReadBackIsRefusedAsItIsEntered)
{
    const QByteArray key = Key();
    WriteStore(QStringLiteral("T[s]"), [&](const QString& name, TSiteInfo& info) {
        if (name == "s") {
            info.UserName = Enciphered("bob", key);
            info.Password = Enciphered("old", key);
        }
    });
    // The notice expected for a refused paste: user names and passwords may not contain control
    // characters.
    const QString refused = QStringLiteral("用户名和密码不能含有控制字符（如制表符、换行符）。");
    struct Case {
        const char* Name;
        QString Pasted;
    };
    // Covers more than the common ones: DEL and U+0085 lie outside the range below 0x20, and the
    // NUL is appended as a QChar because it would end the literal.
    const Case cases[] = {
        {"trailing TAB", QStringLiteral("secret\t")},
        {"line break", QStringLiteral("sec\r\nret")},
        {"DEL", QStringLiteral("secret\x7f")},
        {"C1 control", QStringLiteral("secret") + QChar(0x85)},
        {"NUL", QStringLiteral("secret") + QChar(0)},
    };
    TSiteForm form(Dir.path());
    Show(form, [&](TSiteForm& f) {
        Select(f, "s");
        for (const Case& c : cases) {
            for (QLineEdit* field : {f.SiteUserName, f.SitePassword}) {
                const QString before = field->text();
                // With everything selected an accepted paste would replace the field, so unchanged
                // text means that the paste was refused as a whole and not merely stripped of the
                // bad character.
                field->selectAll();
                QApplication::clipboard()->setText(c.Pasted);
                field->paste();
                EXPECT_EQ(field->text(), before) << c.Name;
                EXPECT_TRUE(f.CredentialNotice->isVisibleTo(&f)) << c.Name;
                EXPECT_EQ(f.CredentialNotice->text(), refused) << c.Name;
            }
        }
        f.show();
        SaveScreenshot(f, "site_manage_refused");
        f.hide();
        // The notice goes with the next accepted edit.
        f.SitePassword->selectAll();
        f.SitePassword->insert(QStringLiteral("new 密码"));
        EXPECT_FALSE(f.CredentialNotice->isVisibleTo(&f));
    });
    TSiteForm again(Dir.path());
    Show(again, [&](TSiteForm& f) {
        Select(f, "s");
        // After ten refused pastes the user name is still the stored one, and the password is the
        // one accepted at the end.
        EXPECT_EQ(f.SiteUserName->text(), "bob");
        EXPECT_EQ(f.SitePassword->text(), QStringLiteral("new 密码"));
        EXPECT_FALSE(f.CredentialNotice->isVisibleTo(&f));
    });
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(SiteManageTest, AFailedSaveIsToldAndTheOldFileKept)
{
    WriteStore(QStringLiteral("T[s]"));
    const QByteArray before = ReadAll(StorePath());
    TSiteForm form(Dir.path());
    {
        // No file may grow past a few bytes, as on a full disk, whoever
        // runs the test: the new store cannot be written whole.
        test::FileSizeLimit full(16);
        // The save happens as the window closes, so the whole showing has to run under the limit.
        // The scope then lifts it before the results are checked.
        Show(form, [&](TSiteForm& f) {
            Select(f, "s");
            f.NewSiteClick();
        });
    }
    ASSERT_EQ(Messages.size(), 1);
    // The message names the file and gives the system's own reason, here the text for EFBIG.
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("   站点文件“") + StorePath() + QStringLiteral("”无法写入（")
                                       + ShellErrnoText(EFBIG)))
        << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("），本次的修改未能保存，原文件保持不变。")));
    EXPECT_EQ(ReadAll(StorePath()), before);
    // Nothing of the new version is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
}

// Without its key the stored password can be neither shown nor replaced. The text typed below is
// dropped, the user is told which key file is absent, and the record keeps its old bytes.
TEST_F(SiteManageTest, WithoutTheSiteKeyStoredCredentialsStayUntouched)
{
    const QByteArray key = Key();
    WriteStore(QStringLiteral("T[s]"), [&](const QString& name, TSiteInfo& info) {
        if (name == "s")
            info.Password = Enciphered("secret", key);
    });
    const TSiteInfo before = Find(ReadStore(), "s")->Info;
    // Done after the store is written and before the form is opened, so the form meets an
    // enciphered password without its key.
    ASSERT_TRUE(QFile::remove(SiteKeyFileName(Dir.path())));

    TSiteForm form(Dir.path());
    Show(form, [&](TSiteForm& f) {
        Select(f, "s");
        EXPECT_EQ(f.SitePassword->text(), "");
        EXPECT_TRUE(f.CredentialNotice->isVisibleTo(&f));
        f.SitePassword->insert(QStringLiteral("typed"));
    });
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(SiteKeyFileName(Dir.path())));
    EXPECT_EQ(Find(ReadStore(), "s")->Info, before);
    // No new key may be made here: it could not read the password already stored.
    EXPECT_FALSE(QFile::exists(SiteKeyFileName(Dir.path())));
}

TEST_F(SiteManageTest, PortsOutsideOneTo65535BecomeTheDefault)
{
    WriteStore(QStringLiteral("T[s]"));
    // Each pair is what is typed and what must remain. Both ends of the range are covered from
    // inside and outside, an empty port is allowed to stay, and anything that is not a whole
    // number in range turns into 21.
    const std::pair<const char*, const char*> cases[] = {
        {"2121", "2121"}, {"65535", "65535"}, {"1", "1"}, {"", ""},
        {"123456", "21"}, {"65536", "21"}, {"0", "21"}, {"8a", "21"}, {"-1", "21"},
    };
    TSiteForm form(Dir.path());
    Show(form, [&](TSiteForm& f) {
        Select(f, "s");
        for (const auto& [typed, kept] : cases) {
            // Starts each case from a different value. After "123456" the field already holds 21,
            // and without this the next case would pass even if its text had no effect.
            f.SitePort->setText(QStringLiteral("9"));
            f.SitePort->setText(QString::fromUtf8(typed));
            EXPECT_EQ(f.SitePort->text(), kept) << typed;
            // The record has to follow the field at once, corrected value included.
            EXPECT_EQ(f.SelectedNode()->Info.Port, kept) << typed;
        }
    });
}

TEST_F(SiteManageTest, ConnectFollowsTheFieldsAndTheNodeKind)
{
    WriteStore(QStringLiteral("T[G[s]]"));
    TSiteForm form(Dir.path());
    Show(form, [&](TSiteForm& f) {
        // The tree's pop-up menu offers what the buttons offer.
        const auto popupFollows = [&f](const char* where) {
            EXPECT_EQ(f.popConnectSite->isEnabled(), f.ConnectSite->isEnabled()) << where;
            EXPECT_EQ(f.popDeleteSite->isEnabled(), f.DeleteSite->isEnabled()) << where;
            EXPECT_EQ(f.popReNameSite->isEnabled(), f.RenameSite->isEnabled()) << where;
        };
        f.SiteTreeView->expandAll(); // sites stay sites
        Select(f, "G");
        EXPECT_EQ(f.SiteGroupBox->title(), QStringLiteral(" 【站点管理】 "));
        EXPECT_FALSE(f.InfoPanel->isVisibleTo(&f));
        EXPECT_FALSE(f.ConnectSite->isEnabled());
        EXPECT_TRUE(f.DeleteSite->isEnabled());
        popupFollows("group");

        Select(f, "s");
        EXPECT_EQ(f.SiteGroupBox->title(), QStringLiteral(" 【s 站点信息】 "));
        EXPECT_TRUE(f.InfoPanel->isVisibleTo(&f));
        f.SiteServerName->clear();
        EXPECT_FALSE(f.ConnectSite->isEnabled());
        f.SiteServerName->setText(QStringLiteral("h"));
        EXPECT_FALSE(f.ConnectSite->isEnabled()); // named login without user and password
        // An anonymous login needs no user or password, so the server name alone is now enough.
        f.AnonymityLogon->setChecked(true);
        EXPECT_TRUE(f.ConnectSite->isEnabled());
        EXPECT_TRUE(f.SelectedNode()->Info.AnonymityLogon);
        popupFollows("anonymous site");

        Select(f, "T");
        // The top node holds the whole tree: it can be neither deleted nor renamed, and its item
        // must not open an editor either.
        EXPECT_FALSE(f.DeleteSite->isEnabled());
        EXPECT_FALSE(f.RenameSite->isEnabled());
        EXPECT_FALSE(f.SiteTreeView->currentItem()->flags().testFlag(Qt::ItemIsEditable));
        popupFollows("top node");
    });
}

// Tests the rule behind the connect button without a window. A server name is always needed. A
// named login also needs user, password and port, while an anonymous one does without all three. A
// line break or NUL in a field refuses the connection, even in the remote path of an anonymous
// login.
TEST(SiteFieldsTest, ConnectNeedsTheLoginFieldsAndNoLineBreaks)
{
    struct Case {
        TSiteFields Fields;
        bool CanConnect;
    };
    // The NUL case builds its text from a QChar; written as a literal it would be an empty
    // password and fail for another reason.
    const Case cases[] = {
        {{"h", "", "", "", true, "", ""}, true},
        {{"", "", "", "21", true, "", ""}, false},
        {{"h", "u", "p", "21", false, "", ""}, true},
        {{"h", "u", "p", "", false, "", ""}, false},
        {{"h", "u", "", "21", false, "", ""}, false},
        {{"h", "", "p", "21", false, "", ""}, false},
        {{"h\r\n", "", "", "", true, "", ""}, false},
        {{"h", "u", "p\n", "21", false, "", ""}, false},
        {{"h", "u", QString(QChar(0)), "21", false, "", ""}, false},
        {{"h", "", "", "", true, "/a\rb", ""}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanConnectSite(c.Fields), c.CanConnect) << c.Fields.ServerName.toStdString() << "/" << c.Fields.Password.size();
}

TEST_F(SiteManageTest, DeletingAsksAndKeepsEveryOtherRecord)
{
    WriteStore(QStringLiteral("T[G1[a,b],G2[c,d]]"), [](const QString& name, TSiteInfo& info) { info.Memo = name + "-memo"; });
    TSiteForm form(Dir.path());
    Show(form, [&](TSiteForm& f) {
        Select(f, "a");
        // The first question is declined, so "a" must still be there to be deleted further down.
        Answer = IDCANCEL;
        f.DeleteSite->click();
        Answer = IDOK;
        Select(f, "G2");
        // A folder goes with its contents after a single question, worded differently from the one
        // for a site. This time the command comes from the menu, not the button.
        f.mmiDeleteSite->trigger();
        Select(f, "a");
        f.DeleteSite->click();
        EXPECT_EQ(Shape(f.Sites), QStringLiteral("T[G1[b]]"));
        Select(f, "T");
        // Called directly on the top node, where the button is disabled. It must neither delete
        // nor ask, hence three messages and not four.
        f.DelSiteExecute();
    });
    EXPECT_EQ(Messages, QStringList({QStringLiteral("   您是否确定要删除“a”站点信息？"),
                            QStringLiteral("   您是否确定要删除“G2”文件夹的所有站点？"), QStringLiteral("   您是否确定要删除“a”站点信息？")}));
    const TSiteStore saved = ReadStore();
    EXPECT_EQ(Shape(saved), QStringLiteral("T[G1[b]]"));
    // The memos carry the node names, which shows that the remaining records still belong to their
    // own nodes after the others are gone.
    EXPECT_EQ(Find(saved, "b")->Info.Memo, "b-memo");
    EXPECT_EQ(Find(saved, "G1")->Info.Memo, "G1-memo");
}

TEST_F(SiteManageTest, NewNodesAreNamedSortedAndSavedAtClosing)
{
    TSiteForm form(Dir.path());
    // No store file exists yet, so the form starts with just the top node.
    EXPECT_EQ(Shape(form.Sites), QStringLiteral("站点管理/"));
    Show(form, [&](TSiteForm& f) {
        Select(f, "站点管理");
        f.NewGroupClick();
        EXPECT_EQ(f.SelectedNode()->Text, QStringLiteral("新文件夹"));
        // Renaming goes through the tree item, as editing in place would. The folder stays
        // selected, which is why the new site lands inside it.
        f.SiteTreeView->currentItem()->setText(0, QStringLiteral("组"));
        f.NewSiteClick();
        EXPECT_EQ(f.SelectedNode()->Text, QStringLiteral("新站点"));
        EXPECT_EQ(f.SelectedNode()->Parent->Text, QStringLiteral("组"));
        f.SiteServerName->setText(QStringLiteral("ftp.example"));
        f.SiteMemo->setPlainText(QStringLiteral("第一行\n第二行"));
        f.CloseSiteManage->click();
    });
    const TSiteStore saved = ReadStore();
    EXPECT_EQ(Shape(saved), QStringLiteral("站点管理[组[新站点]]"));
    EXPECT_EQ(Find(saved, "新站点")->Info.ServerName, "ftp.example");
    // The port was never typed; 21 is what a new site starts with.
    EXPECT_EQ(Find(saved, "新站点")->Info.Port, "21");
    EXPECT_EQ(Find(saved, "新站点")->Info.Memo, QStringLiteral("第一行\n第二行"));
}

TEST_F(SiteManageTest, ADamagedStoreIsReportedOnceAndKeptAside)
{
    // Written before the form is made, because the form loads the store in its constructor.
    QFile junk(StorePath());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a site store");
    junk.close();
    TSiteForm form(Dir.path());
    EXPECT_EQ(Shape(form.Sites), QStringLiteral("站点管理/"));
    // Called twice on purpose: the user is to be told once, and the second call must stay silent.
    form.ReportDamagedStore(nullptr, true);
    form.ReportDamagedStore(nullptr, true);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(StorePath() + ".damaged"));
    // Opening and closing without a change is enough to save, which moves the junk aside and
    // writes a fresh store with the top node.
    Show(form, [](TSiteForm&) {});
    EXPECT_EQ(ReadAll(StorePath() + ".damaged"), "not a site store");
    EXPECT_EQ(Shape(ReadStore()), QStringLiteral("站点管理/"));
}

TEST_F(SiteManageTest, TheLocalFolderPickerFillsTheFieldWithAnExistingFolder)
{
    TShellTestEnv env;
    WriteStore(QStringLiteral("T[s]"));
    const QString folder = env.Work() + QStringLiteral("/下载");
    QDir().mkpath(folder);
    // Declared before the form that points to it, so it is destroyed after the form.
    TLocalDirForm picker;
    TSiteForm form(Dir.path());
    form.LocalDirForm = &picker;
    Show(form, [&](TSiteForm& f) {
        Select(f, "s");
        PickedFolder = folder;
        f.LocalPathButton->click();
        EXPECT_EQ(f.LocalPath->text(), folder);
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("浏览本地文件"));
        // The picker is for folders only; files must not be listed in its tree.
        EXPECT_FALSE(picker.JamShellTree1->ShowOptions() & soShowFiles);
        PickedFolder.clear(); // cancelled: the field keeps its folder
        f.LocalPathButton->click();
        EXPECT_EQ(f.LocalPath->text(), folder);
    });
    EXPECT_EQ(Find(ReadStore(), "s")->Info.LocalPath, folder);
}

// A site keeps its local folder as text, which a folder whose name is not
// UTF-8 has not: picking one says so in the interface's script and the field
// keeps its folder, also where the U+FFFD twin of the converted name stands
// beside it.
TEST_F(SiteManageTest, AFolderTheSiteCannotKeepIsToldAndTheFieldKeepsItsFolder)
{
    TShellTestEnv env;
    const QString kept = env.Work() + QStringLiteral("/下载");
    QDir().mkpath(kept);
    // The bytes D6 D0 are no valid UTF-8. Conversion to text turns them into two U+FFFD, and the
    // twin below is a real folder with exactly that name, so a check that merely looks for the
    // converted path would accept the wrong folder.
    const QByteArray gbk = LocalPathBytes(env.Work()) + "/\xD6\xD0"; // 中 in GBK
    const QByteArray twin = LocalPathBytes(env.Work()) + "/\xEF\xBF\xBD\xEF\xBF\xBD";
    const TBytesTreesRemover remover{{gbk}};
    for (const QByteArray& made : {gbk, twin})
        ASSERT_EQ(mkdir(made.constData(), 0755), 0);
    WriteStore(QStringLiteral("T[s]"), [&](const QString&, TSiteInfo& info) { info.LocalPath = kept; });
    TLocalDirForm picker;
    TSiteForm form(Dir.path());
    form.LocalDirForm = &picker;
    // The message shows the name as read from GBK, not with replacement characters.
    const QString shown = env.Work() + QStringLiteral("/中");
    for (const bool simple : {true, false}) {
        SCOPED_TRACE(simple ? "simplified" : "traditional");
        // Emptied for each script so that the count below belongs to one showing.
        Messages.clear();
        Show(form, [&](TSiteForm& f) {
            Select(f, "s");
            PickedFolder = LocalPathText(gbk);
            f.LocalPathButton->click();
            EXPECT_EQ(f.LocalPath->text(), kept);
        }, simple);
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_EQ(Messages[0], simple ? QStringLiteral("   本地目录“%1”的名称不是 UTF-8 文本，无法保存在站点信息中，请选择其他目录。").arg(shown)
                                      : QStringLiteral("   本地目錄“%1”的名稱不是 UTF-8 文本，無法保存在站點信息中，請選擇其他目錄。").arg(shown));
    }
    // Both showings saved the store on closing, and the folder from the start is still in it.
    EXPECT_EQ(Find(ReadStore(), "s")->Info.LocalPath, kept);
}

TEST_F(SiteManageTest, ADropLandsByThePartOfTheRow)
{
    WriteStore(QStringLiteral("T[G[H[h],a]]"));
    TSiteForm form(Dir.path());
    // Row rectangles are known only once the tree is laid out, so the form is shown and all
    // folders are opened first.
    form.show();
    form.SiteTreeView->expandAll();
    const TbsSkinStroteTreeView& tree = *form.SiteTreeView;
    // The node h lies three levels deep, which leaves enough indent to its left to test each part
    // of the row.
    const QRect h = tree.visualItemRect(tree.ItemOf(Find(form.Sites, "h")));
    const QRect top = tree.visualItemRect(tree.ItemOf(Find(form.Sites, "T")));
    const int middle = h.center().y();
    // With an indentation of 20, the points are 4 right of the row's start (label), near its right
    // end past the short text (other), 10 left of the start, in the node's own branch step
    // (other), and 24 left of it, in the steps of its ancestors (indent).
    EXPECT_EQ(tree.DropPartAt({h.left() + 4, middle}), TDropPart::dpLabel);
    EXPECT_EQ(tree.DropPartAt({h.right() - 2, middle}), TDropPart::dpOther);
    EXPECT_EQ(tree.DropPartAt({h.left() - tree.indentation() / 2, middle}), TDropPart::dpOther);
    EXPECT_EQ(tree.DropPartAt({h.left() - tree.indentation() - 4, middle}), TDropPart::dpIndent);
    // The top node is tested at its label too, close to the left edge of its row.
    EXPECT_EQ(tree.DropPartAt({top.left() + 2, top.center().y()}), TDropPart::dpLabel);
    form.hide();
}

TEST_F(SiteManageTest, Screenshots)
{
    WriteStore(QStringLiteral("站点管理[公司[文件服务器,备份],个人[下载站]]"), [](const QString& name, TSiteInfo& info) {
        if (name == "文件服务器") {
            info.ServerName = QStringLiteral("ftp.example.com");
            info.RemotePath = QStringLiteral("/pub");
            info.LocalPath = QStringLiteral("/home/user/下载");
            info.Memo = QStringLiteral("公司的文件服务器");
        }
    });
    // In both skins, as the program shows it (at its client size).
    for (const int face : {1, 2})
        for (const bool simple : {true, false}) {
            // Made before the form so that the form is built under this skin, and undone at the
            // end of each round.
            TSkinScope skin(face);
            TSiteForm form(Dir.path());
            Show(form, [&](TSiteForm& f) {
                f.SiteTreeView->expandAll();
                Select(f, "文件服务器");
                f.SiteUserName->setText(QStringLiteral("user"));
                f.resize(625, 350);
                f.show();
                // The first skin has no suffix, giving names from "site_manage_simplified" to
                // "site_manage_traditional-face2", four pictures in all.
                const QString name = QStringLiteral("site_manage_%1%2").arg(simple ? "simplified" : "traditional").arg(face == 1 ? "" : "-face2");
                EXPECT_FALSE(SaveScreenshot(f, name).isEmpty());
                // The Chinese labels and node names need glyphs in both scripts; a font lacking
                // some would spoil the picture without failing anything else.
                EXPECT_EQ(MissingGlyphs(f), QStringList());
                f.hide();
            }, simple);
        }
}

} // namespace
} // namespace lb::test
