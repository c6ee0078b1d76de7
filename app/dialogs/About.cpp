/*
 * Builds the about box and runs it modally in one of two scripts. ShowAboutBox makes the box,
 * hands it the language and title and calls ShowModal, which refills the texts through FormShow
 * before it centres and runs the window. SimpleLanguage must therefore be set between construction
 * and ShowModal.
 */
#include "app/dialogs/About.h"

#include "app/dialogs/DialogButtons.h"
#include "app/dialogs/HelpPictures.h"
#include "app/dialogs/HelpText.h"
#include "app/dialogs/LinkLabel.h"
#include "app/dialogs/PlainLabel.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

TAboutOur::TAboutOur(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(ProgramIconPicture()));
    Image1->setFixedSize(48, 48);
    Label4 = MakePlainLabel(this, "Label4");
    Label2 = new TLinkLabel(QString::fromLatin1(ProductHomePage), QUrl(QString::fromLatin1(ProductHomePage)), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new TLinkLabel(QString::fromLatin1(ProductMailAddress),
                            QUrl(QStringLiteral("mailto:") + QString::fromLatin1(ProductMailAddress)), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The casts give the braced list one element type; Label4 and the two links have different
    // pointer types, and the loop could not deduce one from them.
    for (QLabel* label : {Label4, static_cast<QLabel*>(Label2), static_cast<QLabel*>(Label3)})
        label->setStyleSheet(QStringLiteral("color: green;"));
    bsSkinButton1 = new QPushButton(this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(Label4);
    texts->addWidget(Label2);
    texts->addWidget(Label3);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);
    // Comes after the labels and the button are made, because FormShow writes to them.
    // SimpleLanguage still has its default here, so ShowModal has to set the texts again.
    FormShow();
    resize(378, 146);
}

void TAboutOur::FormShow()
{
    bsSkinButton1->setText(OkButtonText.In(SimpleLanguage));
    Label4->setText(AboutDescription.In(SimpleLanguage));
    // The links show addresses, which are the same in both scripts; the flag only picks the script
    // of their message when an address cannot be opened.
    Label2->SimpleLanguage = SimpleLanguage;
    Label3->SimpleLanguage = SimpleLanguage;
}

int TAboutOur::ShowModal()
{
    FormShow();
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

int ShowAboutBox(QWidget* owner, bool simpleLanguage)
{
    TAboutOur box(owner);
    box.SimpleLanguage = simpleLanguage;
    box.resize(378, 146);
    // FormShow leaves the title alone, so it is set here.
    box.setWindowTitle(AboutCaption.In(simpleLanguage));
    return box.ShowModal();
}

} // namespace lb
