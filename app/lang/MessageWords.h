// Texts the program writes into messages and the log outside the main
// window's menus, in both scripts.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::MessageWords {

// A link of the help or about window that the desktop could not open.
inline constexpr TScriptText LinkNotOpened{"   无法打开“%1”：系统中没有能打开它的程序。",
                                           "   無法打開“%1”：系統中沒有能打開它的程序。"};

} // namespace lb::MessageWords
