#include "remoteviews/StyleArrows.h"

#include <QHash>
#include <QPalette>

namespace lb {

bool IsPlainArrow(QStyle::PrimitiveElement element)
{
    return element == QStyle::PE_IndicatorArrowUp || element == QStyle::PE_IndicatorArrowDown ||
           element == QStyle::PE_IndicatorArrowLeft || element == QStyle::PE_IndicatorArrowRight;
}

QStyleOption WithArrowPalette(const QStyleOption& option)
{
    // An arrow takes its colour from the window text of the current group;
    // the program draws arrows in a handful of colours.
    static QHash<QRgb, QPalette> palettes;
    const QColor colour = option.palette.windowText().color();
    auto it = palettes.find(colour.rgba());
    if (it == palettes.end()) {
        QPalette palette;
        palette.setColor(QPalette::WindowText, colour);
        it = palettes.insert(colour.rgba(), palette);
    }
    QStyleOption arrow(option);
    arrow.palette = *it;
    return arrow;
}

} // namespace lb
