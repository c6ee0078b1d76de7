// The main window's tray icon: the program's picture, the caption as its
// hint, a click that brings the window back, and a menu to restore the
// window or end the program. Minimise to tray uses it where the desktop has
// a tray; elsewhere the window is minimised as usual.
#include "app/window/Main.h"

#include "app/lang/TrayWords.h"
#include "app/window/ProgramIcon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace lb {

void TMainForm::CreateTrayIcon()
{
    // Made on every desktop so the window's wiring is the same everywhere;
    // it is shown only where a tray exists.
    bsTrayIcon1 = new QSystemTrayIcon(ProgramIcon(), this);
    bsTrayIcon1->setObjectName(QStringLiteral("bsTrayIcon1"));
    bsTrayIcon1->setToolTip(windowTitle());
    FTrayMenu = new QMenu(this);
    FTrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    FTrayRestore = FTrayMenu->addAction(QString(), this, &TMainForm::RestoreFromTray);
    FTrayRestore->setObjectName(QStringLiteral("TrayRestore"));
    FTrayMenu->addSeparator();
    FTrayExit = FTrayMenu->addAction(QString(), this, [this] {
        RestoreFromTray();
        close();
    });
    FTrayExit->setObjectName(QStringLiteral("TrayExit"));
    bsTrayIcon1->setContextMenu(FTrayMenu);
    connect(bsTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });
}

void TMainForm::ApplyTrayTexts()
{
    FTrayRestore->setText(TrayWords::Restore.In(SimpleLanguage));
    FTrayExit->setText(TrayWords::Exit.In(SimpleLanguage));
}

void TMainForm::MinToTrayClick()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    bsTrayIcon1->show();
    hide();
}

void TMainForm::RestoreFromTray()
{
    bsTrayIcon1->hide();
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

} // namespace lb
