// The connect windows as the user fills them, scripted for the next modal
// run: a new site in the site manager, an address in the paste window.
#pragma once

#include "app/session/PastURL.h"
#include "app/sites/SiteManage.h"
#include "app/sites/SiteTreeView.h"
#include "platform/ExecModal.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace lb::test {

// The site manager makes a new site in a new group, `fill` fills it in and
// the site is connected to; any other window is closed.
inline void ScriptNewSite(std::function<void(TSiteForm&)> fill)
{
    SetExecModalScript([fill = std::move(fill)](QDialog& dialog) {
        auto* form = qobject_cast<TSiteForm*>(&dialog);
        if (form == nullptr)
            return int(QDialog::Rejected);
        form->SiteTreeView->setCurrentItem(form->SiteTreeView->topLevelItem(0));
        form->mmiNewGroup->trigger();
        form->mmiNewSite->trigger();
        fill(*form);
        form->mmiConnectSite->trigger();
        return dialog.result();
    });
}

// The paste window takes `address` and OK is pressed; any other window is
// closed.
inline void ScriptPaste(const QString& address)
{
    SetExecModalScript([address](QDialog& dialog) {
        auto* paste = qobject_cast<TPastFtpURL*>(&dialog);
        if (paste == nullptr)
            return int(QDialog::Rejected);
        paste->bsSkinEdit1->setText(address);
        paste->bsSkinButton1->click();
        return dialog.result();
    });
}

// Presses `key` in the window as the user does: the shortcuts of its menus
// take it first.
inline void PressInWindow(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    window.activateWindow();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && window.isAncestorOf(focus) ? focus : &window, key, modifiers);
}

// Clicks the window's tool button `name` once it is enabled; false when it
// never is.
inline bool ClickToolButton(QWidget& window, const char* name)
{
    auto* button = window.findChild<QToolButton*>(QString::fromLatin1(name));
    if (button == nullptr || !WaitFor([button] { return button->isVisible() && button->isEnabled(); }))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace lb::test
