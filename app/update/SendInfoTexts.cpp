/*
 * Supplies the feedback form's fixed labels and the text for each TSendInfoMessage, in simplified
 * or traditional characters. The fixed labels are filled by position, so both lists must keep the
 * member order of TSendInfoTexts.
 */
#include "app/update/SendInfoTexts.h"

#include "app/lang/Language.h"

namespace lb {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

} // namespace

TSendInfoTexts SendInfoTexts(bool simplified)
{
    if (simplified)
        return {U("联系我们"), {U("合作意向"), U("购买产品"), U("产品反馈")}, U("内容标题："), U("联系邮件："), U("提交内容："),
                U("发送信息"), U("关  闭"), U("请填写有效E-Mail以方便我们与您联系"), U("提交的内容"),
                U("将信息发送给我们,我们将予以回复")};
    return {U("聯系我們"), {U("合作意向"), U("購買産品"), U("産品反饋")}, U("內容標題："), U("聯系郵件："), U("提交內容："),
            U("發送信息"), U("關  閉"), U("請填寫有效E-Mail以方便我們與您聯系"), U("提交的內容"),
            U("將信息發送給我們,我們將予以回複")};
}

QString SendInfoMessageText(TSendInfoMessage message, bool simplified)
{
    // The enum value is the row index, so the rows must follow the order of TSendInfoMessage:
    // Offline is 3 and picks the fourth row. A new message needs its row at the same place.
    static const TScriptText texts[] = {
        {"   标题不能为空，请输入标题！", "   標題不能爲空，請輸入標題！"},
        {"   输入的电子邮件格式错误！", "   輸入的電子郵件格式錯誤！"},
        {"   提交的内容不能为空，请输入您要提交的内容！", "   提交的內容不能爲空，請輸入您要提交的內容！"},
        {"   提交信息错误！计算机没有连接到网络。", "   提交信息錯誤！計算機沒有連接到網絡。"},
        {"   提交信息成功，我们会尽快回复您。", "   提交信息成功，我們會盡快回複您。"},
        {"   提交信息失败，请稍后再试。", "   提交信息失敗，請稍後再試。"},
        {"   计算机不能连接到服务器，请稍后再试。", "   計算機不能連接到服務器，請稍後再試。"},
        {"   计算机连接服务器错误，请稍后再试。", "   計算機連接服務器錯誤，請稍後再試。"},
        {"   计算机连接服务器超时，请稍后再试。", "   計算機連接服務器超時，請稍後再試。"},
    };
    return texts[static_cast<int>(message)].In(simplified);
}

} // namespace lb
