// The language tables against the texts the interface must show, byte for
// byte, and the switching between the two scripts.
#include "app/lang/Language.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace lb;

// Each distinct pair of captions once, with every item that carries it.
struct CaptionGroup {
    std::vector<const char*> Items;
    const char* Simplified;
    const char* Traditional;
};

struct ExpectedHint {
    const char* Button;
    const char* Simplified;
    const char* Traditional;
};

struct ExpectedColumn {
    int Column;
    const char* Simplified;
    const char* Traditional;
};

const CaptionGroup CaptionGroups[] = {
    {{"mmiSite"}, "站点(&F)", "站點(&F)"},
    {{"mmiSiteManage"}, "站点管理器...", "站點管理器..."},
    {{"mmiConnect"}, "快速连接", "快速連接"},
    {{"mmiReConnect"}, "重新连接", "重新連接"},
    {{"mmiDisConnect"}, "断开连接", "斷開連接"},
    {{"mmiCopyURL"}, "复制站点URL", "複制站點URL"},
    {{"mmiPastURL"}, "粘贴站点URL", "粘貼站點URL"},
    {{"mmiExit"}, "退    出          ", "退    出          "},
    {{"mmiMinToTray"}, "最小化到托盘          ", "最小化到托盤          "},
    {{"mmiLocalFile"}, "本地文件(&L)", "本地文件(&L)"},
    {{"mmiLocalFileUpLoad"}, "上  传          ", "上  傳          "},
    {{"mmiLocalFileAddQueue", "mmiRemoteFileAddQueue", "LocalFileAddQueue", "RemoteFileAddQueue"}, "添加到队列", "添加到隊列"},
    {{"mmiLocalFileCut", "LocalFileCut"}, "剪  切", "剪  切"},
    {{"mmiLocalFileCopy", "LocalFileCopy"}, "复  制", "複  制"},
    {{"mmiLocalFilePast", "LocalFilePast"}, "粘  贴", "粘  貼"},
    {{"mmiLocalFileDelete", "mmiRemoteFileDelete", "LocalFileDelete", "RemoteFileDelete"}, "删  除", "刪  除"},
    {{"mmiLocalFileReName", "mmiRemoteFileReName", "LocalFileReName", "RemoteFileReName"}, "重命名", "重命名"},
    {{"mmiLocalFileCreateDirectory", "mmiRemoteFileCreateDirectory", "LocalFileCreateDirectory", "RemoteFileCreateDirectory"}, "新建目录...", "新建目錄..."},
    {{"mmiLocalFileViewDirectory", "mmiRemoteFileViewDirectory", "LocalFileViewDirectory", "RemoteFileViewDirectory"}, "查看目录...", "查看目錄..."},
    {{"mmiLocalFileSelectAll", "mmiRemoteFileSelectAll"}, "选择全部", "選擇全部"},
    {{"mmiLocalFileNotSelect", "mmiRemoteFileNotSelect"}, "反向选择", "反向選擇"},
    {{"mmiLocalFileRefresh", "mmiRemoteFileRefresh", "LocalFileRefresh", "RemoteFileRefresh"}, "刷  新", "刷  新"},
    {{"mmiRemoteFile"}, "远程文件(&R)", "遠程文件(&R)"},
    {{"mmiRemoteFileDownLoad"}, "下  载          ", "下  載          "},
    {{"mmiRemoteFileMove", "RemoteFileMove"}, "移  动", "移  動"},
    {{"mmiRemoteFileExecute", "LocalFileExecute", "RemoteFileExecute"}, "执  行", "執  行"},
    {{"mmiRemoteFileProperty", "RemoteFileProperty"}, "属  性", "屬  性"},
    {{"mmiQueue"}, "队列(&Q)", "隊列(&Q)"},
    {{"mmiTransferAllQueue"}, "传送所有队列      ", "傳送所有隊列      "},
    {{"mmiTransferSelectQueue", "popTransferSelectQueue"}, "传送选择队列", "傳送選擇隊列"},
    {{"mmiModifySelectQueue", "popModifySelectQueue"}, "修改选择队列", "修改選擇隊列"},
    {{"mmiDeleteSelectQueue"}, "删除选择队列", "刪除選擇隊列"},
    {{"mmiDeleteAllQueue", "popClearAllQueue"}, "清除所有队列", "清除所有隊列"},
    {{"mmiLoadQueue", "popLoadQueue"}, "载入队列...", "載入隊列..."},
    {{"mmiSaveQueue", "popSaveQueue"}, "保存队列...", "保存隊列..."},
    {{"mmiOption"}, "选项(&O)", "選項(&O)"},
    {{"mmiSetup"}, "综合设置...      ", "蹤合設置...      "},
    {{"mmiFace1"}, "界面风格(一)", "界面風格(一)"},
    {{"mmiFace2"}, "界面风格(二)", "界面風格(二)"},
    {{"mmiSimpleLanguage"}, "简体中文", "简体中文"},
    {{"mmiMuiltLanguage"}, "繁体中文", "繁體中文"},
    {{"mmiCheckUpdate"}, "智能升级...", "智能升級..."},
    {{"mmiWindow"}, "窗口(&W)", "窗口(&W)"},
    {{"mmiLogWindow"}, "日志窗口        ", "日志窗口        "},
    {{"mmiQueueWindow"}, "队列窗口", "隊列窗口"},
    {{"mmiStatusWindow"}, "状态窗口", "狀態窗口"},
    {{"mmiHelp"}, "帮助(&H)", "幫助(&H)"},
    {{"mmiUserHelp"}, "使用帮助        ", "使用幫助        "},
    {{"mmiSupport"}, "在线提交信息   ", "在線提交信息   "},
    {{"mmiAbout"}, "关于 Lanternbay", "關于 Lanternbay"},
    {{"LocalFileUpLoad"}, "上  传         ", "上  傳         "},
    {{"LocalFileView", "RemoteFileView"}, "查看方式", "查看方式"},
    {{"LocalFileViewIcon", "RemoteFileViewIcon", "LocalFileToolViewIcon", "RemoteFileToolViewIcon"}, "大图标", "大圖標"},
    {{"LocalFileViewSmallIcon", "RemoteFileViewSmallIcon", "LocalFileToolViewSmallIcon", "RemoteFileToolViewSmallIcon"}, "小图标", "小圖標"},
    {{"LocalFileViewList", "RemoteFileViewList", "LocalFileToolViewList", "RemoteFileToolViewList"}, "列  表", "列  表"},
    {{"LocalFileViewReport", "RemoteFileViewReport", "LocalFileToolViewReport", "RemoteFileToolViewReport"}, "详细信息", "詳細信息"},
    {{"LocalFileShowAllFile", "LocalFileToolShowAllFile"}, "显示隐藏文件", "顯示隱藏文件"},
    {{"LocalFileSort", "RemoteFileSort"}, "排列图标", "排列圖標"},
    {{"LocalFileSortUp", "RemoteFileSortUp"}, "升  序", "升  序"},
    {{"LocalFileSortDown", "RemoteFileSortDown"}, "降  序", "降  序"},
    {{"RemoteFileDownLoad"}, "下  载         ", "下  載         "},
    {{"RemoteFileSortName"}, "按名称", "按名稱"},
    {{"RemoteFileSortSize"}, "按大小", "按大小"},
    {{"RemoteFileSortType"}, "按类型", "按類型"},
    {{"RemoteFileSortDate"}, "按修改时间", "按修改時間"},
    {{"RemoteFileShowColumns"}, "详细资料", "詳細資料"},
    {{"RemoteFileShowColumnsSize"}, "显示文件大小", "顯示文件大小"},
    {{"RemoteFileShowColumnsType"}, "显示文件类型", "顯示文件類型"},
    {{"RemoteFileShowColumnsDate"}, "显示文件日期", "顯示文件日期"},
    {{"RemoteFileShowColumnsProperty"}, "显示文件属性", "顯示文件屬性"},
    {{"RemoteFileShowColumnsDescription"}, "显示文件描述", "顯示文件描述"},
    {{"RemoteFileShowColumnsOwner"}, "显示文件所有者", "顯示文件所有者"},
    {{"popTransferAllQueue"}, "传送所有队列", "傳送所有隊列"},
    {{"popDeleteSelectQueue"}, "删除选择队列    ", "刪除選擇隊列    "},
    {{"LogCopySelect"}, "复制选择     ", "複制選擇     "},
    {{"LogCopyAll"}, "复制全部", "複制全部"},
    {{"LogClear"}, "清除记录", "清除記錄"},
};

const char* const CaptionOrder[] = {
    "mmiSite", "mmiSiteManage", "mmiConnect", "mmiReConnect", "mmiDisConnect", "mmiCopyURL",
    "mmiPastURL", "mmiExit", "mmiMinToTray", "mmiLocalFile", "mmiLocalFileUpLoad",
    "mmiLocalFileAddQueue", "mmiLocalFileCut", "mmiLocalFileCopy", "mmiLocalFilePast",
    "mmiLocalFileDelete", "mmiLocalFileReName", "mmiLocalFileCreateDirectory",
    "mmiLocalFileViewDirectory", "mmiLocalFileSelectAll", "mmiLocalFileNotSelect",
    "mmiLocalFileRefresh", "mmiRemoteFile", "mmiRemoteFileDownLoad", "mmiRemoteFileAddQueue",
    "mmiRemoteFileDelete", "mmiRemoteFileMove", "mmiRemoteFileExecute", "mmiRemoteFileProperty",
    "mmiRemoteFileReName", "mmiRemoteFileCreateDirectory", "mmiRemoteFileViewDirectory",
    "mmiRemoteFileSelectAll", "mmiRemoteFileNotSelect", "mmiRemoteFileRefresh", "mmiQueue",
    "mmiTransferAllQueue", "mmiTransferSelectQueue", "mmiModifySelectQueue", "mmiDeleteSelectQueue",
    "mmiDeleteAllQueue", "mmiLoadQueue", "mmiSaveQueue", "mmiOption", "mmiSetup", "mmiFace1",
    "mmiFace2", "mmiSimpleLanguage", "mmiMuiltLanguage", "mmiCheckUpdate", "mmiWindow",
    "mmiLogWindow", "mmiQueueWindow", "mmiStatusWindow", "mmiHelp", "mmiUserHelp", "mmiSupport",
    "mmiAbout", "LocalFileUpLoad", "LocalFileAddQueue", "LocalFileCut", "LocalFileCopy",
    "LocalFilePast", "LocalFileDelete", "LocalFileReName", "LocalFileExecute",
    "LocalFileCreateDirectory", "LocalFileViewDirectory", "LocalFileView", "LocalFileViewIcon",
    "LocalFileViewSmallIcon", "LocalFileViewList", "LocalFileViewReport", "LocalFileShowAllFile",
    "LocalFileSort", "LocalFileSortUp", "LocalFileSortDown", "LocalFileRefresh",
    "RemoteFileDownLoad", "RemoteFileAddQueue", "RemoteFileDelete", "RemoteFileReName",
    "RemoteFileMove", "RemoteFileExecute", "RemoteFileProperty", "RemoteFileCreateDirectory",
    "RemoteFileViewDirectory", "RemoteFileView", "RemoteFileViewIcon", "RemoteFileViewSmallIcon",
    "RemoteFileViewList", "RemoteFileViewReport", "RemoteFileSort", "RemoteFileSortName",
    "RemoteFileSortSize", "RemoteFileSortType", "RemoteFileSortDate", "RemoteFileSortUp",
    "RemoteFileSortDown", "RemoteFileShowColumns", "RemoteFileShowColumnsSize",
    "RemoteFileShowColumnsType", "RemoteFileShowColumnsDate", "RemoteFileShowColumnsProperty",
    "RemoteFileShowColumnsDescription", "RemoteFileShowColumnsOwner", "RemoteFileRefresh",
    "popTransferAllQueue", "popTransferSelectQueue", "popModifySelectQueue", "popDeleteSelectQueue",
    "popClearAllQueue", "popLoadQueue", "popSaveQueue", "LogCopySelect", "LogCopyAll", "LogClear",
    "LocalFileToolViewIcon", "LocalFileToolViewSmallIcon", "LocalFileToolViewList",
    "LocalFileToolViewReport", "LocalFileToolShowAllFile", "RemoteFileToolViewIcon",
    "RemoteFileToolViewSmallIcon", "RemoteFileToolViewList", "RemoteFileToolViewReport",
};

const ExpectedHint Hints[] = {
    {"LocalFileToolCopy", "将所选项目复制到剪贴板上", "將所選項目複制到剪貼板上"},
    {"LocalFileToolCut", "删除所选项目并将其复制到剪贴板上", "刪除所選項目並將其複制到剪貼板上"},
    {"LocalFileToolPast", "将复制或剪切的项目插入到当前位置", "將複制或剪切的項目插入到當前位置"},
    {"LocalFileToolRefresh", "刷新当前目录列表", "刷新當前目錄列表"},
    {"LocalFileToolUpload", "将本地所选的项目上传到服务器当前文件夹中", "將本地所選的項目上傳到服務器當前文件夾中"},
    {"LocalFileToolReName", "重命名所选项目", "重命名所選項目"},
    {"LocalFileToolDelete", "发送所选项目到回收站(同时按下Shift按钮则直接删除)", "發送所選項目到回收站(同時按下Shift按鈕則直接刪除)"},
    {"LocalFileToolCreateDirectory", "创建新的空文件夹", "創建新的空文件夾"},
    {"LocalFileToolViewDirectory", "选择查看本地文件夹", "選擇查看本地文件夾"},
    {"LocalFileToolView", "查看图标方式", "查看圖標方式"},
    {"LocalFileToolGoUp", "返回到上一层目录", "返回到上一層目錄"},
    {"LocalFileToolLargeIcon", "用大图标显示项目", "用大图標显示項目"},
    {"LocalFileToolSmallIcon", "用小图标显示项目", "用小图標显示項目"},
    {"LocalFileToolListIcon", "显示项目列表", "显示項目列表"},
    {"LocalFileToolReportIcon", "显示项目信息列表", "显示項目信息列表"},
    {"RemoteFileToolConnect", "提供一个快捷的方式连接到FTP站点", "提供一個快捷的方式連接到FTP站點"},
    {"RemoteFileToolDisConnect", "断开FTP站点连接", "斷開FTP站點連接"},
    {"RemoteFileToolReConnect", "重新连接当前FTP站点", "重新連接當前FTP站點"},
    {"RemoteFileToolStop", "中断正在进行的上传或下载操作", "中斷正在進行的上傳或下載操作"},
    {"RemoteFileToolRefresh", "刷新当前目录列表", "刷新當前目錄列表"},
    {"RemoteFileToolDownLoad", "将服务器所选的项目下载到本地文件夹中", "將服務器所選的項目下載到本地文件夾中"},
    {"RemoteFileToolReName", "重命名所选项目", "重命名所選項目"},
    {"RemoteFileToolDelete", "删除所选项目", "刪除所選項目"},
    {"RemoteFileToolMove", "移动所选项目到其它位置", "移動所選項目到其它位置"},
    {"RemoteFileToolCreateDirectory", "创建新的空文件夹", "創建新的空文件夾"},
    {"RemoteFileToolViewDirectory", "选择查看远程文件夹", "選擇查看遠程文件夾"},
    {"RemoteFileToolView", "查看图标方式", "查看圖標方式"},
    {"RemoteFileToolGoUp", "返回到上一层目录", "返回到上一層目錄"},
    {"RemoteFileToolLargeIcon", "用大图标显示项目", "用大图標显示項目"},
    {"RemoteFileToolSmallIcon", "用小图标显示项目", "用小图標显示項目"},
    {"RemoteFileToolListIcon", "显示项目列表", "显示項目列表"},
    {"RemoteFileToolReportIcon", "显示项目信息列表", "显示項目信息列表"},
};

const ExpectedColumn Columns[] = {
    {0, "本地路径", "本地路徑"},
    {1, "大小", "大小"},
    {2, "动作", "動作"},
    {3, "远程路径", "遠程路徑"},
    {4, "状态", "狀態"},
};

// What a language switch put on the window, in the order it was put there.
class RecordingTarget : public TLanguageTarget {
public:
    void SetCaption(const char* itemName, const QString& caption) override
    {
        Calls.push_back("caption " + std::string(itemName));
        Texts["caption " + std::string(itemName)] = caption.toStdString();
    }
    void RefreshMainMenuBar() override { Calls.push_back("refresh"); }
    void SetHint(const char* buttonName, const QString& hint) override
    {
        Calls.push_back("hint " + std::string(buttonName));
        Texts["hint " + std::string(buttonName)] = hint.toStdString();
    }
    void SetQueueColumnCaption(int column, const QString& caption) override
    {
        Calls.push_back("column " + std::to_string(column));
        Texts["column " + std::to_string(column)] = caption.toStdString();
    }

    std::vector<std::string> Calls;
    std::map<std::string, std::string> Texts;
};

QByteArray Bytes(const QString& text) { return text.toUtf8(); }

TEST(Language, EveryMenuCaptionInBothScripts)
{
    size_t items = 0;
    for (const CaptionGroup& group : CaptionGroups) {
        for (const char* item : group.Items) {
            SCOPED_TRACE(item);
            EXPECT_EQ(Bytes(MenuCaption(item, true)), QByteArray(group.Simplified));
            EXPECT_EQ(Bytes(MenuCaption(item, false)), QByteArray(group.Traditional));
            ++items;
        }
    }
    EXPECT_EQ(items, 126u);
    EXPECT_EQ(MenuCaptionTable().size(), 126u);
}

TEST(Language, EveryToolHintInBothScriptsInOrder)
{
    ASSERT_EQ(ToolHintTable().size(), std::size(Hints));
    for (size_t i = 0; i < std::size(Hints); ++i) {
        SCOPED_TRACE(Hints[i].Button);
        EXPECT_STREQ(ToolHintTable()[i].Name, Hints[i].Button);
        EXPECT_EQ(Bytes(ToolHint(Hints[i].Button, true)), QByteArray(Hints[i].Simplified));
        EXPECT_EQ(Bytes(ToolHint(Hints[i].Button, false)), QByteArray(Hints[i].Traditional));
    }
}

TEST(Language, EveryQueueColumnCaptionInBothScripts)
{
    for (const ExpectedColumn& column : Columns) {
        EXPECT_EQ(Bytes(QueueColumnCaption(column.Column, true)), QByteArray(column.Simplified));
        EXPECT_EQ(Bytes(QueueColumnCaption(column.Column, false)), QByteArray(column.Traditional));
    }
    EXPECT_TRUE(QueueColumnCaption(-1, true).isNull());
    EXPECT_TRUE(QueueColumnCaption(5, false).isNull());
}

TEST(Language, UnknownNamesHaveNoText)
{
    EXPECT_TRUE(MenuCaption("Remote1", true).isNull());
    EXPECT_TRUE(MenuCaption("mmisite", true).isNull());
    EXPECT_TRUE(ToolHint("LocalFileToolPaste", false).isNull());
}

// The texts whose oddities are easy to "correct" by mistake.
TEST(Language, OddTextsStayAsTheyAre)
{
    EXPECT_EQ(Bytes(MenuCaption("mmiSimpleLanguage", false)), QByteArray("简体中文"));
    EXPECT_EQ(Bytes(MenuCaption("mmiMuiltLanguage", false)), QByteArray("繁體中文"));
    EXPECT_EQ(Bytes(MenuCaption("mmiSetup", false)), QByteArray("蹤合設置...      "));
    EXPECT_EQ(Bytes(MenuCaption("mmiLocalFileUpLoad", true)), QByteArray("上  传") + QByteArray(10, ' '));
    EXPECT_EQ(Bytes(MenuCaption("LocalFileUpLoad", true)), QByteArray("上  传") + QByteArray(9, ' '));
    EXPECT_EQ(Bytes(MenuCaption("popDeleteSelectQueue", true)), QByteArray("删除选择队列    "));
    EXPECT_EQ(Bytes(MenuCaption("mmiDeleteSelectQueue", true)), QByteArray("删除选择队列"));
    EXPECT_EQ(Bytes(MenuCaption("mmiExit", true)), QByteArray("退    出") + QByteArray(10, ' '));
}

TEST(Language, SwitchSetsEverythingInOrder)
{
    RecordingTarget target;
    SetTraditionalLanguage(target);
    std::vector<std::string> expected;
    for (const char* item : CaptionOrder)
        expected.push_back("caption " + std::string(item));
    expected.push_back("refresh");
    for (const ExpectedHint& hint : Hints)
        expected.push_back("hint " + std::string(hint.Button));
    for (int column = 0; column < 5; ++column)
        expected.push_back("column " + std::to_string(column));
    EXPECT_EQ(target.Calls, expected);

    RecordingTarget parts;
    SetTraditionalMenuCaptions(parts);
    SetTraditionalToolHints(parts);
    expected.resize(expected.size() - 5);
    EXPECT_EQ(parts.Calls, expected);
    EXPECT_EQ(parts.Texts.at("caption mmiSetup"), target.Texts.at("caption mmiSetup"));
}

TEST(Language, SwitchingBothWaysTwiceGivesTheSameTexts)
{
    RecordingTarget target;
    SetSimplifiedLanguage(target);
    const auto simplified = target.Texts;
    SetTraditionalLanguage(target);
    const auto traditional = target.Texts;
    SetSimplifiedLanguage(target);
    EXPECT_EQ(target.Texts, simplified);
    SetTraditionalLanguage(target);
    EXPECT_EQ(target.Texts, traditional);
    SetTraditionalLanguage(target);
    EXPECT_EQ(target.Texts, traditional);
    SetSimplifiedLanguage(target);
    SetSimplifiedLanguage(target);
    EXPECT_EQ(target.Texts, simplified);

    // Every text is switched: nothing of the other script is left behind.
    EXPECT_EQ(simplified.size(), 126u + 32u + 5u);
    EXPECT_EQ(simplified.at("caption mmiSite"), "站点(&F)");
    EXPECT_EQ(traditional.at("caption mmiSite"), "站點(&F)");
    EXPECT_EQ(traditional.at("hint LocalFileToolLargeIcon"), "用大图標显示項目");
    EXPECT_EQ(traditional.at("column 3"), "遠程路徑");
}

} // namespace
