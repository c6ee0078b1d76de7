// The words of the local views and the local properties window, in both
// scripts: virtual folders, type texts, column captions and labels.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::LocalWords {

// Holds each text as a pair of UTF-8 literals, simplified first and traditional second. Since
// TScriptText is filled by position, swapping the two would show the wrong script without a
// compile error. The entries are compile-time pointers to literals, so no QString exists until
// In() builds one for the chosen script. A "%1" marks the place of a name or number that must be
// put in after the script is picked, and both scripts of an entry need the same markers.
inline constexpr TScriptText Desktop{"桌面", "桌面"};
inline constexpr TScriptText Computer{"计算机", "計算機"};
inline constexpr TScriptText Home{"主文件夹", "主文件夾"};
inline constexpr TScriptText SystemFolder{"系统文件夹", "系統文件夾"};
inline constexpr TScriptText Folder{"文件夹", "文件夾"};
// The marker stands first because Chinese puts the name before the word for link: "a.txt" gives
// "a.txt的链接".
inline constexpr TScriptText LinkTo{"%1的链接", "%1的鏈接"};
inline constexpr TScriptText LocalDisk{"本地磁盘", "本地磁盤"};
inline constexpr TScriptText CdDrive{"光盘驱动器", "光盤驅動器"};
inline constexpr TScriptText NameColumn{"名称", "名稱"};
inline constexpr TScriptText SizeColumn{"大小", "大小"};
inline constexpr TScriptText TypeColumn{"类型", "類型"};
inline constexpr TScriptText ModifiedColumn{"修改时间", "修改時間"};
inline constexpr TScriptText TotalSizeColumn{"总大小", "總大小"};
inline constexpr TScriptText FreeSpaceColumn{"可用空间", "可用空間"};
inline constexpr TScriptText Properties{"属性", "屬性"};
// The full-width colon belongs to the label texts, so nothing should be added after them; the
// column captions above carry none.
inline constexpr TScriptText NameLabel{"名称：", "名稱："};
inline constexpr TScriptText TypeLabel{"类型：", "類型："};
inline constexpr TScriptText LocationLabel{"位置：", "位置："};
inline constexpr TScriptText SizeLabel{"大小：", "大小："};
inline constexpr TScriptText ModifiedLabel{"修改时间：", "修改時間："};
inline constexpr TScriptText Items{"%1 个项目", "%1 個項目"};
inline constexpr TScriptText Close{"关闭", "關閉"};
inline constexpr TScriptText Confirm{"确认", "確認"};
inline constexpr TScriptText Error{"错误", "錯誤"};
inline constexpr TScriptText Cancel{"取消", "取消"};
// The line break parts the statement from the question; %1 is the name already in the way.
inline constexpr TScriptText FileExists{"文件“%1”已经存在。\n要替换它吗？", "文件“%1”已經存在。\n要替換它嗎？"};
inline constexpr TScriptText FolderExists{"文件夹“%1”已经存在。\n要合并这两个文件夹吗？", "文件夾“%1”已經存在。\n要合併這兩個文件夾嗎？"};
inline constexpr TScriptText TrashOne{"要把“%1”移到回收站吗？", "要把“%1”移到回收站嗎？"};
// Here %1 is a count, as in "这 3 项", whereas the question for one entry quotes its name.
inline constexpr TScriptText TrashMany{"要把这 %1 项移到回收站吗？", "要把這 %1 項移到回收站嗎？"};
inline constexpr TScriptText Rename{"重命名", "重命名"};
inline constexpr TScriptText NameNotAllowed{"不能使用名称“%1”。", "不能使用名稱“%1”。"};
inline constexpr TScriptText NameExists{"“%1”已经存在。", "“%1”已經存在。"};
inline constexpr TScriptText CannotRename{"这一项不能重命名。", "這一項不能重命名。"};
// Why a file operation failed.
inline constexpr TScriptText DifferentKindExists{"目标位置已有同名的另一种对象", "目標位置已有同名的另一種對象"};
inline constexpr TScriptText FolderExistsAtTarget{"目标位置已有同名的文件夹", "目標位置已有同名的文件夾"};
inline constexpr TScriptText NestedTooDeeply{"文件夹嵌套太深", "文件夾嵌套太深"};
inline constexpr TScriptText NotRegularFile{"不是普通文件", "不是普通文件"};
inline constexpr TScriptText NotAbsolutePath{"不是完整路径", "不是完整路徑"};
inline constexpr TScriptText NeverMoved{"这个文件夹不能移动或删除", "這個文件夾不能移動或刪除"};
inline constexpr TScriptText TrashRefused{"无法移到回收站", "無法移到回收站"};
inline constexpr TScriptText SameSourceAndTarget{"源和目标相同", "源和目標相同"};
inline constexpr TScriptText FolderIntoItself{"文件夹不能放进它自己里面", "文件夾不能放進它自己裡面"};
inline constexpr TScriptText NotAFolder{"不是已有的文件夹", "不是已有的文件夾"};
inline constexpr TScriptText NoSuchEntry{"文件或文件夹不存在", "文件或文件夾不存在"};
inline constexpr TScriptText AccessDenied{"没有权限", "沒有權限"};
inline constexpr TScriptText DiskFull{"磁盘空间不足", "磁盤空間不足"};
inline constexpr TScriptText FileTooLarge{"文件超过了允许的最大大小", "文件超過了允許的最大大小"};
inline constexpr TScriptText ReadOnlyDisk{"磁盘是只读的", "磁盤是只讀的"};
inline constexpr TScriptText NameTooLong{"名称太长", "名稱太長"};
inline constexpr TScriptText FolderNotEmpty{"文件夹不是空的", "文件夾不是空的"};
inline constexpr TScriptText DeviceError{"磁盘读写出错", "磁盤讀寫出錯"};
// Takes a value in %1, unlike the fixed reasons above it, so it must be filled in before it is
// shown.
inline constexpr TScriptText SystemError{"系统错误 %1", "系統錯誤 %1"};
inline constexpr TScriptText FolderUnreadable{"无法读取文件夹“%1”。", "無法讀取文件夾“%1”。"};
// Has no %1, because a name that is not valid text could not be quoted in the message.
inline constexpr TScriptText UnnamableItem{"这一项的名称不是有效的文字，无法对它执行命令。", "這一項的名稱不是有效的文字，無法對它執行命令。"};

} // namespace lb::LocalWords
