/*
 * Shows the update check as a dialog and passes the user's clicks on to it. The buttons call the
 * TUpdateCheck in Model; Model answers through three callbacks that redraw the gauges, show a
 * message box or close the dialog. RunUpdateCheck wraps this in one modal call and arranges the
 * restart when the program was replaced.
 */
#include "app/update/Update.h"

#include "app/update/ProgramReplace.h"
#include "app/update/UpdateTexts.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellWords.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace lb {

namespace {

bool IsQuestion(TUpdateMessage message) { return message == TUpdateMessage::UpdateFound; }

// Picks the box's kind; a message not named here counts as an error, so a new harmless one needs
// its own case.
TMsgType TypeOf(TUpdateMessage message)
{
    switch (message) {
    case TUpdateMessage::UpdateFound:
        return mtConfirmation;
    case TUpdateMessage::NoUpdate:
    case TUpdateMessage::ReadyToRestart:
        return mtInformation;
    default:
        return mtError;
    }
}

} // namespace

TUpdateForm::TUpdateForm(TTrust trust, TUpdateSettings settings, bool simplified, QWidget* parent)
    : QDialog(parent), Model(std::move(trust), std::move(settings)), Simplified(simplified)
{
    setWindowTitle(UpdateCaption(simplified));
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(UpdateStepLabel(i + 1), this);
        Gauges[i] = new QProgressBar(this);
        Gauges[i]->setRange(0, 100);
        Gauges[i]->setTextVisible(true);
        Gauges[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, i, 0);
        layout->addWidget(Gauges[i], i, 1);
    }
    bsSkinButton1 = new QPushButton(this);
    bsSkinButton2 = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons, 4, 0, 1, 2);
    resize(383, 178);

    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { Model.Start(); });
    connect(bsSkinButton2, &QPushButton::clicked, this, &TUpdateForm::reject);
    // Model's constructor has already reset its steps, but with no callback set; the FormShow()
    // call below resets them again, and this callback then draws the first state.
    Model.OnChanged = [this] { ShowState(); };
    Model.OnMessage = [this](TUpdateMessage message) { return ShowMessage(message); };
    Model.OnClose = [this](bool replaced) {
        // Has to be the base class's reject: this class's own calls Model.Cancel(), which ends in
        // OnClose again and would recurse without end.
        if (!replaced)
            return QDialog::reject();
        FReplaced = true;
        accept();
    };
    FormShow();
}

void TUpdateForm::SetForceUpdate(bool forced)
{
    FForceUpdate = forced;
    // Redraws at once, because the Cancel button's state depends on the flag.
    ShowState();
}

void TUpdateForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TUpdateForm::FormShow()
{
    bsSkinButton1->setText(UpdateStartButton(Simplified));
    bsSkinButton2->setText(UpdateCancelButton(Simplified));
    Model.ResetSteps();
}

void TUpdateForm::ShowState()
{
    for (int i = 0; i < 4; ++i) {
        const TGauge& gauge = Model.Gauges()[i];
        QProgressBar* bar = Gauges[i];
        // An unknown total shows as a busy bar.
        bar->setRange(0, gauge.Position < 0 ? 0 : 100);
        // The model's -1 is raised to 0; the range 0 to 0 set above is what makes the bar show as
        // busy.
        bar->setValue(std::max(gauge.Position, 0));
        const QString text = UpdateStepText(gauge.Text, Simplified);
        // QProgressBar replaces "%p" with the percentage, so the format ends in, say, " 37%".
        bar->setFormat(gauge.ShowPercent ? text + QStringLiteral(" %p%") : text);
    }
    bsSkinButton1->setEnabled(Model.StartEnabled());
    // A download can always be stopped: a server that trickles would hold
    // the window for ever.
    bsSkinButton2->setEnabled(!FForceUpdate || Model.Downloading());
}

int TUpdateForm::ShowMessage(TUpdateMessage message)
{
    QString text = UpdateMessageText(message, Simplified);
    // Both placeholders are filled in one call, so a "%2" inside the file name is not taken for
    // the second placeholder.
    if (message == TUpdateMessage::FileNotWritten)
        text = text.arg(Model.WriteFailure().File, ShellErrnoText(Model.WriteFailure().Error));
    return MessageBox(this, text, UpdateCaption(Simplified), TypeOf(message),
                      IsQuestion(message) ? mbYesNo : mbOK);
}

// Only asks the model to stop; the dialog itself closes when Model calls OnClose(false).
void TUpdateForm::reject()
{
    // Escape and the close button end the check like Cancel.
    Model.Cancel();
}

bool RunUpdateCheck(QWidget* parent, bool forced, bool simplified, const QString& server, const QString& programFolder)
{
    // Read once before the update: the same path names the file to replace and the program to
    // start afterwards.
    const QString program = QCoreApplication::applicationFilePath();
    TUpdateForm form(TTrust::BuiltIn(), {server, programFolder, program}, simplified, parent);
    form.SetForceUpdate(forced);
    ExecModal(form);
    if (form.Replaced())
        RestartAfterExit(program);
    return form.Replaced();
}

} // namespace lb
