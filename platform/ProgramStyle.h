// The style the program's windows are drawn with: the desktop's own, except
// that the standard buttons of boxes and dialogs carry words only.
#pragma once

namespace lb {

// Puts the program's style in place once; call after the QApplication is
// made and before the first window shows.
void UseProgramStyle();

} // namespace lb
