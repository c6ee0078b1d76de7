// What a transfer or delete run tells, in both scripts: its end says "完成"
// only when nothing in the run failed, otherwise what went wrong; the log
// names what could not be sent.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::RunWords {

inline constexpr TScriptText Done{"完成", "完成"};
inline constexpr TScriptText ItemsFailed{"%1 个项目传送失败", "%1 個項目傳送失敗"};
inline constexpr TScriptText ConnectionLost{"连接已断开，传送未完成", "連接已斷開，傳送未完成"};
inline constexpr TScriptText RunBroken{"传送出错，未能完成", "傳送出錯，未能完成"};
// A file whose transfer was stopped or cut off with its connection (%1: its name).
inline constexpr TScriptText UploadFailed{"上传 %1 文件失败！", "上傳 %1 文件失敗！"};
inline constexpr TScriptText DownloadFailed{"下载 %1 文件失败！", "下載 %1 文件失敗！"};
inline constexpr TScriptText LocalFileUnreadable{"无法读取本地文件 %1，未传送", "無法讀取本地文件 %1，未傳送"};
inline constexpr TScriptText LocalFolderUnreadable{"无法读取本地文件夹 %1，未传送", "無法讀取本地文件夾 %1，未傳送"};
inline constexpr TScriptText LocalFolderNotMade{"无法创建本地文件夹 %1，未下载", "無法創建本地文件夾 %1，未下載"};
inline constexpr TScriptText FolderTooDeep{"文件夹超过 64 层，未传送：%1", "文件夾超過 64 層，未傳送：%1"};
inline constexpr TScriptText NotRegular{"未传送（不是普通文件或文件夹）：%1", "未傳送（不是普通文件或文件夾）：%1"};
inline constexpr TScriptText RefusedLocalName{"名称不能用作本地文件名，未下载：%1", "名稱不能用作本地文件名，未下載：%1"};
inline constexpr TScriptText LocalNameTooLong{"本地文件名超过 255 字节，未下载：%1", "本地文件名超過 255 字節，未下載：%1"};
inline constexpr TScriptText LocalNameIsLink{"本地同名项目是符号链接，跳过：%1", "本地同名項目是符號鏈接，跳過：%1"};
inline constexpr TScriptText LinkNotFollowed{"链接不跟随：%1", "鏈接不跟隨：%1"};
inline constexpr TScriptText RefusedRemoteFolderName{"远程文件夹名称无效，跳过：%1", "遠程文件夾名稱無效，跳過：%1"};
// A local folder whose name meets, on the server, that of another local
// folder the same run sent (two spellings of one name in the server's
// encoding, or names a server that ignores case takes as one).
inline constexpr TScriptText FolderNameTaken{"服务器上的同名文件夹已用于本次上传的另一个文件夹，未上传：%1",
                                             "服務器上的同名文件夾已用於本次上傳的另一個文件夾，未上傳：%1"};
inline constexpr TScriptText EntriesLeft{"删除未完成，还有 %1 个项目未删除", "刪除未完成，還有 %1 個項目未刪除"};
// The end of a run other than a transfer that the connection ended under
// (for a delete, %1: the entries chosen, %2: how many of them went).
inline constexpr TScriptText DeleteCut{"连接已断开，删除未完成：选定的 %1 个项目中已删除 %2 个",
                                       "連接已斷開，刪除未完成：選定的 %1 個項目中已刪除 %2 個"};
inline constexpr TScriptText MoveCut{"连接已断开，移动未完成", "連接已斷開，移動未完成"};
inline constexpr TScriptText RenameCut{"连接已断开，重命名未完成", "連接已斷開，重命名未完成"};
inline constexpr TScriptText ChmodCut{"连接已断开，属性修改未完成", "連接已斷開，屬性修改未完成"};

} // namespace lb::RunWords
