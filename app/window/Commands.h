// The main window's commands as data: which menu items, tool buttons and popup
// items exist, in which order, with which keys, and which command each runs.
// The window builds its actions, menus and tool bars from these tables and
// takes captions and hints from the language tables by the item's name.
#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lb {

// One id per handler: items that share a handler share the id, and items
// that differ only by a value (a view style, a column) carry it as their Tag.
enum class TCommand : uint8_t {
    None, // a submenu head or a drop-down button: opens a menu, runs nothing
    // site menu
    SiteManage,
    Connect, // quick connect
    ReConnect,
    DisConnect,
    PastURL,
    CopyURL,
    Exit,
    MinToTray,
    // local pane
    LocalFileUpLoad,
    LocalFileAddQueue,
    LocalFileCut,
    LocalFileCopy,
    LocalFilePast,
    LocalFileDelete,
    LocalFileReName,
    LocalFileCreateDirectory,
    LocalFileViewDirectory,
    LocalFileNotSelect,
    LocalFileSelectAll,
    LocalFileRefresh,
    LocalFileExecute,
    LocalFileProperty,
    LocalFileGoUp,
    LocalFileViewStyle, // Tag: the view style 0..3
    LocalFileShowAllFile,
    LocalFileSortColumn, // Tag: the column (items made when the popup opens)
    LocalFileSortDirection, // Tag 0 ascending item, 1 descending item
    // remote pane
    RemoteFileDownLoad,
    RemoteFileAddQueue,
    RemoteFileDelete,
    RemoteFileReName,
    RemoteFileMove,
    RemoteFileExecute,
    RemoteFileProperty,
    RemoteFileCreateDirectory,
    RemoteFileViewDirectory,
    RemoteFileNotSelect,
    RemoteFileSelectAll,
    RemoteFileRefresh,
    RemoteFileStop,
    RemoteFileGoUp,
    RemoteFileViewStyle, // Tag: the view style 0..3
    RemoteFileSortColumn, // Tag: the sort kind 0..3
    RemoteFileSortDirection, // Tag 0 ascending item, 1 descending item
    RemoteFileShowColumn, // Tag: the column kind 1..6
    // queue
    TransferAllQueue,
    TransferSelectQueue,
    ModifySelectQueue,
    DeleteSelectQueue,
    DeleteAllQueue,
    LoadQueue,
    SaveQueue,
    // options
    Setup,
    Language, // Tag 1 simplified, 2 traditional
    Face, // Tag: the skin 1 or 2
    CheckUpdate,
    // window areas
    LogWindow,
    QueueWindow,
    StatusWindow,
    // help
    UserHelp,
    Support,
    About,
    // log popup
    LogCopySelect,
    LogCopyAll,
    LogClear,
    Count
};

inline constexpr int CommandCount = static_cast<int>(TCommand::Count);

enum class TMenuCheck : uint8_t {
    None,
    Check, // ticks on and off by itself
    CheckedAtStart, // the same, ticked when the window is made
    Radio, // one of the items with the same RadioGroup in its menu
};

struct TMenuDef;

struct TMenuItemDef {
    const char* Name; // the component name; captions come by this name
    TCommand Command;
    const char* Key = nullptr; // portable key text ("Ctrl+T", "Del"), or none
    int Tag = 0;
    TMenuCheck Check = TMenuCheck::None;
    int RadioGroup = 0;
    bool Hidden = false; // never shown; only its key reaches the command
    bool SeparatorBefore = false;
    const TMenuDef* Submenu = nullptr;
};

struct TMenuDef {
    const char* Name;
    std::span<const TMenuItemDef> Items;
};

enum class TPopup : uint8_t {
    LocalFilePopupMenu,
    LocalToolViewStyle,
    RemoteFilePopupMenu,
    RemoteFileToolViewStyle,
    QueuePopupMenu,
    LogPopupMenu,
};

// The main menu's menus in order (mmiSite ... mmiHelp).
std::span<const TMenuDef> MainMenu();
const TMenuDef& PopupMenu(TPopup popup);

enum class TPane : uint8_t { Local, Remote };

// Which view-style buttons a screen shows: the four single buttons on wide
// screens, the drop-down on narrow ones.
enum class TToolShow : uint8_t { Always, WideScreen, NarrowScreen };

struct TToolButtonDef {
    const char* Name; // the component name; hints come by this name
    TCommand Command;
    int Tag = 0;
    bool GroupStart = false; // a divider stands before it
    TToolShow Show = TToolShow::Always;
    const TMenuDef* DropDown = nullptr;
};

// A pane's tool bar, left to right.
std::span<const TToolButtonDef> ToolBar(TPane pane);
// The go-up button beside the pane's folder combo.
const TToolButtonDef& GoUpButton(TPane pane);

// The key of an item; empty when it has none.
QKeySequence ItemKey(const TMenuItemDef& item);

// The control that has the focus, as far as keys are concerned: one of the
// four controls with a popup menu (the focus widget or one of its parents),
// or anything else.
enum class TFocus : uint8_t { Other, LocalList, RemoteList, QueueList, Log };

struct TKeyTarget {
    const TMenuItemDef* Item = nullptr; // none: no item takes the key
    // The item is in a popup menu, so its enabled state is the popup's
    // (TCommandEnabling::PopupEnabled), not the main menu's.
    bool InPopup = false;
};

// The item a key reaches: first the popup menu of the focused control (its
// hidden items included); a key of the two file panes' commands reaches
// nothing else, so it acts only on the focused pane and does nothing where
// that pane has no such command. Any other key reaches the main menu's item.
// The key runs the item's command only while the item is enabled.
TKeyTarget ItemForKey(const QKeySequence& key, TFocus focus);
// Keys whose command depends on the focus. Qt refuses a key that two actions
// of one window carry, so the window binds each of these once and routes it
// through ItemForKey; every other key can sit on its action.
const std::vector<QKeySequence>& RoutedKeys();

} // namespace lb
