/*
 * Paints a control into an offscreen image first and copies the finished picture to the screen.
 * PaintTo creates the image, lets PaintBackground and then PaintContent draw into it, and is the
 * same path for a paint event and for another control that needs this one as its background. A
 * transparent control builds its background through PaintParentBackground, which calls PaintTo on
 * the parent and on the siblings below, so one paint can climb through several controls.
 */
#include "app/controls/EffectGControl.h"

#include "app/controls/EffectBmp.h"
#include "app/controls/EffectImagePanel.h"

#include <QPainter>

namespace lb {

namespace {

// Paints `widget` into `painter` with its top left at `offset`, when it is
// one of the controls that can paint themselves into any painter.
bool PaintWidgetAt(QWidget* widget, QPainter& painter, const QPoint& offset)
{
    auto* effectControl = qobject_cast<TEffectGControl*>(widget);
    auto* panel = qobject_cast<TepImagePanel*>(widget);
    if (!effectControl && !panel)
        return false;
    // Save and restore keep the shift and the clip from leaking into the next piece. The clip is
    // intersected, so a limit the caller has set still holds.
    painter.save();
    painter.translate(offset);
    painter.setClipRect(widget->rect(), Qt::IntersectClip);
    if (effectControl)
        effectControl->PaintTo(painter);
    else
        panel->PaintTo(painter);
    painter.restore();
    return true;
}

} // namespace

void PaintParentBackground(QWidget* control, QPainter& painter)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // The parent is shifted back by the control's position: for a control at (30, 10) the parent's
    // pixel (30, 10) lands on the painter's origin. A sibling at (20, 5) is then painted at (-10,
    // -5).
    const QRect bounds = control->geometry();
    if (!PaintWidgetAt(parent, painter, -bounds.topLeft()))
        painter.fillRect(QRect(QPoint(0, 0), bounds.size()), parent->palette().color(parent->backgroundRole()));
    for (QObject* object : parent->children()) {
        // Children after the control in the list are stacked above it and do not belong to its
        // background.
        if (object == control)
            break;
        auto* sibling = qobject_cast<QWidget*>(object);
        if (sibling && !sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(bounds))
            PaintWidgetAt(sibling, painter, sibling->pos() - bounds.topLeft());
    }
}

TEffectGControl::TEffectGControl(QWidget* parent) : QWidget(parent), FColor(palette().color(QPalette::Window))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEffectGControl::SetTransparent(bool value)
{
    FTransparent = value;
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    InvalidateOpaque();
}

void TEffectGControl::SetColor(const QColor& value)
{
    FColor = value;
    InvalidateOpaque();
}

void TEffectGControl::InvalidateOpaque()
{
    if (isVisible())
        repaint();
}

void TEffectGControl::PaintContent(QPainter&) {}

void TEffectGControl::ApplyEffect(TEffectBmp&) {}

void TEffectGControl::ApplyEffectToBuffer(QPainter& painter)
{
    // Works on a converted copy, since `painter` is already active on Buffer. Call it only from
    // within PaintContent, while Buffer is set.
    TEffectBmp effectBitmap(*Buffer);
    ApplyEffect(effectBitmap);
    effectBitmap.Draw(painter, 0, 0);
}

void TEffectGControl::PaintBackground(QPainter& painter)
{
    if (!FTransparent) {
        painter.fillRect(Buffer->rect(), FColor);
        return;
    }
    const QWidget* parent = parentWidget();
    // A base coat for what the next call may leave unpainted: it draws nothing without a parent,
    // and a parent that is itself painting returns from PaintTo at once.
    painter.fillRect(rect(), parent ? parent->palette().color(QPalette::Window) : FColor);
    PaintParentBackground(this, painter);
}

void TEffectGControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintTo(painter);
}

void TEffectGControl::PaintTo(QPainter& painter)
{
    if (Painting)
        return;
    Painting = true;
    // The image starts with undefined pixels, so PaintBackground must run before any content.
    QImage buffer(width() + 1, height() + 1, QImage::Format_RGB32);
    Buffer = &buffer;
    {
        QPainter bufferPainter(&buffer);
        bufferPainter.setFont(font());
        PaintBackground(bufferPainter);
        PaintContent(bufferPainter);
    }
    // bufferPainter has ended with the block above, so the image is complete when it is copied.
    // Buffer is cleared afterwards because it points to a local.
    painter.drawImage(0, 0, buffer);
    Buffer = nullptr;
    Painting = false;
}

void TEffectGControl::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A transparent control shows its new background.
    if (FTransparent)
        update();
}

} // namespace lb
