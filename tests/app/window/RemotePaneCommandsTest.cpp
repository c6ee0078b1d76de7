// The remote pane's commands from the main window against a server with a
// named login: what reaches the server's disk, what the user is asked.
#include "PaneTestSupport.h"

#include "app/dialogs/OverOpear.h"
#include "app/dialogs/PropertyForm.h"
#include "app/window/PaneRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {
namespace {

using namespace test;

// Each test lays its files out through Server first, then calls Connect, so the first listing
// already holds them. It then drives the window by commands or keys, and compares what the pane
// shows with what lies on the server's disk. Commands that talk to the server finish later, so
// checks on their result come after a wait.
class RemotePaneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = PyFtpdServer::Start("tester", "s3cret", &why);
        LB_REQUIRE_SERVER(Server, why);
        ServerStarted = true;
    }

    // The window connected to the server, after the files were laid out.
    TMainForm& Connect()
    {
        // Windows is a member, so the main window outlives this call and the returned reference
        // stays good for the whole test body.
        Windows = StartWindow();
        TMainForm& f = *Windows.MainForm;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(ConnectTo(f, Server->Port(), "tester", "s3cret"));
        return f;
    }

    // Pass the path without a leading slash: QDir::filePath hands an absolute path back unchanged,
    // which would then point outside the server's root.
    QString OnServer(const QString& relative) const { return QDir(QString::fromStdString(Server->Root())).filePath(relative); }

    // Declared before Windows and so destroyed after it: the window goes away while the server
    // object still exists.
    std::unique_ptr<PyFtpdServer> Server;
    bool ServerStarted = false;
    TStartupWindows Windows;
};

// Walks / to /d1 and back by keys, then to /d2 by the combo. f.txt exists only in the root, so its
// row tells which folder's listing is on show.
TEST_F(RemotePaneCommandsTest, KeysAndTheFolderComboMoveBetweenFolders)
{
    ASSERT_TRUE(Server->AddFolder("d1"));
    ASSERT_TRUE(Server->AddFolder("d2"));
    ASSERT_TRUE(Server->AddFile("f.txt", "f"));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "f.txt"));
    // Sends the key press straight to the active list view and returns once the window has
    // settled, so the line after a call can check its outcome.
    const auto key = [&](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(f.SkiffListView1->ActiveView(), &press);
        EXPECT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
    };
    // Counts the folder changes the log reports. Only the difference from an earlier count
    // matters, since connecting may have logged some already.
    const auto changes = [&] { return LogText(f).count(QStringLiteral("进入")); };

    // Enter on a file does nothing; on two folders it enters the first.
    SelectRemote(f, {"f.txt"});
    int before = changes();
    key(Qt::Key_Return);
    EXPECT_EQ(f.Skiff1->CurrentDirectory, "/");
    EXPECT_EQ(changes(), before);
    // Selected as d2, d1, yet d1 is entered: the first folder is meant in the list's order, not in
    // the order of choosing.
    SelectRemote(f, {"d2", "d1"});
    key(Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_EQ(f.Skiff1->CurrentDirectory, "/d1");
    // The row of f.txt going away shows that the list itself was replaced, not just that the
    // client's current folder changed.
    ASSERT_TRUE(WaitForRemote(f, "f.txt", false));
    f.SkiffListView1->ActiveView()->setFocus();
    key(Qt::Key_Backspace);
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/"; }, kServerMs));

    // The combo's edit: the current folder again sends nothing.
    ASSERT_TRUE(WaitForRemote(f, "f.txt"));
    before = changes();
    f.RemoteFileDirectory->Edit()->setText(QStringLiteral("/"));
    f.RemoteFileDirectory->OnEnterKey(f.RemoteFileDirectory);
    EXPECT_EQ(changes(), before);
    // A different folder typed the same way does go to the server, which shows that the quiet case
    // above was not simply a dead field.
    f.RemoteFileDirectory->Edit()->setText(QStringLiteral("/d2"));
    f.RemoteFileDirectory->OnEnterKey(f.RemoteFileDirectory);
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/d2"; }, kServerMs));
}

// With d1, f.txt and g.txt listed and f.txt selected, inverting gives d1 and g.txt, selecting all
// gives the three, and inverting again gives none. Folders must take part as well as files.
TEST_F(RemotePaneCommandsTest, SelectAllAndInvertSelectionCoverEveryRow)
{
    ASSERT_TRUE(Server->AddFolder("d1"));
    ASSERT_TRUE(Server->AddFile("f.txt", "f"));
    ASSERT_TRUE(Server->AddFile("g.txt", "g"));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "g.txt"));
    // Folders and files are kept apart as two vectors, so the comparisons below also fix the order
    // of the names within each.
    const auto selected = [&] {
        return std::make_pair(f.SkiffListView1->GetSelectedFolders(), f.SkiffListView1->GetSelectedFiles());
    };
    using TNames = std::vector<std::string>;
    SelectRemote(f, {"f.txt"});
    f.RunCommand(TCommand::RemoteFileNotSelect);
    EXPECT_EQ(selected(), std::make_pair(TNames{"d1"}, TNames{"g.txt"}));
    f.RunCommand(TCommand::RemoteFileSelectAll);
    EXPECT_EQ(selected(), std::make_pair(TNames{"d1"}, TNames{"f.txt", "g.txt"}));
    f.RunCommand(TCommand::RemoteFileNotSelect);
    EXPECT_EQ(selected(), std::make_pair(TNames{}, TNames{}));
}

// Three entries take four answers, because the first one is refused and asked for again.
TEST_F(RemotePaneCommandsTest, RenameAsksForEachEntryInListOrderAndAgainAfterARefusedName)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ASSERT_TRUE(Server->AddFile(name, name));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "c.txt"));
    TBoxes boxes;
    TDialogs dialogs;
    // Used up in turn: a:1 is refused for a.txt, a2.txt is then accepted for it, b.txt leaves that
    // entry as it is, and c2.txt renames c.txt.
    dialogs.Typed = {QStringLiteral("a:1"), QStringLiteral("a2.txt"), QStringLiteral("b.txt"), QStringLiteral("c2.txt")};
    // Chosen out of order on purpose; the questions must still come as a, b, c.
    SelectRemote(f, {"c.txt", "a.txt", "b.txt"});
    f.RunCommand(TCommand::RemoteFileReName);
    // The refused name asks again for the same entry, from its old name; an
    // unchanged name goes on to the next.
    EXPECT_EQ(dialogs.Offered, (std::vector<QString>{"a.txt", "a.txt", "b.txt", "c.txt"}));
    // One box for four answers: only the name with the colon is complained about, and the
    // unchanged name passes without a word.
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], BadFileNameText(true));
    EXPECT_EQ(f.RunState.RunMode, TRunMode::Idle);
    // c2.txt belongs to the last entry asked about, so the disk is looked at only after its row
    // has appeared.
    ASSERT_TRUE(WaitForRemote(f, "c2.txt"));
    EXPECT_TRUE(QFile::exists(OnServer("a2.txt")));
    EXPECT_TRUE(QFile::exists(OnServer("b.txt")));
    EXPECT_TRUE(QFile::exists(OnServer("c2.txt")));
    EXPECT_FALSE(QFile::exists(OnServer("a.txt")));
    EXPECT_FALSE(QFile::exists(OnServer("a:1")));
}

// Two moves in one session: the first goes to a nested folder given from the root, the second
// names a path with a colon and must leave file, log and user alone.
TEST_F(RemotePaneCommandsTest, MoveTakesAnAbsolutePathAndEndsSilentlyOnAColon)
{
    ASSERT_TRUE(Server->AddFile("m.txt", "m"));
    ASSERT_TRUE(Server->AddFile("n.txt", "n"));
    ASSERT_TRUE(Server->AddFolder("dest/sub"));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "n.txt"));
    TBoxes boxes;
    TDialogs dialogs;
    // One answer for each of the two move commands, in this order.
    dialogs.Typed = {QStringLiteral("/dest/sub"), QStringLiteral("/dest:x")};
    SelectRemote(f, {"m.txt"});
    f.RunCommand(TCommand::RemoteFileMove);
    // The question starts out with the folder the pane is in, here the root.
    EXPECT_EQ(dialogs.Offered, (std::vector<QString>{"/"}));
    ASSERT_TRUE(WaitForRemote(f, "m.txt", false));
    EXPECT_TRUE(QFile::exists(OnServer("dest/sub/m.txt")));
    // Not asked: the listing of /dest/sub shows nothing of that name.
    EXPECT_TRUE(boxes.Texts.empty());
    boxes.Texts.clear();

    SelectRemote(f, {"n.txt"});
    f.RunCommand(TCommand::RemoteFileMove);
    // Nothing is expected to happen, so there is no condition to wait for. The events run for a
    // while to give an unwanted move the chance to show.
    Pump(200);
    EXPECT_TRUE(QFile::exists(OnServer("n.txt")));
    EXPECT_TRUE(boxes.Texts.empty());
    // The log must not mention the path at all, while the idle run mode below shows that the
    // abandoned move leaves no run behind.
    EXPECT_FALSE(LogText(f).contains(QStringLiteral("dest:x")));
    EXPECT_EQ(f.RunState.RunMode, TRunMode::Idle);
}

// The same command runs twice: first with a name the list already shows, then with a free one.
TEST_F(RemotePaneCommandsTest, NewFolderWhoseNameIsListedIsRefusedWithoutMkd)
{
    ASSERT_TRUE(Server->AddFolder("exists"));
    TMainForm& f = Connect();
    // The refusal is expected from the listing alone, so the row has to be there before the
    // command runs.
    ASSERT_TRUE(WaitForRemote(f, "exists"));
    TBoxes boxes;
    TDialogs dialogs;
    dialogs.Typed = {QStringLiteral("exists"), QStringLiteral("fresh")};
    f.RunCommand(TCommand::RemoteFileCreateDirectory);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], RemoteFolderExistsText("exists", true));
    EXPECT_EQ(boxes.Types[0], mtError);
    // No MKD in the log shows that the window turned the name down itself and did not pass on an
    // error from the server.
    EXPECT_FALSE(LogText(f).contains(QStringLiteral("MKD")));

    f.RunCommand(TCommand::RemoteFileCreateDirectory);
    // The new folder is listed after the client reports it.
    ASSERT_TRUE(WaitForRemote(f, "fresh"));
    EXPECT_TRUE(QFileInfo(OnServer("fresh")).isDir());
    // Still the one box from the first attempt; creating the free name brings up none.
    EXPECT_EQ(boxes.Texts.size(), 1u);
}

// A folder the user has seen is renamed away (F2) and a new one made under
// its old name (Ins): the new folder shows what it holds, nothing of the
// listing the old one had.
TEST_F(RemotePaneCommandsTest, AFolderMadeUnderARenamedFoldersNameShowsItsOwnContents)
{
    ASSERT_TRUE(Server->AddFile("报告/旧.txt", "old"));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "报告"));
    QAbstractItemView* view = f.SkiffListView1->ActiveView();
    // Opens a folder as the user would, by selecting its row and pressing Return, and waits until
    // the client is settled in the given path.
    const auto enter = [&](const std::string& name, const std::string& path) {
        SelectRemote(f, {name});
        PressKey(view, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == path; }, kServerMs));
    };
    // The visit matters: it gets the old folder's listing loaded, with 旧.txt in it. Without it
    // there would be no earlier listing that could turn up under the new folder.
    enter("报告", "/报告");
    ASSERT_TRUE(WaitForRemote(f, "旧.txt"));
    PressKey(view, Qt::Key_Backspace);
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/"; }, kServerMs));
    ASSERT_TRUE(WaitForRemote(f, "报告"));

    TBoxes boxes;
    TDialogs dialogs;
    // The first answer serves the rename by F2, the second the new folder by Insert, which takes
    // the name just given up.
    dialogs.Typed = {QStringLiteral("报告2024"), QStringLiteral("报告")};
    SelectRemote(f, {"报告"});
    PressKey(view, Qt::Key_F2);
    ASSERT_TRUE(WaitForRemote(f, "报告2024"));
    // The old name must have left the list before Insert, otherwise the wait for the new folder's
    // row could be met by the old one.
    ASSERT_TRUE(WaitForRemote(f, "报告", false));
    PressKey(view, Qt::Key_Insert);
    ASSERT_TRUE(WaitForRemote(f, "报告"));
    ASSERT_TRUE(QFileInfo(OnServer(QStringLiteral("报告"))).isDir());
    enter("报告", "/报告");
    // An empty list is also what a listing still being filled looks like, so late rows get time to
    // arrive before the check.
    Pump(100);
    EXPECT_TRUE(RemoteNames(f).empty()) << LogText(f).toStdString();
    EXPECT_TRUE(boxes.Texts.empty());
}

// Runs the command with 755 and then 79. The mode read from disk must be 0755 after both, since
// the second value is to change nothing.
TEST_F(RemotePaneCommandsTest, PermissionsReachTheServerAsOctalDigitsOnly)
{
    ASSERT_TRUE(Server->AddFile("p.txt", "p"));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "p.txt"));
    TDialogs dialogs;
    QString shownName;
    // The dialog handler captures this by reference, so assigning a new value later changes what
    // the next dialog is given.
    QString typed = QStringLiteral("755");
    dialogs.Other = [&](QDialog& dialog) {
        auto* form = qobject_cast<TPropertyForm*>(&dialog);
        // Any dialog other than the properties form is turned away, so an unexpected one cannot
        // pass for a confirmed change.
        if (form == nullptr)
            return int(QDialog::Rejected);
        shownName = form->PropertyFileName->text();
        form->PropertyValue->setText(typed);
        // Clicking the form's own button puts the typed value through the form's handling instead
        // of only reporting the dialog as accepted.
        form->OKButton->click();
        return int(QDialog::Accepted);
    };
    SelectRemote(f, {"p.txt"});
    f.RunCommand(TCommand::RemoteFileProperty);
    EXPECT_EQ(shownName, "p.txt");
    ASSERT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(OnServer("p.txt")).constData(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permission bits together with
    // setuid, setgid and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0755u);

    // A value that is not one to three octal digits sends nothing.
    typed = QStringLiteral("79");
    SelectRemote(f, {"p.txt"});
    f.RunCommand(TCommand::RemoteFileProperty);
    Pump(200);
    ASSERT_EQ(stat(QFile::encodeName(OnServer("p.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_FALSE(LogText(f).contains(QStringLiteral("CHMOD 79")));
}

// All three files are downloaded, but only doc.txt reaches the opener: empty.txt has no content,
// and run.sh is a script.
TEST_F(RemotePaneCommandsTest, OpeningDownloadsButHandsOnlyDocumentsToTheOpener)
{
    ASSERT_TRUE(Server->AddFile("empty.txt", ""));
    ASSERT_TRUE(Server->AddFile("doc.txt", "hello"));
    ASSERT_TRUE(Server->AddFile("run.sh", "#!/bin/sh\necho hi\n"));
    QTemporaryDir local;
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "run.sh"));
    // Downloads land in the local pane's folder, so it is pointed at a temporary one before
    // anything is opened.
    f.JamShellList1->SetPath(local.path());
    QStringList opened;
    // Stands in for the desktop's opener: it records the path and reports success, so no program
    // is started by the test.
    f.OpenDocument = [&](const QString& path) {
        opened.append(path);
        return true;
    };
    TBoxes boxes;
    const auto open = [&](const std::string& name) {
        SelectRemote(f, {name});
        f.RunCommand(TCommand::RemoteFileExecute);
        EXPECT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
    };

    open("empty.txt");
    EXPECT_TRUE(QFileInfo(local.filePath("empty.txt")).isFile());
    EXPECT_TRUE(opened.isEmpty());

    open("doc.txt");
    EXPECT_EQ(opened, QStringList{local.filePath("doc.txt")});
    EXPECT_TRUE(boxes.Texts.empty());

    open("run.sh");
    const QFileInfo script(local.filePath("run.sh"));
    ASSERT_TRUE(script.isFile());
    // The one entry is still doc.txt from the step before; the script added none.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(script.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    // The user learns where the file is.
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(boxes.Texts[0].contains(local.filePath("run.sh")));
}

// Rows whose names differ only in letter case: a link and a folder, two
// files. Every command acts on the row chosen, never on the other.
TEST_F(RemotePaneCommandsTest, DeleteActsOnTheChosenRowBesideANameInAnotherCase)
{
    struct Case {
        const char* Folder; // a real folder holding in.txt
        const char* Link;   // a link to the sibling folder B
        // The row to delete, equal to either Folder or Link. The four cases cover link and folder
        // as the choice, each with the folder in upper and in lower case, so neither sort order
        // nor kind can give the right result by luck.
        const char* Chosen;
    } const cases[] = {{"A", "a", "a"}, {"A", "a", "A"}, {"a", "A", "a"}, {"a", "A", "A"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each case gets its own tree, k0 to k3, so a deletion in one cannot disturb the files of
        // the next.
        const std::string top = "k" + std::to_string(i);
        ASSERT_TRUE(Server->AddFile(top + "/B/b1.txt", "1"));
        ASSERT_TRUE(Server->AddFile(top + "/B/b2.txt", "2"));
        ASSERT_TRUE(Server->AddFile(top + "/c/" + cases[i].Folder + "/in.txt", "i"));
        const QString link = OnServer(QString::fromStdString(top + "/c/" + cases[i].Link));
        // The target is relative to the folder holding the link: from k0/c, ../B leads to k0/B,
        // wherever the server's root lies.
        ASSERT_EQ(::symlink("../B", QFile::encodeName(link).constData()), 0);
    }
    TMainForm& f = Connect();
    TBoxes boxes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.Folder) + " " + c.Link + " chosen " + c.Chosen);
        const QString top = QStringLiteral("k%1").arg(i);
        // An absolute path, because the previous round left the client inside another case's
        // folder.
        f.Skiff1->ChangeDirectory("/" + top.toStdString() + "/c");
        ASSERT_TRUE(WaitForRemote(f, c.Link));
        ASSERT_TRUE(WaitForRemote(f, c.Folder));
        SelectRemote(f, {c.Chosen});
        f.RunCommand(TCommand::RemoteFileDelete);
        EXPECT_TRUE(WaitForRemote(f, c.Chosen, false)) << LogText(f).toStdString();

        // Decides all expectations below. For folder A, link a and choice a it is false: in.txt
        // stays, the link is gone and the list shows only A. With choice A it is true and each of
        // these turns round.
        const bool folderChosen = std::string(c.Chosen) == c.Folder;
        const QString folder = OnServer(top + QStringLiteral("/c/") + QLatin1String(c.Folder));
        const QFileInfo linkInfo(OnServer(top + QStringLiteral("/c/") + QLatin1String(c.Link)));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/in.txt")), !folderChosen);
        EXPECT_EQ(linkInfo.isSymLink(), folderChosen);
        // Deleting the link must remove the link alone; the files in the folder it points to
        // survive in every case.
        EXPECT_TRUE(QFile::exists(OnServer(top + QStringLiteral("/B/b1.txt"))));
        EXPECT_TRUE(QFile::exists(OnServer(top + QStringLiteral("/B/b2.txt"))));
        EXPECT_EQ(RemoteNames(f), std::set<std::string>{folderChosen ? c.Link : c.Folder});
    }
}

// The two files differ in size and in mode, so taking the other row's entry would show up in both
// values.
TEST_F(RemotePaneCommandsTest, PropertiesShowTheChosenRowBesideANameInAnotherCase)
{
    ASSERT_TRUE(Server->AddFile("a.txt", "1234567"));
    ASSERT_TRUE(Server->AddFile("A.TXT", "1"));
    // Set before connecting, so that the first listing already carries these modes.
    ASSERT_EQ(::chmod(QFile::encodeName(OnServer("a.txt")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(OnServer("A.TXT")).constData(), 0644), 0);
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "a.txt"));
    ASSERT_TRUE(WaitForRemote(f, "A.TXT"));
    TDialogs dialogs;
    QString size;
    QString permissions;
    dialogs.Other = [&](QDialog& dialog) {
        if (auto* form = qobject_cast<TPropertyForm*>(&dialog)) {
            size = form->PropertySize->text();
            permissions = form->PermissionText;
        }
        // The form is only read; rejecting it means no permission change is asked for.
        return int(QDialog::Rejected);
    };
    struct Case {
        const char* Row;
        const char* Size;
        const char* Permissions;
    } const cases[] = {{"a.txt", "大小：7 字节", "-rw-------"}, {"A.TXT", "大小：1 字节", "-rw-r--r--"}};
    for (const Case& c : cases) {
        SelectRemote(f, {c.Row});
        f.RunCommand(TCommand::RemoteFileProperty);
        EXPECT_EQ(size, QString::fromUtf8(c.Size)) << c.Row;
        EXPECT_EQ(permissions, QLatin1String(c.Permissions)) << c.Row;
    }
}

// The type in the Properties window is the one the list shows beside it, in
// the interface's script, whatever the process's locale says.
TEST_F(RemotePaneCommandsTest, PropertiesNameTheTypeInTheInterfacesScriptUnderAnEnglishLocale)
{
    ASSERT_TRUE(Server->AddFile("notes.txt", "n"));
    ASSERT_TRUE(Server->AddFile("page.html", "p"));
    // A default-constructed QLocale holds the current default, kept here because setDefault
    // applies to the whole process.
    const QLocale before;
    // Switched before the window is created, so that its start and its first listing also run
    // under the English locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "notes.txt"));
    TDialogs dialogs;
    QString type;
    dialogs.Other = [&](QDialog& dialog) {
        if (auto* form = qobject_cast<TPropertyForm*>(&dialog))
            type = form->PropertyType->text();
        return int(QDialog::Rejected);
    };
    const auto shownType = [&](const std::string& name) { return RemoteCell(f, name, ffType); };
    // Fetched while the default locale is English; this is the wording that must not leak into the
    // dialog.
    const QString english = QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
    for (const bool simple : {true, false}) {
        // The script is switched on the live window, so the type must follow without a new
        // connection.
        f.SetInterfaceLanguage(simple);
        const QString label = simple ? QStringLiteral("类型：") : QStringLiteral("類型：");
        for (const std::string name : {"notes.txt", "page.html"}) {
            SCOPED_TRACE(name + (simple ? " simplified" : " traditional"));
            type.clear();
            SelectRemote(f, {name});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
            // With an empty cell the next comparison would be met by the bare label, so the list
            // has to name a type first.
            ASSERT_FALSE(shownType(name).isEmpty());
            EXPECT_EQ(type, label + shownType(name));
            EXPECT_FALSE(type.contains(english));
        }
    }
    QLocale::setDefault(before);
}

// Opening a file that is already in the local folder asks first: a file
// the user keeps keeps its mode (and, being runnable, is not opened); only
// a file written just now loses its exec bits.
TEST_F(RemotePaneCommandsTest, OpeningChangesTheModeOnlyOfAFileItWrote)
{
    const std::string body = "#!/bin/sh\necho tool\n";
    ASSERT_TRUE(Server->AddFile("tool.sh", body));
    QTemporaryDir local;
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "tool.sh"));
    f.JamShellList1->SetPath(local.path());
    f.OpenDocument = [](const QString&) { return true; };
    const QByteArray path = QFile::encodeName(local.filePath("tool.sh"));
    struct Case {
        const char* Name;
        bool Overwrite;
        mode_t Mode;
    };
    // Both rounds start from the same file with mode 0755. Kept, it stays 0755; overwritten, it
    // loses the three exec bits and ends at 0644.
    for (const Case& c : {Case{"kept", false, 0755}, Case{"overwritten", true, 0644}}) {
        SCOPED_TRACE(c.Name);
        QFile existing(QString::fromUtf8(path));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
        existing.write(body.data(), static_cast<qint64>(body.size()));
        existing.close();
        // Needed in each round, as truncating an existing file does not restore its mode.
        ASSERT_EQ(::chmod(path.constData(), 0755), 0);
        // A fixed time long past marks the file as untouched. The server's copy has the same
        // content, so only the modification time can tell a rewrite from a kept file.
        const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), past, 0), 0);
        int asked = 0;
        // Answers the overwrite question with the button the case calls for and counts how often
        // it came up. The returned result is the one the click left in the dialog.
        SetExecModalScript([&](QDialog& dialog) {
            if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
                ++asked;
                (c.Overwrite ? over->OverButton : over->CancelButton)->click();
            }
            return dialog.result();
        });
        TBoxes boxes;
        SelectRemote(f, {"tool.sh"});
        f.RunCommand(TCommand::RemoteFileExecute);
        EXPECT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
        // The script refers to this round's asked and c, so it is taken out before they go out of
        // scope.
        SetExecModalScript(nullptr);

        EXPECT_EQ(asked, 1);
        struct stat info {};
        ASSERT_EQ(::stat(path.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.Mode);
        EXPECT_EQ(info.st_mtime != 1'000'000'000, c.Overwrite);
        // Neither is opened: a script, or a runnable file of the user's.
        EXPECT_EQ(boxes.Texts.size(), 1u);
    }
}

// The same file goes through three attempts: cancelled, tried while the client is busy, and
// finally deleted.
TEST_F(RemotePaneCommandsTest, DeleteQuestionShowsTheNameAsItIsAndIsRefusedWhileBusy)
{
    ASSERT_TRUE(Server->AddFile("<b>x<br>", "x"));
    ASSERT_TRUE(Server->AddFile("keep.txt", "k"));
    TMainForm& f = Connect();
    ASSERT_TRUE(WaitForRemote(f, "<b>x<br>"));
    TBoxes boxes;
    boxes.Answers = {IDCANCEL};
    SelectRemote(f, {"<b>x<br>"});
    f.RunCommand(TCommand::RemoteFileDelete);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // The name reads as markup, so the expected text holds it character for character, neither
    // escaped nor stripped of its tags.
    EXPECT_EQ(boxes.Texts[0], QString::fromUtf8("   您是否确定要删除“<b>x<br>”文件？"));
    EXPECT_TRUE(QFile::exists(OnServer("<b>x<br>")));

    // While the client is busy nothing is asked and nothing is deleted.
    SelectRemote(f, {"<b>x<br>"});
    // Starting a listing makes the client busy at once, as the next line makes sure; no events run
    // before the delete is tried.
    f.Skiff1->List();
    ASSERT_TRUE(f.Skiff1->Busy);
    // Calls the handler directly instead of through RunCommand, so the handler itself has to
    // refuse.
    f.RemoteFileDeleteClick();
    EXPECT_EQ(boxes.Texts.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));

    SelectRemote(f, {"<b>x<br>"});
    f.RunCommand(TCommand::RemoteFileDelete);
    // The client is idle again, and the same command now removes the file, which shows that the
    // refusal did not outlast the listing.
    ASSERT_TRUE(WaitForRemote(f, "<b>x<br>", false)) << LogText(f).toStdString() << boxes.Texts.size();
    EXPECT_FALSE(QFile::exists(OnServer("<b>x<br>")));
    EXPECT_TRUE(QFile::exists(OnServer("keep.txt")));
    EXPECT_EQ(f.RunState.RunMode, TRunMode::Idle);
}

} // namespace
} // namespace lb
