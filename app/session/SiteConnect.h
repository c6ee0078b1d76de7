// TFastConnForm, the quick-connect window: the user types or picks a server,
// a user name, a password and a port (or ticks anonymous login). A connect
// is remembered in the quick-connect history and leaves its fields in
// Result(); the window never connects by itself, its opener does.
#pragma once

#include "app/crypto/MachineID.h"
#include "app/session/Connection.h"
#include "app/session/QuickConnectHistory.h"
#include "platform/IniFile.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lb {

class TSkinCenterComboBox;

class TFastConnForm : public QDialog {
    Q_OBJECT
public:
    // `configFileName` is "Config.ini" in the program's folder.
    explicit TFastConnForm(const QString& configFileName, QWidget* parent = nullptr);
    ~TFastConnForm() override;

    // Captions and hints in simplified (true) or traditional characters.
    void SetLanguage(bool simpleLanguage);

    // Set once a connect was accepted and stored; read by the opener.
    bool ConnectRequested = false;
    // What the opener hands to ConnectToSite (no start folders).
    TConnectRequest Result() const;

    // The fields, for the opener and for tests.
    TSkinCenterComboBox* SiteServer = nullptr;
    QLineEdit* SiteUserName = nullptr;
    QLineEdit* SitePassword = nullptr;
    QCheckBox* SiteAnonymous = nullptr;
    QLineEdit* SitePort = nullptr;
    QPushButton* ConnectButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* DeleteSite = nullptr;

    // The connect and delete actions, as the buttons and Enter run them.
    void ConnectedButtonExecute();
    void ClearCurrentRecordExecute();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void FillServerItems();
    void ShowRecord(const TQuickConnectRecord& record);
    void ClearFields();
    QString ServerText() const;
    void SetServerText(const QString& text);
    bool ConnectAllowed() const;

    void SiteServerChange();
    void SiteServerPick();
    void SiteServerCloseUp();
    void SiteAnonymousClick(bool checked);
    void CredentialChange(const QString& text);
    void EnterKey();
    void UpdateActions();

    TMachineID* MachineID1 = nullptr;
    QByteArray MachineKey;
    TIniFile IniFile;
    TQuickConnectHistory History;
    int SelectedIndex = -1; // the history record the server text names, or -1
    bool Filling = false;   // set while the code itself changes the server text
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
};

// The quick-connect command up to the connect: makes the window for this
// use on `configFileName` with its texts in the chosen script, runs it
// through ExecModal and gives what to connect to, or nothing when it was
// closed without a connect.
std::optional<TConnectRequest> RunQuickConnect(QWidget* parent, const QString& configFileName, bool simpleLanguage);

} // namespace lb
