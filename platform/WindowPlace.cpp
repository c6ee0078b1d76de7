#include "platform/WindowPlace.h"

#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace lb {

void CentreOnParentWindow(QWidget& window)
{
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    if (owner == nullptr)
        return;
    // The layout widens the window to its contents when it shows; the place
    // is reckoned for that size.
    if (QLayout* layout = window.layout())
        layout->activate();
    QRect place(QPoint(), window.size());
    place.moveCenter(owner->geometry().center());
    if (const QScreen* screen = owner->screen()) {
        const QRect desk = screen->availableGeometry();
        place.moveLeft(std::max(desk.left(), std::min(place.left(), desk.right() - place.width() + 1)));
        place.moveTop(std::max(desk.top(), std::min(place.top(), desk.bottom() - place.height() + 1)));
    }
    window.setGeometry(place);
}

} // namespace lb
