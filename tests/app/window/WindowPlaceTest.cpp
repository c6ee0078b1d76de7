// Where the modal windows the main window opens again and again show: each
// opening centred on the main window, wherever that window stands now.
#include "PaneTestSupport.h"
#include "WindowPlaceSupport.h"

#include "app/dialogs/About.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/session/SiteConnect.h"
#include "app/settings/SetWindow.h"
#include "support/ShellTestEnv.h"

namespace lb {
namespace {

using namespace test;

// Each window opened the user's way, by its key or its menu item.
TEST(WindowPlaceTest, TheWindowsOpenCentredOnTheMainWindowEveryTime)
{
    struct Case {
        const char* Name;
        std::function<bool(QDialog&)> IsIt;
        std::function<void(TMainForm&)> Open;
    };
    const auto pressing = [](Qt::Key key) { return [key](TMainForm& f) { PressInWindow(f, key); }; };
    const auto choosing = [](const char* menu, const char* item) {
        return [menu, item](TMainForm& f) { EXPECT_TRUE(ChooseFromMenuBar(f, menu, item)); };
    };
    const Case cases[] = {
        {"settings", [](QDialog& d) { return qobject_cast<TSetForm*>(&d) != nullptr; }, pressing(Qt::Key_F6)},
        {"settings from the menu", [](QDialog& d) { return qobject_cast<TSetForm*>(&d) != nullptr; },
         choosing("mmiOption", "mmiSetup")},
        {"local folder picker", [](QDialog& d) { return qobject_cast<TLocalDirForm*>(&d) != nullptr; },
         choosing("mmiLocalFile", "mmiLocalFileViewDirectory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellTestEnv env;
        TStartupWindows windows = StartWindow();
        TMainForm& f = *windows.MainForm;
        std::vector<TOpening> openings;
        SetExecModalScript(RecordOpenings(f, openings, c.IsIt));
        for (const QRect& place : MainWindowPlaces(f)) {
            f.setGeometry(place);
            Pump(100);
            c.Open(f);
        }
        SetExecModalScript({});
        ExpectCentredEveryTime(openings, MainWindowPlaces(f).size());
    }
}

} // namespace
} // namespace lb
