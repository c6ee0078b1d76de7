/*
 * Checks how the queue list paints its rows from a skin and how it lays out its five columns. The
 * fixture loads a small skin, fills three rows and shows the view; the painting tests then grab
 * the viewport as an image and compare pixels with the palette's base colour. Positions are asked
 * from the view and its header, so the checks follow whatever widths the layout has given.
 */
#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <algorithm>

namespace lb {
namespace {

// A skin whose focused-item picture is plain red with one black column,
// so the tests can tell the picture, the see-through pixels and the
// background apart.
constexpr const char* RedSkin = R"({
  "pictures": [{"width": 20, "height": 10, "fill": "#000000",
                "bars": [{"rect": [0, 0, 10, 10], "top": "#ff0000", "bottom": "#ff0000"},
                         {"rect": [11, 0, 9, 10], "top": "#ff0000", "bottom": "#ff0000"}]}],
  "controls": {"listbox": {"kind": "listbox", "picture": 0, "focusitemrect": [0, 0, 20, 10],
                           "focusfontcolor": "#00ff00"}}
})";

struct QueueViewFixture : testing::Test {
    // The model starts with no rows and five columns, one for each header label set below.
    QueueViewFixture() : Model(0, 5)
    {
        EXPECT_TRUE(Skin.LoadFromData(RedSkin, {}));
        View.SetSkinData(&Skin);
        Model.setHorizontalHeaderLabels({"本地路径", "大小", "动作", "远程路径", "状态"});
        AddRow({"/home/me/a.txt", "123", "==>", "/pub", "错误"});
        AddRow({"/home/me/b.txt", "4567", "<==", "/pub/b.txt", ""});
        AddRow({"/home/me/" + QString(60, 'x') + ".txt", "89", "==>", "/", "正在传送"});
        View.setModel(&Model);
        View.resize(640, 140);
        View.show();
    }
    void AddRow(const QStringList& texts)
    {
        QList<QStandardItem*> row;
        for (const QString& text : texts)
            row << new QStandardItem(text);
        // The model takes ownership of the items, so nothing here deletes them.
        Model.appendRow(row);
    }
    // Grabs the viewport without the header, so visualRect and the header's viewport positions
    // serve directly as pixel coordinates in the image.
    QImage Viewport() { return View.viewport()->grab().toImage(); }
    QRect Row(int row) const { return View.visualRect(Model.index(row, 0)); }
    int ColumnLeft(int column) const { return View.header()->sectionViewportPosition(column); }
    int ColumnRight(int column) const { return ColumnLeft(column) + View.header()->sectionSize(column); }
    // The leftmost and rightmost x in [left, right) of a row's middle line
    // whose pixel is not the background; {-1, -1} when there is none.
    std::pair<int, int> InkRange(const QImage& image, int row, int left, int right) const
    {
        const QRgb base = View.palette().color(QPalette::Base).rgb();
        // -1 means no ink seen yet. Each line of the row from top to bottom is searched, so the
        // range covers the text's full extent and not just one line of it.
        int first = -1, last = -1;
        for (int y = Row(row).top(); y <= Row(row).bottom(); ++y)
            for (int x = left; x < right; ++x)
                if (image.pixel(x, y) != base) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }

    // Members are destroyed in reverse order: the view goes first, while the skin and the model it
    // was given still exist.
    TSkinData Skin;
    QStandardItemModel Model;
    TbsSkinQueueListView View;
};

TEST_F(QueueViewFixture, TheSkinGivesTheRowPictureWithoutItsMarginsAndSeeThroughBlack)
{
    EXPECT_EQ(View.SelectedTextColor, QColor("#00ff00"));
    // The picture is 20 wide and loses 4 pixels on each side: 20 - 4 - 4 = 12. The black column at
    // x = 10 therefore lands at x = 10 - 4 = 6, the pixel read below.
    ASSERT_EQ(View.RowPicture.size(), QSize(12, 10));
    EXPECT_EQ(View.RowPicture.pixel(0, 5), qRgb(255, 0, 0));
    EXPECT_EQ(View.RowPicture.pixel(6, 5), View.palette().color(QPalette::Base).rgb()) << "black stays black";
}

TEST_F(QueueViewFixture, ASkinWithoutAListEntryKeepsTheTextColourAndAnEmptyPicture)
{
    TbsSkinQueueListView fresh;
    TSkinData empty;
    fresh.SetSkinData(&empty);
    EXPECT_TRUE(fresh.RowPicture.isNull());
    EXPECT_EQ(fresh.SelectedTextColor, fresh.palette().color(QPalette::Text));
    // A later skin change re-cuts the picture.
    ASSERT_TRUE(empty.LoadFromData(RedSkin, {}));
    // SetSkinData is not called again; the view has to pick up the new picture from the load
    // alone.
    EXPECT_EQ(fresh.RowPicture.size(), QSize(12, 10));
}

TEST_F(QueueViewFixture, SelectedFocusedAndPlainRowsAreDrawnEachTheirWay)
{
    // Selection and focus are set apart: select() does not move the current index, and NoUpdate
    // moves it without selecting. Row 0 ends up selected only, row 1 focused only, and row 2
    // neither.
    View.selectionModel()->select(Model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    View.selectionModel()->setCurrentIndex(Model.index(1, 0), QItemSelectionModel::NoUpdate);
    const QImage image = Viewport();
    const QRgb red = qRgb(255, 0, 0);
    const QRgb base = View.palette().color(QPalette::Base).rgb();
    const int emptyX = ColumnRight(3) - 3; // past the short remote paths
    struct Case {
        int row;
        QRgb leftStrip;
        QRgb body;
    } cases[] = {
        {0, base, red}, // selected: the picture from x = 4 on
        {1, red, base}, // focused only: a 4-pixel strip
        {2, base, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const int y = Row(c.row).center().y();
        // x = 1 lies inside the 4-pixel strip at the left edge, which is red only for the focused
        // row.
        EXPECT_EQ(image.pixel(1, y), c.leftStrip);
        EXPECT_EQ(image.pixel(emptyX, y), c.body);
    }
    // The selected row's text is in the skin's focused font colour.
    bool green = false;
    // One matching pixel is enough. The limits leave room for smoothed glyph edges, while the red
    // picture behind the text fails both of them with green 0 and red 255.
    for (int x = 0; x < ColumnRight(0); ++x)
        for (int y = Row(0).top(); y <= Row(0).bottom(); ++y)
            green = green || (qGreen(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 100);
    EXPECT_TRUE(green);
}

TEST_F(QueueViewFixture, SizesAreRightAlignedDirectionAndStatusCentredAndLongTextsElided)
{
    const QImage image = Viewport();
    const auto size = InkRange(image, 1, ColumnLeft(1), ColumnRight(1));
    // The text has to end at the 6-pixel margin; the lower limit allows 3 more pixels for the
    // blank edge of the last glyph.
    EXPECT_LE(size.second, ColumnRight(1) - 6);
    EXPECT_GE(size.second, ColumnRight(1) - 9);
    // Starting well away from the left edge shows that the short number is pushed to the right and
    // does not merely fill its column.
    EXPECT_GT(size.first, ColumnLeft(1) + 20);

    for (const int column : {2, 4}) {
        SCOPED_TRACE(column);
        const auto ink = InkRange(image, 0, ColumnLeft(column), ColumnRight(column));
        // An empty column gives {-1, -1}, whose average would mean nothing, so the test stops here
        // first.
        ASSERT_GE(ink.first, 0);
        const int middle = (ColumnLeft(column) + ColumnRight(column)) / 2;
        EXPECT_LE(std::abs((ink.first + ink.second) / 2 - middle), 3);
    }

    // The long caption runs up to its column's margin and not beyond.
    const auto caption = InkRange(image, 2, 0, ColumnLeft(1) + 6);
    // The searched range reaches 6 pixels into the next column, so a caption running over would be
    // seen; that row's size is short and right-aligned and stays clear of it. The lower limit
    // allows for the gap left when one more character no longer fits.
    EXPECT_LE(caption.second, ColumnRight(0) - 2);
    EXPECT_GE(caption.second, ColumnRight(0) - 16);
    const auto remote = InkRange(image, 2, ColumnLeft(3), ColumnLeft(3) + 6);
    EXPECT_EQ(remote.first, -1) << "text inside the 6-pixel margin";
}

TEST_F(QueueViewFixture, TheViewIsAReadOnlyReportWithTheQueueColumnsWidths)
{
    EXPECT_FALSE(View.rootIsDecorated());
    EXPECT_EQ(View.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(View.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(View.header()->sectionsClickable());
    // The given widths, or more where the list's font needs more for the
    // column's usual text between its 6-pixel margins; a larger font (a
    // skin's) widens them again.
    const struct {
        int Column;
        int Width;
        const char* Usual;
    } columns[] = {{1, 68, "204,800 KB"}, {2, 45, "==>"}, {4, 68, "正在传送"}, {4, 68, "正在傳送"}};
    // 0 keeps the view's own font. The second pass sets 22 pixels on the view already shown, so
    // the widths must follow a later font change too.
    for (const int pixels : {0, 22}) {
        if (pixels > 0) {
            QFont font = View.font();
            font.setPixelSize(pixels);
            View.setFont(font);
        }
        const QFontMetrics metrics(View.font());
        for (const auto& c : columns) {
            SCOPED_TRACE(testing::Message() << c.Usual << " font " << pixels);
            // The 12 is the two margins together. A usual text 70 pixels wide needs 82, more than
            // a given 68; one of 40 needs 52, so the 68 holds.
            const int needed = metrics.horizontalAdvance(QString::fromUtf8(c.Usual)) + 12;
            EXPECT_GE(View.header()->sectionSize(c.Column), std::max(c.Width, needed));
        }
    }
    // Columns 0 and 3 share the width left over, which is why the table above gives no width for
    // them.
    EXPECT_EQ(View.header()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(View.header()->sectionResizeMode(3), QHeaderView::Stretch);
}

} // namespace
} // namespace lb
