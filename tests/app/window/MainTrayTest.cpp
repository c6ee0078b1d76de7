// The program's icon and the tray icon's wiring. The offscreen platform has
// no tray, so the icon's click and menu are driven through their signals and
// actions, as the desktop would.
#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/dialogs/RemoteDirForm.h"
#include "app/settings/SetWindow.h"
#include "app/sites/SiteManage.h"
#include "support/TestUtil.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <functional>

namespace lb {
namespace {

// Counts the close requests a window receives.
class CloseCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++Count;
        return false;
    }
};

TEST(MainTrayTest, EveryWindowAndTheTrayShowTheProgramsIcon)
{
    SetUpApplication();
    TStartupWindows w = CreateStartupWindows(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    ASSERT_NE(f.bsTrayIcon1, nullptr);
    const std::pair<const char*, QIcon> icons[] = {
        {"main window", f.windowIcon()},       {"settings", f.SetForm->windowIcon()},
        {"site manager", f.SiteForm->windowIcon()}, {"folder picker", f.RemoteDirForm->windowIcon()},
        {"tray", f.bsTrayIcon1->icon()},
    };
    for (const auto& [name, icon] : icons) {
        // A picture that is really there, not an empty icon of that size.
        const QPixmap picture = icon.pixmap(32, 32);
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_FALSE(picture.toImage().allGray()) << name;
    }
}

TEST(MainTrayTest, AClickOnTheTrayIconOrItsMenuBringsTheWindowBack)
{
    SetUpApplication();
    TStartupWindows w = CreateStartupWindows(QSize(1024, 768));
    TMainForm& f = *w.MainForm;
    f.show();
    test::Pump(20);
    ASSERT_NE(f.bsTrayIcon1, nullptr);
    QMenu* menu = f.bsTrayIcon1->contextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* restore = menu->findChild<QAction*>(QStringLiteral("TrayRestore"));
    QAction* exit = menu->findChild<QAction*>(QStringLiteral("TrayExit"));
    ASSERT_NE(restore, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(menu->actions().contains(restore));
    EXPECT_TRUE(menu->actions().contains(exit));

    const struct {
        bool Simplified;
        const char* Restore;
        const char* Exit;
    } scripts[] = {{true, "显示主窗口", "退出"}, {false, "顯示主窗口", "退出"}};
    for (const auto& script : scripts) {
        f.SetInterfaceLanguage(script.Simplified);
        EXPECT_EQ(restore->text().toStdString(), script.Restore);
        EXPECT_EQ(exit->text().toStdString(), script.Exit);
    }

    // Hidden behind the tray (as F9 leaves it where a tray exists), each way
    // back shows the window again; a right click only opens the menu.
    const struct {
        const char* Name;
        std::function<void()> Act;
        bool Shows;
    } ways[] = {
        {"click", [&] { emit f.bsTrayIcon1->activated(QSystemTrayIcon::Trigger); }, true},
        {"double click", [&] { emit f.bsTrayIcon1->activated(QSystemTrayIcon::DoubleClick); }, true},
        {"menu item", [&] { restore->trigger(); }, true},
        {"menu opened", [&] { emit f.bsTrayIcon1->activated(QSystemTrayIcon::Context); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        f.hide();
        ASSERT_FALSE(f.isVisible());
        way.Act();
        test::Pump(20);
        EXPECT_EQ(f.isVisible(), way.Shows);
    }

    // Exit from the tray closes the window as the menu's exit does.
    CloseCounter closes;
    f.installEventFilter(&closes);
    f.hide();
    exit->trigger();
    test::Pump(20);
    EXPECT_EQ(closes.Count, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.bsTrayIcon1->isVisible());
    f.removeEventFilter(&closes);
}

} // namespace
} // namespace lb
