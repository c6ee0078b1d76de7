/*
 * A small dialog that takes an ftp address and, once it parses, holds its server, login, path and
 * port. OK and Enter both run bsSkinButton1Click, which has ParseFtpURL fill these members and
 * then closes the window or keeps it open, depending on the result. A successful parse also writes
 * the anonymous flag straight into the client.
 */
#include "app/session/PastURL.h"

#include "app/dialogs/DialogButtons.h"
#include "app/lang/MessageWords.h"
#include "app/session/PastedAddress.h"
#include "engine/Ftp.h"
#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

TPastFtpURL::TPastFtpURL(TSkiff& client, bool simpleLanguage, QWidget* parent) : QDialog(parent), Client(client)
{
    SimpleLanguage = simpleLanguage;
    setWindowTitle(simpleLanguage ? QStringLiteral("粘贴URL") : QStringLiteral("粘貼URL"));
    bsSkinEdit1 = new QLineEdit(this);
    const TDialogButtons buttons = MakeDialogButtons(
        *this, simpleLanguage ? QStringLiteral("确  定") : QStringLiteral("確  定"), QStringLiteral("取  消"), false);
    bsSkinButton1 = buttons.Ok;
    bsSkinButton2 = buttons.Cancel;
    // Enter belongs to the field (it runs OK even while OK is disabled).
    bsSkinButton1->setAutoDefault(false);
    bsSkinButton2->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bsSkinEdit1);
    layout->addLayout(buttons.Row);
    resize(376, 75);

    connect(bsSkinEdit1, &QLineEdit::returnPressed, this, &TPastFtpURL::bsSkinButton1Click);
    connect(bsSkinEdit1, &QLineEdit::textChanged, this, &TPastFtpURL::Action1Update);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TPastFtpURL::bsSkinButton1Click);
    // Called once by hand, since textChanged has not fired yet; the empty field starts with OK
    // disabled.
    Action1Update();
}

void TPastFtpURL::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    bsSkinEdit1->setFocus();
}

void TPastFtpURL::Action1Update()
{
    // Only the prefix is tested, in either letter case; the rest of the address is judged when it
    // is parsed.
    bsSkinButton1->setEnabled(bsSkinEdit1->text().startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive));
}

void TPastFtpURL::bsSkinButton1Click()
{
    // Set before parsing because ParseFtpURL only ever turns it false. Otherwise a failed first
    // try would make a corrected address end in reject().
    Accepted = true;
    if (ParseFtpURL(bsSkinEdit1->text()) == TPasteResult::prAddressError) {
        // Told what is wrong, the user mends the address in place: the
        // window stays, with the keyboard back in its field and the text as
        // typed.
        activateWindow();
        bsSkinEdit1->setFocus();
        return;
    }
    // False here means a result that is neither accepted nor an address error; the dialog then
    // closes as cancelled, without a message.
    if (Accepted)
        accept();
    else
        reject();
}

TPasteResult TPastFtpURL::ParseFtpURL(const QString& address)
{
    TPastedAddress parsed;
    // The lb:: prefix reaches the free function, which this member of the same name hides.
    const TPasteResult result = lb::ParseFtpURL(address, parsed);
    if (result != TPasteResult::prAccepted) {
        Accepted = false;
        if (result == TPasteResult::prAddressError)
            MessageBox(this, MessageWords::AddressError.In(SimpleLanguage), QStringLiteral("Lanternbay"), mtError, mbOK);
        return result;
    }
    // Reached only on success, so a refused address leaves these members and the client as they
    // were.
    ServerName = parsed.ServerName;
    UserName = parsed.UserName;
    Password = parsed.Password;
    RemotePath = parsed.RemotePath;
    Port = parsed.Port;
    Client.AnonymousUrl = parsed.AnonymousUrl;
    return result;
}

} // namespace lb
