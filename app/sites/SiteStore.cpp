/*
 * Keeps a tree of named nodes in which each list of children owns its nodes, while a node's Parent
 * only points back up. Counting and index lookups share one depth-first walk, so an index is a
 * node's position in that walk and can shift when the tree changes. Adding a node sorts the whole
 * tree, groups ahead of sites; deleting and dropping do not sort. Top-level nodes can be neither
 * deleted nor moved.
 */
#include "app/sites/SiteStore.h"

#include <QByteArray>

#include <algorithm>

namespace lb {

namespace {

// Folds ASCII letters only; the bytes of multibyte UTF-8 characters are 0x80 or above and compare
// by plain value.
int FoldByte(unsigned char byte) { return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte; }

void SortLevel(TSiteStore::TNodeList& nodes)
{
    // A stable sort keeps names that compare equal, such as "Ftp" and "FTP", in their present
    // order.
    std::stable_sort(nodes.begin(), nodes.end(),
        [](const auto& a, const auto& b) { return CompareSiteNodes(*a, *b) < 0; });
    for (const auto& node : nodes)
        SortLevel(node->Children);
}

bool VisitNodes(const TSiteStore::TNodeList& nodes, const std::function<bool(TSiteNode&)>& visit)
{
    for (const auto& node : nodes) {
        // A parent is visited before its children, and a false from any depth ends the whole walk,
        // not just this level.
        if (!visit(*node) || !VisitNodes(node->Children, visit))
            return false;
    }
    return true;
}

bool IsInSubtree(const TSiteNode* node, const TSiteNode* root)
{
    for (; node; node = node->Parent) {
        if (node == root)
            return true;
    }
    return false;
}

TSiteNode* Append(TSiteNode* parent, TSiteStore::TNodeList& list, std::unique_ptr<TSiteNode> node)
{
    node->Parent = parent;
    list.push_back(std::move(node));
    return list.back().get();
}

void ExpandWithDescendants(TSiteNode& group)
{
    if (!group.Children.empty() && IsGroupNode(group))
        group.ImageIndex = siGroupExpanded;
    for (const auto& child : group.Children)
        ExpandWithDescendants(*child);
}

} // namespace

int CompareSiteNodes(const TSiteNode& a, const TSiteNode& b)
{
    const bool aGroup = IsGroupNode(a);
    if (aGroup != IsGroupNode(b))
        return aGroup ? -1 : 1;
    const QByteArray aText = a.Text.toUtf8();
    const QByteArray bText = b.Text.toUtf8();
    const qsizetype common = std::min(aText.size(), bText.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int diff = FoldByte(aText[i]) - FoldByte(bText[i]);
        if (diff != 0)
            return diff;
    }
    // When the common part is equal the shorter name comes first, so "ab" precedes "ABC".
    return aText.size() < bText.size() ? -1 : (aText.size() > bText.size() ? 1 : 0);
}

QString TopNodeName() { return QStringLiteral("站点管理"); }

int TSiteStore::Count() const
{
    int count = 0;
    ForEach([&count](TSiteNode&) { ++count; });
    return count;
}

TSiteNode* TSiteStore::Node(int absoluteIndex) const
{
    TSiteNode* found = nullptr;
    int index = 0;
    VisitNodes(Items, [&](TSiteNode& node) {
        if (index++ != absoluteIndex)
            return true;
        found = &node;
        return false;
    });
    return found;
}

int TSiteStore::AbsoluteIndex(const TSiteNode* node) const
{
    int index = 0;
    const bool missing = VisitNodes(Items, [&](TSiteNode& each) {
        if (&each == node)
            return false;
        ++index;
        return true;
    });
    // The walk completes only if nothing matched, which is also what happens for a null node.
    return missing ? -1 : index;
}

void TSiteStore::ForEach(const std::function<void(TSiteNode&)>& visit) const
{
    VisitNodes(Items, [&visit](TSiteNode& node) {
        visit(node);
        return true;
    });
}

TSiteNode* TSiteStore::MakeTopNode()
{
    auto top = std::make_unique<TSiteNode>();
    top->Text = TopNodeName();
    top->ImageIndex = siGroupCollapsed;
    top->SelectedIndex = siGroupExpanded;
    return Append(nullptr, Items, std::move(top));
}

TSiteStore::TNodeList& TSiteStore::SiblingsOf(const TSiteNode* node)
{
    return node->Parent ? node->Parent->Children : Items;
}

TSiteNode* TSiteStore::AddSiteNode(TSiteNode* node, bool isGroup, const QString& caption)
{
    if (caption.isEmpty())
        return nullptr;
    // Without a selection the first top-level node stands in; in an empty tree node stays null and
    // the new node becomes top-level.
    if (!node && !Items.empty())
        node = Items.front().get();
    auto added = std::make_unique<TSiteNode>();
    added->Text = caption;
    TSiteNode* parent = nullptr;
    if (isGroup) {
        added->ImageIndex = siGroupCollapsed;
        added->SelectedIndex = siGroupExpanded;
        // A new group goes inside a top-level node or one that has children; next to a childless
        // node further down it becomes a sibling.
        const bool inside = !node || !node->Children.empty() || !node->Parent;
        parent = inside ? node : node->Parent;
    } else {
        added->Info.Port = QStringLiteral("21");
        const bool beside = node && !IsGroupNode(*node);
        parent = beside ? node->Parent : node;
    }
    TSiteNode* result = Append(parent, parent ? parent->Children : Items, std::move(added));
    if (isGroup && parent)
        ExpandWithDescendants(*parent);
    // Sorting moves the owning pointers, not the nodes, so result stays valid.
    Sort();
    return result;
}

void TSiteStore::Sort() { SortLevel(Items); }

bool TSiteStore::DeleteNode(TSiteNode* node)
{
    if (!node || !node->Parent)
        return false;
    TNodeList& siblings = node->Parent->Children;
    // Destroys the node with its whole subtree, so pointers into it dangle afterwards.
    std::erase_if(siblings, [node](const auto& each) { return each.get() == node; });
    return true;
}

bool TSiteStore::DropNode(TSiteNode* selected, TSiteNode* target, TDropPart part)
{
    if (!selected || !target || !selected->Parent || part == TDropPart::dpOther)
        return false;
    if (!IsGroupNode(*target) && target->Parent)
        target = target->Parent;
    // Checked after the target may have become its parent. A group moved into its own subtree
    // would be cut off from the top-level list.
    if (IsInSubtree(target, selected))
        return false;
    TNodeList& from = SiblingsOf(selected);
    const auto at = std::find_if(from.begin(), from.end(), [selected](const auto& each) { return each.get() == selected; });
    std::unique_ptr<TSiteNode> moving = std::move(*at);
    from.erase(at);
    // The indentation of the top node has no level beside it that could
    // hold the node (a node there could never be renamed, moved or deleted
    // again), so it counts as a drop on the top node itself.
    if (part == TDropPart::dpLabel || !target->Parent) {
        Append(target, target->Children, std::move(moving));
        return true;
    }
    TNodeList& level = target->Parent->Children;
    // Searched only after the erase, which may have shifted this same list: dragging A before C in
    // A, B, C leaves B, C, then gives B, A, C.
    const auto before = std::find_if(level.begin(), level.end(), [target](const auto& each) { return each.get() == target; });
    moving->Parent = target->Parent;
    level.insert(before, std::move(moving));
    return true;
}

} // namespace lb
