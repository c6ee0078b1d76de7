// The local pane's commands of the main window on a private folder: what
// is asked, and what is left on disk afterwards.
#include "PaneTestSupport.h"

#include "app/window/PaneRules.h"
#include "platform/LocalPath.h"
#include "platform/shell/ShellClipboard.h"
#include "support/LocalByteNames.h"
#include "support/Screenshots.h"
#include "support/ShellTestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace lb {
namespace {

using namespace test;

// Each test opens its own window, points the local list at a folder it builds under the fixture's
// work folder, runs a command, and then compares two things: the message boxes that came up and
// the names and bytes left on disk. Boxes and name dialogs are answered from lists the test fills
// beforehand, so the order of those lists has to match the order in which the command asks.
class LocalPaneCommandsTest : public ::testing::Test {
protected:
    QString Work() const { return Env.Work(); }
    // Counts top-level entries only, so a trashed folder adds one whatever it holds. QDir::System
    // is needed because QDir otherwise leaves out fifos and dangling links, and QDir::Hidden adds
    // dot files.
    int TrashCount() const
    {
        return static_cast<int>(QDir(Env.Trash()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size());
    }

    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A file that cannot be opened reads as "<missing>" rather than as empty bytes, so a lost file
    // cannot be mistaken for an empty one.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // QFileInfo::exists() follows links and is false for a dangling one, so isSymLink() is asked
    // as well; without it a link that is still there would count as deleted.
    static bool Present(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

    // Shows the folder in the local list and waits until it lists `count`
    // items.
    static void Show(TMainForm& f, const QString& folder, int count)
    {
        f.JamShellList1->SetPath(folder);
        // The count has to match exactly, so a test that adds an entry to its folder must raise
        // the number it passes. A timeout is recorded as a failure but does not stop the calling
        // test.
        EXPECT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == count; })) << f.JamShellList1->ItemCount();
    }

    TShellTestEnv Env;
};

TEST_F(LocalPaneCommandsTest, DeleteAlwaysAsksAndRemovesOnlyWhatWasConfirmed)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    struct Case {
        const char* Name;
        QStringList Entries; // what is made and selected
        bool ToTrash;
        // The trash takes no dangling link: the user is told, and the link
        // stays (deleting it for good works).
        bool TrashRefuses = false;
    };
    // Each kind of entry runs once to the trash and once for good. The last pair mixes a folder, a
    // file and a fifo to show that several entries share a single question.
    const std::vector<Case> cases = {
        {"folder", {"dir"}, true},          {"folder", {"dir"}, false},
        {"file", {"file.txt"}, true},       {"file", {"file.txt"}, false},
        {"dangling link", {"dangling"}, true, true}, {"dangling link", {"dangling"}, false},
        {"fifo", {"fifo"}, true},           {"fifo", {"fifo"}, false},
        {"three", {"dir", "file.txt", "fifo"}, true}, {"three", {"dir", "file.txt", "fifo"}, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.ToTrash ? " to the trash" : " for good"));
        // A fresh folder per round keeps what one case leaves behind out of the next one's
        // listing.
        const QString folder = Work() + QStringLiteral("/round%1").arg(++round);
        ASSERT_TRUE(QDir().mkpath(folder + "/dir/inner"));
        ASSERT_TRUE(Write(folder + "/dir/inner/deep.txt", "deep"));
        ASSERT_TRUE(Write(folder + "/file.txt", "file"));
        // The target "missing" is never made, which is what leaves the link dangling.
        ASSERT_TRUE(QFile::link(folder + "/missing", folder + "/dangling"));
        ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/fifo").constData(), 0600), 0);
        ASSERT_TRUE(Write(folder + "/bystander.txt", "stays"));
        // The five are dir, file.txt, dangling, fifo and bystander.txt; deep.txt lies deeper and
        // is not listed.
        Show(f, folder, 5);
        QStringList paths;
        for (const QString& entry : c.Entries)
            paths.append(folder + u'/' + entry);

        TBoxes boxes;
        // Only the first question is answered with cancel. The second delete below finds no answer
        // left in the list and goes through as confirmed.
        boxes.Answers = {IDCANCEL};
        SelectLocal(f, c.Entries);
        f.DeleteLocalFiles(c.ToTrash);
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0], LocalDeleteQuestion(paths, c.ToTrash, true));
        for (const QString& path : paths)
            EXPECT_TRUE(Present(path)) << path.toStdString();

        // All rounds share one trash folder, so the count is taken just before the confirmed
        // delete and only the difference is checked.
        const int trashed = TrashCount();
        SelectLocal(f, c.Entries);
        f.DeleteLocalFiles(c.ToTrash);
        // The count includes the cancelled question: 1 for that, 1 for the question asked again,
        // and 1 more telling the user when the trash refuses the link.
        EXPECT_EQ(boxes.Texts.size(), c.TrashRefuses ? 3u : 2u);
        // For "three" the trash grows by 3, since each selected entry arrives as its own item. It
        // grows by 0 for a delete for good and for the refused link.
        EXPECT_EQ(TrashCount() - trashed, c.ToTrash && !c.TrashRefuses ? c.Entries.size() : 0);
        for (const QString& path : paths)
            EXPECT_EQ(Present(path), c.TrashRefuses) << path.toStdString();
        EXPECT_EQ(Read(folder + "/bystander.txt"), "stays");
        // A dangling link goes itself; what it names is never created.
        EXPECT_FALSE(Present(folder + "/missing"));
    }
}

TEST_F(LocalPaneCommandsTest, AFailedLocalCopyIsToldInTheInterfacesScript)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const QString folder = Work() + QStringLiteral("/copies");
    ASSERT_TRUE(QDir().mkpath(folder + "/dir/inner"));
    struct Script {
        bool Simplified;
        const char* IntoItself;
        const char* Missing;
    };
    const Script scripts[] = {
        {true, "文件夹不能放进它自己里面", "文件或文件夹不存在"},
        {false, "文件夾不能放進它自己裡面", "文件或文件夾不存在"},
    };
    // The same window is switched from one script to the other, so the second round also shows
    // that the reasons follow a change of language made while the window is open.
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.Simplified ? "simplified" : "traditional");
        f.SetInterfaceLanguage(script.Simplified);
        Show(f, folder, 1);
        // Made anew for each script, so the count of two below covers this round only.
        TBoxes boxes;
        // The folder pasted into itself, then a source that has gone.
        for (const QString& source : {folder + "/dir", folder + "/gone"}) {
            SetClipboardFiles({source}, false);
            // The selected folder is where the item command "paste" puts the files, so the first
            // source, dir itself, would land inside dir.
            SelectLocal(f, {QStringLiteral("dir")});
            f.JamShellList1->InvokeItemCommand(QStringLiteral("paste"));
        }
        ASSERT_EQ(boxes.Texts.size(), 2u);
        EXPECT_EQ(boxes.Texts[0], folder + "/dir: " + QString::fromUtf8(script.IntoItself));
        EXPECT_EQ(boxes.Texts[1], folder + "/gone: " + QString::fromUtf8(script.Missing));
        EXPECT_FALSE(QFileInfo::exists(folder + "/dir/inner/dir"));
    }
}

TEST_F(LocalPaneCommandsTest, NewFolderThatCannotBeMadeShowsAnErrorInBothScripts)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const QString folder = Work() + "/new";
    ASSERT_TRUE(QDir().mkpath(folder + "/taken"));
    ASSERT_TRUE(Write(folder + "/plain", "a file where the folder would go"));
    Show(f, folder, 2);
    TBoxes boxes;
    TDialogs dialogs;
    // One name is used up per command, in this order: a folder that exists, a name held by a file,
    // a name with a forbidden character, and a good one. Only the first three bring up a box,
    // hence three boxes from four runs.
    dialogs.Typed = {QStringLiteral("taken"), QStringLiteral("plain"), QStringLiteral("a?b"), QStringLiteral("fresh")};
    for (int i = 0; i < 4; ++i)
        f.RunCommand(TCommand::LocalFileCreateDirectory);
    ASSERT_EQ(boxes.Texts.size(), 3u);
    EXPECT_EQ(boxes.Texts[0], LocalFolderExistsText("taken", true));
    EXPECT_EQ(boxes.Texts[1], QString::fromUtf8("   创建本地文件夹“plain”失败！\r"));
    EXPECT_EQ(boxes.Types[1], mtError);
    EXPECT_EQ(boxes.Texts[2], BadFileNameText(true));
    EXPECT_EQ(Read(folder + "/plain"), "a file where the folder would go");
    EXPECT_TRUE(QFileInfo(folder + "/fresh").isDir());
    EXPECT_FALSE(Present(folder + "/a?b"));

    f.SetInterfaceLanguage(false);
    // Refills the list for one more run. The boxes are not reset, so the new message is the
    // fourth.
    dialogs.Typed = {QStringLiteral("plain")};
    f.RunCommand(TCommand::LocalFileCreateDirectory);
    ASSERT_EQ(boxes.Texts.size(), 4u);
    EXPECT_EQ(boxes.Texts[3], QString::fromUtf8("   創建本地文件夾“plain”失敗！\r"));

    // Inside a folder without write permission (root may write anywhere).
    if (geteuid() != 0) {
        const QString locked = Work() + "/locked";
        ASSERT_TRUE(QDir().mkpath(locked));
        // Read and search permission remain, so the folder can still be shown as empty while
        // creating anything in it fails.
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        Show(f, locked, 0);
        dialogs.Typed = {QStringLiteral("inside")};
        f.RunCommand(TCommand::LocalFileCreateDirectory);
        EXPECT_EQ(boxes.Texts.size(), 5u);
        EXPECT_FALSE(Present(locked + "/inside"));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(LocalPaneCommandsTest, RenameOntoAnExistingNameKeepsBothFiles)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const QString folder = Work() + "/rename";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(Write(folder + "/a.txt", "A"));
    ASSERT_TRUE(Write(folder + "/b.txt", "B"));
    ASSERT_TRUE(Write(folder + "/c.txt", "C"));
    Show(f, folder, 3);
    TBoxes boxes;
    TDialogs dialogs;
    // The names answer three dialogs for two files. "b.txt" is taken, so renaming a.txt fails and
    // the command moves on to c.txt. "c:d" is refused as a name, and c.txt is offered again until
    // "d.txt" is accepted. A failed rename is thus not asked again, but a bad name is.
    dialogs.Typed = {QStringLiteral("b.txt"), QStringLiteral("c:d"), QStringLiteral("d.txt")};
    SelectLocal(f, {"a.txt", "c.txt"});
    f.RunCommand(TCommand::LocalFileReName);
    EXPECT_EQ(dialogs.Offered, (std::vector<QString>{"a.txt", "c.txt", "c.txt"}));
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[0], QString::fromUtf8("   本地重新命名失败 "));
    EXPECT_EQ(boxes.Texts[1], BadFileNameText(true));
    EXPECT_EQ(Read(folder + "/a.txt"), "A");
    EXPECT_EQ(Read(folder + "/b.txt"), "B");
    EXPECT_EQ(Read(folder + "/d.txt"), "C");
    EXPECT_FALSE(Present(folder + "/c.txt"));
}

// The pane's commands on names that are not UTF-8, beside the U+FFFD twin a
// converted GBK name would reach: each acts on its own name, asks about it
// as it reads, and a folder of them is deleted for good all the way.
TEST_F(LocalPaneCommandsTest, CommandsActOnNamesThatAreNotUtf8AndNameThemAsTheyRead)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const TBytesTreesRemover remover{{LocalPathBytes(Work()), LocalPathBytes(Env.Home())}};
    // Paths stay byte arrays from here on, and the folder is made with the system's mkdir, because
    // these names are not valid UTF-8 and the checks must compare the exact bytes.
    const QByteArray folder = LocalPathBytes(Work()) + "/bytes";
    ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
    ASSERT_TRUE(MakeByteNamedFolder(folder));
    Show(f, LocalPathText(folder), 5);
    EXPECT_TRUE(MissingGlyphs(*f.JamShellList1).isEmpty()) << MissingGlyphs(*f.JamShellList1).join(u'\n').toStdString();
    EXPECT_FALSE(SaveScreenshot(f, QStringLiteral("local-byte-names")).isEmpty());
    TBoxes boxes;
    TDialogs dialogs;

    dialogs.Typed = {QStringLiteral("报告.txt")};
    SelectLocal(f, {"中.txt"});
    f.RunCommand(TCommand::LocalFileReName);
    EXPECT_EQ(dialogs.Offered, std::vector<QString>{"中.txt"});
    EXPECT_EQ(ReadBytesFile(folder + '/' + GbkFile2.Name), GbkFile2.Content);
    EXPECT_TRUE(boxes.Texts.empty());
    // The typed name is stored as UTF-8 while the content is still that of the GBK-named file,
    // which shows that the right file was renamed.
    EXPECT_EQ(ReadBytesFile(folder + "/报告.txt"), GbkFile.Content);
    EXPECT_FALSE(BytesPathExists(folder + '/' + GbkFile.Name));

    // Pasted into its own folder: a copy beside it, under its own bytes.
    f.JamShellList1->RefreshItems();
    SelectLocal(f, {"café.txt"});
    f.RunCommand(TCommand::LocalFileCopy);
    f.RunCommand(TCommand::LocalFilePast);
    // The suffix goes in before the extension and the single byte E9 stays as it is; a name
    // converted on the way would hold C3 A9 instead.
    EXPECT_EQ(ReadBytesFile(folder + "/caf\xE9 (copy).txt"), LatinFile.Content);

    f.JamShellList1->RefreshItems();
    SelectLocal(f, {"café.txt"});
    const QString question = LocalDeleteQuestion({LocalPathText(folder + '/' + LatinFile.Name)}, true, true);
    f.DeleteLocalFiles(true);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], question);
    // The comparison above would also hold if both texts garbled the name alike, so the readable
    // name is checked by itself.
    EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("café.txt"))) << boxes.Texts[0].toStdString();
    EXPECT_FALSE(BytesPathExists(folder + '/' + LatinFile.Name));
    EXPECT_EQ(ReadBytesFile(LocalPathBytes(Env.Trash()) + '/' + LatinFile.Name), LatinFile.Content);

    f.JamShellList1->RefreshItems();
    SelectLocal(f, {"测试"});
    f.DeleteLocalFiles(false);
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(boxes.Texts[1].contains(QStringLiteral("测试"))) << boxes.Texts[1].toStdString();
    EXPECT_EQ(BytesFolderNames(folder),
              QByteArrayList({"caf\xE9 (copy).txt", GbkFile2.Name, QByteArray("报告.txt"), TwinFile.Name}));
    EXPECT_EQ(ReadBytesFile(folder + '/' + TwinFile.Name), TwinFile.Content);
    // Five entries at first, six with the copy, five after the trash and four after the folder is
    // deleted.
    EXPECT_EQ(f.JamShellList1->ItemCount(), 4);
}

// Names led by a byte-order mark (EF BB BF) beside the same names without
// it: each row reads as its own name, and every command from the keys or
// menus acts on the selected row's bytes and nothing else.
TEST_F(LocalPaneCommandsTest, ANameLedByAByteOrderMarkIsItsOwnRowForEveryCommand)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const TBytesTreesRemover remover{{LocalPathBytes(Work()), LocalPathBytes(Env.Home())}};
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray folder = LocalPathBytes(Work()) + "/bom";
    ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/dir").constData(), 0755), 0);
    // Every file has its own content, so a command that hits the unmarked twin shows up in the
    // bytes as well as in the names.
    ASSERT_TRUE(WriteBytesFile(folder + "/report.txt", "plain report"));
    ASSERT_TRUE(WriteBytesFile(folder + '/' + bom + "report.txt", "marked report"));
    ASSERT_TRUE(WriteBytesFile(folder + '/' + bom, "only a mark"));
    ASSERT_TRUE(WriteBytesFile(folder + "/keep.txt", "keep"));
    ASSERT_TRUE(WriteBytesFile(folder + "/dir/a.txt", "plain a"));
    ASSERT_TRUE(WriteBytesFile(folder + "/dir/" + bom + "a.txt", "marked a"));
    Show(f, LocalPathText(folder), 5);

    QStringList captions;
    for (int row = 0; row < f.JamShellList1->ItemCount(); ++row)
        captions.append(f.JamShellList1->ItemCaption(row));
    // Sorting makes the check independent of the list's own order; "<" comes before the letters,
    // which puts the marked names first.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"<BOM>", "<BOM>report.txt", "dir", "keep.txt", "report.txt"}));
    EXPECT_TRUE(MissingGlyphs(*f.JamShellList1).isEmpty()) << MissingGlyphs(*f.JamShellList1).join(u'\n').toStdString();
    EXPECT_FALSE(SaveScreenshot(f, QStringLiteral("local-byte-order-mark-names")).isEmpty());
    const auto remaining = [&] { return BytesFolderNames(folder); };
    TBoxes boxes;

    // F2 on the marked report, "report" selected and typed over: the new
    // name keeps the mark, and nothing is refused.
    {
        TDialogs dialogs;
        dialogs.Edits.push_back([](QLineEdit& edit) {
            // The edit holds the real mark as one character at index 0, so "report" starts at
            // index 1. Inserting replaces those six characters and leaves the mark in front.
            edit.setSelection(int(edit.text().indexOf(QStringLiteral("report"))), 6);
            edit.insert(QStringLiteral("summary"));
        });
        SelectLocal(f, {"<BOM>report.txt"});
        PressKey(f.JamShellList1, Qt::Key_F2);
        ASSERT_EQ(dialogs.Offered.size(), 1u);
        EXPECT_EQ(dialogs.Offered[0], QChar(0xFEFF) + QStringLiteral("report.txt"));
        EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front().toStdString();
        // The names are expected in byte order: EF sorts after the ASCII letters, and the bare
        // mark comes before the longer name it begins.
        EXPECT_EQ(remaining(), QByteArrayList({"dir", "keep.txt", "report.txt", bom, bom + "summary.txt"}));
        EXPECT_EQ(ReadBytesFile(folder + '/' + bom + "summary.txt"), "marked report");
        // Puts the old name back behind the window's back for the steps below, which is why the
        // list is refreshed afterwards.
        ASSERT_EQ(rename((folder + '/' + bom + "summary.txt").constData(), (folder + '/' + bom + "report.txt").constData()), 0);
        f.JamShellList1->RefreshItems();
    }

    // Shift+Del on the marked report: it goes for good, the plain one stays.
    const QString forGood = LocalDeleteQuestion({LocalPathText(folder + '/' + bom + "report.txt")}, false, true);
    SelectLocal(f, {"<BOM>report.txt"});
    PressKey(f.JamShellList1, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], forGood);
    EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("<BOM>report.txt"))) << boxes.Texts[0].toStdString();
    EXPECT_EQ(remaining(), QByteArrayList({"dir", "keep.txt", "report.txt", bom}));
    EXPECT_EQ(ReadBytesFile(folder + "/report.txt"), "plain report");

    // Del on the file named only by the mark: that file goes to the trash,
    // not the folder it is listed in nor the folder's other files.
    f.JamShellList1->RefreshItems();
    // If the mark were lost on the way, this path would end in a bare slash and mean the folder
    // itself.
    const QString toTrash = LocalDeleteQuestion({LocalPathText(folder + '/' + bom)}, true, true);
    EXPECT_TRUE(toTrash.contains(QStringLiteral("“<BOM>”文件"))) << toTrash.toStdString();
    SelectLocal(f, {"<BOM>"});
    PressKey(f.JamShellList1, Qt::Key_Delete);
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[1], toTrash);
    EXPECT_EQ(remaining(), QByteArrayList({"dir", "keep.txt", "report.txt"}));
    // The mark is alone in the trash, so the earlier Shift+Del put nothing there.
    EXPECT_EQ(BytesFolderNames(LocalPathBytes(Env.Trash())), QByteArrayList({bom}));
    EXPECT_EQ(ReadBytesFile(LocalPathBytes(Env.Trash()) + '/' + bom), "only a mark");

    // And once more for good.
    ASSERT_TRUE(WriteBytesFile(folder + '/' + bom, "only a mark"));
    f.JamShellList1->RefreshItems();
    SelectLocal(f, {"<BOM>"});
    PressKey(f.JamShellList1, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(boxes.Texts.size(), 3u);
    EXPECT_EQ(remaining(), QByteArrayList({"dir", "keep.txt", "report.txt"}));

    // A folder holding both names is copied whole.
    f.JamShellList1->RefreshItems();
    SelectLocal(f, {"dir"});
    PressKey(f.JamShellList1, Qt::Key_C, Qt::ControlModifier);
    // The paste goes into the folder being shown although dir was the selected row, so the copy
    // appears beside it as "dir (copy)" and not inside it.
    PressKey(f.JamShellList1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes.Texts.size(), 3u) << boxes.Texts.back().toStdString();
    EXPECT_EQ(BytesFolderNames(folder + "/dir (copy)"), QByteArrayList({"a.txt", bom + "a.txt"}));
    EXPECT_EQ(ReadBytesFile(folder + "/dir (copy)/" + bom + "a.txt"), "marked a");
    EXPECT_EQ(ReadBytesFile(folder + "/dir (copy)/a.txt"), "plain a");
}

} // namespace
} // namespace lb
