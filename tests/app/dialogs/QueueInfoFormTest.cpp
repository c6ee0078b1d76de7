/*
 * Checks the editor for a queue row together with the local folder picker it opens. EditWithPicker
 * runs both dialogs through one script: the editor's turn triggers the button that opens the
 * picker, and the picker's turn makes the selection. The picker is created by the test and handed
 * to each editor, so it outlives them and has to take over the file display and the language of
 * the editor that opens it.
 */
#include "app/dialogs/LocalDirForm.h"
#include "app/dialogs/QueueInfoForm.h"

#include "DialogScript.h"
#include "localviews/ShellTree.h"
#include "support/ShellTestEnv.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lb {
namespace {

// The queue-row editor opens the local picker, where the user selects
// `choice` (a path, or nothing: the Desktop) and presses OK.
struct PickerRun {
    QString PickerTitle;
    bool PickerShowedFiles = false;
};

// The script runs once for each dialog, the second time nested inside the first: trigger() on the
// editor opens the picker and returns only after it has closed. The dialog's address tells the two
// turns apart.
PickerRun EditWithPicker(TQueueInfoForm& form, TLocalDirForm& picker, const QString& choice)
{
    PickerRun run;
    test::ScriptGuard script([&](QDialog& dialog) {
        if (&dialog == &picker) {
            // Title and options are noted while the picker is open and returned to the test in
            // PickerRun.
            run.PickerTitle = picker.windowTitle();
            run.PickerShowedFiles = picker.JamShellTree1->ShowOptions() & soShowFiles;
            // The root item is the Desktop, a virtual folder with no path to put into the field.
            if (choice.isEmpty())
                picker.JamShellTree1->setCurrentItem(picker.JamShellTree1->Root());
            else
                picker.JamShellTree1->SetSelectedFolder(choice);
            return int(QDialog::Accepted);
        }
        form.LocalFilePathButton->trigger();
        return int(QDialog::Accepted);
    });
    form.ShowModal();
    return run;
}

TEST(QueueInfoFormTest, ThePickerReplacesTheLocalPathOnlyWithARealFileOrFolder)
{
    // Declared before the picker so that it is destroyed after it.
    test::TShellTestEnv env;
    const QString folder = env.Work() + "/target";
    const QString file = test::TShellTestEnv::MakeFile(env.Work() + "/upload/a.txt");
    QDir().mkpath(folder);
    TLocalDirForm picker;
    const struct {
        const char* Name;
        bool ShowFiles;
        QString Choice;
        QString PathAfter;
    } table[] = {
        {"a folder", false, folder, folder},
        {"a file for an upload row", true, file, file},
        {"a virtual folder keeps the text", false, QString(), env.Work() + "/old"},
    };
    // The rows share one picker, and ShowFiles goes from false to true and back, so a setting left
    // from the row before would be noticed.
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        TQueueInfoForm form(&picker);
        form.ShowFiles = row.ShowFiles;
        // The old text shows whether the picker replaced it; the virtual folder must leave it
        // alone.
        form.LocalFilePath->setText(env.Work() + "/old");
        const PickerRun run = EditWithPicker(form, picker, row.Choice);
        EXPECT_EQ(run.PickerShowedFiles, row.ShowFiles);
        EXPECT_EQ(form.LocalFilePath->text(), row.PathAfter);
    }
}

TEST(QueueInfoFormTest, TextsFollowTheInterfaceLanguage)
{
    test::TShellTestEnv env;
    TLocalDirForm picker;
    for (const bool simple : {true, false}) {
        TQueueInfoForm form(&picker);
        form.SimpleLanguage = simple;
        // The picker must be opened here too, since its title and button are checked as well. It
        // is the same picker in both turns, so its texts have to change from simplified to
        // traditional.
        const PickerRun run = EditWithPicker(form, picker, env.Work());
        EXPECT_EQ(form.windowTitle(), simple ? "修改队列" : "修改隊列");
        EXPECT_EQ(form.Label2->text(), simple ? "远程文件：" : "遠程文件：");
        EXPECT_EQ(form.bsSkinButton1->text(), simple ? "确  定" : "確  定");
        EXPECT_EQ(run.PickerTitle, simple ? "浏览本地文件" : "浏覽本地文件");
        EXPECT_EQ(picker.bsSkinButton1->text(), simple ? "确  定" : "確  定");
    }
}

} // namespace
} // namespace lb
