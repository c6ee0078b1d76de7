/*
 * Runs a one-line question in which the OK button and Enter share one check, OkClick. That is the
 * only place that sets Accepted, so AskThroughPrompt goes by this flag and not by the modal
 * result, and copies the text out only when it is set.
 */
#include "app/dialogs/SitePrompt.h"

#include "app/dialogs/DialogButtons.h"

#include "platform/ExecModal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

TSitePrompt::TSitePrompt(QWidget* owner, const QString& caption, const QString& editName) : QDialog(owner)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(editName);
    const TDialogButtons buttons = MakeDialogButtons(*this, OkButtonText.In(true), CancelButtonText.In(true), false);
    bsSkinButton1 = buttons.Ok;
    bsSkinButton2 = buttons.Cancel;
    // Enter runs OK's check rather than closing the window as a default
    // button would.
    bsSkinButton1->setAutoDefault(false);
    bsSkinButton2->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addLayout(buttons.Row);
    resize(295, 75);

    connect(bsSkinButton1, &QPushButton::clicked, this, &TSitePrompt::OkClick);
    connect(FEdit, &QLineEdit::returnPressed, this, &TSitePrompt::OkClick);
}

void TSitePrompt::OkClick()
{
    // An empty text keeps the window open; spaces alone pass, as nothing is trimmed.
    if (FEdit->text().isEmpty())
        return;
    // This is the member flag, which hides QDialog's enumerator of the same name within this
    // class.
    Accepted = true;
    accept();
}

int TSitePrompt::ShowModal()
{
    FEdit->setFocus();
    return ExecModal(*this);
}

bool AskThroughPrompt(TSitePrompt& prompt, bool simpleLanguage, const TScriptText& caption, QString& answer)
{
    prompt.resize(295, 75);
    prompt.setWindowTitle(caption.In(simpleLanguage));
    prompt.bsSkinButton1->setText(OkButtonText.In(simpleLanguage));
    prompt.ShowModal();
    // Without a confirmed text, `answer` keeps what the caller had in it.
    if (!prompt.Accepted)
        return false;
    answer = prompt.PromptEdit()->text();
    return true;
}

} // namespace lb
