// TEffectGControl: a control that paints through an offscreen buffer, so
// that text over a wallpaper does not flicker, and that can be transparent:
// it then shows what its parent and the siblings beneath it paint. Derived
// controls draw their content (PaintContent) and may apply an effect to the
// buffer (ApplyEffect).
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace lb {

class TEffectBmp;

// Paints into `painter` (whose origin is the control's top left) what lies
// beneath `control`: its parent's own painting (a wallpaper panel's, an
// effect control's, else the parent's background colour) and the effect
// controls among the parent's children before it, in their order; nothing
// without a parent. The pieces paint straight into the painter, so nothing
// here re-enters the window system's painting.
void PaintParentBackground(QWidget* control, QPainter& painter);

class TEffectGControl : public QWidget {
    Q_OBJECT
public:
    explicit TEffectGControl(QWidget* parent = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The background of a control that is not transparent.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    // Repaints at once (also a transparent control, whose background is
    // its parent's).
    void InvalidateOpaque();
    // Paints the control into `painter` at its origin, as it shows itself.
    void PaintTo(QPainter& painter);

protected:
    virtual void PaintContent(QPainter& painter);
    virtual void ApplyEffect(TEffectBmp& effectBitmap);
    // Runs ApplyEffect over the buffer.
    void ApplyEffectToBuffer(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // The offscreen picture, one pixel larger than the control each way;
    // it exists only while the control paints.
    QImage* Buffer = nullptr;

private:
    void PaintBackground(QPainter& painter);

    bool FTransparent = false;
    QColor FColor;
    // Set while the control paints: a paint that arrives meanwhile (a
    // parent that draws its children into its own picture) is not run again.
    bool Painting = false;
};

} // namespace lb
