/*
 * Turns Shift+F10 into a keyboard context-menu event by filtering a control's key presses.
 * OpenPopupOnShiftF10 attaches the filter, which sends the event straight to the control it
 * watches.
 */
#include "app/window/MenuKey.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace lb {

namespace {

class TMenuKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad flag is masked out before comparing, so Shift must be the only other
        // modifier: Ctrl+Shift+F10 passes through.
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        // Where the Menu key's request points: the current item, or the
        // text cursor.
        const QPoint at = control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at), Qt::NoModifier);
        QCoreApplication::sendEvent(control, &request);
        // Swallows the key press, so the control does not also handle it as F10.
        return true;
    }
};

} // namespace

void OpenPopupOnShiftF10(QWidget* control)
{
    // The control is the filter's parent and deletes it along with itself.
    if (control != nullptr)
        control->installEventFilter(new TMenuKeyFilter(control));
}

} // namespace lb
