// The pictures of the help page and the about box, drawn here: the page's
// wallpaper tile, the two tool-bar buttons the guide points at, and the
// program's icon.
#pragma once

#include <QImage>

namespace lb {

QImage HelpWallpaperPicture();
QImage QuickConnectPicture(); // 16 x 16
QImage DisconnectPicture();   // 16 x 16
QImage ProgramIconPicture();  // 48 x 48

} // namespace lb
