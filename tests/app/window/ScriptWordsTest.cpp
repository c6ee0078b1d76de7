// Every text the program shows, walked in both scripts: a traditional text
// holds no character that only the simplified script writes, except the few
// texts that have always read exactly so.
#include "app/dialogs/HelpText.h"
#include "app/lang/Language.h"
#include "app/lang/LocalWords.h"
#include "app/lang/MessageWords.h"
#include "app/lang/RunWords.h"
#include "app/lang/TrayWords.h"
#include "app/queue/QueueTexts.h"
#include "app/settings/DamagedConfig.h"
#include "app/sites/SiteManageTexts.h"
#include "app/transfer/Progress.h"
#include "app/update/SendInfoTexts.h"
#include "app/update/UpdateTexts.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace lb {
namespace {

// Characters that only the simplified script writes (the traditional one
// writes the character after it), as they occur in the simplified texts
// walked below; 余 stands for 餘 in these texts, which never use the old
// pronoun:
// 与與 两兩 个個 为為 买買 产產 们們 会會 传傳 体體 关關 内內 写寫 击擊 则則 创創 删刪 别別 务務 动動 区區 协協 单單 发發 变變
// 号號 吗嗎 启啟 图圖 坏壞 处處 备備 复複 夹夾 对對 将將 尽盡 层層 属屬 帮幫 开開 弹彈 当當 录錄 径徑 态態 总總 户戶 执執 择擇
// 损損 换換 断斷 无無 时時 显顯 机機 权權 标標 栏欄 检檢 没沒 测測 浏瀏 点點 状狀 现現 电電 盘盤 码碼 称稱 简簡 类類 级級 线線
// 组組 细細 经經 给給 络絡 统統 综綜 编編 网網 联聯 节節 获獲 装裝 览覽 计計 认認 让讓 议議 记記 设設 试試 该該 详詳 误誤 请請
// 读讀 败敗 购購 贴貼 资資 软軟 轻輕 载載 辑輯 输輸 边邊 过過 运運 还還 这這 进進 远遠 连連 选選 邮郵 释釋 钥鑰 钮鈕 链鏈 错錯
// 键鍵 长長 闭閉 间間 队隊 陆陸 随隨 隐隱 页頁 项項 题題 风風 馈饋 驱驅 余餘
const QString SimplifiedOnly = QStringLiteral(
    "与两个为买产们会传体关内写击则创删别务动区协单发变号吗启图坏处备复夹对将尽层属帮开弹当录径态总户执择损换断无时显机权标栏"
    "检没测浏点状现电盘码称简类级线组细经给络统综编网联节获装览计认让议记设试该详误请读败购贴资软轻载辑输边过运还这进远连选邮"
    "释钥钮链错键长闭间队陆随隐页项题风馈驱余");

// Traditional texts that keep a simplified character: they have always
// read exactly so, and the tables of the menus and the help page hold them
// byte for byte.
const QStringList KeptAsTheyAre = {
    QStringLiteral("简体中文"),
    QStringLiteral("用大图標显示項目"),
    QStringLiteral("用小图標显示項目"),
    QStringLiteral("显示項目列表"),
    QStringLiteral("显示項目信息列表"),
    QStringLiteral("   連接到網絡錯误，請檢查本地網絡設置。"),
    QStringLiteral("   下載更新文件錯误，请重试。"),
    QStringLiteral("浏覽本地文件"),
};

// Help lines (by name) whose traditional text is kept the same way.
const QSet<QString> HelpLinesKept = {
    QStringLiteral("Label001"), QStringLiteral("Label004"), QStringLiteral("Label010"), QStringLiteral("Label014"),
    QStringLiteral("Label016"), QStringLiteral("Label017"), QStringLiteral("Label029"), QStringLiteral("Label036"),
};

// One text in both scripts, with where it is shown.
struct TWalked {
    std::string Where;
    QString Simplified;
    QString Traditional;
};

void Add(std::vector<TWalked>& texts, std::string where, const TScriptText& text)
{
    texts.push_back({std::move(where), text.In(true), text.In(false)});
}

template <class Id>
void AddEach(std::vector<TWalked>& texts, const std::string& where, int count, QString (*text)(Id, bool))
{
    for (int i = 0; i < count; ++i)
        texts.push_back({where + " " + std::to_string(i), text(Id(i), true), text(Id(i), false)});
}

std::vector<TWalked> EveryText()
{
    std::vector<TWalked> texts;
    for (const TMenuCaption& row : MenuCaptionTable())
        Add(texts, std::string("menu ") + row.Name, row.Caption);
    for (const TToolHint& row : ToolHintTable())
        Add(texts, std::string("hint ") + row.Name, row.Hint);
    for (int column = 0; column < QueueColumnCount; ++column)
        texts.push_back({"queue column " + std::to_string(column), QueueColumnCaption(column, true), QueueColumnCaption(column, false)});
    const std::pair<const char*, const TScriptText*> words[] = {
        {"Desktop", &LocalWords::Desktop},
        {"Computer", &LocalWords::Computer},
        {"Home", &LocalWords::Home},
        {"SystemFolder", &LocalWords::SystemFolder},
        {"Folder", &LocalWords::Folder},
        {"LinkTo", &LocalWords::LinkTo},
        {"LocalDisk", &LocalWords::LocalDisk},
        {"CdDrive", &LocalWords::CdDrive},
        {"NameColumn", &LocalWords::NameColumn},
        {"TypeColumn", &LocalWords::TypeColumn},
        {"ModifiedColumn", &LocalWords::ModifiedColumn},
        {"TotalSizeColumn", &LocalWords::TotalSizeColumn},
        {"FreeSpaceColumn", &LocalWords::FreeSpaceColumn},
        {"Properties", &LocalWords::Properties},
        {"NameLabel", &LocalWords::NameLabel},
        {"TypeLabel", &LocalWords::TypeLabel},
        {"ModifiedLabel", &LocalWords::ModifiedLabel},
        {"Items", &LocalWords::Items},
        {"Close", &LocalWords::Close},
        {"Confirm", &LocalWords::Confirm},
        {"Error", &LocalWords::Error},
        {"FileExists", &LocalWords::FileExists},
        {"FolderExists", &LocalWords::FolderExists},
        {"TrashOne", &LocalWords::TrashOne},
        {"TrashMany", &LocalWords::TrashMany},
        {"NameNotAllowed", &LocalWords::NameNotAllowed},
        {"NameExists", &LocalWords::NameExists},
        {"CannotRename", &LocalWords::CannotRename},
        {"DifferentKindExists", &LocalWords::DifferentKindExists},
        {"FolderExistsAtTarget", &LocalWords::FolderExistsAtTarget},
        {"NestedTooDeeply", &LocalWords::NestedTooDeeply},
        {"NotAbsolutePath", &LocalWords::NotAbsolutePath},
        {"NeverMoved", &LocalWords::NeverMoved},
        {"TrashRefused", &LocalWords::TrashRefused},
        {"SameSourceAndTarget", &LocalWords::SameSourceAndTarget},
        {"FolderIntoItself", &LocalWords::FolderIntoItself},
        {"NotAFolder", &LocalWords::NotAFolder},
        {"NoSuchEntry", &LocalWords::NoSuchEntry},
        {"AccessDenied", &LocalWords::AccessDenied},
        {"DiskFull", &LocalWords::DiskFull},
        {"FileTooLarge", &LocalWords::FileTooLarge},
        {"ReadOnlyDisk", &LocalWords::ReadOnlyDisk},
        {"NameTooLong", &LocalWords::NameTooLong},
        {"FolderNotEmpty", &LocalWords::FolderNotEmpty},
        {"DeviceError", &LocalWords::DeviceError},
        {"SystemError", &LocalWords::SystemError},
        {"FolderUnreadable", &LocalWords::FolderUnreadable},
        {"UnnamableItem", &LocalWords::UnnamableItem},
        {"LinkNotOpened", &MessageWords::LinkNotOpened},
        {"LocalFileExists", &MessageWords::LocalFileExists},
        {"RemoteFileExists", &MessageWords::RemoteFileExists},
        {"RemoteFileMayBeHidden", &MessageWords::RemoteFileMayBeHidden},
        {"RemoteFileOtherCase", &MessageWords::RemoteFileOtherCase},
        {"RenameTargetExists", &MessageWords::RenameTargetExists},
        {"RenameTargetOtherCase", &MessageWords::RenameTargetOtherCase},
        {"RenameTargetMayBeThere", &MessageWords::RenameTargetMayBeThere},
        {"StartFolderRefused", &MessageWords::StartFolderRefused},
        {"NotAQueueFile", &MessageWords::NotAQueueFile},
        {"QueueFileDamagedAt", &MessageWords::QueueFileDamagedAt},
        {"QueueFileUnreadable", &MessageWords::QueueFileUnreadable},
        {"ListingCut", &MessageWords::ListingCut},
        {"ListingUnreadable", &MessageWords::ListingUnreadable},
        {"AddressError", &MessageWords::AddressError},
        {"ItemsFailed", &RunWords::ItemsFailed},
        {"ConnectionLost", &RunWords::ConnectionLost},
        {"RunBroken", &RunWords::RunBroken},
        {"UploadFailed", &RunWords::UploadFailed},
        {"DownloadFailed", &RunWords::DownloadFailed},
        {"LocalFileUnreadable", &RunWords::LocalFileUnreadable},
        {"LocalFolderUnreadable", &RunWords::LocalFolderUnreadable},
        {"LocalFolderNotMade", &RunWords::LocalFolderNotMade},
        {"FolderTooDeep", &RunWords::FolderTooDeep},
        {"NotRegular", &RunWords::NotRegular},
        {"FolderNameTaken", &RunWords::FolderNameTaken},
        {"RefusedLocalName", &RunWords::RefusedLocalName},
        {"LocalNameTooLong", &RunWords::LocalNameTooLong},
        {"LocalNameIsLink", &RunWords::LocalNameIsLink},
        {"LinkNotFollowed", &RunWords::LinkNotFollowed},
        {"RefusedRemoteFolderName", &RunWords::RefusedRemoteFolderName},
        {"EntriesLeft", &RunWords::EntriesLeft},
        {"DeleteCut", &RunWords::DeleteCut},
        {"MoveCut", &RunWords::MoveCut},
        {"RenameCut", &RunWords::RenameCut},
        {"ChmodCut", &RunWords::ChmodCut},
        {"Restore", &TrayWords::Restore},
    };
    for (const auto& [name, text] : words)
        Add(texts, name, *text);
    AddEach(texts, "site manager", int(TSiteText::Count), &SiteText);
    texts.push_back({"new site", NewSiteName(true), NewSiteName(false)});
    texts.push_back({"new group", NewGroupName(true), NewGroupName(false)});
    texts.push_back({"progress", QString::fromStdString(ProgressStatusText(1, 9, true)),
                     QString::fromStdString(ProgressStatusText(1, 9, false))});
    texts.push_back({"damaged settings", DamagedConfigText("x", true), DamagedConfigText("x", false)});
    texts.push_back({"unreadable settings", UnreadableConfigText("x", "y", true), UnreadableConfigText("x", "y", false)});
    texts.push_back({"queue headers", QueueHeaders(true).join(' '), QueueHeaders(false).join(' ')});
    texts.push_back({"queue status", QString::fromStdString(TransferringStatus(true) + FailedStatus(true)),
                     QString::fromStdString(TransferringStatus(false) + FailedStatus(false))});
    for (const bool simplified : {true, false}) {
        const TSendInfoTexts send = SendInfoTexts(simplified);
        const QString all = QStringList({send.Caption, send.Titles.join(' '), send.TitleLabel, send.EMailLabel, send.TextLabel,
                                         send.SendButton, send.CloseButton, send.EMailHint, send.TextHint, send.SendHint})
                                .join(' ');
        if (simplified)
            texts.push_back({"feedback window", all, QString()});
        else
            texts.back().Traditional = all;
    }
    AddEach(texts, "feedback message", int(TSendInfoMessage::TimedOut) + 1, &SendInfoMessageText);
    texts.push_back({"update window", UpdateCaption(true) + UpdateStartButton(true) + UpdateCancelButton(true),
                     UpdateCaption(false) + UpdateStartButton(false) + UpdateCancelButton(false)});
    AddEach(texts, "update step", int(TStepText::Step4Done) + 1, &UpdateStepText);
    AddEach(texts, "update message", int(TUpdateMessage::FolderNotWritable) + 1, &UpdateMessageText);
    for (const THelpLine& line : HelpLines())
        if (!HelpLinesKept.contains(QString::fromLatin1(line.Name)))
            Add(texts, std::string("help ") + line.Name, line.Text);
    Add(texts, "about", AboutDescription);
    return texts;
}

QString SimplifiedOnlyIn(const QString& text)
{
    QString found;
    for (const QChar c : text)
        if (SimplifiedOnly.contains(c) && !found.contains(c))
            found += c;
    return found;
}

TEST(ScriptWordsTest, NoTraditionalTextHoldsACharacterOnlyTheSimplifiedScriptWrites)
{
    const std::vector<TWalked> texts = EveryText();
    ASSERT_GT(texts.size(), 300u);
    for (const TWalked& text : texts) {
        SCOPED_TRACE(text.Where);
        EXPECT_FALSE(text.Traditional.isEmpty());
        if (KeptAsTheyAre.contains(text.Traditional))
            continue;
        EXPECT_EQ(SimplifiedOnlyIn(text.Traditional).toStdString(), "") << text.Traditional.toStdString();
    }
}

// The table of characters is sound: each one is written in some simplified
// text (so the check above has something to find), and none of them in the
// traditional texts kept as they are other than those texts' own.
TEST(ScriptWordsTest, TheCharacterTableIsDrawnFromTheSimplifiedTexts)
{
    QString simplified;
    for (const TWalked& text : EveryText())
        simplified += text.Simplified;
    QString unused;
    for (const QChar c : SimplifiedOnly)
        if (!simplified.contains(c))
            unused += c;
    EXPECT_EQ(unused.toStdString(), "");
    for (const QString& kept : KeptAsTheyAre)
        EXPECT_FALSE(SimplifiedOnlyIn(kept).isEmpty()) << kept.toStdString();
}

} // namespace
} // namespace lb
