// TAboutOur: the about box: the program's icon, a one-line description, the
// home-page and mail links and OK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace lb {

class TLinkLabel;

class TAboutOur : public QDialog {
    Q_OBJECT
public:
    explicit TAboutOur(QWidget* owner = nullptr);

    bool SimpleLanguage = true;
    QLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr;
    TLinkLabel* Label2 = nullptr; // home page
    TLinkLabel* Label3 = nullptr; // mail
    QPushButton* bsSkinButton1 = nullptr;

    // Sets the texts in the interface language and runs the box modally.
    int ShowModal();

private:
    void FormShow();
};

// Opens the about box for one modal run: client area 378 x 146, the caption
// in the interface language.
int ShowAboutBox(QWidget* owner, bool simpleLanguage);

} // namespace lb
