#include "platform/WindowPlace.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace lb {

namespace {

const QWidget* OwnerOf(const QWidget& window)
{
    return window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
}

// The frame the window manager has drawn around the window; none offscreen,
// and none before the window is on the screen and its frame is whole: a frame
// read while the window manager is still building it comes out wrong (the
// window kept it), or smaller than the window.
QMargins FrameMargins(const QWidget& window)
{
    const QWindow* native = window.windowHandle();
    if (native == nullptr || !native->isExposed())
        return {};
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const bool whole = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return whole ? margins : QMargins();
}

// The frame a window has or will have: its own once the window manager has
// framed it; before that, its owner's, drawn by the same window manager.
QMargins ExpectedFrame(const QWidget& window, const QWidget& owner)
{
    const QMargins own = FrameMargins(window);
    return own.isNull() ? FrameMargins(owner) : own;
}

// What a dialog's place follows: its owner's frame, its own frame and its
// size. The place is taken anew whenever one of them changes, and only then,
// so a dialog the user has dragged aside stays there.
QVariantList PlaceInputs(const QWidget& dialog, const QWidget& owner)
{
    const QMargins frame = FrameMargins(dialog);
    return {owner.frameGeometry(), QRect(frame.left(), frame.top(), frame.right(), frame.bottom()), dialog.size()};
}

const char* const PlacedFor = "lbPlacedFor";

bool IsKeptDialog(const QWidget& widget)
{
    return widget.isWindow() && widget.isVisible() && OwnerOf(widget) != nullptr && qobject_cast<const QDialog*>(&widget) != nullptr;
}

// Centres `dialog` again when what its place follows has changed since it
// was last placed.
void PlaceAgainIfMoved(QWidget& dialog)
{
    const QVariantList inputs = PlaceInputs(dialog, *OwnerOf(dialog));
    if (dialog.property(PlacedFor).toList() == inputs)
        return;
    dialog.setProperty(PlacedFor, inputs);
    CentreOnParentWindow(dialog);
}

// Where `window` goes: its frame centred on its owner's frame, at the size
// it will show at (its layout's minimum included), kept on the owner's
// screen.
QRect CentredPlace(QWidget& window, const QWidget& owner)
{
    // The layout widens the window to its contents when it shows; the place
    // is reckoned for that size.
    if (QLayout* layout = window.layout())
        layout->activate();
    const QMargins frame = ExpectedFrame(window, owner);
    QRect place(QPoint(), window.size().grownBy(frame));
    place.moveCenter(owner.frameGeometry().center());
    if (const QScreen* screen = owner.screen()) {
        const QRect desk = screen->availableGeometry();
        place.moveLeft(std::max(desk.left(), std::min(place.left(), desk.right() - place.width() + 1)));
        place.moveTop(std::max(desk.top(), std::min(place.top(), desk.bottom() - place.height() + 1)));
    }
    return place.marginsRemoved(frame);
}

// Once on the screen, a dialog of a desktop that frames its windows has a
// frame. The window system tells a frame's size only with its next word
// about the window's geometry, which a window that stands where it asked to
// may never get: it asks for a place one pixel off, and is put back in the
// middle once the answer has told the frame.
void AskForFrame(QWidget& dialog)
{
    const QWidget& owner = *OwnerOf(dialog);
    if (!FrameMargins(dialog).isNull() || FrameMargins(owner).isNull())
        return;
    const QRect asked = CentredPlace(dialog, owner).translated(0, 1);
    if (dialog.geometry() != asked)
        dialog.setGeometry(asked);
}

// The window of the application an event is for: a widget's own, or the
// widget a native window belongs to (what the window system reports about a
// window arrives there).
QWidget* WindowOf(QObject* watched)
{
    if (auto* native = qobject_cast<QWindow*>(watched))
        return native->handle() != nullptr ? QWidget::find(native->winId()) : nullptr;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->isWindow() ? widget : nullptr;
}

// Watches every window of the application: a dialog is centred as it shows,
// again once the window manager has framed it, and a modal one follows its
// owner while that settles (a main window the window manager maximises after
// the first box of the start-up has shown) or moves.
class TDialogPlaceKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Expose)
            return false;
        QWidget* window = WindowOf(watched);
        if (window == nullptr)
            return false;
        if (IsKeptDialog(*window))
            Keep(*window, *event);
        if (type == QEvent::Move || type == QEvent::Resize)
            FollowOwner(*window);
        return false;
    }

private:
    static void Keep(QWidget& dialog, const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::Show:
            dialog.setProperty(PlacedFor, QVariant()); // each opening takes its place anew
            PlaceAgainIfMoved(dialog);
            break;
        case QEvent::Resize:
            // A size the window manager gives (the user dragging an edge)
            // is the dialog's new size, not a reason to move it.
            if (event.spontaneous())
                dialog.setProperty(PlacedFor, PlaceInputs(dialog, *OwnerOf(dialog)));
            else
                PlaceAgainIfMoved(dialog);
            break;
        case QEvent::Expose:
            PlaceAgainIfMoved(dialog);
            AskForFrame(dialog);
            break;
        default:
            PlaceAgainIfMoved(dialog);
        }
    }

    static void FollowOwner(const QWidget& owner)
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &owner && window->isModal() && IsKeptDialog(*window) && OwnerOf(*window) == &owner)
                PlaceAgainIfMoved(*window);
    }
};

} // namespace

void CentreOnParentWindow(QWidget& window)
{
    if (const QWidget* owner = OwnerOf(window))
        window.setGeometry(CentredPlace(window, *owner));
}

void KeepDialogsCentred()
{
    static TDialogPlaceKeeper* keeper = nullptr;
    if (keeper != nullptr)
        return;
    keeper = new TDialogPlaceKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace lb
