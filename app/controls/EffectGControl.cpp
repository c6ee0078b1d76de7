#include "app/controls/EffectGControl.h"

#include "app/controls/EffectBmp.h"

#include <QPainter>

namespace lb {

void PaintParentBackground(QWidget* control, QPainter& painter)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    const QRect bounds = control->geometry();
    // The part of the parent under the control, its top left at 0,0.
    painter.save();
    parent->render(&painter, QPoint(0, 0), QRegion(bounds), QWidget::DrawWindowBackground);
    painter.restore();
    for (QObject* object : parent->children()) {
        if (object == control)
            break;
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling->isWindow() || !sibling->isVisible() || !sibling->geometry().intersects(bounds))
            continue;
        painter.save();
        sibling->render(&painter, sibling->pos() - bounds.topLeft(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.restore();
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
    painter.fillRect(rect(), parent ? parent->palette().color(QPalette::Window) : FColor);
    PaintParentBackground(this, painter);
}

void TEffectGControl::paintEvent(QPaintEvent*)
{
    if (Painting)
        return;
    Painting = true;
    QImage buffer(width() + 1, height() + 1, QImage::Format_RGB32);
    Buffer = &buffer;
    {
        QPainter bufferPainter(&buffer);
        bufferPainter.setFont(font());
        PaintBackground(bufferPainter);
        PaintContent(bufferPainter);
    }
    QPainter(this).drawImage(0, 0, buffer);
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
