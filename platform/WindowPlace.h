// Where a dialog that lives on between openings shows: it takes its place
// anew each time, so a place the window system gave it before (frame
// offsets included) never carries over to the next opening.
#pragma once

class QWidget;

namespace lb {

// Centres `window` on its parent's window at the size it will show at (its
// layout's minimum included), kept on that window's screen.
void CentreOnParentWindow(QWidget& window);

} // namespace lb
