// Shows the hour-glass for the life of the object, for work that rebuilds or
// merges many items of a view.
#pragma once

#include <QApplication>

namespace lb {

class TShellWaitCursor {
public:
    TShellWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TShellWaitCursor() { QApplication::restoreOverrideCursor(); }
    TShellWaitCursor(const TShellWaitCursor&) = delete;
    TShellWaitCursor& operator=(const TShellWaitCursor&) = delete;
};

} // namespace lb
