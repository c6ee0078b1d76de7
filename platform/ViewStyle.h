// How a list view shows its items; shared by the remote and the local list
// so that the main window sets both with one type.
#pragma once

#include <cstdint>

namespace lb {

enum TViewStyle : uint8_t { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

} // namespace lb
