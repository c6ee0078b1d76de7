// Which commands the main window offers, worked out from one snapshot of the
// state that matters. The window fills a snapshot on every tick of its
// enabling timer and when a popup opens, and applies the result; nothing here
// reads a widget, so every combination can be checked without a window.
// Enabling is advisory: each command checks its own conditions again when it
// runs.
#pragma once

#include "app/window/Commands.h"

#include <bitset>
#include <cstdint>

namespace lb {

struct TCommandSnapshot {
    bool Connected = false; // the client's control connection is up
    bool Operating = false; // the client is connecting or logging in
    bool Busy = false; // the client is running a command
    uint8_t RunMode = 0; // the main window's run in progress (a TRunMode); 0 idle
    bool LocalHasPath = false; // the local list shows a folder
    int LocalSelected = 0; // selected local rows
    bool LocalReadOnlyMedium = false; // the local folder is on a CD-ROM or read-only mount
    bool CanPasteLocal = false; // the clipboard offers files (kept from its change signal)
    int RemoteSelected = 0; // selected remote rows
    int RemoteSelectedFolders = 0; // how many of them are folders
    int QueueCount = 0; // queue rows
    bool QueueHasSelection = false;
    int LogLineCount = 0;
    int LogSelectedCount = 0;
};

class TCommandEnabling {
public:
    // Main-menu items and tool buttons of the command.
    bool Enabled(TCommand command) const { return Bar.test(Index(command)); }
    // The command's items in a popup menu, as the popup sets them when it
    // opens; items a popup does not manage stay enabled.
    bool PopupEnabled(TCommand command) const { return Popup.test(Index(command)); }

private:
    friend TCommandEnabling CommandEnabling(const TCommandSnapshot& state);
    static size_t Index(TCommand command) { return static_cast<size_t>(command); }
    void Set(TCommand command, bool enabled);

    std::bitset<CommandCount> Bar = std::bitset<CommandCount>().set();
    std::bitset<CommandCount> Popup = std::bitset<CommandCount>().set();
};

TCommandEnabling CommandEnabling(const TCommandSnapshot& state);

} // namespace lb
