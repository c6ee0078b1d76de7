/*
 * Shows the feedback form and connects its widgets to the model that does the sending. A click on
 * the send button hands the fields to FModel.Send, and the model answers through callbacks: a
 * message to show, a field to focus, a change of its pending state, or success, which closes the
 * form. FormShow fills in the texts of the chosen script, and closing without success goes through
 * reject, which aborts a request still running.
 */
#include "app/update/SendInfo.h"

#include "app/update/SendInfoTexts.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace lb {

TSendUserInfo::TSendUserInfo(TTrust trust, const QString& server, bool simplified, QWidget* parent)
    : QDialog(parent), FModel(std::move(trust), server), Simplified(simplified)
{
    InfoTitle = new QComboBox(this);
    InfoTitle->setEditable(true);
    // A title the user types is used as it is and does not join the list when Enter is pressed.
    InfoTitle->setInsertPolicy(QComboBox::NoInsert);
    UserEMail = new QLineEdit(this);
    InfoText = new QPlainTextEdit(this);
    TitleLabel = new QLabel(this);
    EMailLabel = new QLabel(this);
    TextLabel = new QLabel(this);
    bsSkinButton1 = new QPushButton(this);
    bsSkinButton2 = new QPushButton(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(TitleLabel, 0, 0);
    layout->addWidget(InfoTitle, 0, 1);
    layout->addWidget(EMailLabel, 1, 0);
    layout->addWidget(UserEMail, 1, 1);
    layout->addWidget(TextLabel, 2, 0, Qt::AlignTop);
    layout->addWidget(InfoText, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    resize(511, 312);

    connect(bsSkinButton1, &QPushButton::clicked, this, &TSendUserInfo::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TSendUserInfo::reject);
    connect(InfoText, &QPlainTextEdit::textChanged, this, &TSendUserInfo::LimitText);
    FModel.OnMessage = [this](TSendInfoMessage message) {
        const bool good = message == TSendInfoMessage::Sent;
        MessageBox(this, SendInfoMessageText(message, Simplified), windowTitle(), good ? mtInformation : mtError, mbOK);
    };
    FModel.OnFocus = [this](TSendInfoField field) {
        // Indexed by the field's enum value, so the order here must follow TSendInfoField.
        QWidget* fields[] = {InfoTitle, UserEMail, InfoText};
        fields[static_cast<int>(field)]->setFocus();
    };
    FModel.OnChanged = [this] { ShowPending(); };
    FModel.OnSent = [this] { accept(); };
    FormShow();
}

// Defined here because the header only declares TWaitCursor, and the unique_ptr needs the whole
// type to delete it.
TSendUserInfo::~TSendUserInfo() = default;

void TSendUserInfo::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSendUserInfo::FormShow()
{
    const TSendInfoTexts texts = SendInfoTexts(Simplified);
    setWindowTitle(texts.Caption);
    // Clearing the list also empties the edit line, and adding items to an empty box selects the
    // first one. Putting the text back keeps what the user typed, and leaves a new form's title
    // blank.
    const QString title = InfoTitle->currentText();
    InfoTitle->clear();
    InfoTitle->addItems(texts.Titles);
    InfoTitle->setCurrentText(title);
    TitleLabel->setText(texts.TitleLabel);
    EMailLabel->setText(texts.EMailLabel);
    TextLabel->setText(texts.TextLabel);
    bsSkinButton1->setText(texts.SendButton);
    bsSkinButton2->setText(texts.CloseButton);
    UserEMail->setToolTip(texts.EMailHint);
    InfoText->setToolTip(texts.TextHint);
    bsSkinButton1->setToolTip(texts.SendHint);
}

void TSendUserInfo::bsSkinButton1Click()
{
    FModel.Send({InfoTitle->currentText(), UserEMail->text(), InfoText->toPlainText(), QDateTime::currentDateTime()});
}

void TSendUserInfo::ShowPending()
{
    const bool pending = FModel.Pending();
    bsSkinButton1->setEnabled(!pending);
    // The model may report several changes while pending; the cursor is made only once and given
    // back when pending ends. The close button stays enabled, so the user can give up waiting.
    if (pending && !Waiting)
        Waiting = std::make_unique<TWaitCursor>();
    else if (!pending)
        Waiting.reset();
}

void TSendUserInfo::LimitText()
{
    const QString text = InfoText->toPlainText();
    // setPlainText fires textChanged again, so this runs a second time: a paste that makes 1810
    // characters is cut to 1800, and the second pass finds nothing over the limit and ends. The
    // length is in UTF-16 units.
    if (text.size() > MaxTextLength)
        InfoText->setPlainText(text.left(MaxTextLength));
}

void TSendUserInfo::reject()
{
    // Nothing is sent once the window is closed.
    FModel.Abort();
    // Given back here as well, so the cursor does not depend on the model reporting a change after
    // an abort.
    Waiting.reset();
    QDialog::reject();
}

void ShowFeedbackForm(QWidget* parent, bool simplified, const QString& server)
{
    // The form lives on the stack, so it and its model are gone when the modal loop returns.
    TSendUserInfo form(TTrust::BuiltIn(), server, simplified, parent);
    ExecModal(form);
}

} // namespace lb
