// TSetForm: the settings window. It shows [Option] in two pages (general and
// proxy), and on OK applies the values to the client and saves them; Cancel
// changes nothing. The rules live in OptionSettings; the window only moves
// values between its controls, the file and the client.
#pragma once

#include "app/settings/OptionSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace lb {

class TIniFile;
class TSkiff;

class TSetForm : public QDialog {
    Q_OBJECT
public:
    // Made once at start-up: creating it loads [Option] and applies it, so
    // the client is set up before the first connection. machineIdentity
    // keys the stored proxy password.
    TSetForm(TIniFile& iniFile, TSkiff& skiff, const QByteArray& machineIdentity, QWidget* parent = nullptr);

    // ---- Components ----
    QTabWidget* bsSkinPageControl1 = nullptr;
    QWidget* bsSkinTabSheet1 = nullptr;
    QWidget* bsSkinTabSheet2 = nullptr;
    QSpinBox* SetConnectRetries = nullptr;
    QSpinBox* SetConnectRetryInterval = nullptr;
    QSpinBox* SetConnectNoopInterval = nullptr;
    QSpinBox* SetConnectTimeOut = nullptr;
    QCheckBox* SetConnectPassive = nullptr;
    QCheckBox* SetConnectCache = nullptr;
    QLineEdit* SetConnectAnonymous = nullptr;
    QLineEdit* SetConnectAnonymousPassword = nullptr;
    QLineEdit* SetConnectProxyServer = nullptr;
    QLineEdit* SetConnectProxyUserName = nullptr;
    QLineEdit* SetConnectProxyPassword = nullptr;
    QLineEdit* SetConnectProxyPort = nullptr;
    QComboBox* SetConnectProxyType = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // OK, general page
    QPushButton* bsSkinButton2 = nullptr; // Cancel, general page
    QPushButton* bsSkinButton3 = nullptr; // OK, proxy page
    QPushButton* bsSkinButton4 = nullptr; // Cancel, proxy page
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;

    // Hints go to the main window's status panel, not to pop-ups.
    std::function<void(const QString& hint)> OnHint;

    // The settings command: starts from what is stored, shows the general
    // page in the given script, 417 x 215, modally. Returns the modal result.
    // Closed any other way than OK, the controls hold what is stored again.
    int Execute(bool simpleLanguage);
    void FormShow(bool simpleLanguage);
    void SetLanguage(bool simplified);

    void LoadSettings();
    void SaveSettings();
    void ApplySettings();

    // The values the controls hold (the connect routine reads the anonymous
    // login from here at every connection).
    TOptionSettings Settings() const;

    // OK on either page: apply, save, close.
    void bsSkinButton1Click();
    void accept() override { bsSkinButton1Click(); }

protected:
    bool event(QEvent* event) override;

private:
    void CreateGeneralPage();
    void CreateProxyPage();
    void ShowSettings(const TOptionSettings& options);
    // The notice in the empty proxy password field while the stored one
    // cannot be read.
    void ShowProxyPasswordNotice();
    QWidget* ButtonRow(QPushButton*& ok, QPushButton*& cancel, QWidget* parent);

    TIniFile& IniFile;
    TSkiff& Skiff;
    QByteArray MachineIdentity;
    bool ProxyPasswordUnreadable = false;
    bool SimpleLanguage = true;
};

} // namespace lb
