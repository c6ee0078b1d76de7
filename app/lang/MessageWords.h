// Texts the program writes into messages and the log outside the main
// window's menus, in both scripts.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::MessageWords {

// A link of the help or about window that the desktop could not open.
inline constexpr TScriptText LinkNotOpened{"   无法打开“%1”：系统中没有能打开它的程序。",
                                           "   無法打開“%1”：系統中沒有能打開它的程序。"};

// The folder a connection was to start in (a site's remote folder, a pasted
// address's path), which the server refused.
inline constexpr TScriptText StartFolderRefused{"无法进入起始目录 %1", "無法進入起始目錄 %1"};

} // namespace lb::MessageWords
