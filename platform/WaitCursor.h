// Shows a waiting cursor for the life of the object, around work that
// rebuilds or sorts many items of a view.
#pragma once

#include <QGuiApplication>

namespace lb {

class TWaitCursor {
public:
    explicit TWaitCursor(Qt::CursorShape Shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(Shape); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace lb
