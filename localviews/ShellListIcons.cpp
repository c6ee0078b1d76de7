#include "localviews/ShellListIcons.h"

#include "localviews/ShellList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace lb {

namespace {

struct TIconStyle {
    QListView::ViewMode Mode;
    QListView::Flow Flow;
    int Icon;
    QSize Grid; // empty: items take their own size
    bool WordWrap;
};

// vsIcon, vsSmallIcon, vsList in that order.
const TIconStyle IconStyles[] = {
    {QListView::IconMode, QListView::LeftToRight, 32, QSize(96, 72), true},
    {QListView::IconMode, QListView::LeftToRight, 16, QSize(96, 40), false},
    {QListView::ListMode, QListView::TopToBottom, 16, QSize(), false},
};

} // namespace

TJamShellListIcons::TJamShellListIcons(TJamShellList& owner) : QListView(&owner), Owner(owner)
{
    setModel(owner.model());
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(owner.selectionModel());
    delete own;
    setSelectionMode(owner.selectionMode());
    // Whole rows, as the detail view selects them: the list reads its
    // selection as rows.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(owner.editTriggers());
    setModelColumn(0);
    setUniformItemSizes(true);
    setAutoScroll(false); // the list scrolls while a drag moves over it
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    hide();
}

void TJamShellListIcons::ApplyStyle(TViewStyle style)
{
    const TIconStyle& s = IconStyles[style < vsReport ? style : vsList];
    setViewMode(s.Mode);
    setFlow(s.Flow);
    setIconSize(QSize(s.Icon, s.Icon));
    setGridSize(s.Grid);
    setWordWrap(s.WordWrap);
    // After the mode: setViewMode resets wrapping, movement and resizing,
    // and a static movement turns dragging and dropping off.
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
}

void TJamShellListIcons::keyPressEvent(QKeyEvent* event)
{
    if (state() == QAbstractItemView::EditingState || !Owner.HandleKey(event))
        QListView::keyPressEvent(event);
    // A key left over would go on to this view's parent, the list, which has
    // had it already: it goes past the list, as one the list left over would.
    if (!event->isAccepted() && !Owner.isWindow() && Owner.parentWidget())
        QCoreApplication::sendEvent(Owner.parentWidget(), event);
    event->accept();
}

void TJamShellListIcons::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    Owner.DoubleClicked(event->button());
}

void TJamShellListIcons::contextMenuEvent(QContextMenuEvent* event) { Owner.contextMenuEvent(event); }

void TJamShellListIcons::startDrag(Qt::DropActions supportedActions) { Owner.startDrag(supportedActions); }

void TJamShellListIcons::dragEnterEvent(QDragEnterEvent* event) { Owner.dragEnterEvent(event); }

void TJamShellListIcons::dragMoveEvent(QDragMoveEvent* event) { Owner.dragMoveEvent(event); }

void TJamShellListIcons::dragLeaveEvent(QDragLeaveEvent* event) { Owner.dragLeaveEvent(event); }

void TJamShellListIcons::dropEvent(QDropEvent* event) { Owner.dropEvent(event); }

bool TJamShellListIcons::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return Owner.MayEdit(index, trigger, editTriggers()) && QListView::edit(index, trigger, event);
}

// --- The list's side ---------------------------------------------------

void TJamShellList::ShowIconView(bool show)
{
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused == this || focused == Icons;
    if (show) {
        Icons->ApplyStyle(FViewStyle);
        Icons->setGeometry(rect());
        Icons->show();
        Icons->raise();
    } else {
        Icons->hide();
    }
    // Focus given to the list goes to the view that shows the items.
    setFocusProxy(show ? Icons : nullptr);
    if (hadFocus)
        ShownView()->setFocus();
    if (currentIndex().isValid())
        ShownView()->scrollTo(currentIndex());
}

QListView* TJamShellList::IconView() const { return Icons; }

QAbstractItemView* TJamShellList::ShownView() const
{
    if (FViewStyle != vsReport)
        return Icons;
    return const_cast<TJamShellList*>(this);
}

} // namespace lb
