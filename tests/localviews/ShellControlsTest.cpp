/*
 * Tests three helpers shared by the shell views: the filter that decides whether an object is
 * shown, the scrolling of a view when a point nears its edge, and the reading of local file names
 * from MIME data. The filter is a plain table of objects and options. The scrolling tests use real
 * table widgets and measure how far the scroll bars move, once with content larger than the view
 * and once with content that fits.
 */
#include "localviews/ShellControls.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTableWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace lb::test {
namespace {

TShellObject Object(const char* name, bool folder, bool ghosted, TJamShellFolder kind = SF_FILESYSTEMFOLDER)
{
    TShellObject object;
    object.DisplayName = name;
    object.IsFolder = folder;
    object.IsGhosted = ghosted;
    object.SpecialKind = kind;
    return object;
}

TEST(ShellObjectFilterTest, RulesRejectInOrder)
{
    // Most cases take one option away from this full set, so a rejection can come only from the
    // missing option. Both SF_NETHOOD and SF_NETWORK depend on soShowNethood.
    const TJamShellShowOptions all = soShowNethood | soShowRecycleBin | soShowHidden | soShowFiles;
    const struct {
        TShellObject Object;
        TJamShellShowOptions Options;
        bool Shown;
    } cases[] = {
        {Object("plain.txt", false, false), all, true},
        {Object(".hidden", false, true), all & ~soShowHidden, false},
        {Object(".hidden", false, true), all, true},
        {Object("Network", true, false, SF_NETHOOD), all & ~soShowNethood, false},
        {Object("Network", true, false, SF_NETWORK), all & ~soShowNethood, false},
        {Object("Network", true, false, SF_NETWORK), all, true},
        {Object("Trash", true, false, SF_BITBUCKET), all & ~soShowRecycleBin, false},
        {Object("Trash", true, false, SF_BITBUCKET), all, true},
        // A ghosted "RECYCL..." folder in any case stays hidden without the
        // recycle-bin option even when hidden objects are shown.
        {Object("recycler", true, true), all & ~soShowRecycleBin, false},
        {Object("RECYCLED", true, true), all & ~soShowRecycleBin, false},
        {Object("RECYCLED", true, false), all & ~soShowRecycleBin, true},
        {Object("file", false, false), all & ~soShowFiles, false},
        {Object("folder", true, false), all & ~soShowFiles, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellObjectFilter(c.Object, c.Options), c.Shown) << c.Object.DisplayName.toStdString() << " " << int(c.Options);
}

class AutoScrollTest : public ::testing::Test {
protected:
    // Far larger than the 400 by 300 window, so both bars have room to move.
    QTableWidget Table{200, 50};
    void SetUp() override
    {
        Table.resize(400, 300);
        Table.show();
        // Starts away from zero, since a bar at its minimum could not show a step back. Qt clamps
        // values to the bar's range, so this comes after sizing and showing.
        Table.horizontalScrollBar()->setValue(10);
        Table.verticalScrollBar()->setValue(10);
    }
    // Returns how far each bar moved for this point, then puts both back, so that cases do not
    // build on one another.
    std::pair<int, int> After(QPoint point)
    {
        const int h = Table.horizontalScrollBar()->value();
        const int v = Table.verticalScrollBar()->value();
        AutoScrollControl(&Table, point);
        const int dh = Table.horizontalScrollBar()->value() - h;
        const int dv = Table.verticalScrollBar()->value() - v;
        Table.horizontalScrollBar()->setValue(h);
        Table.verticalScrollBar()->setValue(v);
        return {dh, dv};
    }
};

TEST_F(AutoScrollTest, MarginsDecideTheDirectionOfOneLine)
{
    // Headers and scroll bars take part of the window, so the far margins are measured from the
    // viewport's real size.
    const int w = Table.viewport()->width();
    const int h = Table.viewport()->height();
    const int hs = Table.horizontalScrollBar()->singleStep();
    const int vs = Table.verticalScrollBar()->singleStep();
    // Pairs of points stand on either side of a margin. Across, 19 scrolls and 20 does not; in a
    // viewport 300 wide, 281 scrolls right and 280 does not. Up and down, the limit lies between
    // 37 and 38.
    const struct {
        QPoint Point;
        int Dh, Dv;
    } cases[] = {
        {{19, h / 2}, -hs, 0},
        {{20, h / 2}, 0, 0},
        {{w - 19, h / 2}, hs, 0},
        {{w - 20, h / 2}, 0, 0},
        {{w / 2, 37}, 0, -vs},
        {{w / 2, 38}, 0, 0},
        {{w / 2, h - 37}, 0, vs},
        {{w / 2, h - 38}, 0, 0},
        {{5, 5}, -hs, -vs}, // a corner scrolls both bars at once
    };
    for (const auto& c : cases) {
        const auto [dh, dv] = After(c.Point);
        EXPECT_EQ(dh, c.Dh) << c.Point.x() << "," << c.Point.y();
        EXPECT_EQ(dv, c.Dv) << c.Point.x() << "," << c.Point.y();
    }
}

TEST(AutoScrollFitTest, ContentThatFitsNeverScrolls)
{
    QTableWidget table(2, 2);
    table.resize(400, 300);
    table.show();
    // Both points lie near opposite corners, where a larger table would scroll.
    AutoScrollControl(&table, {1, 1});
    AutoScrollControl(&table, {399, 299});
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(table.verticalScrollBar()->value(), 0);
}

TEST(FileListFromDataObjectTest, OnlyLocalFileListsYieldNames)
{
    EXPECT_FALSE(FileListFromDataObject(nullptr));
    QMimeData text;
    text.setText("/tmp/a");
    EXPECT_FALSE(FileListFromDataObject(&text));
    QMimeData empty;
    empty.setUrls({});
    // An empty URL list gives no result at all, rather than an empty list of names.
    EXPECT_FALSE(FileListFromDataObject(&empty));
    QMimeData remote;
    remote.setData("application/x-lanternbay-remote", "x");
    EXPECT_FALSE(FileListFromDataObject(&remote));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/b"), QUrl::fromLocalFile("/tmp/a")});
    // Names keep the order of the URLs; they are not sorted.
    EXPECT_EQ(FileListFromDataObject(&files), QStringList({"/tmp/b", "/tmp/a"}));
}

} // namespace
} // namespace lb::test
