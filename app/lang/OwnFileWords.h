// What the user is told about the program's own files and folders, in both
// scripts.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::OwnFileWords {

// A file of the program's that could not be written (%1: the file, %2: the
// system's reason); the old one is as it was.
inline constexpr TScriptText NotWritten{"   文件“%1”无法写入（%2），本次的修改未能保存，原文件保持不变。",
                                        "   文件“%1”無法寫入（%2），本次的修改未能保存，原文件保持不變。"};

// The program's folder belongs to another user (%1: the folder).
inline constexpr TScriptText OtherOwner{
    "   程序目录“%1”属于其他用户，本次运行不读取也不写入其中的任何文件：设置使用默认值，不打开站点文件，不使用目录列表缓存。",
    "   程序目錄“%1”屬於其他用戶，本次運行不讀取也不寫入其中的任何文件：設置使用默認值，不打開站點文件，不使用目錄列表緩存。"};

// A folder that was there before was open to others (%1: the folder, %2:
// its old mode in octal).
inline constexpr TScriptText MadePrivate{"   目录“%1”原来的权限为 %2，其他用户也能访问，已改为 0700（只有本用户能访问）。",
                                         "   目錄“%1”原來的權限為 %2，其他用戶也能訪問，已改為 0700（只有本用戶能訪問）。"};

// Something else stood where the listing cache belongs (%1: the cache
// folder, %2: where it is kept now).
inline constexpr TScriptText CacheSetAside{"   目录列表缓存“%1”不是本用户的目录，已原样保留为“%2”，并新建了缓存目录。",
                                           "   目錄列表緩存“%1”不是本用戶的目錄，已原樣保留為“%2”，並新建了緩存目錄。"};
inline constexpr TScriptText CacheNotSetAside{"   目录列表缓存“%1”不是本用户的目录，也无法移开，本次运行不使用目录列表缓存。",
                                              "   目錄列表緩存“%1”不是本用戶的目錄，也無法移開，本次運行不使用目錄列表緩存。"};

} // namespace lb::OwnFileWords
