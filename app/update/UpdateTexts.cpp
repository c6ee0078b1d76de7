/*
 * Supplies the update window's caption, buttons, step labels, gauge texts and messages. The gauge
 * texts and messages come from tables indexed by enum value, so a change to either enum needs the
 * same change in its table.
 */
#include "app/update/UpdateTexts.h"

#include "app/lang/Language.h"

namespace lb {

QString UpdateCaption(bool simplified) { return TScriptText{"智能升级", "智能升級"}.In(simplified); }

QString UpdateStartButton(bool simplified) { return TScriptText{"开  始", "開  始"}.In(simplified); }

QString UpdateCancelButton(bool simplified) { return TScriptText{"取  消", "取  消"}.In(simplified); }

// Steps count from 1 to 4 and the array from 0, so step 1 reads labels[0]; other numbers are out
// of range. The labels are the same in both scripts.
QString UpdateStepLabel(int step)
{
    static const char* const labels[] = {"第一步：", "第二步：", "第三步：", "第四步："};
    return QString::fromUtf8(labels[step - 1]);
}

QString UpdateStepText(TStepText text, bool simplified)
{
    // One row for each TStepText in its order: Step2Done is 5 and picks the sixth row.
    static const TScriptText texts[] = {
        {"检测网络配置", "檢測網絡配置"},
        {"正在检测网络配置...", "正在檢測網絡配置..."},
        {"检测网络配置...成功√", "檢測網絡配置...成功√"},
        {"获取升级信息", "獲取升級信息"},
        {"正在获取升级信息...", "正在獲取升級信息..."},
        {"获取升级信息...成功√", "獲取升級信息...成功√"},
        {"获取升级文件", "獲取升級文件"},
        {"正在获取升级文件...", "正在獲取升級文件..."},
        {"获取升级文件...成功√", "獲取升級文件...成功√"},
        {"启动升级程序", "啓動升級程序"},
        {"启动升级程序...", "啓動升級程序..."},
    };
    return texts[static_cast<int>(text)].In(simplified);
}

QString UpdateMessageText(TUpdateMessage message, bool simplified)
{
    // The rows follow TUpdateMessage, where TimedOut comes before HttpError, the reverse of
    // TSendInfoMessage. FileNotWritten is returned with its placeholders still in it; the caller
    // fills them.
    static const TScriptText texts[] = {
        {"   连接到网络错误，请检查本地网络设置。", "   連接到網絡錯误，請檢查本地網絡設置。"},
        {"   获取升级信息完成，发现有更新文件，是否现在升级？", "   獲取升級信息完成，發現有更新文件，是否現在升級？"},
        {"   获取升级信息完成，但是没有更新文件。", "   獲取升級信息完成，但是沒有更新文件。"},
        {"   获取升级信息失败！请稍后再试。", "   獲取升級信息失敗！請稍後再試。"},
        {"   完成升级，单击确定将自动重新启动程序。", "   完成升級，單擊確定將自動重新啓動程序。"},
        {"   下载更新文件错误，请重试。", "   下載更新文件錯误，请重试。"},
        {"   计算机不能连接到升级服务器，请稍后再试。", "   計算機不能連接到升級服務器，請稍後再試。"},
        {"   计算机连接服务器超时，请稍后再试。", "   計算機連接服務器超時，請稍後再試。"},
        {"   计算机连接服务器错误，请稍后再试。", "   計算機連接服務器錯誤，請稍後再試。"},
        {"   程序所在的文件夹不能写入，无法升级。", "   程序所在的文件夾不能寫入，無法升級。"},
        // %1: the file, %2: the system's reason.
        {"   文件“%1”无法写入（%2），升级未能完成，原文件保持不变。", "   文件“%1”無法寫入（%2），升級未能完成，原文件保持不變。"},
    };
    return texts[static_cast<int>(message)].In(simplified);
}

} // namespace lb
