// THelpForm: the user's guide, a page of raised-text lines on a wallpaper
// that scrolls in the window. The texts are set in the interface language
// when the window is made; Escape closes it.
#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QScrollArea;
class QScrollBar;

namespace lb {

class TLinkLabel;
class TepBitmap;
class TepImagePanel;
class TepLabel;

class THelpForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpForm(bool simpleLanguage, QWidget* owner = nullptr);

    QScrollArea* bsSkinScrollBox1 = nullptr;
    QScrollBar* bsSkinScrollBar1 = nullptr;
    QWidget* bsSkinPanel1 = nullptr;
    TepImagePanel* Panel1 = nullptr;
    TepBitmap* epBitmap1 = nullptr;
    QLabel* Image1 = nullptr; // the quick-connect button's picture
    QLabel* Image2 = nullptr; // the disconnect button's picture
    TLinkLabel* HomeLink = nullptr;
    TLinkLabel* MailLink = nullptr;

    // The page's lines in page order (named as in the help text table).
    std::vector<TepLabel*> Lines;
    TepLabel* Line(const char* name) const;

    int ShowModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MakePage(bool simpleLanguage);
    void PlacePicture(QLabel* picture, const TepLabel* line);
};

// Opens the help window for one modal run: client area 606 x 384, the
// caption in the interface language.
int ShowHelpWindow(QWidget* owner, bool simpleLanguage);

} // namespace lb
