/*
 * Checks the two small prompts that ask for a password or a user name. AskPassword and AskUserName
 * have the same signature and both show a TSitePrompt, so one script and one table serve both. The
 * script acts while the call is running; afterwards the test looks at the returned bool and at the
 * string passed in, which may change only when a text was confirmed.
 */
#include "app/dialogs/SitePassword.h"
#include "app/dialogs/SiteUser.h"

#include "DialogScript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lb {
namespace {

enum class TAnswer { OkButton, EnterKey, CancelButton, Escape };

// Types the text, closes the prompt in the given way and returns how the script ends. With an
// empty text OK and Enter leave the prompt open, so its result is not Accepted and EscapeKey is
// returned to close it.
int Answer(TSitePrompt& prompt, const QString& text, TAnswer answer)
{
    prompt.PromptEdit()->setText(text);
    switch (answer) {
    case TAnswer::OkButton:
        prompt.bsSkinButton1->click();
        break;
    case TAnswer::EnterKey: {
        // Sent to the edit field, where the user's Enter arrives.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(prompt.PromptEdit(), &enter);
        break;
    }
    case TAnswer::CancelButton:
        prompt.bsSkinButton2->click();
        break;
    case TAnswer::Escape:
        return test::EscapeKey;
    }
    // A prompt still open after OK with an empty text is then closed.
    return prompt.result() == QDialog::Accepted ? QDialog::Accepted : test::EscapeKey;
}

TEST(SitePromptTest, OnlyAConfirmedTextIsAnAnswer)
{
    const struct {
        const char* Text;
        TAnswer How;
        bool Answered;
    } table[] = {
        {"secret", TAnswer::OkButton, true},
        {"secret", TAnswer::EnterKey, true},
        {"", TAnswer::OkButton, false},
        {"", TAnswer::EnterKey, false},
        {"secret", TAnswer::CancelButton, false},
        {"secret", TAnswer::Escape, false},
    };
    using TAsk = bool (*)(QWidget*, bool, QString&);
    // The casts give both functions one pointer type so that they fit in the list.
    for (const TAsk ask : {TAsk(&AskPassword), TAsk(&AskUserName)})
        for (const auto& row : table) {
            SCOPED_TRACE(testing::Message() << row.Text << " " << static_cast<int>(row.How));
            bool stayedOpen = false;
            test::ScriptGuard script([&](QDialog& dialog) {
                auto& prompt = static_cast<TSitePrompt&>(dialog);
                const int result = Answer(prompt, QString::fromLatin1(row.Text), row.How);
                // Read before the script returns, so before Escape closes the prompt. A cancelled
                // prompt has the result 0 as well, which is why the value is checked only for
                // empty texts.
                stayedOpen = prompt.result() == 0;
                return result;
            });
            // Not empty, so that an answer wrongly cleared or overwritten after a cancel is
            // noticed.
            QString answer = "before";
            EXPECT_EQ(ask(nullptr, true, answer), row.Answered);
            EXPECT_EQ(answer, row.Answered ? QString::fromLatin1(row.Text) : QString("before"));
            if (QString::fromLatin1(row.Text).isEmpty()) {
                EXPECT_TRUE(stayedOpen) << "an empty text closed the prompt";
            }
        }
}

TEST(SitePromptTest, CaptionsAndTheHiddenPasswordFollowTheQuestion)
{
    const struct {
        bool (*Ask)(QWidget*, bool, QString&);
        bool Simple;
        const char* Caption;
        const char* Ok;
        // The password is masked, while the user name stays readable.
        QLineEdit::EchoMode Echo;
    } table[] = {
        {&AskPassword, true, "请输入密码", "确  定", QLineEdit::Password},
        {&AskPassword, false, "請輸入密碼", "確  定", QLineEdit::Password},
        {&AskUserName, true, "请输入用户名", "确  定", QLineEdit::Normal},
        {&AskUserName, false, "請輸入用戶名", "確  定", QLineEdit::Normal},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Caption);
        // The checks run inside the script because the prompt belongs to the ask function and the
        // caller gets no pointer to it.
        test::ScriptGuard script([&row](QDialog& dialog) {
            auto& prompt = static_cast<TSitePrompt&>(dialog);
            EXPECT_EQ(prompt.windowTitle(), row.Caption);
            EXPECT_EQ(prompt.bsSkinButton1->text(), row.Ok);
            EXPECT_EQ(prompt.PromptEdit()->echoMode(), row.Echo);
            return test::EscapeKey;
        });
        QString answer;
        row.Ask(nullptr, row.Simple, answer);
    }
}

} // namespace
} // namespace lb
