// The main window's connect commands: the site manager, quick connect, a
// pasted address, the settings and the update check. Each window fills a
// result; the connecting itself is ConnectToSite's.
#include "app/window/Main.h"

#include "app/dialogs/About.h"
#include "app/dialogs/Help.h"
#include "app/session/PastURL.h"
#include "app/session/SiteConnect.h"
#include "app/settings/SetWindow.h"
#include "app/sites/SiteManage.h"
#include "app/update/SendInfo.h"
#include "app/update/SendInfoModel.h"
#include "app/update/Update.h"
#include "app/update/UpdateCheck.h"
#include "app/update/UpdateProbe.h"
#include "app/update/UpdateTrust.h"
#include "engine/Ftp.h"
#include "platform/ExecModal.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolders.h"

#include <QCoreApplication>

namespace lb {

namespace {

// The update and feedback servers are settings ([Option] UpdateServer and
// FeedbackServer), not part of the program.
const QString OptionSection = QStringLiteral("Option");

} // namespace

void TMainForm::SiteManageClick()
{
    if (!CanStartCommand() || SiteForm == nullptr)
        return;
    SiteForm->resize(625, 350);
    if (SiteForm->ShowModal(SimpleLanguage) != QDialog::Accepted)
        return;
    const TSiteFields& site = SiteForm->Chosen;
    TConnectRequest request;
    request.Anonymous = site.AnonymityLogon;
    request.Host = site.ServerName;
    request.User = site.UserName.toStdString();
    // Deciphered texts may end in the zero bytes of their last block.
    request.Password = QString(site.Password).remove(QChar(0)).toStdString();
    request.Port = static_cast<uint16_t>(SitePortNumber(site.Port));
    request.LocalDir = site.LocalPath;
    request.RemoteDir = site.RemotePath.toStdString();
    ConnectToSite(request);
}

void TMainForm::QuickConnectClick()
{
    // A run walks the current connection: no new one may pull it away.
    if (!CanStartCommand())
        return;
    const std::optional<TConnectRequest> request = RunQuickConnect(this, IniFile->FileName(), SimpleLanguage);
    if (!request || !ConnectToSite(*request))
        return;
    // Kept in the history once this connection's login succeeds, with the
    // user name and password that succeeded.
    FQuickConnectLogin = TPendingQuickConnect{QuickConnectRecord(*request), QString::fromStdString(Skiff1->Username),
                                              QString::fromStdString(Skiff1->Password)};
    FQuickConnectSerial = FConnectionSerial;
}

void TMainForm::StoreQuickConnectLogin()
{
    if (FQuickConnectLogin && FQuickConnectSerial == FConnectionSerial) {
        const std::optional<TQuickConnectRecord> record = SucceededRecord(
            *FQuickConnectLogin, QString::fromStdString(Skiff1->Username), QString::fromStdString(Skiff1->Password));
        if (record)
            StoreSucceededLogin(IniFile->FileName(), *record);
    }
    FQuickConnectLogin.reset();
}

void TMainForm::PastUrlClick()
{
    if (!CanStartCommand())
        return;
    TPastFtpURL dialog(*Skiff1, SimpleLanguage, this);
    dialog.resize(376, 75);
    dialog.Accepted = false;
    ExecModal(dialog);
    if (!dialog.Accepted)
        return;
    DropConnection();
    TConnectRequest request;
    request.RemoteDir = dialog.RemotePath;
    // Without a user part the address logs in with the anonymous login of
    // the settings.
    request.Anonymous = Skiff1->AnonymousUrl;
    request.Host = dialog.ServerName;
    request.User = dialog.UserName;
    request.Password = dialog.Password;
    request.Port = static_cast<uint16_t>(dialog.Port);
    ConnectToSite(request);
}

void TMainForm::SetupClick()
{
    // Applying the settings under a run would change the client it walks
    // with (the listing cache turned back on mid-walk).
    if (!CanStartCommand())
        return;
    if (SetForm != nullptr)
        SetForm->Execute(SimpleLanguage);
    // The settings window's last hint belongs to it, not to the main window.
    ApplicationHint(QString());
}

void TMainForm::CheckUpdateClick()
{
    if (!CanStartCommand())
        return;
    if (RunUpdateCheck(this, false, SimpleLanguage, UpdateServer(), ProgramFolder()))
        close();
}

QString TMainForm::UpdateServer() const
{
    return IniFile->ReadString(OptionSection, QStringLiteral("UpdateServer"), QString::fromLatin1(DefaultUpdateServer));
}

void TMainForm::AutomaticUpdateCheck()
{
    // Quiet: the update window shows only when a newer, signed version is
    // offered.
    if (FUpdateProbe == nullptr) {
        TUpdateSettings settings;
        settings.Server = UpdateServer();
        settings.ProgramFolder = ProgramFolder();
        settings.ProgramPath = QCoreApplication::applicationFilePath();
        FUpdateProbe = new TUpdateProbe(TTrust::BuiltIn(), settings, this);
        FUpdateProbe->OnOffered = [this] {
            if (CanStartCommand() && RunUpdateCheck(this, true, SimpleLanguage, UpdateServer(), ProgramFolder()))
                close();
        };
    }
    if (!FUpdateProbe->Busy())
        FUpdateProbe->Start();
}

void TMainForm::UserHelpClick()
{
    if (!CanStartCommand())
        return;
    ShowHelpWindow(this, SimpleLanguage);
}

void TMainForm::AboutClick() { ShowAboutBox(this, SimpleLanguage); }

void TMainForm::SupportClick()
{
    if (!CanStartCommand())
        return;
    ShowFeedbackForm(this, SimpleLanguage,
                     IniFile->ReadString(OptionSection, QStringLiteral("FeedbackServer"), QString::fromLatin1(DefaultFeedbackServer)));
    unsetCursor();
}

TConnectSettings TMainForm::CurrentConnectSettings() const
{
    TConnectSettings settings = ConnectSettings;
    if (SetForm == nullptr)
        return settings;
    const TOptionSettings options = SetForm->Settings();
    settings.AnonymousUser = options.ConnectAnonymous;
    settings.AnonymousPassword = options.ConnectAnonymousPassword;
    return settings;
}

void TMainForm::ApplyProxySettings()
{
    if (SetForm == nullptr)
        return;
    const TOptionSettings options = SetForm->Settings();
    if (options.ConnectProxyType == proxyNone) {
        Skiff1->ProxyType = proxyNone;
        return;
    }
    Skiff1->ProxyServer = options.ConnectProxyServer.toStdString();
    Skiff1->ProxyUsername = options.ConnectProxyUserName.toStdString();
    // An unreadable stored password shows empty and is never sent.
    Skiff1->ProxyPassword = options.ProxyPasswordUnreadable ? std::string() : options.ConnectProxyPassword.toStdString();
    Skiff1->ProxyPort = PortFromText(options.ConnectProxyPort, 21);
    Skiff1->ProxyType = options.ConnectProxyType;
}

} // namespace lb
