// The site tree control: nodes are dragged only within the tree, and a drop
// is handed on with the part of the row it landed on; what moves where is
// the store's decision.
#pragma once

#include "app/sites/SiteStore.h"

#include <QTreeWidget>

#include <functional>

namespace lb {

class TbsSkinStroteTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TbsSkinStroteTreeView(QWidget* parent = nullptr);

    // The node an item shows, and the item that shows a node.
    static TSiteNode* NodeOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOf(const TSiteNode* node) const;

    // Shows the store afresh; groups open as their image says.
    void ShowStore(const TSiteStore& store);

    // Which part of its row `pos` (viewport coordinates) is on.
    TDropPart DropPartAt(const QPoint& pos) const;

    // Called for a drop of the current node on `target`.
    std::function<void(TSiteNode* selected, TSiteNode* target, TDropPart part)> OnDropNode;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, TSiteNode& node);
};

// The tree's pictures: the two group images and the site image.
QIcon SiteImage(int imageIndex);

} // namespace lb
