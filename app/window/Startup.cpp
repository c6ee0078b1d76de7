#include "app/window/Startup.h"

#include "app/window/Main.h"
#include "app/window/ProgramIcon.h"
#include "app/window/ToolPictures.h"

#include "app/crypto/MachineID.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/dialogs/OverOpear.h"
#include "app/dialogs/RemoteDirForm.h"
#include "app/settings/SetWindow.h"
#include "app/sites/SiteManage.h"
#include "engine/FtpCache.h"
#include "platform/IniFile.h"
#include "platform/PlainTextGuard.h"
#include "platform/ProgramFolders.h"
#include "platform/ProgramStyle.h"
#include "platform/WindowPlace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>

#include <csignal>

namespace lb {

TStartupWindows::TStartupWindows() = default;
TStartupWindows::~TStartupWindows() = default;
TStartupWindows::TStartupWindows(TStartupWindows&&) noexcept = default;
TStartupWindows& TStartupWindows::operator=(TStartupWindows&&) noexcept = default;

void SetUpApplication()
{
    // A file-size limit (a user's ulimit, a container's) must be a write
    // that fails with EFBIG and is told, never the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("Lanternbay"));
    // Every window without an icon of its own shows the application's.
    QGuiApplication::setWindowIcon(ProgramIcon());
    QIcon::setFallbackThemeName(QString::fromLatin1(FallbackIconTheme));
    // Names and server text never turn into markup in any label.
    KeepLabelsPlainText();
    KeepDialogsCentred();
    UseProgramStyle();
}

TStartupWindows CreateStartupWindows(QSize screenSize)
{
    // The listing cache's folder is taken now, so that whatever was done
    // to it is told with the start's other messages.
    InitFtpCache();
    TStartupWindows windows;
    windows.MainForm = std::make_unique<TMainForm>(nullptr, screenSize);
    TMainForm& form = *windows.MainForm;
    // The others in their order, owned by the main window. The site
    // manager loads the site store; the settings window reads [Option] and
    // applies it to the client before any connection.
    form.OverDialog = new TOverDialog(&form);
    form.RemoteDirForm = new TRemoteDirForm(form.Skiff1, &form);
    form.SiteForm = new TSiteForm(ProgramFolder(), &form);
    form.LocalDirForm = new TLocalDirForm(&form);
    form.SiteForm->LocalDirForm = form.LocalDirForm;
    form.SetForm = new TSetForm(*form.IniFile, *form.Skiff1, TMachineID().GetMachineID(), &form);
    form.SetForm->OnHint = [&form](const QString& hint) { form.StatusPanel->setText(hint); };
    return windows;
}

} // namespace lb
