// Shift+F10 opens a control's popup menu as the Menu key does: the control
// receives the same keyboard context-menu request at its current item.
#pragma once

class QWidget;

namespace lb {

void OpenPopupOnShiftF10(QWidget* control);

} // namespace lb
