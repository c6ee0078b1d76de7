#include "app/dialogs/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace lb {

TLinkLabel::TLinkLabel(const QString& text, const QUrl& url, QWidget* parent) : QLabel(text, parent), Url(url)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(Url);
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
