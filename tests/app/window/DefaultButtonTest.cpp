// Enter where no button has the focus presses the window's default button:
// quick connect's 连接 from its anonymous box, the settings window's 确定
// from a number field.
#include "PaneTestSupport.h"

#include "app/session/SiteConnect.h"
#include "app/settings/SetWindow.h"
#include "support/ShellTestEnv.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace lb {
namespace {

using namespace test;

// Shows the window that runs modally and gives it the activation, as a
// window system does.
void ShowActive(QDialog& dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    WaitFor([&dialog] { return dialog.isActiveWindow(); });
}

TEST(DefaultButtonTest, EnterOnTheAnonymousBoxConnects)
{
    TShellTestEnv env;
    std::string why;
    auto server = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    bool boxFocused = false;
    SetExecModalScript([&](QDialog& dialog) {
        auto* form = qobject_cast<TFastConnForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        ShowActive(*form);
        QTest::keyClicks(form->SiteServer->Edit(), QStringLiteral("127.0.0.1"));
        form->SitePort->selectAll();
        QTest::keyClicks(form->SitePort, QString::number(server->Port()));
        QTest::mouseClick(form->SiteAnonymous, Qt::LeftButton);
        boxFocused = QApplication::focusWidget() == form->SiteAnonymous && form->SiteAnonymous->isChecked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const int result = form->isVisible() ? int(QDialog::Rejected) : form->result();
        form->hide();
        return result;
    });
    PressInWindow(f, Qt::Key_F8);
    SetExecModalScript({});
    EXPECT_TRUE(boxFocused);
    EXPECT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
    EXPECT_EQ(f.Skiff1->Port, server->Port());
}

// Each page of the settings has its own OK; Enter presses the shown one,
// also after the other page was shown.
TEST(DefaultButtonTest, EnterInANumberFieldOfTheSettingsPressesOk)
{
    TShellTestEnv env;
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    for (const int visitFirst : {-1, 1}) {
        SCOPED_TRACE(visitFirst < 0 ? "the first page as it opens" : "after the proxy page");
        int retries = 0;
        int result = -1;
        SetExecModalScript([&](QDialog& dialog) {
            auto* form = qobject_cast<TSetForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            ShowActive(*form);
            QTabBar* tabs = form->bsSkinPageControl1->tabBar();
            if (visitFirst >= 0) {
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(visitFirst).center());
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
            }
            QSpinBox* spin = form->SetConnectRetries;
            retries = spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1;
            QTest::mouseClick(spin, Qt::LeftButton);
            spin->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QString::number(retries));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            result = form->isVisible() ? -1 : form->result();
            form->hide();
            return int(QDialog::Rejected);
        });
        PressInWindow(f, Qt::Key_F6);
        SetExecModalScript({});
        EXPECT_EQ(result, int(QDialog::Accepted));
        EXPECT_EQ(f.Skiff1->Retries, retries);
    }
}

} // namespace
} // namespace lb
