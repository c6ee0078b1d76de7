#include "platform/CurrentRowKeys.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace lb {

namespace {

// Home and End alone move to a row and select it; Enter (Alt+Enter too)
// acts on the selected rows.
bool ActsOnARow(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (modifiers & ~Qt::AltModifier) == Qt::NoModifier;
    default:
        return false;
    }
}

} // namespace

void SelectCurrentRowForKey(QAbstractItemView& view, const QKeyEvent& event)
{
    QItemSelectionModel* selection = view.selectionModel();
    if (selection == nullptr || !ActsOnARow(event) || selection->hasSelection())
        return;
    const QModelIndex current = selection->currentIndex();
    if (current.isValid())
        selection->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace lb
