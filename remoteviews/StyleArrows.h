// Arrows drawn by the program's style with a palette that only their colour
// decides.
#pragma once

#include <QStyle>
#include <QStyleOption>

namespace lb {

// Whether `element` is one of the plain arrows (up, down, left, right).
bool IsPlainArrow(QStyle::PrimitiveElement element);

// `option` with its palette replaced by one kept per arrow colour: equal for
// every arrow of that colour, so the style's pixmap cache (keyed by the
// palette's identity) finds the arrow it drew before. A style sheet hands
// the style a palette of its own on each paint of a combo box, and each
// paint would otherwise add a pixmap that is never found again.
QStyleOption WithArrowPalette(const QStyleOption& option);

} // namespace lb
