/*
 * Words the two notices about a configuration file that was not used, in simplified or traditional
 * script as the flag says.
 */
#include "app/settings/DamagedConfig.h"

#include "app/lang/ScriptText.h"

namespace lb {

QString DamagedConfigText(const QString& keptAs, bool simpleLanguage)
{
    constexpr TScriptText text = {"   配置文件已损坏，未能读取，已改用默认设置。原文件保留为“%1”。",
        "   配置文件已損壞，未能讀取，已改用默認設置。原文件保留為“%1”。"};
    return text.In(simpleLanguage).arg(keptAs);
}

QString UnreadableConfigText(const QString& fileName, const QString& reason, bool simpleLanguage)
{
    constexpr TScriptText text = {"   无法读取配置文件“%1”：%2。本次运行使用默认设置，不会改写该文件。",
        "   無法讀取配置文件“%1”：%2。本次運行使用默認設置，不會改寫該文件。"};
    // Both values go in with one call, so a "%1" inside a file name is not filled in by the next
    // value.
    return text.In(simpleLanguage).arg(fileName, reason);
}

} // namespace lb
