#include "app/session/PastURL.h"

#include "app/session/PastedAddress.h"
#include "engine/Ftp.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

TPastFtpURL::TPastFtpURL(TSkiff& client, bool simpleLanguage, QWidget* parent) : QDialog(parent), Client(client)
{
    setWindowTitle(simpleLanguage ? QStringLiteral("粘贴URL") : QStringLiteral("粘貼URL"));
    bsSkinEdit1 = new QLineEdit(this);
    bsSkinButton1 = new QPushButton(simpleLanguage ? QStringLiteral("确  定") : QStringLiteral("確  定"), this);
    bsSkinButton2 = new QPushButton(QStringLiteral("取  消"), this);
    // Enter belongs to the field (it runs OK even while OK is disabled).
    bsSkinButton1->setAutoDefault(false);
    bsSkinButton2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bsSkinEdit1);
    layout->addLayout(buttons);
    resize(376, 75);

    bsSkinEdit1->installEventFilter(this);
    connect(bsSkinEdit1, &QLineEdit::textChanged, this, &TPastFtpURL::Action1Update);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TPastFtpURL::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    Action1Update();
}

void TPastFtpURL::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    bsSkinEdit1->setFocus();
}

bool TPastFtpURL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bsSkinEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bsSkinButton1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPastFtpURL::Action1Update()
{
    const QString text = bsSkinEdit1->text();
    bsSkinButton1->setEnabled(text.size() >= 6 && text.first(6).toLower() == QStringLiteral("ftp://"));
}

void TPastFtpURL::bsSkinButton1Click()
{
    Accepted = true;
    ParseFtpURL(bsSkinEdit1->text());
    if (Accepted)
        accept();
    else
        reject();
}

void TPastFtpURL::ParseFtpURL(const QString& address)
{
    TPastedAddress parsed;
    const TPasteResult result = lb::ParseFtpURL(address, parsed);
    if (result != TPasteResult::prAccepted) {
        Accepted = false;
        if (result == TPasteResult::prAddressError)
            MessageBox(this, QStringLiteral("  URL地址错误 "), QStringLiteral("Lanternbay"), mtError, mbOK);
        return;
    }
    ServerName = parsed.ServerName;
    UserName = parsed.UserName;
    Password = parsed.Password;
    RemotePath = parsed.RemotePath;
    Port = parsed.Port;
    Client.AnonymousUrl = parsed.AnonymousUrl;
}

} // namespace lb
