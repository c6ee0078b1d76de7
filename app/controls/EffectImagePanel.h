// TepBitmap holds a picture that panels use as wallpaper; TepImagePanel is a
// panel that tiles that wallpaper (or fills itself with its colour), draws
// its bevels with DrawFrame3D and centres its caption.
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

class QPainter;

namespace lb {

// Draws `width` nested rings inside `rect`: top and left edges in
// `topColor`, right and bottom edges in `bottomColor`.
void DrawFrame3D(QPainter& painter, QRect rect, const QColor& topColor, const QColor& bottomColor, int width);

class TepBitmap : public QObject {
    Q_OBJECT
public:
    explicit TepBitmap(QObject* owner = nullptr) : QObject(owner) {}
    const QPixmap& Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap& value) { FBitmap = value; }

private:
    QPixmap FBitmap;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TepImagePanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ Caption WRITE SetCaption)
public:
    explicit TepImagePanel(QWidget* parent = nullptr);

    QColor BevelInnerColor() const { return FBevelInnerColor; }
    void SetBevelInnerColor(const QColor& value);
    QColor BevelOuterColor() const { return FBevelOuterColor; }
    void SetBevelOuterColor(const QColor& value);
    // Not owned; empty again when the component goes away.
    TepBitmap* Wallpaper() const { return FWallpaper; }
    void SetWallpaper(TepBitmap* value);

    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    int BevelWidth = 1;
    int BorderWidth = 0;
    Qt::Alignment Alignment = Qt::AlignHCenter;
    QColor Color;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);

    // Where the wallpaper's copies go: a grid from 0,0 covering the panel,
    // the last row and column cut by its edges. Empty for an empty picture.
    static std::vector<QPoint> TilePositions(QSize panel, QSize picture);
    void TileWallpaper(QPainter& painter);
    // Paints the panel into `painter` at its origin, as it shows itself.
    void PaintTo(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBevel(QPainter& painter, const QRect& rect, TBevelCut cut);

    QColor FBevelInnerColor;
    QColor FBevelOuterColor;
    QPointer<TepBitmap> FWallpaper;
    QString FCaption;
};

} // namespace lb
