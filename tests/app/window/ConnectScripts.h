// The connect windows as the user fills them, scripted for the next modal
// run: a new site in the site manager, an address in the paste window.
#pragma once

#include "app/session/PastURL.h"
#include "app/sites/SiteManage.h"
#include "app/sites/SiteTreeView.h"
#include "platform/ExecModal.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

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

} // namespace lb::test
