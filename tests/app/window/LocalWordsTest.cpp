// The local pane's own words as the user reads them: type texts, the
// virtual folders, the path field and the properties window, in the script
// the interface is set to whatever the process's locale.
#include "PaneTestSupport.h"

#include "localviews/ShellCombo.h"
#include "platform/shell/ShellClipboard.h"
#include "support/Screenshots.h"
#include "support/ShellTestEnv.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <unistd.h>

namespace lb {
namespace {

using namespace test;

// Expected words for one script of the interface, as UTF-8 literals. The tests loop over both sets
// and compare them with what the window shows, so a word changed in the interface has to change
// here too.
struct TScriptWords {
    bool Simplified;
    const char* Folder;
    const char* LinkToFolder;
    const char* Json;
    const char* Unknown;
    const char* Desktop;
    const char* Computer;
    const char* Home;
    const char* Title;
    // In the order of the properties form's rows, 0 to 4; the test compares them by index.
    const char* Labels[5];
    const char* Close;
    // The %1 here takes the full path of the file in the way, while in the two texts below it
    // takes the bare name that was typed.
    const char* FileExists;
    const char* NameNotAllowed;
    const char* NameExists;
};

// Simplified comes first and traditional second, and BothListsNameAFolderWithTheSameWord relies on
// these positions. 桌面, 位置： and 大小： are the same in both sets, so only the other words can show
// that the wrong script is in use.
const TScriptWords Scripts[] = {
    {true, "文件夹", "文件夹的链接", "JSON 文档", "未知", "桌面", "计算机", "主文件夹", "属性",
     {"名称：", "类型：", "位置：", "大小：", "修改时间："}, "关闭", "文件“%1”已经存在。\n要替换它吗？",
     "不能使用名称“%1”。", "“%1”已经存在。"},
    {false, "文件夾", "文件夾的鏈接", "JSON 文件", "不明", "桌面", "計算機", "主文件夾", "屬性",
     {"名稱：", "類型：", "位置：", "大小：", "修改時間："}, "關閉", "文件“%1”已經存在。\n要替換它嗎？",
     "不能使用名稱“%1”。", "“%1”已經存在。"},
};

// Each test gets its own work folder with three entries (dir, dirlink, plain.zzqqx), and dir
// itself holds two (data.json, sub). The item counts the tests wait for come from this, so a file
// added in SetUp changes them.
class LocalWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A session that is not in Chinese.
        Saved = QLocale();
        // The process default is US English, so Chinese words can only come from the interface's
        // own setting, not from the locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TShellTestEnv::MakeFile(Env.Work() + "/dir/data.json", QByteArray(100, '{'));
        // Lies one level further down, so that the folder's size comes out right only if
        // subfolders are counted as well.
        TShellTestEnv::MakeFile(Env.Work() + "/dir/sub/blob.bin", QByteArray(3000, 'x'));
        TShellTestEnv::MakeFile(Env.Work() + "/plain.zzqqx");
        ASSERT_EQ(symlink((Env.Work() + "/dir").toUtf8().constData(), (Env.Work() + "/dirlink").toUtf8().constData()), 0);
    }
    // The default locale is shared by the whole process and would otherwise leak into later tests.
    // GoogleTest runs this even when an assertion in SetUp fails.
    void TearDown() override { QLocale::setDefault(Saved); }

    // The type column's text of the row showing `caption`.
    static QString TypeText(const TMainForm& f, const QString& caption)
    {
        const int row = f.JamShellList1->FindItem(caption);
        // ASSERT_GE needs a function that returns void, so a missing row is recorded here and an
        // empty text is returned, which then fails the caller's comparison too.
        EXPECT_GE(row, 0) << caption.toStdString();
        return row < 0 ? QString() : f.JamShellList1->model()->index(row, 2).data().toString();
    }

    static QStringList ComboTexts(const TJamShellCombo& combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }

    // The window in the script, its list on the work folder.
    void ShowWork(TMainForm& f, const TScriptWords& words) const
    {
        f.SetInterfaceLanguage(words.Simplified);
        f.JamShellList1->SetPath(Env.Work());
        // Waits for dir, dirlink and plain.zzqqx to be listed, since TypeText looks rows up by
        // caption and fails on one that is not there yet.
        EXPECT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 3; }));
    }

    TShellTestEnv Env;
    QLocale Saved;
};

// One window serves both scripts, so the second pass also checks that words already shown in
// simplified change to traditional.
TEST_F(LocalWordsTest, TypesAndVirtualFoldersAreInTheInterfacesScript)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    for (const TScriptWords& words : Scripts) {
        SCOPED_TRACE(words.Simplified);
        ShowWork(f, words);
        EXPECT_EQ(TypeText(f, "dir"), words.Folder);
        EXPECT_EQ(TypeText(f, "dirlink"), words.LinkToFolder);
        EXPECT_EQ(TypeText(f, "plain.zzqqx"), words.Unknown);
        f.JamShellList1->SetPath(Env.Work() + "/dir");
        ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 2; }));
        EXPECT_EQ(TypeText(f, "data.json"), words.Json);

        // The path field and its list.
        const QStringList entries = ComboTexts(*f.JamShellCombo1);
        for (const char* name : {words.Desktop, words.Computer, words.Home})
            EXPECT_TRUE(entries.contains(QString::fromUtf8(name))) << entries.join(' ').toStdString();
        f.JamShellList1->SetSpecialFolder(SF_DRIVES);
        // Read straight after the call with no wait, so the field has to follow the list at once.
        EXPECT_EQ(f.JamShellCombo1->Edit()->text(), words.Computer);
        // The Desktop's own list.
        f.JamShellList1->SetSpecialFolder(SF_DESKTOP);
        QStringList shown;
        for (int row = 0; row < f.JamShellList1->ItemCount(); ++row)
            shown << f.JamShellList1->ItemCaption(row);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(words.Computer))) << shown.join(' ').toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(words.Home))) << shown.join(' ').toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(words.Desktop))) << shown.join(' ').toStdString();

        // The folder picker's tree.
        QStringList tree;
        TDialogs dialogs;
        // Collects the captions while the picker is open, then rejects it so that no folder is
        // chosen. The lambda writes to tree by reference, so tree has to be declared before
        // dialogs and outlive it.
        dialogs.Other = [&](QDialog& dialog) {
            if (auto* view = dialog.findChild<QTreeWidget*>())
                for (QTreeWidgetItemIterator it(view); *it; ++it)
                    tree << (*it)->text(0);
            return int(QDialog::Rejected);
        };
        f.LocalFileViewDirectoryClick();
        for (const char* name : {words.Desktop, words.Computer, words.Home})
            EXPECT_TRUE(tree.contains(QString::fromUtf8(name))) << tree.join(' ').toStdString();
    }
}

// A folder's type reads the same in both lists, in the script chosen from
// the 选项 menu: the remote list takes the word the local list shows.
TEST_F(LocalWordsTest, BothListsNameAFolderWithTheSameWord)
{
    std::string why;
    auto server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("pub/x.txt", "x"));
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port()));
    ASSERT_TRUE(WaitForRemote(f, "pub"));
    // Traditional first, then simplified, so the second pass is a real switch of script. The
    // connection is made once before the loop, so the remote list has to change its word without a
    // new login.
    for (const TScriptWords& words : {Scripts[1], Scripts[0]}) {
        SCOPED_TRACE(words.Simplified ? "simplified" : "traditional");
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiOption", words.Simplified ? "mmiSimpleLanguage" : "mmiMuiltLanguage"));
        f.JamShellList1->SetPath(Env.Work());
        EXPECT_EQ(TypeText(f, "dir").toStdString(), words.Folder);
        EXPECT_EQ(RemoteCell(f, "pub", ffType).toStdString(), words.Folder);
    }
}

TEST_F(LocalWordsTest, ThePathFieldShowsTheFullPath)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const QString deep = Env.Work() + "/dir/sub";
    f.JamShellList1->SetPath(deep);
    EXPECT_EQ(f.JamShellCombo1->Edit()->text(), deep);
    // Going back up to a shorter path shows that nothing of the deeper one stays in the field.
    f.JamShellList1->SetPath(Env.Work());
    EXPECT_EQ(f.JamShellCombo1->Edit()->text(), Env.Work());
}

TEST_F(LocalWordsTest, ThePropertiesWindowSpeaksTheScriptAndCountsAFoldersFiles)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    for (const TScriptWords& words : Scripts) {
        SCOPED_TRACE(words.Simplified);
        ShowWork(f, words);
        SelectLocal(f, {"dir"});
        ASSERT_TRUE(f.JamShellList1->InvokeItemCommand(QStringLiteral("properties")));
        Pump(10);
        QDialog* window = f.JamShellList1->findChild<QDialog*>(QStringLiteral("ShellPropertiesWindow"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), words.Title);
        auto* form = window->findChild<QFormLayout*>();
        ASSERT_NE(form, nullptr);
        // Has to hold before the loop and the field lambda below, which use itemAt() without
        // checking it for null.
        ASSERT_EQ(form->rowCount(), 5);
        for (int row = 0; row < 5; ++row) {
            const auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), words.Labels[row]);
        }
        const auto field = [&](int row) { return qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget())->text(); };
        EXPECT_EQ(field(0), "dir");
        EXPECT_EQ(field(1), words.Folder);
        // 3100 bytes are a little over 3 KB, so the expected size is rounded up, not to the
        // nearest.
        EXPECT_EQ(field(3), "4 KB"); // 100 + 3000 bytes below it
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.front()->text(), words.Close);
        EXPECT_FALSE(SaveScreenshot(*window, QStringLiteral("local-properties-%1").arg(words.Simplified ? "simplified" : "traditional")).isEmpty());
        EXPECT_EQ(MissingGlyphs(*window), QStringList());
        // The window is a child of the list, so one left open could be found by findChild in the
        // next pass, still in the earlier script.
        delete window;
    }
}

// The two files share a name but differ in content, so an overwrite would show as "new" in the
// target. Answering No leaves the target as it was, which gives the second script the same
// question to ask.
TEST_F(LocalWordsTest, PastingOntoAnExistingFileAsksInTheScript)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    const QString source = TShellTestEnv::MakeFile(Env.Work() + "/from/same.txt", "new");
    const QString target = TShellTestEnv::MakeFile(Env.Work() + "/to/same.txt", "old");
    for (const TScriptWords& words : Scripts) {
        SCOPED_TRACE(words.Simplified);
        f.SetInterfaceLanguage(words.Simplified);
        f.JamShellList1->SetPath(Env.Work() + "/to");
        ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 1; }));
        SetClipboardFiles({source}, false);
        Pump(10);
        // Made anew for each pass, so that the count of one below covers this paste alone.
        TBoxes boxes;
        boxes.Answers = {IDNO};
        f.RunCommand(TCommand::LocalFilePast);
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0], QString::fromUtf8(words.FileExists).arg(target));
        EXPECT_EQ(TShellTestEnv::Read(target), "old");
    }
}

TEST_F(LocalWordsTest, RenamingInTheListReportsInTheScript)
{
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    f.JamShellList1->SetPath(Env.Work() + "/dir");
    ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 2; }));
    for (const TScriptWords& words : Scripts) {
        SCOPED_TRACE(words.Simplified);
        f.SetInterfaceLanguage(words.Simplified);
        ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 2; }));
        // Two ways for a name to be refused: "a/b" holds a path separator, and "sub" is already
        // taken by the folder beside data.json.
        const struct {
            const char* NewName;
            const char* Text;
        } cases[] = {{"a/b", words.NameNotAllowed}, {"sub", words.NameExists}};
        for (const auto& c : cases) {
            TBoxes boxes;
            // The row is looked up again by caption for each attempt, which also relies on the
            // refused rename before it having left data.json in the list.
            const QModelIndex item = f.JamShellList1->model()->index(f.JamShellList1->FindItem("data.json"), 0);
            EXPECT_FALSE(f.JamShellList1->model()->setData(item, QString::fromUtf8(c.NewName), Qt::EditRole));
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_EQ(boxes.Texts[0], QString::fromUtf8(c.Text).arg(c.NewName));
        }
    }
    // After four refused renames, two names in each script, the file is still under its old name
    // with its 100 bytes.
    EXPECT_EQ(TShellTestEnv::Read(Env.Work() + "/dir/data.json").size(), 100);
}

} // namespace
} // namespace lb
