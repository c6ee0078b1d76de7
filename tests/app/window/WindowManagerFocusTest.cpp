// Where the keyboard is after the boxes the user answers, under a real
// window manager that hands the focus from window to window.
#include "WindowManagerSupport.h"

#include "app/session/PastURL.h"
#include "support/ShellTestEnv.h"

#include <QLineEdit>
#include <QMessageBox>

namespace lb {
namespace {

using namespace test;

// A refused address: the box says so, and once it is answered the paste
// window has the keyboard again with the address as typed, to be mended.
TEST(WindowManagerFocusTest, AfterARefusedAddressThePasteWindowKeepsTheKeyboardAndTheText)
{
    LB_REQUIRE_WINDOW_MANAGER();
    TShellTestEnv env;
    TStartupWindows windows = StartMaximised();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(WaitFor([&f] { return MaximisedAndFramed(f); }));
    const QString typed = QStringLiteral("ftp://user@host/");
    QString told;
    bool closed = false;
    TModalSteps steps;
    steps
        .Then(IsWindow<TPastFtpURL>,
              [&](QWidget& window) {
                  ASSERT_EQ(QApplication::focusWidget(), static_cast<TPastFtpURL&>(window).bsSkinEdit1);
                  QTest::keyClicks(QApplication::focusWidget(), typed);
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              })
        .Then([](QWidget& window) { return IsWindow<QMessageBox>(window); },
              [&](QWidget& box) {
                  told = static_cast<QMessageBox&>(box).text();
                  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &box, Qt::Key_Return);
              })
        .Then(IsWindow<TPastFtpURL>, [&](QWidget& window) {
            QLineEdit* field = static_cast<TPastFtpURL&>(window).bsSkinEdit1;
            EXPECT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->text(), typed);
            // The keys go on into the field: the address is mended in place.
            if (QApplication::focusWidget() != nullptr) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pub"));
            }
            EXPECT_EQ(field->text(), typed + QStringLiteral("pub"));
            QTest::keyClick(&window, Qt::Key_Escape);
            closed = true;
        });
    ASSERT_EQ(steps.Run([&f] { PressInWindow(f, Qt::Key_P, Qt::ControlModifier); }), 3u);
    EXPECT_TRUE(closed);
    EXPECT_EQ(told, QStringLiteral("  URL地址错误 "));
    // Closed, the paste window hands the keyboard back to the main window.
    EXPECT_TRUE(WaitFor([&f] { return QApplication::activeWindow() == &f; })) << QApplication::activeWindow();
    EXPECT_FALSE(f.Skiff1->Connected);
}

} // namespace
} // namespace lb
