#include "platform/MessageBox.h"

#include "platform/WindowPlace.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace lb {

namespace {

// A box takes its place on its window once it has its size (Qt's box sizes
// itself as it shows), as the program's other windows do. Qt's own placement
// is only a suggestion that a window manager may overrule (a box at the
// screen's corner); a place set here is the window's own request.
class TPlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnParentWindow(*this);
    }
};

TMessageBoxScript& Script()
{
    static TMessageBoxScript script;
    return script;
}

QMessageBox::StandardButtons ButtonsOf(TMsgButtons buttons)
{
    switch (buttons) {
    case mbOKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case mbYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case mbYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(TMsgType type)
{
    switch (type) {
    case mtError:
        return QMessageBox::Critical;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

// The window frame's title bar holds an icon and its buttons beside the
// caption; the box sizes itself to its text and would otherwise leave the
// caption of a short message too little room ("Lan…bay").
constexpr int TitleBarFurniture = 160;

void MakeRoomForCaption(QMessageBox& box, const QString& caption)
{
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr)
        return;
    const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + TitleBarFurniture;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

} // namespace

int MessageBox(QWidget* parent, const QString& text, const QString& caption, TMsgType type, TMsgButtons buttons)
{
    if (Script())
        return Script()(text, caption, type, buttons);
    TPlacedMessageBox box(IconOf(type), caption, text, ButtonsOf(buttons), parent);
    // The text often carries a remote name or a server's reply: shown as it
    // is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    MakeRoomForCaption(box, caption);
    // Escape and the close button land on the escape button; make that
    // Cancel where there is one and No otherwise, and read only a real click.
    box.setEscapeButton(buttons == mbYesNo ? QMessageBox::No : (buttons == mbOK ? QMessageBox::Ok : QMessageBox::Cancel));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr)
        return IDCANCEL;
    switch (box.standardButton(clicked)) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

void SetMessageBoxScript(TMessageBoxScript script) { Script() = std::move(script); }

} // namespace lb
