/*
 * Turns a compact shape string into a site tree and back. Parse fills the node lists by recursion,
 * with one read position shared by all levels, and ShapeOf writes them out again. A group given as
 * G/[a] comes back as G[a], since the slash marks only empty groups.
 */
#include "SiteTestUtil.h"

namespace lb::test {

namespace {

// Stops at the closing bracket of its level, which the caller then steps over. In T[a,b] the inner
// call starts at position 2 and stops at 5, and the outer one goes on at 6.
void Parse(const QString& shape, qsizetype& pos, TSiteNode* parent, TSiteStore::TNodeList& list)
{
    while (pos < shape.size() && shape[pos] != u']') {
        auto node = std::make_unique<TSiteNode>();
        node->Parent = parent;
        QString name;
        while (pos < shape.size() && !QStringLiteral("[],").contains(shape[pos]))
            name += shape[pos++];
        const bool group = name.endsWith(u'/') || (pos < shape.size() && shape[pos] == u'[');
        if (name.endsWith(u'/'))
            name.chop(1);
        node->Text = name;
        node->ImageIndex = group ? siGroupCollapsed : siSite;
        node->SelectedIndex = group ? siGroupExpanded : siSite;
        if (!group) {
            node->Info.ServerName = name;
            node->Info.Port = QStringLiteral("21");
        }
        if (pos < shape.size() && shape[pos] == u'[') {
            ++pos;
            Parse(shape, pos, node.get(), node->Children);
            ++pos; // ']'
        }
        // Moving the pointer keeps the node's address, so the Parent its children already hold
        // stays valid.
        list.push_back(std::move(node));
        if (pos < shape.size() && shape[pos] == u',')
            ++pos;
    }
}

QString ShapeOf(const TSiteStore::TNodeList& list)
{
    QStringList parts;
    for (const auto& node : list) {
        QString part = node->Text;
        if (!node->Children.empty())
            part += u'[' + ShapeOf(node->Children) + u']';
        else if (IsGroupNode(*node))
            part += u'/';
        parts << part;
    }
    return parts.join(u',');
}

} // namespace

TSiteStore MakeStore(const QString& shape)
{
    TSiteStore store;
    qsizetype pos = 0;
    Parse(shape, pos, nullptr, store.Items);
    return store;
}

QString Shape(const TSiteStore& store) { return ShapeOf(store.Items); }

TSiteNode* Find(const TSiteStore& store, const QString& text)
{
    TSiteNode* found = nullptr;
    store.ForEach([&](TSiteNode& node) {
        // The walk goes on after a match, so without the first test a later duplicate would win.
        if (!found && node.Text == text)
            found = &node;
    });
    return found;
}

} // namespace lb::test
