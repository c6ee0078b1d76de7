#include "app/settings/DamagedConfig.h"

#include "app/lang/ScriptText.h"

namespace lb {

QString DamagedConfigText(const QString& keptAs, bool simpleLanguage)
{
    constexpr TScriptText text = {"   配置文件已损坏，未能读取，已改用默认设置。原文件保留为“%1”。",
        "   配置文件已損壞，未能讀取，已改用默認設置。原文件保留為“%1”。"};
    return text.In(simpleLanguage).arg(keptAs);
}

} // namespace lb
