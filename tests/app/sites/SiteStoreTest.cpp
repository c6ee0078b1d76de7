/*
 * Checks how a site tree adds, sorts, indexes, moves and deletes nodes. Apart from the empty-tree
 * test, each builds its store from a shape string, picks nodes by their text and compares results
 * mainly as shape strings, which show order and nesting together. The table tests build a new
 * store for each row, because the operation changes the tree.
 */
#include "SiteTestUtil.h"

#include "app/sites/SiteStore.h"

#include <gtest/gtest.h>

namespace lb::test {
namespace {

TEST(SiteStoreTest, NewNodesArePlacedByWhatIsSelected)
{
    struct Case {
        const char* Selected;
        bool Group;
        const char* Expected;
    };
    // G stands before E here but after it in every expected shape, so the rows also show that
    // adding a node sorts the top level, even when the new node lands deeper.
    const QString start = QStringLiteral("T[G[s],E/,t]");
    const Case cases[] = {
        // A group: inside a group that has children or the top node, else beside.
        {"s", true, "T[E/,G[N/,s],t]"},
        {"G", true, "T[E/,G[N/,s],t]"},
        {"E", true, "T[E/,G[s],N/,t]"},
        {"T", true, "T[E/,G[s],N/,t]"},
        // A site: beside a site, inside a group.
        {"s", false, "T[E/,G[N,s],t]"},
        {"E", false, "T[E[N],G[s],t]"},
        {"T", false, "T[E/,G[s],N,t]"},
    };
    for (const Case& c : cases) {
        TSiteStore store = MakeStore(start);
        TSiteNode* added = store.AddSiteNode(Find(store, c.Selected), c.Group, QStringLiteral("N"));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(Shape(store), c.Expected) << c.Selected << (c.Group ? " group" : " site");
        EXPECT_EQ(added->Info.Port, c.Group ? QString() : QStringLiteral("21"));
    }
}

TEST(SiteStoreTest, AGroupAddedToAnEmptyTopNodeGoesInside)
{
    TSiteStore store;
    store.MakeTopNode();
    store.AddSiteNode(nullptr, true, QStringLiteral("新文件夹"));
    EXPECT_EQ(Shape(store), QStringLiteral("站点管理[新文件夹/]"));
    EXPECT_EQ(store.Items.front()->ImageIndex, siGroupExpanded);
    // With nothing selected and an empty text a site is refused: the result is null and the count
    // stays at 2, the top node and the new group.
    EXPECT_EQ(store.AddSiteNode(nullptr, false, QString()), nullptr);
    EXPECT_EQ(store.Count(), 2);
}

TEST(SiteStoreTest, EveryLevelSortsGroupsFirstThenByFoldedBytes)
{
    TSiteStore store = MakeStore(QStringLiteral("T[alpha,zeta/,C,b,Beta,beta,bet,g[y,X],中,Z]"));
    store.Sort();
    EXPECT_EQ(Shape(store), QStringLiteral("T[g[X,y],zeta/,alpha,b,bet,Beta,beta,C,Z,中]"));

    // Beta and beta fold to the same key and compare as 0, so the sort above must be stable to
    // keep them in the order they were given.
    TSiteStore pair = MakeStore(QStringLiteral("Beta,beta"));
    EXPECT_EQ(CompareSiteNodes(*pair.Items[0], *pair.Items[1]), 0);
}

TEST(SiteStoreTest, AbsoluteIndexIsThePreOrderPosition)
{
    const TSiteStore store = MakeStore(QStringLiteral("T[G[a,b],c]"));
    const char* order[] = {"T", "G", "a", "b", "c"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(store.Node(i)->Text, order[i]);
        // A group's whole subtree is counted before its next sibling, so c has index 4, after G, a
        // and b.
        EXPECT_EQ(store.AbsoluteIndex(store.Node(i)), i);
    }
    EXPECT_EQ(store.Node(5), nullptr);
}

TEST(SiteStoreTest, DroppedNodesMoveByThePartOfTheRowHit)
{
    struct Case {
        const char* Dragged;
        const char* Target;
        TDropPart Part;
        const char* Expected;
    };
    // Drops do not sort. A label drop appends to the target group, giving K[k,a], while an
    // indentation drop puts the node just before that group. For h on b the group is G, so h lands
    // before G, and the emptied H stays a group.
    const QString start = QStringLiteral("T[G[a,b,H[h]],K[k],c]");
    const Case cases[] = {
        {"a", "K", TDropPart::dpLabel, "T[G[b,H[h]],K[k,a],c]"},
        // A site as target stands for its group.
        {"a", "k", TDropPart::dpLabel, "T[G[b,H[h]],K[k,a],c]"},
        {"c", "b", TDropPart::dpLabel, "T[G[a,b,H[h],c],K[k]]"},
        {"a", "K", TDropPart::dpIndent, "T[G[b,H[h]],a,K[k],c]"},
        {"h", "b", TDropPart::dpIndent, "T[h,G[a,b,H/],K[k],c]"},
        // The top node's indentation takes the node inside the top node.
        {"a", "T", TDropPart::dpIndent, "T[G[b,H[h]],K[k],c,a]"},
        {"a", "K", TDropPart::dpOther, "T[G[a,b,H[h]],K[k],c]"},
        // Never into its own subtree, never the top node.
        {"G", "H", TDropPart::dpLabel, "T[G[a,b,H[h]],K[k],c]"},
        {"G", "h", TDropPart::dpIndent, "T[G[a,b,H[h]],K[k],c]"},
        {"G", "G", TDropPart::dpLabel, "T[G[a,b,H[h]],K[k],c]"},
        {"T", "K", TDropPart::dpLabel, "T[G[a,b,H[h]],K[k],c]"},
    };
    for (const Case& c : cases) {
        TSiteStore store = MakeStore(start);
        // This pointer is read again after the drop, so a move must keep the same node object and
        // not replace it with a copy.
        TSiteNode* dragged = Find(store, c.Dragged);
        const bool moved = store.DropNode(dragged, Find(store, c.Target), c.Part);
        EXPECT_EQ(Shape(store), c.Expected) << c.Dragged << " on " << c.Target << " part " << int(c.Part);
        EXPECT_EQ(moved, Shape(store) != start);
        // The record travels with its node.
        EXPECT_EQ(dragged->Info.ServerName, IsGroupNode(*dragged) ? QString() : dragged->Text);
        // Shape follows only the child lists, so a stale Parent left by a move would show up only
        // here.
        store.ForEach([](TSiteNode& node) {
            for (const auto& child : node.Children)
                EXPECT_EQ(child->Parent, &node);
        });
    }
}

TEST(SiteStoreTest, DeletingASubtreeKeepsEveryOtherRecord)
{
    TSiteStore store = MakeStore(QStringLiteral("T[G1[a,b],G2[c,d],e]"));
    EXPECT_TRUE(store.DeleteNode(Find(store, "a")));
    EXPECT_TRUE(store.DeleteNode(Find(store, "G2")));
    EXPECT_EQ(Shape(store), QStringLiteral("T[G1[b],e]"));
    EXPECT_EQ(Find(store, "b")->Info.ServerName, "b");
    EXPECT_EQ(Find(store, "e")->Info.ServerName, "e");
    EXPECT_FALSE(store.DeleteNode(Find(store, "T")));
    EXPECT_FALSE(store.DeleteNode(nullptr));
}

} // namespace
} // namespace lb::test
