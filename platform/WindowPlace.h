// Where a dialog shows: centred on the window it belongs to, frame on frame.
// A dialog that lives on between openings takes its place anew each time,
// so a place the window system gave it before never carries over.
#pragma once

class QWidget;

namespace lb {

// Centres `window`'s frame on its parent's window's frame at the size it
// will show at (its layout's minimum included), kept on that window's
// screen. Before the window manager has framed the window, its frame counts
// as none.
void CentreOnParentWindow(QWidget& window);

// From now on every dialog with a parent is centred on its parent's window
// as it shows, again once the window manager has framed it, and, while it
// is modal, whenever that window moves or changes size (a main window the
// window manager maximises after the first box has shown). A dialog the
// user drags aside stays there. Call once, after the QApplication is made.
void KeepDialogsCentred();

} // namespace lb
