/*
 * Builds a small modal dialog, runs it through ExecModal and copies the edited text back to the
 * caller only when the dialog was accepted.
 */
#include "platform/InputQuery.h"

#include "platform/ExecModal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lb {

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value)
{
    QDialog dialog(parent);
    dialog.setObjectName("InputQuery");
    dialog.setWindowTitle(caption);
    // The label, edit and buttons are children of the dialog, which lives on the stack, so every
    // return deletes them.
    auto* label = new QLabel(prompt, &dialog);
    // Prompts quote names from the server; they must never turn into markup.
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(value, &dialog);
    // With the old text selected, the first key typed replaces it.
    edit->selectAll();
    edit->setMinimumWidth(300);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The only write to the caller's text, reached after acceptance alone.
    value = edit->text();
    return true;
}

} // namespace lb
