// The site manager opened from the main window (F4): its box caption after a
// name edited in place, and where it opens.
#include "PaneTestSupport.h"
#include "WindowPlaceSupport.h"

#include "app/sites/SiteManage.h"
#include "app/sites/SiteTreeView.h"
#include "support/Screenshots.h"
#include "support/ShellTestEnv.h"

#include <QGroupBox>
#include <QInputMethodEvent>
#include <QPushButton>

namespace lb {
namespace {

using namespace test;

class SiteManagerWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Windows = StartWindow(); }
    void TearDown() override { SetExecModalScript({}); }

    // Opens the site manager with F4 as the user does; `actions` run while
    // it shows, then it closes with its close button.
    void Open(const std::function<void(TSiteForm&)>& actions)
    {
        bool opened = false;
        SetExecModalScript([&](QDialog& dialog) {
            auto* form = qobject_cast<TSiteForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            opened = true;
            form->show();
            QApplication::setActiveWindow(form);
            WaitFor([form] { return form->isActiveWindow(); });
            actions(*form);
            QTest::mouseClick(form->CloseSiteManage, Qt::LeftButton);
            form->hide();
            return form->result();
        });
        PressInWindow(*Windows.MainForm, Qt::Key_F4);
        SetExecModalScript({});
        EXPECT_TRUE(opened);
    }

    TShellTestEnv Env;
    TStartupWindows Windows;
};

// A new site named in place at once: the box names it by its new name.
TEST_F(SiteManagerWindowTest, TheBoxCaptionNamesASiteRenamedInPlace)
{
    for (const int face : {1, 2})
    for (const bool simple : {true, false}) {
        const QString script = QString::fromLatin1(simple ? "simplified" : "traditional");
        SCOPED_TRACE(script.toStdString() + " face " + std::to_string(face));
        Windows.MainForm->SetFace(face);
        Windows.MainForm->SetInterfaceLanguage(simple);
        QString caption;
        Open([&](TSiteForm& form) {
            form.SiteTreeView->setCurrentItem(form.SiteTreeView->topLevelItem(0));
            QTest::mouseClick(form.NewSite, Qt::LeftButton);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            // Chinese arrives from the input method as committed text.
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("家里"));
            QApplication::sendEvent(editor, &typed);
            QTest::keyClick(editor, Qt::Key_Return);
            Pump(10);
            caption = form.SiteGroupBox->title();
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("site-manager-renamed-%1-face%2").arg(script).arg(face)).isEmpty());
        });
        EXPECT_EQ(caption.toStdString(), simple ? " 【家里 站点信息】 " : " 【家里 站點信息】 ");
    }
}

// The manager takes its place each time it opens: centred on the main
// window, wherever that window stands now, and shown where it was placed.
TEST_F(SiteManagerWindowTest, ItOpensCentredOnTheMainWindowEveryTime)
{
    ExpectItOpensCentredEveryTime(*Windows.MainForm, IsA<TSiteForm>, [](TMainForm& f) { PressInWindow(f, Qt::Key_F4); },
                                  [](QDialog& dialog) {
                                      QTest::mouseClick(static_cast<TSiteForm&>(dialog).CloseSiteManage, Qt::LeftButton);
                                  });
}

} // namespace
} // namespace lb
