// The folder fields above the panes are plain line edits, and a line edit
// claims some keys of the window for itself (on X11 Ctrl+U erases the line).
// A key that has a command of the window where no list has the focus runs
// that command; the field keeps the keys the window leaves to it (Ctrl+A,
// Ctrl+C, Ctrl+V, Ctrl+X, Del...).
#pragma once

class QLineEdit;

namespace lb {

void LeaveWindowKeysToTheWindow(QLineEdit* field);

} // namespace lb
