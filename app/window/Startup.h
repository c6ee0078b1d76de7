// Program start-up: the windows the program makes at start, in their order,
// each living until the program ends. main() and the end-to-end tests both
// start the program through here.
#pragma once

#include <QSize>

#include <memory>

namespace lb {

class TMainForm;

struct TStartupWindows {
    std::unique_ptr<TMainForm> MainForm;
    TStartupWindows();
    ~TStartupWindows();
    TStartupWindows(TStartupWindows&&) noexcept;
    TStartupWindows& operator=(TStartupWindows&&) noexcept;
};

// Names the application, gives every window the program's icon, gives the
// application the packaged icon theme for desktops without one of their own,
// keeps every label's text plain (PlainTextGuard.h), keeps every dialog
// centred on its window, and puts the program's style in place (standard
// buttons without icons). It gets no display name: the platform would append
// one to every window title ("设置 — Lanternbay"), and a title is exactly its
// window's caption. A file-size limit makes a write fail (EFBIG), never ends
// the program.
void SetUpApplication();

// Creates the start-up windows; screenSize as for TMainForm.
TStartupWindows CreateStartupWindows(QSize screenSize = QSize());

} // namespace lb
