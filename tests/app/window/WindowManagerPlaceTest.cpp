// Where the program's windows and boxes open under a real window manager,
// which frames them and maximises the main window in its own time: each one
// centred, frame on frame, on the maximised main window, at start-up too.
#include "WindowManagerSupport.h"

#include "app/session/PastURL.h"
#include "app/update/SendInfo.h"
#include "app/update/Update.h"
#include "platform/ProgramFolders.h"
#include "support/ShellTestEnv.h"

#include <QFile>
#include <QMessageBox>

namespace lb {
namespace {

using namespace test;

bool IsBox(QWidget& window) { return IsWindow<QMessageBox>(window); }

// Centred on the main window, then closed with Escape.
TModalSteps::TAct CentredThenEscape(const TMainForm& f)
{
    return [&f](QWidget& window) {
        ExpectFrameCentredOn(window, f);
        QTest::keyClick(&window, Qt::Key_Escape);
    };
}

// The box that tells of a damaged site store shows while the window manager
// is still maximising the main window; it ends centred on it all the same.
TEST(WindowManagerPlaceTest, TheDamagedStoreBoxAtStartUpOpensCentredOnTheMaximisedMainWindow)
{
    LB_REQUIRE_WINDOW_MANAGER();
    TShellTestEnv env;
    QFile damaged(ProgramFolder() + QStringLiteral("/ftp.dat"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xC3\x28 not what it should be\n");
    damaged.close();

    TStartupWindows windows;
    QString told;
    TModalSteps steps;
    steps.Then(IsBox, [&](QWidget& window) {
        auto& box = static_cast<QMessageBox&>(window);
        told = box.text();
        ASSERT_TRUE(MaximisedAndFramed(*windows.MainForm));
        ExpectFrameCentredOn(box, *windows.MainForm);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    ASSERT_EQ(steps.Run([&] { windows = StartMaximised(); }), 1u);
    EXPECT_TRUE(told.contains(QStringLiteral("ftp.dat"))) << told.toStdString();
}

// The windows the user opens from the maximised main window, and a box.
TEST(WindowManagerPlaceTest, TheWindowsAndBoxesOpenCentredOnTheMaximisedMainWindow)
{
    LB_REQUIRE_WINDOW_MANAGER();
    TShellTestEnv env;
    TStartupWindows windows = StartMaximised();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(WaitFor([&f] { return MaximisedAndFramed(f); }));
    // A file to delete in the local pane: Del asks first.
    TShellTestEnv::MakeFile(env.Work() + QStringLiteral("/a.txt"));
    f.JamShellList1->SetPath(env.Work());
    ASSERT_TRUE(WaitFor([&f] { return f.JamShellList1->FindItem(QStringLiteral("a.txt")) >= 0; }));

    const struct {
        const char* Name;
        TModalSteps::TPick IsIt;
        std::function<void()> Open;
    } cases[] = {
        {"paste address", IsWindow<TPastFtpURL>, [&f] { PressInWindow(f, Qt::Key_P, Qt::ControlModifier); }},
        {"feedback", IsWindow<TSendUserInfo>, [&f] { EXPECT_TRUE(ChooseFromMenuBar(f, "mmiHelp", "mmiSupport")); }},
        {"update", IsWindow<TUpdateForm>, [&f] { PressInWindow(f, Qt::Key_F12); }},
        {"delete question", IsBox,
         [&f] {
             SelectLocal(f, {QStringLiteral("a.txt")});
             PressKey(f.JamShellList1, Qt::Key_Delete);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TModalSteps steps;
        steps.Then(c.IsIt, CentredThenEscape(f));
        EXPECT_EQ(steps.Run(c.Open), 1u);
    }
    EXPECT_TRUE(QFile::exists(env.Work() + QStringLiteral("/a.txt")));
}

} // namespace
} // namespace lb
