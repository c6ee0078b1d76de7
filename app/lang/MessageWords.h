// Texts the program writes into messages and the log outside the main
// window's menus, in both scripts.
#pragma once

#include "app/lang/ScriptText.h"

namespace lb::MessageWords {

// A link of the help or about window that the desktop could not open.
inline constexpr TScriptText LinkNotOpened{"   无法打开“%1”：系统中没有能打开它的程序。",
                                           "   無法打開“%1”：系統中沒有能打開它的程序。"};

// The file-exists question of a transfer (%S: the file's name): a local
// file in the way of a download, a remote one in the way of an upload, and
// a name the server may hold hidden (a dot name a listing leaves out) when
// nothing shows whether it does.
inline constexpr TScriptText LocalFileExists{"【 本地文件 %S 已存在,替换已存的文件吗 】", "【 本地文件 %S 已存在,替換已存的文件嗎 】"};
inline constexpr TScriptText RemoteFileExists{"【 远程文件 %S 已存在,替换已存的文件吗 】", "【 遠程文件 %S 已存在,替換已存的文件嗎 】"};
inline constexpr TScriptText RemoteFileMayBeHidden{"【 服务器上可能有隐藏的同名文件 %S(大小未知),替换吗 】",
                                                   "【 服務器上可能有隱藏的同名文件 %S(大小未知),替換嗎 】"};

// An upload's name the server does not show, beside a name it lists (or the
// run sent) that differs only in letter case (%T): a server that ignores
// case takes one for the other.
inline constexpr TScriptText RemoteFileOtherCase{"【 服务器上有仅大小写不同的文件 %T,上传 %S 可能会替换它,替换吗 】",
                                                 "【 服務器上有僅大小寫不同的文件 %T,上傳 %S 可能會替換它,替換嗎 】"};

inline const TScriptText& FileExistsQuestion(bool download, bool remoteMayBeHidden, bool remoteOtherCase = false)
{
    if (download)
        return LocalFileExists;
    if (remoteOtherCase)
        return RemoteFileOtherCase;
    return remoteMayBeHidden ? RemoteFileMayBeHidden : RemoteFileExists;
}

// The question's text with the names put in as they are: %S the file's
// name, %T the other name. Each goes in once, where the text has it, so a
// name that holds "%S" or "%T" stays as it is.
inline QString FileExistsText(const TScriptText& question, bool simpleLanguage, const QString& name,
                              const QString& other = QString())
{
    QString text = question.In(simpleLanguage);
    const qsizetype namePlace = text.indexOf(QStringLiteral("%S"));
    const qsizetype otherPlace = text.indexOf(QStringLiteral("%T"));
    // The later place first: the earlier one does not move.
    if (namePlace >= 0 && otherPlace > namePlace) {
        text.replace(otherPlace, 2, other);
        text.replace(namePlace, 2, name);
    } else {
        if (namePlace >= 0)
            text.replace(namePlace, 2, name);
        if (otherPlace >= 0)
            text.replace(otherPlace, 2, other);
    }
    return text;
}

// The question before a rename or a move replaces a name on the server
// (%1: the new name; %2: the name the server lists in another letter case).
inline constexpr TScriptText RenameTargetExists{"   文件“%1”已经存在.\r\r   是否覆盖此文件？",
                                                "   文件“%1”已經存在.\r\r   是否覆蓋此文件？"};
inline constexpr TScriptText RenameTargetOtherCase{
    "   服务器上已有仅大小写不同的文件“%2”.\r\r   改为“%1”可能会覆盖它，是否继续？",
    "   服務器上已有僅大小寫不同的文件“%2”.\r\r   改為“%1”可能會覆蓋它，是否繼續？"};
inline constexpr TScriptText RenameTargetMayBeThere{"   服务器上可能已有文件“%1”(无法确认).\r\r   是否覆盖此文件？",
                                                    "   服務器上可能已有文件“%1”(無法確認).\r\r   是否覆蓋此文件？"};

// A listing the server says it cut short (%1: its folder): names it left
// out may be there all the same, and a walk through it is not done.
inline constexpr TScriptText ListingCut{"服务器截断了 %1 的文件列表，列表之外可能还有文件",
                                        "服務器截斷了 %1 的文件列表，列表之外可能還有文件"};
// A listing the server says it could not read (%1: its folder): the
// folder may hold files all the same, and a walk through it is not done.
inline constexpr TScriptText ListingUnreadable{"服务器无法读取文件夹 %1 的内容，列表不完整，其中可能还有文件",
                                               "服務器無法讀取文件夾 %1 的內容，列表不完整，其中可能還有文件"};

// A pasted address that does not parse as an ftp:// address.
inline constexpr TScriptText AddressError{"  URL地址错误 ", "  URL地址錯誤 "};

// What is wrong with a queue file that could not be loaded, beside the
// system's own reasons.
inline constexpr TScriptText NotAQueueFile{"不是队列文件", "不是隊列文件"};
inline constexpr TScriptText QueueFileDamagedAt{"文件在第 %1 字节处已损坏", "文件在第 %1 字節處已損壞"};
inline constexpr TScriptText QueueFileUnreadable{"未能读取", "未能讀取"};
inline constexpr TScriptText QueueFileUnwritable{"未能写入", "未能寫入"};

// The folder a connection was to start in (a site's remote folder, a pasted
// address's path), which the server refused.
inline constexpr TScriptText StartFolderRefused{"无法进入起始目录 %1", "無法進入起始目錄 %1"};

} // namespace lb::MessageWords
