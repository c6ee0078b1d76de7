// Switching the interface script on the program's own window: every menu
// caption, tool hint and queue column caption is exactly the table's text
// after each switch, the menu bar shows the new captions at once, the choice
// is stored, and a remote list that no connection backs is emptied.
#include "PaneTestSupport.h"

#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinQueueListView.h"
#include "app/lang/Language.h"
#include "engine/Ftp.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolders.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "support/RealFtpServers.h"
#include "support/TestUtil.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kWaitMs = 15000;
constexpr int kSimplified = 1;
constexpr int kTraditional = 2;

QString ConfigPath() { return ProgramFolder() + QStringLiteral("/Config.ini"); }

// The caption part of a menu item's text; the window adds the key after a tab.
QByteArray CaptionOf(const QAction& action) { return action.text().section(QLatin1Char('\t'), 0, 0).toUtf8(); }

QByteArray TableText(const TScriptText& text, bool simplified) { return simplified ? text.Simplified : text.Traditional; }

class LanguageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ConfigPath());
        Windows = CreateStartupWindows(QSize(1024, 768));
        F = Windows.MainForm.get();
        F->show();
        test::Pump(50);
    }

    static QString StoredLanguage()
    {
        return TIniFile(ConfigPath()).ReadString(QStringLiteral("Load"), QStringLiteral("SimpleLanguage"), QStringLiteral("<absent>"));
    }

    // Every text the tables give the window, compared with what it shows.
    void ExpectTextsOf(bool simplified, const char* step) const
    {
        SCOPED_TRACE(step);
        for (const TMenuCaption& row : MenuCaptionTable()) {
            const QAction* action = F->Action(QString::fromLatin1(row.Name));
            ASSERT_NE(action, nullptr) << row.Name;
            EXPECT_EQ(CaptionOf(*action), TableText(row.Caption, simplified)) << row.Name;
        }
        for (const TToolHint& row : ToolHintTable()) {
            const QAction* action = F->Action(QString::fromLatin1(row.Name));
            ASSERT_NE(action, nullptr) << row.Name;
            EXPECT_EQ(action->toolTip().toUtf8(), TableText(row.Hint, simplified)) << row.Name;
        }
        const QAbstractItemModel* queue = F->ListViewSend->model();
        ASSERT_EQ(queue->columnCount(), QueueColumnCount);
        for (int column = 0; column < QueueColumnCount; ++column)
            EXPECT_EQ(queue->headerData(column, Qt::Horizontal).toString().toUtf8(), QueueColumnCaption(column, simplified).toUtf8())
                << "column " << column;
        EXPECT_EQ(F->Action(QStringLiteral("mmiSimpleLanguage"))->isChecked(), simplified);
        EXPECT_EQ(F->Action(QStringLiteral("mmiMuiltLanguage"))->isChecked(), !simplified);
        EXPECT_EQ(F->SimpleLanguage, simplified);
    }

    // The top-level captions as the menu bar holds them, in bar order.
    QList<QByteArray> BarCaptions() const
    {
        QList<QByteArray> captions;
        for (const QAction* action : F->menuBar()->actions())
            if (!action->isSeparator())
                captions.append(CaptionOf(*action));
        return captions;
    }

    static QList<QByteArray> TopLevelCaptions(bool simplified)
    {
        QList<QByteArray> captions;
        for (const char* name : {"mmiSite", "mmiLocalFile", "mmiRemoteFile", "mmiQueue", "mmiOption", "mmiWindow", "mmiHelp"})
            for (const TMenuCaption& row : MenuCaptionTable())
                if (QByteArray(row.Name) == name)
                    captions.append(TableText(row.Caption, simplified));
        return captions;
    }

    int RemoteRows() const { return F->SkiffListView1->Model()->rowCount(); }

    TStartupWindows Windows;
    TMainForm* F = nullptr;
};

TEST_F(LanguageSwitchTest, EveryTextIsTheTablesAfterEachSwitchAndTheBarRepaintsAtOnce)
{
    ExpectTextsOf(true, "at start");
    const QImage simplifiedBar = F->menuBar()->grab().toImage();

    struct TSwitch {
        int Tag;
        const char* Step;
    };
    for (const TSwitch& change : {TSwitch{kTraditional, "to traditional"}, TSwitch{kSimplified, "back to simplified"},
                                  TSwitch{kTraditional, "to traditional again"}}) {
        const bool simplified = change.Tag == kSimplified;
        F->RunCommand(TCommand::Language, change.Tag);
        ExpectTextsOf(simplified, change.Step);
        // No event processed yet: the bar already holds and paints the new
        // top-level captions.
        EXPECT_EQ(BarCaptions(), TopLevelCaptions(simplified)) << change.Step;
        const QImage bar = F->menuBar()->grab().toImage();
        EXPECT_EQ(bar == simplifiedBar, simplified) << change.Step;
        EXPECT_EQ(StoredLanguage(), simplified ? "1" : "0") << change.Step;
    }

    // The stored choice is the one the next start shows.
    F->close();
    Windows = CreateStartupWindows(QSize(1024, 768));
    F = Windows.MainForm.get();
    ExpectTextsOf(false, "after a restart");
}

// The script chosen from the 选项 menu: the status bar's welcome is in that
// script as soon as the menu closes, with no mouse over a tool button.
TEST_F(LanguageSwitchTest, TheStatusBarWelcomesInTheScriptChosenFromTheMenu)
{
    const struct {
        const char* Item;
        const char* Welcome;
    } steps[] = {
        {"mmiMuiltLanguage", "歡迎您使用Lanternbay"},
        {"mmiSimpleLanguage", "欢迎您使用Lanternbay"},
    };
    ASSERT_EQ(F->StatusPanel->text().toStdString(), steps[1].Welcome);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Item);
        ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", step.Item));
        test::Pump(20);
        EXPECT_EQ(F->StatusPanel->text().toStdString(), step.Welcome);
    }
}

TEST_F(LanguageSwitchTest, SwitchingEmptiesTheRemoteListOnlyWhenNoConnectionBacksIt)
{
    std::string why;
    auto server = test::VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    TConnectRequest request;
    request.Anonymous = true;
    request.Host = QStringLiteral("127.0.0.1");
    request.Port = server->Port();
    ASSERT_TRUE(F->ConnectToSite(request));
    ASSERT_TRUE(WaitFor([&] { return F->Skiff1->LoggedIn && !F->Skiff1->Busy && RemoteRows() >= 2; }, kWaitMs));
    const int rows = RemoteRows();

    F->RunCommand(TCommand::Language, kTraditional);
    EXPECT_EQ(RemoteRows(), rows);

    F->RunCommand(TCommand::DisConnect);
    ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kWaitMs));
    // The last listing shown again without a connection, as a re-sort does.
    F->SkiffListView1->RefreshList();
    ASSERT_EQ(RemoteRows(), rows);
    F->RunCommand(TCommand::Language, kSimplified);
    EXPECT_EQ(RemoteRows(), 0);
}

} // namespace
} // namespace lb
