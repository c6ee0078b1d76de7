/*
 * Panels and labels are painted into pictures, and single pixels tell which layer won: wallpaper,
 * panel colour, sibling, label background or caption. Most label tests share a fixture whose
 * overlapping siblings are told apart by colour. A transparent label has to rebuild what lies
 * beneath it from its parent and the siblings below, and the last test counts paints to show that
 * this does not lead back into the label itself.
 */
#include "app/controls/EffectImagePanel.h"
#include "app/controls/EffectLabel.h"

#include <QApplication>
#include <QPainter>
#include <set>
#include <gtest/gtest.h>

namespace lb {
namespace {

QPixmap Plain(int width, int height, QColor colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// Each call paints the widget afresh, so a changed property is seen without waiting for a paint
// event. The coordinates are the widget's own.
QColor At(QWidget& widget, int x, int y) { return widget.grab().toImage().pixelColor(x, y); }

TEST(EffectControlsTest, TheWallpaperIsTiledFromTheTopLeftCutAtTheEdges)
{
    // For 250x100 and 100x40 the tiles start at x = 0, 100, 200 and y = 0, 40, 80, nine in all.
    // The last row shows that a start equal to the panel's size still counts: x and y each take 0
    // and 1, which makes four.
    const struct {
        QSize Panel, Picture;
        std::size_t Tiles;
        QPoint Last;
    } table[] = {
        {{250, 100}, {100, 40}, 9, {200, 80}},
        {{50, 30}, {100, 40}, 1, {0, 0}},      // larger than the panel: once
        {{100, 100}, {0, 40}, 0, {}},          // no pixels: no tile
        {{1, 1}, {1, 1}, 4, {1, 1}},
    };
    for (const auto& row : table) {
        const auto tiles = TepImagePanel::TilePositions(row.Panel, row.Picture);
        ASSERT_EQ(tiles.size(), row.Tiles);
        if (!tiles.empty()) {
            EXPECT_EQ(tiles.back(), row.Last);
        }
    }
}

TEST(EffectControlsTest, APanelShowsItsWallpaperOrElseItsColour)
{
    TepImagePanel panel;
    panel.resize(250, 100);
    // Without the bevel no frame covers the edge pixels that are compared below.
    panel.BevelOuter = bvNone;
    panel.Color = Qt::yellow;
    EXPECT_EQ(At(panel, 10, 10), QColor(Qt::yellow)) << "no wallpaper";

    auto* wallpaper = new TepBitmap;
    panel.SetWallpaper(wallpaper);
    EXPECT_EQ(At(panel, 10, 10), QColor(Qt::yellow)) << "a wallpaper without a picture";

    QPixmap picture = Plain(100, 40, Qt::blue);
    // The red pixel marks the top left of each tile, so finding it shows where a tile begins. The
    // temporary painter ends with this statement, before the pixmap is handed on.
    QPainter(&picture).fillRect(0, 0, 1, 1, Qt::red);
    wallpaper->SetBitmap(picture);
    const QImage tiled = panel.grab().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(100, 40), QPoint(200, 80)})
        EXPECT_EQ(tiled.pixelColor(corner), QColor(Qt::red));
    // The panel's last pixel lies in the tile that starts at (200, 80), which the panel's edges
    // cut to 50x20.
    EXPECT_EQ(tiled.pixelColor(249, 99), QColor(Qt::blue));

    // The panel has to notice that its wallpaper is gone: it then reports none and falls back to
    // its colour instead of using a dead pointer.
    delete wallpaper;
    EXPECT_EQ(panel.Wallpaper(), nullptr);
    EXPECT_EQ(At(panel, 10, 10), QColor(Qt::yellow));
}

TEST(EffectControlsTest, Frame3DDrawsNestedRingsTopLeftAndBottomRight)
{
    for (const int width : {0, 1, 2}) {
        SCOPED_TRACE(width);
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawFrame3D(painter, QRect(0, 0, 10, 10), Qt::red, Qt::blue, width);
        painter.end();
        const QColor white(Qt::white), red(Qt::red), blue(Qt::blue);
        // Ring1 is the colour expected with one ring, Ring2 with two. The top right and bottom
        // left corners, (9, 0) and (0, 9), belong to the bottom-right colour; the second ring
        // repeats this one pixel further in, at (8, 1) and (1, 8).
        const struct {
            QPoint Pixel;
            QColor Ring1, Ring2;
        } pixels[] = {
            {{0, 0}, red, red},   {{8, 0}, red, red},   {{9, 0}, blue, blue}, {{0, 8}, red, red},
            {{0, 9}, blue, blue}, {{9, 9}, blue, blue}, {{1, 1}, white, red}, {{8, 1}, white, blue},
            {{1, 8}, white, blue}, {{2, 2}, white, white},
        };
        for (const auto& p : pixels) {
            const QColor expected = width == 0 ? white : width == 1 ? p.Ring1 : p.Ring2;
            EXPECT_EQ(image.pixelColor(p.Pixel), expected) << p.Pixel.x() << "," << p.Pixel.y();
        }
    }
}

// A wallpaper panel with an opaque green sibling created before the label
// (over its left half) and a blue one created after it (over its right half).
struct LabelOnPanel : testing::Test {
    // Creation order is stacking order, so Before lies under Label and After above it. In Label's
    // own coordinates Before covers x 0 to 29 and After x 80 to 99; between them only the
    // wallpaper is beneath.
    LabelOnPanel()
    {
        Panel.resize(200, 100);
        Panel.BevelOuter = bvNone;
        Wallpaper.SetBitmap(Plain(10, 10, Qt::red));
        Panel.SetWallpaper(&Wallpaper);
        Before = new TepLabel(&Panel);
        Before->SetColor(Qt::green);
        Before->setGeometry(0, 0, 50, 40);
        Label = new TepLabel(&Panel);
        Label->setGeometry(20, 10, 100, 20);
        After = new TepLabel(&Panel);
        After->SetColor(Qt::blue);
        After->setGeometry(100, 0, 50, 40);
        Panel.show();
    }
    // The panel owns the three labels as their parent. The wallpaper is a member declared after
    // the panel and is destroyed first, which relies on the panel letting go of a deleted
    // wallpaper.
    TepImagePanel Panel;
    TepBitmap Wallpaper;
    TepLabel* Before;
    TepLabel* Label;
    TepLabel* After;
};

TEST_F(LabelOnPanel, ALabelWithoutCaptionPaintsOnlyItsBackground)
{
    Label->SetColor(Qt::yellow);
    EXPECT_EQ(At(*Label, 50, 10), QColor(Qt::yellow));
    EXPECT_EQ(At(*Label, 90, 10), QColor(Qt::yellow));

    // Transparent: the wallpaper and the sibling beneath, not the one above.
    Label->SetTransparent(true);
    EXPECT_EQ(At(*Label, 5, 10), QColor(Qt::green));
    EXPECT_EQ(At(*Label, 50, 10), QColor(Qt::red));
    // x = 90 lies under After, yet its blue must not appear: only siblings lower in the stack
    // belong to the background.
    EXPECT_EQ(At(*Label, 90, 10), QColor(Qt::red));

    // Half transparent: the label's colour mixed with what lies beneath.
    Label->SetColor(Qt::white);
    Label->SetMiddleTransparent(true);
    // White over the red wallpaper: (255 + 255) / 2 = 255 for red and (255 + 0) / 2 = 127 for
    // green and blue.
    EXPECT_EQ(At(*Label, 50, 10), QColor(255, 127, 127));
}

TEST_F(LabelOnPanel, TheCaptionIsDrawnInThreeColoursWhenRaised)
{
    Label->SetColor(Qt::white);
    Label->SetFontColor(Qt::black);
    Label->SetInnerColor(Qt::red);
    Label->SetOuterColor(Qt::blue);
    Label->SetCaption("帮助 Help");
    // Gathers the colours of the whole label, because where the strokes of the caption fall
    // depends on the font.
    const auto colours = [this] {
        const QImage image = Label->grab().toImage();
        std::set<QRgb> found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found.insert(image.pixel(x, y));
        return found;
    };
    auto found = colours();
    EXPECT_TRUE(found.count(qRgb(255, 0, 0)) && found.count(qRgb(0, 0, 255)) && found.count(qRgb(0, 0, 0)));
    Label->SetText3D(false);
    found = colours();
    // With the raised look off, neither edge colour may be left, while the font colour still has
    // to be there.
    EXPECT_FALSE(found.count(qRgb(255, 0, 0)) || found.count(qRgb(0, 0, 255)));
    EXPECT_TRUE(found.count(qRgb(0, 0, 0)));
}

// A label that counts how often it paints.
class CountingLabel : public TepLabel {
public:
    using TepLabel::TepLabel;
    int Paints = 0;

protected:
    void PaintContent(QPainter& painter) override
    {
        // Counts first and then paints as usual, so the picture stays that of a plain label.
        ++Paints;
        TepLabel::PaintContent(painter);
    }
};

TEST_F(LabelOnPanel, ATransparentControlNeverPaintsItselfRecursively)
{
    // Its background is its parent's painting and the siblings beneath it:
    // copying them must not paint the control itself again.
    auto* upper = new CountingLabel(&Panel);
    // Created last, this label lies above the other three and spans x 10 to 129 of the panel,
    // overlapping them all.
    upper->setGeometry(10, 5, 120, 30);
    upper->SetTransparent(true);
    upper->SetCaption("帮助");
    Label->SetTransparent(true);
    // A child added to a parent already on screen stays hidden until it is shown.
    upper->show();
    // Showing may already have painted the label, so counting starts here.
    upper->Paints = 0;
    const QImage image = upper->grab().toImage();
    EXPECT_EQ(upper->Paints, 1);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::green)) << "the sibling beneath";
    EXPECT_EQ(image.pixelColor(70, 10), QColor(Qt::red)) << "the wallpaper through a transparent sibling";
    // The point is (110, 15) on the panel, where After lies above the transparent Label.
    EXPECT_EQ(image.pixelColor(100, 10), QColor(Qt::blue)) << "an opaque sibling made before it";
    upper->Paints = 0;
    Panel.grab();
    // Painting the whole panel reaches the label once as a child; copying its background must not
    // add a second time.
    EXPECT_EQ(upper->Paints, 1);
}

} // namespace
} // namespace lb
