// TJamShellListIcons: the icon and list styles of the local file list. The
// list itself is the detail (report) view; in the other styles this view lies
// over it, shows the same model with the same selection model, and hands the
// list's keys, double clicks, menus, renaming and drag and drop to the list,
// so every command works the same in every style.
#pragma once

#include "platform/ViewStyle.h"

#include <QListView>

namespace lb {

class TJamShellList;

class TJamShellListIcons : public QListView {
    Q_OBJECT

public:
    explicit TJamShellListIcons(TJamShellList& owner);

    // Mode, flow, icon and grid size of one of the styles vsIcon, vsSmallIcon
    // and vsList.
    void ApplyStyle(TViewStyle style);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    TJamShellList& Owner;
};

} // namespace lb
