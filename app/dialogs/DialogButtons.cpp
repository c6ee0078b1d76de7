#include "app/dialogs/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace lb {

TDialogButtons MakeDialogButtons(QDialog& dialog, const QString& okText, const QString& cancelText, bool connectOk)
{
    TDialogButtons buttons;
    buttons.Ok = new QPushButton(okText, &dialog);
    buttons.Ok->setObjectName(QStringLiteral("bsSkinButton1"));
    buttons.Cancel = new QPushButton(cancelText, &dialog);
    buttons.Cancel->setObjectName(QStringLiteral("bsSkinButton2"));
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch();
    buttons.Row->addWidget(buttons.Ok);
    buttons.Row->addWidget(buttons.Cancel);
    if (connectOk)
        QObject::connect(buttons.Ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace lb
