// The site manager: the site tree on the left, the selected site's fields on
// the right. Every edit goes straight into the selected node's record (user
// names and passwords only in their stored form), and every closing saves
// the store. The window connects nowhere itself: closed with Accepted, it
// leaves the chosen site in Chosen for the main window to connect to.
#pragma once

#include "app/sites/SiteCredentials.h"
#include "app/sites/SiteFields.h"
#include "app/sites/SiteFile.h"
#include "app/sites/SiteManageTexts.h"
#include "app/sites/SiteStore.h"

#include <QDialog>

#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;

namespace lb {

class TLocalDirForm;
class TbsSkinStroteTreeView;

class TSiteForm : public QDialog {
    Q_OBJECT
public:
    // Loads "ftp.dat" from `programFolder`, or starts with the top node.
    explicit TSiteForm(const QString& programFolder, QWidget* parent = nullptr);
    ~TSiteForm() override;

    // Shows the window modally in the chosen script; the result is
    // QDialog::Accepted when the user chose a site to connect to.
    int ShowModal(bool simpleLanguage);

    // The site chosen by the last connect (credentials in clear).
    TSiteFields Chosen;

    // A damaged "ftp.dat" was found when the window was made: tells the
    // user once, in the interface's script (the main window calls this once
    // it shows, before the window itself has been opened).
    void ReportDamagedStore(QWidget* parent, bool simpleLanguage);

    TSiteStore Sites;
    TSiteFile Store;

    // The program's local folder picker, made after this window at start-up;
    // the folder button does nothing until it is set.
    TLocalDirForm* LocalDirForm = nullptr;

    TbsSkinStroteTreeView* SiteTreeView = nullptr;
    QGroupBox* SiteGroupBox = nullptr;
    QWidget* InfoPanel = nullptr;
    QLineEdit* SiteServerName = nullptr;
    QLineEdit* SiteUserName = nullptr;
    QLineEdit* SitePassword = nullptr;
    QLineEdit* SitePort = nullptr;
    QCheckBox* AnonymityLogon = nullptr;
    QLineEdit* RemotePath = nullptr;
    QLineEdit* LocalPath = nullptr;
    QToolButton* LocalPathButton = nullptr;
    QPlainTextEdit* SiteMemo = nullptr;
    QLabel* CredentialNotice = nullptr;
    QLabel* Label2 = nullptr; // server
    QLabel* Label3 = nullptr; // user name
    QLabel* Label4 = nullptr; // password
    QLabel* Label5 = nullptr; // port
    QLabel* Label6 = nullptr; // remote folder
    QLabel* Label7 = nullptr; // local folder
    QLabel* Label8 = nullptr; // memo
    QPushButton* NewSite = nullptr;
    QPushButton* NewGroup = nullptr;
    QPushButton* RenameSite = nullptr;
    QPushButton* DeleteSite = nullptr;
    QPushButton* ConnectSite = nullptr;
    QPushButton* CloseSiteManage = nullptr;
    QMenuBar* MainMenu = nullptr;
    QMenu* F1 = nullptr;
    QMenu* E1 = nullptr;
    QAction* mmiNewGroup = nullptr;
    QAction* mmiNewSite = nullptr;
    QAction* mmiConnectSite = nullptr;
    QAction* mmiExit = nullptr;
    QAction* mmiDeleteSite = nullptr;
    QAction* mmiRenameSite = nullptr;
    QMenu* SitePopupMenu = nullptr;
    QAction* popConnectSite = nullptr;
    QAction* popNewGroup = nullptr;
    QAction* popNewSite = nullptr;
    QAction* popDeleteSite = nullptr;
    QAction* popReNameSite = nullptr;

    // The selected node, or none.
    TSiteNode* SelectedNode() const;
    void SelectNode(const TSiteNode* node);

    // The commands, as the buttons and menus run them.
    void NewSiteClick();
    void NewGroupClick();
    void RenameExecute();
    void DelSiteExecute();
    void mmiConnectSiteClick();
    void LocalPathButtonClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildFields();
    void BuildMenus();
    void WireFields();
    void FormCreate();
    void FormShow(bool simpleLanguage);
    void SetTexts();

    void SiteTreeViewChange();
    void ShowBoxCaption(const TSiteNode& node);
    void FillFields(const TSiteInfo& info);
    QString ReadCredential(const QString& stored, bool& unreadable) const;
    void StoreCredential(QString TSiteInfo::*field, const QString& text, bool& unreadable);
    void ShowCredentialNotice();
    void UpdateCommands();
    TSiteFields Fields() const;
    bool CanConnect() const;
    void AddNode(bool isGroup);
    void ShowSites(const TSiteNode* select);
    void SiteTreeViewDropNode(TSiteNode* selected, TSiteNode* target, TDropPart part);

    QString ProgramFolder;
    bool SimpleLanguage = true;
    QByteArray SiteKey;
    std::optional<TSiteCredentials> Credentials; // none without the site key
    bool Filling = false;
    bool UserNameUnreadable = false;
    bool PasswordUnreadable = false;
    bool EntryRefused = false; // the last edit of a login field was refused
    bool DamageReported = false;
};

} // namespace lb
