#include "app/sites/SiteTreeView.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QStyle>

namespace lb {

namespace {

// Pointer distance from the top or bottom edge that scrolls while dragging.
constexpr int ScrollMargin = 15;
// Space between the icon, the text and the row's ends, as the view draws it.
constexpr int LabelPadding = 8;

} // namespace

QIcon SiteImage(int imageIndex)
{
    // Made once: a large store shows thousands of nodes at a time.
    static const QIcon images[] = {QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon), QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon)};
    return images[imageIndex == siGroupExpanded || imageIndex == siGroupCollapsed ? imageIndex : siSite];
}

TbsSkinStroteTreeView::TbsSkinStroteTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(28);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
}

TSiteNode* TbsSkinStroteTreeView::NodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TSiteNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TbsSkinStroteTreeView::ItemOf(const TSiteNode* node) const
{
    for (QTreeWidgetItemIterator it(const_cast<TbsSkinStroteTreeView*>(this)); *it; ++it) {
        if (NodeOf(*it) == node)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* TbsSkinStroteTreeView::AddItem(QTreeWidgetItem* parent, TSiteNode& node)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, ShownText(node));
    item->setIcon(0, SiteImage(node.ImageIndex));
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    // The top node keeps its name, and a group shows its button while empty.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (node.Parent)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (IsGroupNode(node) && !node.Parent)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    for (const auto& child : node.Children)
        AddItem(item, *child);
    return item;
}

QString TbsSkinStroteTreeView::ShownText(const TSiteNode& node) const
{
    const bool topNode = !node.Parent && node.Text == TopNodeName();
    return topNode && !TopNodeCaption.isEmpty() ? TopNodeCaption : node.Text;
}

void TbsSkinStroteTreeView::SetTopNodeCaption(const QString& caption)
{
    TopNodeCaption = caption;
    // Not an edit of the name: the node keeps its own.
    const QSignalBlocker blocker(this);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (const TSiteNode* node = NodeOf(topLevelItem(i)))
            topLevelItem(i)->setText(0, ShownText(*node));
}

void TbsSkinStroteTreeView::ShowStore(const TSiteStore& store)
{
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& node : store.Items)
        AddItem(nullptr, *node);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (NodeOf(*it)->ImageIndex == siGroupExpanded)
            (*it)->setExpanded(true);
    }
}

TDropPart TbsSkinStroteTreeView::DropPartAt(const QPoint& pos) const
{
    const QTreeWidgetItem* item = itemAt(pos);
    if (!item)
        return TDropPart::dpOther;
    const QRect row = visualItemRect(item);
    const int label = iconSize().width() + fontMetrics().horizontalAdvance(item->text(0)) + LabelPadding;
    if (pos.x() >= row.left() && pos.x() < row.left() + label)
        return TDropPart::dpLabel;
    // Left of the label: the expand button of a node below the top level,
    // and the indentation further left.
    const int button = item->parent() ? indentation() : 0;
    return pos.x() < row.left() - button ? TDropPart::dpIndent : TDropPart::dpOther;
}

void TbsSkinStroteTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TbsSkinStroteTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int y = event->position().toPoint().y();
    QScrollBar* bar = verticalScrollBar();
    if (y < ScrollMargin)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (viewport()->height() - y < ScrollMargin)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    event->acceptProposedAction();
}

void TbsSkinStroteTreeView::dropEvent(QDropEvent* event)
{
    // The view never moves items itself: the store moves the node and the
    // tree is shown afresh.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() != this || !OnDropNode)
        return;
    const QPoint pos = event->position().toPoint();
    OnDropNode(NodeOf(currentItem()), NodeOf(itemAt(pos)), DropPartAt(pos));
}

} // namespace lb
