/*
 * Checks the dialog that asks what to do when a transfer meets a file that already exists. Small
 * helpers build a TOverQuestion, Ask shows it, and a ScriptGuard set up beforehand plays the user:
 * its function gets the open dialog, acts on it and returns how it is to end. The guard has to
 * exist before Ask is called, because Ask returns only with the choice. The tests then compare
 * that TOverChoice and the texts the dialog still holds. HiddenNameUpload starts from Download and
 * OtherCaseUpload from HiddenNameUpload, so a change to the base question reaches the others too.
 */
#include "app/dialogs/OverOpear.h"
#include "app/controls/SkinData.h"

#include "DialogScript.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lb {
namespace {

// The base question: 1000 bytes here against 4000 on the server, with resuming allowed. Upload,
// RemoteMayBeHidden, RemoteOtherCase and Icon are left at their defaults, and callers set what
// they need on their own copy.
TOverQuestion Download()
{
    TOverQuestion question;
    question.FileName = "报告.doc";
    question.LocalSize = 1000;
    question.LocalDate = "2026-12-01 09:00";
    question.RemoteSize = 4000;
    question.RemoteDate = "2026-12-17 10:30";
    question.CanResume = true;
    return question;
}

TEST(OverOpearTest, EachWayOfClosingGivesItsAnswerAndClosingWithoutAChoiceSkips)
{
    const struct {
        const char* Name;
        // Acts on the open dialog and returns how the script ends: a dialog code after a button
        // click, or EscapeKey to have the dialog left with Escape.
        std::function<int(TOverDialog&)> Act;
        TOverChoice Choice;
        const char* Answer;
    } table[] = {
        {"overwrite", [](TOverDialog& d) { d.OverButton->click(); return int(QDialog::Accepted); }, ocOverwrite, "Overwrite"},
        {"resume", [](TOverDialog& d) { d.ResumeButton->click(); return int(QDialog::Accepted); }, ocResume, "Resume"},
        {"skip", [](TOverDialog& d) { d.CancelButton->click(); return int(QDialog::Accepted); }, ocCancel, "Cancel"},
        {"Escape", [](TOverDialog&) { return test::EscapeKey; }, ocCancel, "Cancel"},
        {"the close button", [](TOverDialog& d) { d.close(); return test::EscapeKey; }, ocCancel, "Cancel"},
        {"Enter takes the default button, skip",
         [](TOverDialog& d) {
             // QDialog gives Enter to its default button only while that button is visible, so the
             // dialog must be shown before the key is sent.
             d.show();
             // The key goes to the dialog itself, not to the focused child, so the row tests the
             // default button and not the focus.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(&d, &enter);
             // A result of 0 is also what a dialog has that was not accepted, so this case ends
             // with Escape and cannot leave the dialog open.
             return d.result() == 0 ? test::EscapeKey : int(QDialog::Accepted);
         },
         ocCancel, "Cancel"},
    };
    // The same dialog is asked again for each row, so the later rows also check that it works
    // after having been closed.
    TOverDialog dialog;
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        test::ScriptGuard script([&row](QDialog& d) { return row.Act(static_cast<TOverDialog&>(d)); });
        const TOverChoice choice = dialog.Ask(Download(), true);
        EXPECT_EQ(choice, row.Choice);
        // The choice is checked as the enum and as its word, for example ocResume and "Resume".
        EXPECT_EQ(OverwriteAnswer(choice), row.Answer);
    }
}

// Enter presses the button that shows the focus frame; with the focus on no
// button (also after it left one), Enter takes the default button: skip.
TEST(OverOpearTest, EnterPressesTheFocusedButtonElseSkips)
{
    const struct {
        const char* Name;
        // Each lambda names the vector type because a return type cannot be deduced from a bare
        // braced list.
        std::function<std::vector<QWidget*>(TOverDialog&)> FocusPath; // the last one keeps the focus
        TOverChoice Choice;
    } table[] = {
        {"overwrite", [](TOverDialog& d) { return std::vector<QWidget*>{d.OverButton}; }, ocOverwrite},
        {"resume", [](TOverDialog& d) { return std::vector<QWidget*>{d.ResumeButton}; }, ocResume},
        {"skip", [](TOverDialog& d) { return std::vector<QWidget*>{d.CancelButton}; }, ocCancel},
        {"the check box", [](TOverDialog& d) { return std::vector<QWidget*>{d.AllOverOperation}; }, ocCancel},
        {"overwrite, then the check box",
         [](TOverDialog& d) { return std::vector<QWidget*>{d.OverButton, d.AllOverOperation}; }, ocCancel},
    };
    TOverDialog dialog;
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        // Carries the focus check out of the script. The check box rows expect skip, which Enter
        // would also give if the focus had never moved, so the answer alone does not prove the row
        // was set up properly.
        bool focused = true;
        test::ScriptGuard script([&](QDialog& d) {
            auto& over = static_cast<TOverDialog&>(d);
            // Order matters: a widget gets the application focus only in an active window, and
            // without it focusWidget() may be null when the key is sent to it below.
            over.show();
            QApplication::setActiveWindow(&over);
            const std::vector<QWidget*> path = row.FocusPath(over);
            // The focus visits each widget in turn. In the last row it passes over OverButton and
            // ends on the check box, so an overwrite button that kept Enter after losing the focus
            // would answer ocOverwrite instead of ocCancel.
            for (QWidget* widget : path)
                widget->setFocus(Qt::TabFocusReason);
            focused = QApplication::focusWidget() == path.back();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // If Enter did not close the dialog, Escape does, so a failing row ends with a wrong
            // choice or a skip and does not hang.
            return over.isVisible() ? test::EscapeKey : over.result();
        });
        EXPECT_EQ(dialog.Ask(Download(), true), row.Choice);
        EXPECT_TRUE(focused);
    }
}

TEST(OverOpearTest, TheQuestionShowsBothFilesAndOffersResumeOnlyWhenAsked)
{
    // One dialog goes through all four mixes of script and direction, so texts and button states
    // of the last question must be replaced by the next one.
    TOverDialog dialog;
    for (const bool simple : {true, false})
        for (const bool upload : {false, true}) {
            SCOPED_TRACE(testing::Message() << simple << upload);
            TOverQuestion question = Download();
            question.Upload = upload;
            // The upload flag also switches resuming and the remote size: an upload has resume on
            // and 4000 bytes, a download has resume off and an unknown size.
            question.CanResume = upload;
            // The name looks like markup and holds a placeholder. It must come out unchanged,
            // neither drawn in bold nor filled in by a later arg() call.
            question.FileName = "<b>%1</b>.txt";
            question.RemoteSize = upload ? 4000 : -1;
            // Starts as true so that the check after Ask fails if the script never ran.
            bool allTickedBefore = true;
            // Stands for a tick left from an earlier question. Ask has to clear it before the user
            // sees the dialog; the script reads the box first and only then ticks it again.
            dialog.AllOverOperation->setChecked(true);
            test::ScriptGuard script([&](QDialog&) {
                allTickedBefore = dialog.AllOverOperation->isChecked();
                dialog.AllOverOperation->setChecked(true);
                dialog.OverButton->click();
                return int(QDialog::Accepted);
            });
            dialog.Ask(question, simple);
            EXPECT_FALSE(allTickedBefore) << "全部 still ticked from the last question";
            // The tick made while the dialog was open must outlive Ask, so that the caller can
            // still read it.
            EXPECT_TRUE(dialog.AllOverOperation->isChecked());
            // The text names the side that would be overwritten: the remote file for an upload,
            // the local file for a download.
            const QString message = upload ? (simple ? "【 远程文件 <b>%1</b>.txt 已存在,替换已存的文件吗 】"
                                                     : "【 遠程文件 <b>%1</b>.txt 已存在,替換已存的文件嗎 】")
                                            : (simple ? "【 本地文件 <b>%1</b>.txt 已存在,替换已存的文件吗 】"
                                                      : "【 本地文件 <b>%1</b>.txt 已存在,替換已存的文件嗎 】");
            EXPECT_EQ(dialog.MsgText->text(), message);
            EXPECT_EQ(dialog.MsgText->textFormat(), Qt::PlainText);
            EXPECT_EQ(dialog.ResumeButton->isEnabled(), upload);
            EXPECT_EQ(dialog.LocalFileSize->text(), simple ? "1000 字节" : "1000 字節");
            // A size of -1 means unknown and shows as an empty text, not as a number; the date
            // beside it is still shown.
            EXPECT_EQ(dialog.RemoteFileSize->text(), upload ? (simple ? "4000 字节" : "4000 字節") : "");
            EXPECT_EQ(dialog.RemoteFileDate->text(), "2026-12-17 10:30");
            EXPECT_EQ(dialog.windowTitle(), simple ? "确认文件替换" : "確認文件替換");
            EXPECT_EQ(dialog.CancelButton->text(), simple ? "跳  过" : "跳  過");
            EXPECT_EQ(dialog.Label6->text(), simple ? "远程文件" : "遠程文件");
        }
}

// An upload of a dot name that nothing shows on the server.
TOverQuestion HiddenNameUpload()
{
    TOverQuestion question = Download();
    question.Upload = true;
    question.RemoteMayBeHidden = true;
    question.FileName = ".htaccess";
    // Size -1 and an empty date say that nothing is known about the file on the server.
    question.RemoteSize = -1;
    question.RemoteDate.clear();
    question.CanResume = false;
    return question;
}

// An upload over a name nothing shows on the server (a dot name the
// listing may leave out) is not said to be there: the server may hold it
// hidden, of a size nobody knows.
TEST(OverOpearTest, ANameTheServerMayHideIsNotSaidToBeThere)
{
    TOverDialog dialog;
    for (const bool simple : {true, false}) {
        const TOverQuestion question = HiddenNameUpload();
        // Only the texts matter here, so the script just leaves with Escape; the labels are read
        // after Ask has returned.
        test::ScriptGuard script([](QDialog&) { return test::EscapeKey; });
        EXPECT_EQ(dialog.Ask(question, simple), ocCancel);
        EXPECT_EQ(dialog.MsgText->text(), simple ? "【 服务器上可能有隐藏的同名文件 .htaccess(大小未知),替换吗 】"
                                                 : "【 服務器上可能有隱藏的同名文件 .htaccess(大小未知),替換嗎 】");
        EXPECT_EQ(dialog.RemoteFileSize->text(), "");
        EXPECT_FALSE(dialog.ResumeButton->isEnabled());
    }
}

// An upload beside a name the server holds in another letter case: the
// text names both as they are, in either script, even names that hold the
// text's own marks.
TOverQuestion OtherCaseUpload(const QString& name, const QString& other)
{
    TOverQuestion question = HiddenNameUpload();
    // Turned off again so that RemoteOtherCase alone decides the text. The unknown size, empty
    // date and disabled resume stay as HiddenNameUpload set them.
    question.RemoteMayBeHidden = false;
    question.FileName = name;
    question.RemoteOtherCase = other;
    return question;
}

TEST(OverOpearTest, ANameInAnotherCaseIsNamedAsTheServerHoldsIt)
{
    TOverDialog dialog;
    // In the last case both names hold a percent mark of the text itself. Filling in one name and
    // then searching the result for the next mark would replace part of the first name, so the two
    // must not disturb each other.
    const struct {
        QString Name, Other;
        bool Simple;
        QString Text;
    } cases[] = {
        {"a.txt", "A.txt", true, "【 服务器上有仅大小写不同的文件 A.txt,上传 a.txt 可能会替换它,替换吗 】"},
        {"a.txt", "A.txt", false, "【 服務器上有僅大小寫不同的文件 A.txt,上傳 a.txt 可能會替換它,替換嗎 】"},
        {"x%T.txt", "X%S.txt", true, "【 服务器上有仅大小写不同的文件 X%S.txt,上传 x%T.txt 可能会替换它,替换吗 】"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        test::ScriptGuard script([](QDialog&) { return test::EscapeKey; });
        EXPECT_EQ(dialog.Ask(OtherCaseUpload(c.Name, c.Other), c.Simple), ocCancel);
        EXPECT_EQ(dialog.MsgText->text(), c.Text);
    }
}

TEST(OverOpearTest, ScreenshotsInBothScriptsAndSkins)
{
    // The skin comes in a wide and a normal form, chosen once from the width of the primary
    // screen.
    const bool wide = TSkinData::IsWideScreen(test::PrimaryScreenWidth());
    for (const int face : {1, 2}) {
        // Two skins, two scripts and three kinds of question give twelve pictures. The skin is
        // loaded and applied to the application before each dialog is built.
        ASSERT_TRUE(TSkinData::Instance().Load(face, wide));
        TSkinData::Instance().ApplySkin(*qApp);
        for (const bool simple : {true, false})
            for (const char* kind : {"", "-hidden", "-othercase"}) {
                TOverDialog dialog;
                // Held as a std::string so that == compares the characters; on const char* it
                // would compare addresses.
                const std::string shown = kind;
                TOverQuestion question = shown == "-hidden"      ? HiddenNameUpload()
                                         : shown == "-othercase" ? OtherCaseUpload("readme.txt", "README.TXT")
                                                                 : Download();
                question.Icon = dialog.style()->standardIcon(QStyle::SP_FileIcon);
                test::ScriptGuard script([&](QDialog&) {
                    // The plain question in the first skin gives "dialogs-OverOpear-simplified",
                    // the hidden one in the second skin
                    // "dialogs-OverOpear-hidden-traditional-face2".
                    const QString name = QStringLiteral("dialogs-OverOpear%1-%2%3")
                                             .arg(kind, simple ? "simplified" : "traditional",
                                                  face == 1 ? "" : "-face2");
                    // The picture and the glyph check are made inside the script, while the
                    // question is open.
                    EXPECT_FALSE(test::SaveScreenshot(dialog, name).isEmpty());
                    EXPECT_EQ(test::MissingGlyphs(dialog), QStringList());
                    return test::EscapeKey;
                });
                dialog.Ask(question, simple);
            }
    }
    // The style sheet belongs to the whole application, so it is cleared here to keep the skin out
    // of tests that run later in the same process.
    qApp->setStyleSheet({});
}

} // namespace
} // namespace lb
