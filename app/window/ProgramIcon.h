// The program's own picture: the icon of every window and of the tray.
#pragma once

#include <QIcon>

namespace lb {

// The packaged pictures in every size they come in.
QIcon ProgramIcon();

} // namespace lb
