/*
 * Asks whether to overwrite, resume or skip when a transfer meets an existing file, showing size
 * and date of the local and the remote one. Ask is the way in: Show fills the window from the
 * question, then the modal run ends through Choose for a button or reject for any other closing.
 * The answer travels in Choice, not in the dialog's result code. The window can be used again for
 * the next question, since Ask resets what the last one left.
 */
#include "app/dialogs/OverOpear.h"

#include "app/dialogs/PlainLabel.h"
#include "app/lang/MessageWords.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

// The leading blank separates number and unit, so 1024 becomes "1024 字节".
constexpr TScriptText SizeUnit{" 字节", " 字節"};

// Enter presses the button that has the focus; on anything else it takes
// the dialog's default button.
QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);
    return button;
}

// One side's column: caption, icon, size, date.
QGridLayout* SideColumn(QLabel* caption, QLabel* icon, QLabel* size, QLabel* date)
{
    // The caption spans both columns and the icon both rows beside size and date; the text column
    // takes the spare width.
    auto* column = new QGridLayout;
    column->addWidget(caption, 0, 0, 1, 2);
    column->addWidget(icon, 1, 0, 2, 1);
    column->addWidget(size, 1, 1);
    column->addWidget(date, 2, 1);
    column->setColumnStretch(1, 1);
    return column;
}

// A negative size gives an empty text, whereas 0 is a real size and shows as "0 字节".
QString SizeText(std::int64_t size, bool simpleLanguage)
{
    return size < 0 ? QString() : QString::number(size) + SizeUnit.In(simpleLanguage);
}

} // namespace

// Any value other than overwrite or resume ends as "Cancel", so an unexpected one can never lead
// to overwriting.
QString OverwriteAnswer(TOverChoice choice)
{
    switch (choice) {
    case ocOverwrite:
        return QStringLiteral("Overwrite");
    case ocResume:
        return QStringLiteral("Resume");
    case ocCancel:
        break;
    }
    return QStringLiteral("Cancel");
}

TOverDialog::TOverDialog(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    MsgText = MakePlainLabel(this, "MsgText");
    MsgText->setAlignment(Qt::AlignCenter);
    MsgText->setWordWrap(true);
    Label5 = MakePlainLabel(this, "Label5");
    LocalIcon = MakePlainLabel(this, "LocalIcon");
    LocalIcon->setFixedSize(32, 32);
    LocalFileSize = MakePlainLabel(this, "LocalFileSize");
    LocalFileDate = MakePlainLabel(this, "LocalFileDate");
    Label6 = MakePlainLabel(this, "Label6");
    RemoteIcon = MakePlainLabel(this, "RemoteIcon");
    RemoteIcon->setFixedSize(32, 32);
    RemoteFileSize = MakePlainLabel(this, "RemoteFileSize");
    RemoteFileDate = MakePlainLabel(this, "RemoteFileDate");
    OverButton = MakeButton(this, "OverButton");
    ResumeButton = MakeButton(this, "ResumeButton");
    CancelButton = MakeButton(this, "CancelButton");
    // Skipping is the default, so pressing Enter without choosing a button leaves the existing
    // file alone.
    CancelButton->setDefault(true);
    // The text is the same in both scripts, so ApplyLanguage does not set it again.
    AllOverOperation = new QCheckBox(QStringLiteral("全部"), this);
    AllOverOperation->setObjectName(QStringLiteral("AllOverOperation"));
    connect(OverButton, &QPushButton::clicked, this, [this] { Choose(ocOverwrite); });
    connect(ResumeButton, &QPushButton::clicked, this, [this] { Choose(ocResume); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Choose(ocCancel); });

    auto* sides = new QHBoxLayout;
    sides->addLayout(SideColumn(Label5, LocalIcon, LocalFileSize, LocalFileDate), 1);
    sides->addLayout(SideColumn(Label6, RemoteIcon, RemoteFileSize, RemoteFileDate), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AllOverOperation);
    buttons->addStretch();
    buttons->addWidget(OverButton);
    buttons->addWidget(ResumeButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MsgText);
    layout->addLayout(sides);
    layout->addStretch();
    layout->addLayout(buttons);
    // Gives the labels and buttons their first texts; Show replaces them with those of the
    // language asked for.
    ApplyLanguage(true);
    resize(399, 169);
}

void TOverDialog::Choose(TOverChoice choice)
{
    // Ask returns this member and ignores the code given to done, so the choice has to be stored
    // here.
    Choice = choice;
    done(choice);
}

// QDialog calls this for Escape and when the window is closed; the three buttons go through Choose
// instead.
void TOverDialog::reject()
{
    // Closed without a button: skip. Choice needs no change: Ask starts it
    // at ocCancel, and a window already answered keeps its answer.
    done(ocCancel);
}

void TOverDialog::ApplyLanguage(bool simpleLanguage)
{
    setWindowTitle(TScriptText{"确认文件替换", "確認文件替換"}.In(simpleLanguage));
    Label5->setText(QStringLiteral("本地文件"));
    Label6->setText(TScriptText{"远程文件", "遠程文件"}.In(simpleLanguage));
    OverButton->setText(TScriptText{"覆  盖", "覆  蓋"}.In(simpleLanguage));
    ResumeButton->setText(TScriptText{"续  传", "續  傳"}.In(simpleLanguage));
    CancelButton->setText(TScriptText{"跳  过", "跳  過"}.In(simpleLanguage));
}

// Only fills the window and does not open it. The wording of the message depends on the direction
// (the flag passed is the reverse of Upload), on RemoteMayBeHidden and on whether RemoteOtherCase
// holds a name.
void TOverDialog::Show(const TOverQuestion& question, bool simpleLanguage)
{
    ApplyLanguage(simpleLanguage);
    // The name is put in with replace, not arg(): a name may hold "%1".
    const TScriptText& message =
        MessageWords::FileExistsQuestion(!question.Upload, question.RemoteMayBeHidden, !question.RemoteOtherCase.isEmpty());
    MsgText->setText(MessageWords::FileExistsText(message, simpleLanguage, question.FileName, question.RemoteOtherCase));
    // Set for every question, as the last one may have left the button disabled.
    ResumeButton->setEnabled(question.CanResume);
    // A tick from the last question must not carry over. Ask returns only the button chosen, so
    // the tick has to be read from the box before the next Show clears it.
    AllOverOperation->setChecked(false);
    // One icon serves both sides, as the question carries only one.
    const QPixmap icon = question.Icon.pixmap(32, 32);
    LocalIcon->setPixmap(icon);
    RemoteIcon->setPixmap(icon);
    LocalFileSize->setText(SizeText(question.LocalSize, simpleLanguage));
    LocalFileDate->setText(question.LocalDate);
    RemoteFileSize->setText(SizeText(question.RemoteSize, simpleLanguage));
    RemoteFileDate->setText(question.RemoteDate);
    resize(399, 169);
}

TOverChoice TOverDialog::Ask(const TOverQuestion& question, bool simpleLanguage)
{
    Show(question, simpleLanguage);
    // Must be reset before each run, because reject does not touch Choice. If the last file was
    // answered with ocOverwrite and this window is closed with Escape, the old answer would
    // otherwise be returned and the file overwritten.
    Choice = ocCancel;
    // Moves the focus off the button pressed last time, so Enter skips again.
    CancelButton->setFocus();
    CentreOnParentWindow(*this);
    ExecModal(*this);
    return Choice;
}

} // namespace lb
