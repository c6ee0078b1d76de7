/*
 * Makes the row of OK and Cancel buttons for small dialogs. MakeDialogButtons creates and connects
 * the buttons, and LayOutPicker uses it to lay out a whole picker window around a given tree.
 */
#include "app/dialogs/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

TDialogButtons MakeDialogButtons(QDialog& dialog, const QString& okText, const QString& cancelText, bool connectOk)
{
    TDialogButtons buttons;
    buttons.Ok = new QPushButton(okText, &dialog);
    buttons.Ok->setObjectName(QStringLiteral("bsSkinButton1"));
    buttons.Cancel = new QPushButton(cancelText, &dialog);
    buttons.Cancel->setObjectName(QStringLiteral("bsSkinButton2"));
    // The row has no parent yet: the caller must add it to the dialog's layout, as LayOutPicker
    // does, and that layout then owns it.
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch();
    buttons.Row->addWidget(buttons.Ok);
    buttons.Row->addWidget(buttons.Cancel);
    // When this is skipped, OK does nothing until the dialog connects it; Cancel is connected
    // either way.
    if (connectOk)
        QObject::connect(buttons.Ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

TDialogButtons LayOutPicker(QDialog& dialog, QWidget* tree)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    const TDialogButtons buttons = MakeDialogButtons(dialog, OkButtonText.In(true), CancelButtonText.In(true));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tree);
    layout->addLayout(buttons.Row);
    dialog.resize(314, 339);
    return buttons;
}

} // namespace lb
