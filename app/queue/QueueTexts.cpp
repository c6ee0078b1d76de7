/*
 * Picks status and header texts by script, Simplified when the flag is true and Traditional
 * otherwise.
 */
#include "app/queue/QueueTexts.h"

namespace lb {

std::string TransferringStatus(bool simpleLanguage) { return simpleLanguage ? "正在传送" : "正在傳送"; }

std::string FailedStatus(bool simpleLanguage) { return simpleLanguage ? "错误" : "錯誤"; }

// The order must follow TQueueModel's columns, since headerData picks a text by its section
// number.
QStringList QueueHeaders(bool simpleLanguage)
{
    if (simpleLanguage)
        return {QStringLiteral("本地路径"), QStringLiteral("大小"), QStringLiteral("动作"), QStringLiteral("远程路径"),
                QStringLiteral("状态")};
    return {QStringLiteral("本地路徑"), QStringLiteral("大小"), QStringLiteral("動作"), QStringLiteral("遠程路徑"),
            QStringLiteral("狀態")};
}

} // namespace lb
