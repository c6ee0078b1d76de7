#include "app/dialogs/LinkLabel.h"

#include "app/lang/MessageWords.h"
#include "platform/MessageBox.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace lb {

std::function<bool(const QUrl&)> TLinkLabel::OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

TLinkLabel::TLinkLabel(const QString& text, const QUrl& url, QWidget* parent) : QLabel(text, parent), Url(url)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        if (!OpenUrl(Url)) // no browser or mail program: say so rather than nothing
            MessageBox(this, MessageWords::LinkNotOpened.In(SimpleLanguage).arg(Url.toString()), window()->windowTitle(), mtError,
                       mbOK);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    SetUnderlined(true);
}

// Leaving the link for any place (the page, the window, the other link)
// takes the underline away.
void TLinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    SetUnderlined(false);
}

void TLinkLabel::SetUnderlined(bool value)
{
    QFont linkFont = font();
    linkFont.setUnderline(value);
    setFont(linkFont);
}

} // namespace lb
