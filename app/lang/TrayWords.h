// The texts of the tray icon's menu, in both scripts.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::TrayWords {

inline constexpr TScriptText Restore{"显示主窗口", "顯示主窗口"};
inline constexpr TScriptText Exit{"退出", "退出"};

} // namespace lb::TrayWords
