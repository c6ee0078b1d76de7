#include "app/window/Startup.h"

#include "app/window/Main.h"

namespace lb {

TStartupWindows::TStartupWindows() = default;
TStartupWindows::~TStartupWindows() = default;
TStartupWindows::TStartupWindows(TStartupWindows&&) noexcept = default;
TStartupWindows& TStartupWindows::operator=(TStartupWindows&&) noexcept = default;

TStartupWindows CreateStartupWindows(QSize screenSize)
{
    TStartupWindows windows;
    windows.MainForm = std::make_unique<TMainForm>(nullptr, screenSize);
    return windows;
}

} // namespace lb
