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
#include <QTreeWidgetItemIterator>

#include <algorithm>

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

// The names the tree's nodes show, the top node first, the others in
// order of their names (the store sorts them when it is saved).
QStringList TreeTexts(const TSiteForm& form)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(form.SiteTreeView); *it; ++it)
        texts << (*it)->text(0);
    std::sort(texts.begin() + 1, texts.end());
    return texts;
}

// A node added with the window's button, its name taken as offered.
void AddWithButton(TSiteForm& form, QPushButton* button, int row)
{
    QTreeWidgetItemIterator it(form.SiteTreeView);
    for (int i = 0; i < row; ++i)
        ++it;
    form.SiteTreeView->setCurrentItem(*it);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    Pump(10);
}

// New nodes and the top node are named in the script chosen from the 选项
// menu; the store written under one script opens under the other with
// every node there once, the top node in the script now chosen.
TEST_F(SiteManagerWindowTest, NodesAreNamedInTheScriptAndTheStoreReadsAlikeInBoth)
{
    TMainForm& f = *Windows.MainForm;
    const struct {
        const char* Item;
        QPushButton* TSiteForm::*Button;
        int Row; // the node selected before the button is clicked
        QStringList Expected; // the tree once the node is added
    } steps[] = {
        {"mmiSimpleLanguage", &TSiteForm::NewGroup, 0, {"站点管理", "新文件夹"}},
        {"mmiMuiltLanguage", &TSiteForm::NewSite, 1, {"站點管理", "新文件夹", "新站點"}},
        {"mmiMuiltLanguage", &TSiteForm::NewGroup, 0, {"站點管理", "新文件夹", "新文件夾", "新站點"}},
        {"mmiSimpleLanguage", &TSiteForm::NewSite, 0, {"站点管理", "新文件夹", "新文件夾", "新站点", "新站點"}},
    };
    QStringList before = {QStringLiteral("站点管理")};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Expected.join(' ').toStdString());
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiOption", step.Item));
        const bool simple = std::string(step.Item) == "mmiSimpleLanguage";
        QStringList opened;
        QStringList added;
        Open([&](TSiteForm& form) {
            opened = TreeTexts(form);
            AddWithButton(form, form.*step.Button, step.Row);
            added = TreeTexts(form);
        });
        // What the last closing saved, read back: nothing lost or doubled,
        // the top node in this script.
        before.front() = QString::fromUtf8(simple ? "站点管理" : "站點管理");
        EXPECT_EQ(opened, before);
        EXPECT_EQ(added, step.Expected);
        before = added;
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
