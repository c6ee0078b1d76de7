// The tree of sites and groups: placement of new nodes, the sort order of
// every level, moving nodes by dragging and deleting subtrees. Record names
// ("SiteID" + absolute index) follow from the pre-order position, so they can
// never fall out of step with the nodes.
#pragma once

#include "app/sites/SiteInfo.h"

#include <functional>

namespace lb {

// The part of a tree row a dragged node is dropped on.
enum class TDropPart {
    dpOther,  // the expand button or the space right of the label
    dpLabel,  // the label or the icon
    dpIndent, // the indentation left of the node
};

// Sort order of two sibling nodes: groups first, then texts compared byte by
// byte with a..z counted as their capitals; a text sorts before its longer
// continuations.
int CompareSiteNodes(const TSiteNode& a, const TSiteNode& b);

// The name of the top node every store starts with.
QString TopNodeName();

class TSiteStore {
public:
    using TNodeList = std::vector<std::unique_ptr<TSiteNode>>;

    TNodeList Items; // the top-level nodes

    bool Empty() const { return Items.empty(); }
    int Count() const;
    TSiteNode* Node(int absoluteIndex) const;
    int AbsoluteIndex(const TSiteNode* node) const;
    // Every node in pre-order: a node, its children, then its next sibling.
    void ForEach(const std::function<void(TSiteNode&)>& visit) const;

    void Clear() { Items.clear(); }
    // The fixed top node of a new store: a collapsed group with an empty record.
    TSiteNode* MakeTopNode();

    // Adds a site or group below or beside `node` (node 0 when none), sorts
    // and returns the new node; nothing (nullptr) for an empty caption.
    TSiteNode* AddSiteNode(TSiteNode* node, bool isGroup, const QString& caption);

    // Sorts every level with CompareSiteNodes; equal nodes keep their order.
    void Sort();

    // Removes the node with its whole subtree and their records. The top
    // node (a node without a parent) stays.
    bool DeleteNode(TSiteNode* node);

    // Moves `selected` as a drop on `target` would; false when nothing moves.
    bool DropNode(TSiteNode* selected, TSiteNode* target, TDropPart part);

private:
    TNodeList& SiblingsOf(const TSiteNode* node);
};

} // namespace lb
