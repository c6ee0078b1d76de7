/*
 * Gives the one-line prompt a user name caption and leaves the typed text readable, with a new
 * prompt for each call.
 */
#include "app/dialogs/SiteUser.h"

namespace lb {

TSiteUser::TSiteUser(QWidget* owner) : TSitePrompt(owner, QStringLiteral("输入用户名"), QStringLiteral("bsSkinEdit1")) {}

bool AskUserName(QWidget* owner, bool simpleLanguage, QString& userName)
{
    TSiteUser prompt(owner);
    return AskThroughPrompt(prompt, simpleLanguage, {"请输入用户名", "請輸入用戶名"}, userName);
}

} // namespace lb
