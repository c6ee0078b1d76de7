// The paste-address window: one field for an ftp:// address. The opener
// connects only when Accepted is true afterwards, with the result fields and
// the client's AnonymousUrl, which the window sets only for an accepted
// address. An address the user is told is wrong stays in the window to be
// mended; one refused without a word closes it.
#pragma once

#include "app/session/PastedAddress.h"

#include <QDialog>
#include <QString>

#include <string>

class QLineEdit;
class QPushButton;

namespace lb {

class TSkiff;

class TPastFtpURL : public QDialog {
    Q_OBJECT
public:
    TPastFtpURL(TSkiff& client, bool simpleLanguage, QWidget* parent = nullptr);

    bool Accepted = false;
    bool SimpleLanguage = true;
    QString ServerName;
    std::string UserName;   // the login's bytes
    std::string Password;
    std::string RemotePath; // the folder's bytes
    int Port = 21;

    QLineEdit* bsSkinEdit1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // OK
    QPushButton* bsSkinButton2 = nullptr; // Cancel

    // Takes the address apart into the result fields; on a bad address it
    // tells the user (unless the port is not a number) and clears Accepted.
    TPasteResult ParseFtpURL(const QString& address);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Action1Update();
    void bsSkinButton1Click();

    TSkiff& Client;
};

} // namespace lb
