// TepCustomLabel / TepLabel: a label with three-dimensional text (an inner
// and an outer coloured copy behind the text) that can lie on its parent's
// picture, half transparent or under a gradient.
#pragma once

#include "app/controls/EffectBmp.h"
#include "app/controls/EffectGControl.h"

#include <QString>

namespace lb {

// Holds the label's settings and turns them into a picture through the two hooks of
// TEffectGControl, PaintContent and ApplyEffect. The fields are written through the setters, which
// also repaint; a new property should follow the same way.
class TepCustomLabel : public TEffectGControl {
    Q_OBJECT
    Q_PROPERTY(QString text READ Caption WRITE SetCaption)
public:
    explicit TepCustomLabel(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    bool MiddleTransparent() const { return FMiddleTransparent; }
    void SetMiddleTransparent(bool value);
    bool UseInnerColor() const { return FUseInnerColor; }
    void SetUseInnerColor(bool value);
    bool UseOuterColor() const { return FUseOuterColor; }
    void SetUseOuterColor(bool value);
    Qt::Alignment Alignment() const { return FAlignment; }
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    void SetAlignment(Qt::Alignment value);
    QColor InnerColor() const { return FInnerColor; }
    void SetInnerColor(const QColor& value);
    QColor OuterColor() const { return FOuterColor; }
    void SetOuterColor(const QColor& value);
    bool Text3D() const { return FText3D; }
    void SetText3D(bool value);
    bool GradEffect() const { return FGradEffect; }
    void SetGradEffect(bool value);
    TGradKind GradKind() const { return FGradKind; }
    void SetGradKind(TGradKind value);
    QColor GradColor() const { return FGradColor; }
    void SetGradColor(const QColor& value);
    // The text's own colour.
    QColor FontColor() const { return palette().color(QPalette::WindowText); }
    void SetFontColor(const QColor& value);

protected:
    void PaintContent(QPainter& painter) override;
    void ApplyEffect(TEffectBmp& effectBitmap) override;
    void changeEvent(QEvent* event) override;

private:
    // Places the text by the label's font and size; an empty caption draws nothing, not even the
    // coloured copies.
    void DrawCaption(QPainter& painter);
    // Reads the inherited Buffer, so it may run only during PaintContent.
    void PaintGradientMix(QPainter& painter);
    // Defined in the source file, so it can be used only there.
    template <typename T> void Store(T& field, const T& value);

    QString FCaption;
    // Has an effect only while the control is transparent.
    bool FMiddleTransparent = false;
    bool FUseInnerColor = true;
    bool FUseOuterColor = true;
    // The drawing tests for right, then for centred; other values count as left.
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QColor FInnerColor{0, 255, 0};
    QColor FOuterColor{0, 255, 0};
    // Master switch for both coloured copies: when off, FUseInnerColor and FUseOuterColor are not
    // looked at.
    bool FText3D = true;
    bool FGradEffect = false;
    // The kind and FGradColor matter only while FGradEffect is set.
    TGradKind FGradKind = gdRight;
    QColor FGradColor{0, 0, 0};
};

// Adds nothing to its base but the inherited constructors.
class TepLabel : public TepCustomLabel {
    Q_OBJECT
public:
    using TepCustomLabel::TepCustomLabel;
};

} // namespace lb
