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
    // The name the top node shows, in the interface's script; the store
    // keeps the node's own name, so a store reads alike under either script.
    void SetTopNodeCaption(const QString& caption);

    // Which part of its row `pos` (viewport coordinates) is on.
    TDropPart DropPartAt(const QPoint& pos) const;

    // Called for a drop of the current node on `target`.
    std::function<void(TSiteNode* selected, TSiteNode* target, TDropPart part)> OnDropNode;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString TopNodeCaption;
    QString ShownText(const TSiteNode& node) const;
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, TSiteNode& node);
};

// The tree's pictures: the two group images and the site image.
QIcon SiteImage(int imageIndex);

} // namespace lb
