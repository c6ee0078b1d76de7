/*
 * Draws a panel in layers: wallpaper or plain colour, outer bevel, inner bevel, caption. PaintTo
 * runs them in that order over an area that shrinks inside the outer bevel, and paintEvent only
 * supplies the painter. The setters schedule a repaint through update(); assigning the public
 * fields, such as BevelWidth or Color, does not.
 */
#include "app/controls/EffectImagePanel.h"

#include <QPainter>

namespace lb {

// `rect` is a copy that shrinks by one pixel on each side per ring; the loop ends early once
// nothing is left inside.
void DrawFrame3D(QPainter& painter, QRect rect, const QColor& topColor, const QColor& bottomColor, int width)
{
    for (int ring = 0; ring < width && rect.width() > 0 && rect.height() > 0; ++ring) {
        // Top row and left column but their far ends, then the right column
        // and the bottom row whole.
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topColor);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topColor);
        // The two far corners belong to bottomColor: in a 4 by 3 rectangle the top row covers x 0
        // to 2 and the left column y 0 to 1, while the right column and bottom row run their full
        // length.
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomColor);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomColor);
        rect.adjust(1, 1, -1, -1);
    }
}

TepImagePanel::TepImagePanel(QWidget* parent)
    : QWidget(parent), Color(palette().color(QPalette::Button)), FBevelInnerColor(palette().color(QPalette::Light)),
      FBevelOuterColor(palette().color(QPalette::Dark))
{
    // Every pixel is painted here: no background erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 100);
}

void TepImagePanel::SetBevelInnerColor(const QColor& value)
{
    FBevelInnerColor = value;
    update();
}

void TepImagePanel::SetBevelOuterColor(const QColor& value)
{
    FBevelOuterColor = value;
    update();
}

// Keeps the component, not its picture: the pixmap is read at each paint, so one set later shows
// from the next paint on.
void TepImagePanel::SetWallpaper(TepBitmap* value)
{
    FWallpaper = value;
    update();
}

void TepImagePanel::SetCaption(const QString& value)
{
    FCaption = value;
    update();
}

std::vector<QPoint> TepImagePanel::TilePositions(QSize panel, QSize picture)
{
    std::vector<QPoint> positions;
    // Also guards the divisions below against a zero size.
    if (picture.width() <= 0 || picture.height() <= 0)
        return positions;
    // The `<=` adds the copy cut by the edge: a panel 100 wide with a picture 40 wide gets copies
    // at 0, 40 and 80. A width of 50 gives 0, 50 and 100, the last lying wholly outside.
    for (int i = 0; i <= panel.width() / picture.width(); ++i)
        for (int j = 0; j <= panel.height() / picture.height(); ++j)
            positions.emplace_back(i * picture.width(), j * picture.height());
    return positions;
}

// Needs a wallpaper that is set; PaintTo checks this before the call.
void TepImagePanel::TileWallpaper(QPainter& painter)
{
    const QPixmap& picture = FWallpaper->Bitmap();
    for (const QPoint& position : TilePositions(size(), picture.size()))
        painter.drawPixmap(position, picture);
}

// A lowered edge is a raised one with the two colours swapped; bvNone draws nothing.
void TepImagePanel::DrawBevel(QPainter& painter, const QRect& rect, TBevelCut cut)
{
    if (cut == bvLowered)
        DrawFrame3D(painter, rect, FBevelOuterColor, FBevelInnerColor, BevelWidth);
    else if (cut == bvRaised)
        DrawFrame3D(painter, rect, FBevelInnerColor, FBevelOuterColor, BevelWidth);
}

void TepImagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintTo(painter);
}

void TepImagePanel::PaintTo(QPainter& painter)
{
    // A picture without pixels counts as no wallpaper: the colour shows.
    if (FWallpaper && !FWallpaper->Bitmap().isNull())
        TileWallpaper(painter);
    else
        painter.fillRect(rect(), Color);
    QRect area = rect();
    DrawBevel(painter, area, BevelOuter);
    if (BevelOuter != bvNone)
        area.adjust(BorderWidth + BevelWidth, BorderWidth + BevelWidth, -(BorderWidth + BevelWidth), -(BorderWidth + BevelWidth));
    DrawBevel(painter, area, BevelInner);
    if (FCaption.isEmpty())
        return;
    const int textHeight = fontMetrics().height();
    // QRect's bottom is inclusive, hence the + 1. With the area from 1 to 98 and text 16 high, the
    // top becomes (1 + 98 + 1 - 16) / 2 = 42 and the text fills 42 to 57. The top must be set
    // first, as setHeight moves the bottom it is computed from.
    area.setTop((area.top() + area.bottom() + 1 - textHeight) / 2);
    area.setHeight(textHeight);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, static_cast<int>(Alignment | Qt::AlignVCenter | Qt::TextExpandTabs), FCaption);
}

} // namespace lb
