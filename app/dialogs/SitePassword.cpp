/*
 * Turns the one-line prompt into a password question by masking its edit, with a new prompt for
 * each call.
 */
#include "app/dialogs/SitePassword.h"

#include <QLineEdit>

namespace lb {

TSitePassword::TSitePassword(QWidget* owner) : TSitePrompt(owner, QStringLiteral("输入密码"), QStringLiteral("bsSkinPasswordEdit1"))
{
    PromptEdit()->setEchoMode(QLineEdit::Password);
}

bool AskPassword(QWidget* owner, bool simpleLanguage, QString& password)
{
    TSitePassword prompt(owner);
    return AskThroughPrompt(prompt, simpleLanguage, {"请输入密码", "請輸入密碼"}, password);
}

} // namespace lb
