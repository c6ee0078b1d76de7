/*
 * Checks the dialog helpers without a user: a script installed with SetExecModalScript receives
 * each modal dialog, inspects or fills it and returns the result code that closing it would give.
 * The helpers then turn that code and the dialog's contents into a return value. The later tests
 * switch the standard button texts between Simplified and Traditional Chinese with
 * SetInterfaceScript. Both settings outlast the call that makes them, so the tests clear the modal
 * script and end with Simplified.
 */
#include "platform/ExecModal.h"
#include "platform/FileDialogs.h"
#include "platform/InputQuery.h"
#include "platform/InterfaceScript.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lb::test {
namespace {

// Resets the modal script whatever a test does.
struct ScriptGuard {
    // The scripts capture locals by reference, so one left installed would refer to variables that
    // are gone.
    ~ScriptGuard() { SetExecModalScript({}); }
};

TEST(InputQuery, ConfirmReturnsTheTypedTextAndEveryOtherAnswerKeepsTheOld)
{
    struct Case {
        int Answer;
        bool Expected;
        const char* Value;
    };
    // Only Accepted counts as a yes; -1 is neither of the two usual codes and must be treated like
    // Rejected.
    const Case cases[] = {
        {QDialog::Accepted, true, "新文件夹"},
        {QDialog::Rejected, false, "old"},
        {-1, false, "old"}, // Escape or the close button
    };
    ScriptGuard guard;
    for (const Case& c : cases) {
        QString seenTitle, seenPrompt, seenStart;
        // Starts from a different format, so the PlainText check cannot pass unless the label was
        // really read.
        Qt::TextFormat seenFormat = Qt::AutoText;
        SetExecModalScript([&](QDialog& dialog) {
            seenTitle = dialog.windowTitle();
            const auto* label = dialog.findChild<QLabel*>();
            seenPrompt = label->text();
            seenFormat = label->textFormat();
            auto* edit = dialog.findChild<QLineEdit*>();
            seenStart = edit->text();
            // Types the new name in every case, even the cancelled ones, which proves that a
            // refused edit is thrown away.
            edit->setText(QString::fromUtf8("新文件夹"));
            return c.Answer;
        });
        QString value = "old";
        EXPECT_EQ(InputQuery(nullptr, "Rename", "<b>name</b>:", value), c.Expected);
        EXPECT_EQ(value, QString::fromUtf8(c.Value));
        EXPECT_EQ(seenTitle, "Rename");
        EXPECT_EQ(seenPrompt, "<b>name</b>:");
        // Plain text keeps a prompt such as "<b>name</b>:" as it is written instead of showing the
        // name in bold.
        EXPECT_EQ(seenFormat, Qt::PlainText);
        EXPECT_EQ(seenStart, "old");
    }
}

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening needs a file that exists; an empty one is enough, and it is closed when `file`
        // goes out of scope.
        QFile file(Temp_.path() + "/queue.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The script holds `this`, so it must be removed before the fixture is destroyed.
    void TearDown() override { SetExecModalScript({}); }

    // Answers the next file dialog with `name` inside the temporary folder,
    // or cancels it when `name` is null; remembers what the dialog showed.
    void Answer(const char* name)
    {
        SetExecModalScript([this, name](QDialog& dialog) {
            // The cast gives null for any other kind of dialog; the folder and filters then stay
            // empty and the checks fail instead of crashing.
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            SeenTitle_ = dialog.windowTitle();
            SeenFolder_ = fileDialog ? fileDialog->directory().absolutePath() : QString();
            SeenFilters_ = fileDialog ? fileDialog->nameFilters() : QStringList();
            if (name == nullptr)
                return int(QDialog::Rejected);
            return AnswerFileDialog(dialog, Temp_.path() + "/" + QString::fromUtf8(name));
        });
    }

    QTemporaryDir Temp_;
    QString SeenTitle_, SeenFolder_;
    QStringList SeenFilters_;
};

TEST_F(FileDialogsTest, OpenReturnsAnExistingFileOrNothing)
{
    // Two semicolons separate the filters, so the dialog is expected to list two.
    const QString filter = QString::fromUtf8("队列文件 (*.txt);;所有文件 (*)");
    Answer("queue.txt");
    EXPECT_EQ(OpenFileDialog(nullptr, "Load", filter, Temp_.path()), Temp_.path() + "/queue.txt");
    EXPECT_EQ(SeenTitle_, "Load");
    EXPECT_EQ(SeenFolder_, Temp_.path());
    EXPECT_EQ(SeenFilters_.size(), 2);
    Answer(nullptr);
    EXPECT_EQ(OpenFileDialog(nullptr, "Load", filter, Temp_.path()), QString());
}

TEST_F(FileDialogsTest, SaveAddsTheDefaultExtensionOnlyWhenAsked)
{
    struct Case {
        const char* Typed;
        const char* DefaultExt;
        const char* Expected; // inside the folder; null: cancelled
    };
    // The extension is added only to a name without one: "mine" with "txt" becomes "mine.txt",
    // while "mine.lst" keeps its own and an empty default adds nothing.
    const Case cases[] = {
        {"mine", "txt", "mine.txt"}, {"mine", "", "mine"},       {"mine.lst", "txt", "mine.lst"},
        {"queue.txt", "", "queue.txt"}, // an existing file is the caller's question
        {nullptr, "txt", nullptr},
    };
    for (const Case& c : cases) {
        Answer(c.Typed);
        const QString chosen = SaveFileDialog(nullptr, "Save", "(*.txt)", Temp_.path(), c.DefaultExt);
        EXPECT_EQ(chosen, c.Expected ? Temp_.path() + "/" + c.Expected : QString()) << (c.Typed ? c.Typed : "cancel");
    }
}

QString ButtonText(QDialogButtonBox::StandardButton which)
{
    // A new box for each call shows the texts in force now, and it holds all four buttons because
    // button() returns null for one that is absent.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    return box.button(which)->text();
}

TEST(InterfaceScript, StandardButtonsFollowTheScriptBothWays)
{
    ASSERT_TRUE(SetInterfaceScript(true)) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), QString::fromUtf8("取消"));
    EXPECT_EQ(ButtonText(QDialogButtonBox::Ok), QString::fromUtf8("确定"));
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No);
    // Compares only the start, since a shortcut such as "(&Y)" may follow the word.
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QString::fromUtf8("是")));

    QDialogButtonBox open(QDialogButtonBox::Ok);
    ASSERT_TRUE(SetInterfaceScript(false));
    // Lets posted events reach the open box before its text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(open.button(QDialogButtonBox::Ok)->text(), QString::fromUtf8("確定")) << "an open dialog keeps its old text";
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), QString::fromUtf8("取消"));
    // OK is the button that tells the scripts apart, 确定 against 確定; Cancel reads 取消 in both.
    EXPECT_EQ(ButtonText(QDialogButtonBox::Ok), QString::fromUtf8("確定"));
    ASSERT_TRUE(SetInterfaceScript(true));
    EXPECT_EQ(ButtonText(QDialogButtonBox::Ok), QString::fromUtf8("确定"));
}

TEST(InterfaceScript, OwnTableWhenQtsFileIsMissing)
{
    QTemporaryDir empty;
    struct Case {
        bool Simplified;
        QDialogButtonBox::StandardButton Button;
        const char* Expected;
    };
    const Case cases[] = {
        {true, QDialogButtonBox::Ok, "确定"},       {true, QDialogButtonBox::Cancel, "取消"},
        {true, QDialogButtonBox::Yes, "是(&Y)"},    {true, QDialogButtonBox::No, "否(&N)"},
        {false, QDialogButtonBox::Ok, "確定"},      {false, QDialogButtonBox::Cancel, "取消"},
    };
    for (const Case& c : cases) {
        // False says that no translation was found in the empty folder, not that nothing changed:
        // the built-in texts are in force afterwards.
        EXPECT_FALSE(SetInterfaceScript(c.Simplified, empty.path()));
        EXPECT_EQ(ButtonText(c.Button), QString::fromUtf8(c.Expected));
    }
    // Goes back to the default folder and Simplified, because the setting would otherwise carry
    // over into later tests.
    SetInterfaceScript(true);
}

} // namespace
} // namespace lb::test
