/*
 * Draws a label in two stages on the buffer of TEffectGControl: first the background effect, then
 * the caption. PaintContent picks the effect from Transparent, FMiddleTransparent and FGradEffect,
 * either through ApplyEffect or, when all three are set, through PaintGradientMix. The setters go
 * through Store or call InvalidateOpaque themselves, so each change repaints a visible label at
 * once.
 */
#include "app/controls/EffectLabel.h"

#include <QEvent>
#include <QPainter>

namespace lb {

TepCustomLabel::TepCustomLabel(QWidget* parent) : TEffectGControl(parent) { resize(65, 17); }

// Repaints even when the value is unchanged, so setting several properties on a visible label
// paints it once for each.
template <typename T> void TepCustomLabel::Store(T& field, const T& value)
{
    field = value;
    InvalidateOpaque();
}

void TepCustomLabel::SetCaption(const QString& value) { Store(FCaption, value); }
void TepCustomLabel::SetMiddleTransparent(bool value) { Store(FMiddleTransparent, value); }
void TepCustomLabel::SetUseInnerColor(bool value) { Store(FUseInnerColor, value); }
void TepCustomLabel::SetUseOuterColor(bool value) { Store(FUseOuterColor, value); }
void TepCustomLabel::SetAlignment(Qt::Alignment value) { Store(FAlignment, value); }
void TepCustomLabel::SetInnerColor(const QColor& value) { Store(FInnerColor, value); }
void TepCustomLabel::SetOuterColor(const QColor& value) { Store(FOuterColor, value); }
void TepCustomLabel::SetText3D(bool value) { Store(FText3D, value); }
void TepCustomLabel::SetGradEffect(bool value) { Store(FGradEffect, value); }
void TepCustomLabel::SetGradKind(TGradKind value) { Store(FGradKind, value); }
void TepCustomLabel::SetGradColor(const QColor& value) { Store(FGradColor, value); }

// The colour has no field of its own: it lives in the palette, where FontColor reads it back.
void TepCustomLabel::SetFontColor(const QColor& value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, value);
    setPalette(colours);
    InvalidateOpaque();
}

void TepCustomLabel::changeEvent(QEvent* event)
{
    TEffectGControl::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        InvalidateOpaque();
}

void TepCustomLabel::PaintContent(QPainter& painter)
{
    if (Transparent() && FMiddleTransparent && FGradEffect)
        PaintGradientMix(painter);
    else
        ApplyEffectToBuffer(painter);
    // Comes after the effect, so that the text is not tinted by it.
    DrawCaption(painter);
}

// A gradient of the label's colour, mixed half and half with what lies
// beneath.
void TepCustomLabel::PaintGradientMix(QPainter& painter)
{
    // An image with no width or height would be null and could not be filled or painted, so each
    // side is at least 1.
    QImage gradient(qMax(width(), 1), qMax(height(), 1), QImage::Format_RGB32);
    gradient.fill(Color());
    TEffectBmp gradientBitmap(gradient);
    gradientBitmap.GradientBlend(FGradColor, FGradKind);
    // MixWith ignores images of different size, and Buffer is one pixel larger than the control
    // each way. For a 65 by 17 label the gradient is therefore laid into a 66 by 18 picture, whose
    // extra column and row keep the label's colour.
    QImage mixed(Buffer->size(), QImage::Format_RGB32);
    mixed.fill(Color());
    // The temporary painter ends with this statement, before `mixed` is read below.
    QPainter(&mixed).drawImage(0, 0, gradientBitmap.Image());
    TEffectBmp background(*Buffer);
    background.MixWith(TEffectBmp(mixed));
    background.Draw(painter, 0, 0);
}

// With neither a gradient nor half transparency the bitmap stays as it is, and the background is
// drawn back unchanged.
void TepCustomLabel::ApplyEffect(TEffectBmp& effectBitmap)
{
    if (!FGradEffect && Transparent() && FMiddleTransparent)
        effectBitmap.ColorBlend(Color());
    else if (FGradEffect)
        effectBitmap.GradientBlend(FGradColor, FGradKind);
}

void TepCustomLabel::DrawCaption(QPainter& painter)
{
    if (FCaption.isEmpty())
        return;
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(FCaption);
    const int textHeight = metrics.height();
    // In a label 65 by 17 with text 41 by 13, y is 8 - 6 = 2, and x is 2 at the left, 22 at the
    // right and 32 - 20 = 12 in the centre. Text wider than the label can make x negative and lose
    // its start.
    const int y = height() / 2 - textHeight / 2;
    int x = 2;
    if (FAlignment & Qt::AlignRight)
        x = width() - textWidth - 2;
    else if (FAlignment & Qt::AlignHCenter)
        x = width() / 2 - textWidth / 2;
    painter.setFont(font());
    // drawText takes the baseline, so the ascent is added to the top. The shifted copies are drawn
    // first and the text itself last, on top of them.
    const auto drawAt = [&](int left, int top, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(left, top + metrics.ascent(), FCaption);
    };
    if (FText3D) {
        if (FUseInnerColor)
            drawAt(x - 1, y - 1, FInnerColor);
        if (FUseOuterColor)
            drawAt(x + 1, y + 1, FOuterColor);
    }
    drawAt(x, y, FontColor());
}

} // namespace lb
