/*
 * Describes the main window's menus, popups and tool bars as constant tables and works out which
 * item a key reaches under a given focus. The accessors hand out views of these tables, not
 * copies. ItemForKey looks in the focused pane's popup first, then refuses keys that belong to a
 * file pane, and falls back on the main menus last. FindRoutedKeys runs that same lookup for each
 * focus to find the keys whose result varies. Two links go by position: PaneMenus picks two main
 * menus by index, and Popups is indexed by TPopup.
 */
#include "app/window/Commands.h"

#include <algorithm>
#include <array>

namespace lb {
namespace {

using C = TCommand;
using M = TMenuCheck;

// ---- main menu -------------------------------------------------------------

constexpr TMenuItemDef SiteItems[] = {
    {.Name = "mmiSiteManage", .Command = C::SiteManage, .Key = "F4"},
    {.Name = "mmiConnect", .Command = C::Connect, .Key = "F8"},
    {.Name = "mmiReConnect", .Command = C::ReConnect},
    {.Name = "mmiDisConnect", .Command = C::DisConnect},
    {.Name = "mmiPastURL", .Command = C::PastURL, .Key = "Ctrl+P"},
    {.Name = "mmiCopyURL", .Command = C::CopyURL, .Key = "Ctrl+U"},
    {.Name = "mmiExit", .Command = C::Exit},
    {.Name = "mmiMinToTray", .Command = C::MinToTray, .Key = "F9"},
};

// Many keys here, such as Ctrl+T, Del and F5, appear again in the remote menu. That is no clash,
// because ItemForKey never takes a pane key from a main menu: it answers from the focused pane's
// popup. A key changed here has to be changed in LocalPopupItems too, or the menu shows a key that
// the popup does not answer to.
constexpr TMenuItemDef LocalFileItems[] = {
    {.Name = "mmiLocalFileUpLoad", .Command = C::LocalFileUpLoad, .Key = "Ctrl+T"},
    {.Name = "mmiLocalFileAddQueue", .Command = C::LocalFileAddQueue, .Key = "Ctrl+Q"},
    {.Name = "mmiLocalFileCut", .Command = C::LocalFileCut, .Key = "Ctrl+X"},
    {.Name = "mmiLocalFileCopy", .Command = C::LocalFileCopy, .Key = "Ctrl+C"},
    {.Name = "mmiLocalFilePast", .Command = C::LocalFilePast, .Key = "Ctrl+V"},
    {.Name = "mmiLocalFileDelete", .Command = C::LocalFileDelete, .Key = "Del"},
    {.Name = "mmiLocalFileReName", .Command = C::LocalFileReName, .Key = "F2"},
    {.Name = "mmiLocalFileCreateDirectory", .Command = C::LocalFileCreateDirectory, .Key = "Ins"},
    {.Name = "mmiLocalFileViewDirectory", .Command = C::LocalFileViewDirectory, .Key = "Ctrl+Ins"},
    {.Name = "mmiLocalFileNotSelect", .Command = C::LocalFileNotSelect, .Key = "Ctrl+I"},
    {.Name = "mmiLocalFileSelectAll", .Command = C::LocalFileSelectAll, .Key = "Ctrl+A"},
    {.Name = "mmiLocalFileRefresh", .Command = C::LocalFileRefresh, .Key = "F5"},
};

// As with the local menu, the keys here must match those in RemotePopupItems, which is where
// ItemForKey finds them when the remote list has the focus.
constexpr TMenuItemDef RemoteFileItems[] = {
    {.Name = "mmiRemoteFileDownLoad", .Command = C::RemoteFileDownLoad, .Key = "Ctrl+T"},
    {.Name = "mmiRemoteFileAddQueue", .Command = C::RemoteFileAddQueue, .Key = "Ctrl+Q"},
    {.Name = "mmiRemoteFileDelete", .Command = C::RemoteFileDelete, .Key = "Del"},
    {.Name = "mmiRemoteFileReName", .Command = C::RemoteFileReName, .Key = "F2"},
    {.Name = "mmiRemoteFileMove", .Command = C::RemoteFileMove, .Key = "Ctrl+M"},
    {.Name = "mmiRemoteFileExecute", .Command = C::RemoteFileExecute, .Key = "Ctrl+E"},
    {.Name = "mmiRemoteFileProperty", .Command = C::RemoteFileProperty, .Key = "Ctrl+R"},
    {.Name = "mmiRemoteFileCreateDirectory", .Command = C::RemoteFileCreateDirectory, .Key = "Ins"},
    {.Name = "mmiRemoteFileViewDirectory", .Command = C::RemoteFileViewDirectory, .Key = "Ctrl+Ins"},
    {.Name = "mmiRemoteFileNotSelect", .Command = C::RemoteFileNotSelect, .Key = "Ctrl+I"},
    {.Name = "mmiRemoteFileSelectAll", .Command = C::RemoteFileSelectAll, .Key = "Ctrl+A"},
    {.Name = "mmiRemoteFileRefresh", .Command = C::RemoteFileRefresh, .Key = "F5"},
};

// Ctrl+O and Ctrl+S are not pane keys, so they work from any focus. The delete item names no key
// here, although its popup twin has Del, which acts on the queue only while the queue list has the
// focus.
constexpr TMenuItemDef QueueItems[] = {
    {.Name = "mmiTransferAllQueue", .Command = C::TransferAllQueue},
    {.Name = "mmiTransferSelectQueue", .Command = C::TransferSelectQueue},
    {.Name = "mmiModifySelectQueue", .Command = C::ModifySelectQueue},
    {.Name = "mmiDeleteSelectQueue", .Command = C::DeleteSelectQueue},
    {.Name = "mmiDeleteAllQueue", .Command = C::DeleteAllQueue},
    {.Name = "mmiLoadQueue", .Command = C::LoadQueue, .Key = "Ctrl+O"},
    {.Name = "mmiSaveQueue", .Command = C::SaveQueue, .Key = "Ctrl+S"},
};

// One command serves several items, and Tag carries the choice. The two RadioGroup numbers keep
// the language pair and the face pair apart, so that checking one of a pair need not clear the
// other pair.
constexpr TMenuItemDef OptionItems[] = {
    {.Name = "mmiSetup", .Command = C::Setup, .Key = "F6"},
    {.Name = "mmiSimpleLanguage", .Command = C::Language, .Tag = 1, .Check = M::Radio, .RadioGroup = 1},
    {.Name = "mmiMuiltLanguage", .Command = C::Language, .Tag = 2, .Check = M::Radio, .RadioGroup = 1},
    {.Name = "mmiFace1", .Command = C::Face, .Tag = 1, .Check = M::Radio, .RadioGroup = 2},
    {.Name = "mmiFace2", .Command = C::Face, .Tag = 2, .Check = M::Radio, .RadioGroup = 2},
    {.Name = "mmiCheckUpdate", .Command = C::CheckUpdate, .Key = "F12"},
};

// Without keys, these items are never a result of ItemForKey.
constexpr TMenuItemDef WindowItems[] = {
    {.Name = "mmiLogWindow", .Command = C::LogWindow, .Check = M::CheckedAtStart},
    {.Name = "mmiQueueWindow", .Command = C::QueueWindow, .Check = M::CheckedAtStart},
    {.Name = "mmiStatusWindow", .Command = C::StatusWindow, .Check = M::CheckedAtStart},
};

constexpr TMenuItemDef HelpItems[] = {
    {.Name = "mmiUserHelp", .Command = C::UserHelp, .Key = "F1"},
    {.Name = "mmiSupport", .Command = C::Support},
    {.Name = "mmiAbout", .Command = C::About},
};

// The order matters beyond display: PaneMenus takes entries 1 and 2 as the file panes' menus. Were
// a menu put in front, entry 1 would be the site menu, its F4 would count as a pane key, and
// ItemForKey would return nothing for it.
constexpr TMenuDef MainMenus[] = {
    {"mmiSite", SiteItems},
    {"mmiLocalFile", LocalFileItems},
    {"mmiRemoteFile", RemoteFileItems},
    {"mmiQueue", QueueItems},
    {"mmiOption", OptionItems},
    {"mmiWindow", WindowItems},
    {"mmiHelp", HelpItems},
};

// ---- local pane popups -----------------------------------------------------

constexpr TMenuItemDef LocalViewItems[] = {
    {.Name = "LocalFileViewIcon", .Command = C::LocalFileViewStyle, .Tag = 0, .Check = M::Radio},
    {.Name = "LocalFileViewSmallIcon", .Command = C::LocalFileViewStyle, .Tag = 1, .Check = M::Radio},
    {.Name = "LocalFileViewList", .Command = C::LocalFileViewStyle, .Tag = 2, .Check = M::Radio},
    {.Name = "LocalFileViewReport", .Command = C::LocalFileViewStyle, .Tag = 3, .Check = M::Radio},
};
// Defined ahead of LocalPopupItems, which stores its address.
constexpr TMenuDef LocalViewMenu{"LocalFileView", LocalViewItems};

// The column items are made above these each time the popup opens.
constexpr TMenuItemDef LocalSortItems[] = {
    {.Name = "LocalFileSortUp", .Command = C::LocalFileSortDirection, .Tag = 0, .Check = M::Radio, .RadioGroup = 2,
        .SeparatorBefore = true},
    {.Name = "LocalFileSortDown", .Command = C::LocalFileSortDirection, .Tag = 1, .Check = M::Radio, .RadioGroup = 2},
};
// Only the two directions are fixed here. They use radio group 2, as in the remote sort menu,
// where group 1 holds the columns.
constexpr TMenuDef LocalSortMenu{"LocalFileSort", LocalSortItems};

// This table answers keys while the local list has the focus. FindKey does not look at Hidden, so
// the hidden rows at the end still serve Ctrl+R, Ctrl+A and Ctrl+I; removing them as invisible
// would lose those keys. The rows with C::None only open a submenu and run nothing themselves.
constexpr TMenuItemDef LocalPopupItems[] = {
    {.Name = "LocalFileUpLoad", .Command = C::LocalFileUpLoad, .Key = "Ctrl+T"},
    {.Name = "LocalFileAddQueue", .Command = C::LocalFileAddQueue, .Key = "Ctrl+Q"},
    {.Name = "LocalFileCut", .Command = C::LocalFileCut, .Key = "Ctrl+X"},
    {.Name = "LocalFileCopy", .Command = C::LocalFileCopy, .Key = "Ctrl+C"},
    {.Name = "LocalFilePast", .Command = C::LocalFilePast, .Key = "Ctrl+V"},
    {.Name = "LocalFileDelete", .Command = C::LocalFileDelete, .Key = "Del"},
    {.Name = "LocalFileReName", .Command = C::LocalFileReName, .Key = "F2"},
    {.Name = "LocalFileExecute", .Command = C::LocalFileExecute, .Key = "Ctrl+E"},
    {.Name = "LocalFileCreateDirectory", .Command = C::LocalFileCreateDirectory, .Key = "Ins"},
    {.Name = "LocalFileViewDirectory", .Command = C::LocalFileViewDirectory, .Key = "Ctrl+Ins"},
    {.Name = "LocalFileView", .Command = C::None, .Submenu = &LocalViewMenu},
    {.Name = "LocalFileShowAllFile", .Command = C::LocalFileShowAllFile, .Check = M::Check},
    {.Name = "LocalFileSort", .Command = C::None, .Submenu = &LocalSortMenu},
    {.Name = "LocalFileRefresh", .Command = C::LocalFileRefresh, .Key = "F5"},
    {.Name = "LocalFileProperty", .Command = C::LocalFileProperty, .Key = "Ctrl+R", .Hidden = true},
    {.Name = "LocalFileSelectAll", .Command = C::LocalFileSelectAll, .Key = "Ctrl+A", .Hidden = true},
    {.Name = "LocalFileNotSelect", .Command = C::LocalFileNotSelect, .Key = "Ctrl+I", .Hidden = true},
};

// The same view commands and tags as LocalViewItems under names of their own, with the
// show-all-files check added because this menu hangs from a tool button and has no parent popup
// beside it.
constexpr TMenuItemDef LocalToolViewItems[] = {
    {.Name = "LocalFileToolViewIcon", .Command = C::LocalFileViewStyle, .Tag = 0, .Check = M::Radio},
    {.Name = "LocalFileToolViewSmallIcon", .Command = C::LocalFileViewStyle, .Tag = 1, .Check = M::Radio},
    {.Name = "LocalFileToolViewList", .Command = C::LocalFileViewStyle, .Tag = 2, .Check = M::Radio},
    {.Name = "LocalFileToolViewReport", .Command = C::LocalFileViewStyle, .Tag = 3, .Check = M::Radio},
    {.Name = "LocalFileToolShowAllFile", .Command = C::LocalFileShowAllFile, .Check = M::Check},
};

// ---- remote pane popups ----------------------------------------------------

constexpr TMenuItemDef RemoteViewItems[] = {
    {.Name = "RemoteFileViewIcon", .Command = C::RemoteFileViewStyle, .Tag = 0, .Check = M::Radio},
    {.Name = "RemoteFileViewSmallIcon", .Command = C::RemoteFileViewStyle, .Tag = 1, .Check = M::Radio},
    {.Name = "RemoteFileViewList", .Command = C::RemoteFileViewStyle, .Tag = 2, .Check = M::Radio},
    {.Name = "RemoteFileViewReport", .Command = C::RemoteFileViewStyle, .Tag = 3, .Check = M::Radio},
};
// The tags 0 to 3 stand for the same styles here, in RemoteToolViewItems and on the remote tool
// bar's style buttons, so a style added to one list belongs in all three.
constexpr TMenuDef RemoteViewMenu{"RemoteFileView", RemoteViewItems};

// Two independent choices share this menu: column in group 1, direction in group 2. Tag 0 occurs
// in both, so a tag means something only together with its command.
constexpr TMenuItemDef RemoteSortItems[] = {
    {.Name = "RemoteFileSortName", .Command = C::RemoteFileSortColumn, .Tag = 0, .Check = M::Radio, .RadioGroup = 1},
    {.Name = "RemoteFileSortSize", .Command = C::RemoteFileSortColumn, .Tag = 1, .Check = M::Radio, .RadioGroup = 1},
    {.Name = "RemoteFileSortType", .Command = C::RemoteFileSortColumn, .Tag = 2, .Check = M::Radio, .RadioGroup = 1},
    {.Name = "RemoteFileSortDate", .Command = C::RemoteFileSortColumn, .Tag = 3, .Check = M::Radio, .RadioGroup = 1},
    {.Name = "RemoteFileSortUp", .Command = C::RemoteFileSortDirection, .Tag = 0, .Check = M::Radio, .RadioGroup = 2,
        .SeparatorBefore = true},
    {.Name = "RemoteFileSortDown", .Command = C::RemoteFileSortDirection, .Tag = 1, .Check = M::Radio, .RadioGroup = 2},
};
constexpr TMenuDef RemoteSortMenu{"RemoteFileSort", RemoteSortItems};

// The tags start at 1 and agree with the sort tags for size, type and date. Tag 0, the name column
// in the sort menu, has no item, so this menu offers no way to hide that column.
constexpr TMenuItemDef RemoteColumnItems[] = {
    {.Name = "RemoteFileShowColumnsSize", .Command = C::RemoteFileShowColumn, .Tag = 1, .Check = M::Check},
    {.Name = "RemoteFileShowColumnsType", .Command = C::RemoteFileShowColumn, .Tag = 2, .Check = M::Check},
    {.Name = "RemoteFileShowColumnsDate", .Command = C::RemoteFileShowColumn, .Tag = 3, .Check = M::Check},
    {.Name = "RemoteFileShowColumnsProperty", .Command = C::RemoteFileShowColumn, .Tag = 4, .Check = M::Check},
    {.Name = "RemoteFileShowColumnsDescription", .Command = C::RemoteFileShowColumn, .Tag = 5, .Check = M::Check},
    {.Name = "RemoteFileShowColumnsOwner", .Command = C::RemoteFileShowColumn, .Tag = 6, .Check = M::Check},
};
constexpr TMenuDef RemoteColumnMenu{"RemoteFileShowColumns", RemoteColumnItems};

constexpr TMenuItemDef RemotePopupItems[] = {
    {.Name = "RemoteFileDownLoad", .Command = C::RemoteFileDownLoad, .Key = "Ctrl+T"},
    {.Name = "RemoteFileAddQueue", .Command = C::RemoteFileAddQueue, .Key = "Ctrl+Q"},
    {.Name = "RemoteFileDelete", .Command = C::RemoteFileDelete, .Key = "Del", .SeparatorBefore = true},
    {.Name = "RemoteFileReName", .Command = C::RemoteFileReName, .Key = "F2"},
    {.Name = "RemoteFileMove", .Command = C::RemoteFileMove, .Key = "Ctrl+M"},
    {.Name = "RemoteFileExecute", .Command = C::RemoteFileExecute, .Key = "Ctrl+E"},
    {.Name = "RemoteFileProperty", .Command = C::RemoteFileProperty, .Key = "Ctrl+R"},
    {.Name = "RemoteFileCreateDirectory", .Command = C::RemoteFileCreateDirectory, .Key = "Ins", .SeparatorBefore = true},
    {.Name = "RemoteFileViewDirectory", .Command = C::RemoteFileViewDirectory, .Key = "Ctrl+Ins"},
    {.Name = "Remote1", .Command = C::RemoteFileNotSelect, .Key = "Ctrl+I", .Hidden = true, .SeparatorBefore = true},
    {.Name = "N7", .Command = C::RemoteFileSelectAll, .Key = "Ctrl+A", .Hidden = true},
    {.Name = "RemoteFileView", .Command = C::None, .Submenu = &RemoteViewMenu},
    {.Name = "RemoteFileSort", .Command = C::None, .Submenu = &RemoteSortMenu},
    {.Name = "RemoteFileShowColumns", .Command = C::None, .Submenu = &RemoteColumnMenu},
    {.Name = "RemoteFileRefresh", .Command = C::RemoteFileRefresh, .Key = "F5", .SeparatorBefore = true},
};

// Unlike the local tool menu, this one has no show-all-files entry; the tags are those of
// RemoteViewItems.
constexpr TMenuItemDef RemoteToolViewItems[] = {
    {.Name = "RemoteFileToolViewIcon", .Command = C::RemoteFileViewStyle, .Tag = 0, .Check = M::Radio},
    {.Name = "RemoteFileToolViewSmallIcon", .Command = C::RemoteFileViewStyle, .Tag = 1, .Check = M::Radio},
    {.Name = "RemoteFileToolViewList", .Command = C::RemoteFileViewStyle, .Tag = 2, .Check = M::Radio},
    {.Name = "RemoteFileToolViewReport", .Command = C::RemoteFileViewStyle, .Tag = 3, .Check = M::Radio},
};

// ---- queue and log popups --------------------------------------------------

constexpr TMenuItemDef QueuePopupItems[] = {
    {.Name = "popTransferAllQueue", .Command = C::TransferAllQueue},
    {.Name = "popTransferSelectQueue", .Command = C::TransferSelectQueue, .SeparatorBefore = true},
    {.Name = "popModifySelectQueue", .Command = C::ModifySelectQueue, .SeparatorBefore = true},
    {.Name = "popDeleteSelectQueue", .Command = C::DeleteSelectQueue, .Key = "Del"},
    {.Name = "popClearAllQueue", .Command = C::DeleteAllQueue},
    {.Name = "popLoadQueue", .Command = C::LoadQueue, .Key = "Ctrl+O", .SeparatorBefore = true},
    {.Name = "popSaveQueue", .Command = C::SaveQueue, .Key = "Ctrl+S"},
};

// No item has a key, so with the focus in the log the popup lookup finds nothing: pane keys such
// as Del are then refused, and others such as F1 go on to the main menus.
constexpr TMenuItemDef LogPopupItems[] = {
    {.Name = "LogCopySelect", .Command = C::LogCopySelect},
    {.Name = "LogCopyAll", .Command = C::LogCopyAll},
    {.Name = "LogClear", .Command = C::LogClear},
};

// In the order of TPopup.
constexpr TMenuDef Popups[] = {
    {"LocalFilePopupMenu", LocalPopupItems},
    {"LocalToolViewStyle", LocalToolViewItems},
    {"RemoteFilePopupMenu", RemotePopupItems},
    {"RemoteFileToolViewStyle", RemoteToolViewItems},
    {"QueuePopupMenu", QueuePopupItems},
    {"LogPopupMenu", LogPopupItems},
};

// ---- tool bars -------------------------------------------------------------

constexpr TToolButtonDef LocalToolButtons[] = {
    {.Name = "LocalFileToolCopy", .Command = C::LocalFileCopy},
    {.Name = "LocalFileToolCut", .Command = C::LocalFileCut},
    {.Name = "LocalFileToolPast", .Command = C::LocalFilePast},
    {.Name = "LocalFileToolUpload", .Command = C::LocalFileUpLoad, .GroupStart = true},
    {.Name = "LocalFileToolRefresh", .Command = C::LocalFileRefresh},
    {.Name = "LocalFileToolReName", .Command = C::LocalFileReName, .GroupStart = true},
    {.Name = "LocalFileToolDelete", .Command = C::LocalFileDelete},
    {.Name = "LocalFileToolCreateDirectory", .Command = C::LocalFileCreateDirectory},
    {.Name = "LocalFileToolViewDirectory", .Command = C::LocalFileViewDirectory},
    {.Name = "LocalFileToolView", .Command = C::None, .GroupStart = true, .Show = TToolShow::NarrowScreen,
        .DropDown = &Popups[static_cast<int>(TPopup::LocalToolViewStyle)]},
    {.Name = "LocalFileToolLargeIcon", .Command = C::LocalFileViewStyle, .Tag = 0, .Show = TToolShow::WideScreen},
    {.Name = "LocalFileToolSmallIcon", .Command = C::LocalFileViewStyle, .Tag = 1, .Show = TToolShow::WideScreen},
    {.Name = "LocalFileToolListIcon", .Command = C::LocalFileViewStyle, .Tag = 2, .Show = TToolShow::WideScreen},
    {.Name = "LocalFileToolReportIcon", .Command = C::LocalFileViewStyle, .Tag = 3, .Show = TToolShow::WideScreen},
};

// The view choice appears twice: as one drop-down marked for narrow screens and as four buttons
// marked for wide ones. Both use the same command and tags, so they stay interchangeable. The
// drop-down finds its menu through TPopup and therefore relies on the order of Popups.
constexpr TToolButtonDef RemoteToolButtons[] = {
    {.Name = "RemoteFileToolConnect", .Command = C::Connect},
    {.Name = "RemoteFileToolReConnect", .Command = C::ReConnect},
    {.Name = "RemoteFileToolDisConnect", .Command = C::DisConnect},
    {.Name = "RemoteFileToolDownLoad", .Command = C::RemoteFileDownLoad, .GroupStart = true},
    {.Name = "RemoteFileToolStop", .Command = C::RemoteFileStop},
    {.Name = "RemoteFileToolRefresh", .Command = C::RemoteFileRefresh},
    {.Name = "RemoteFileToolReName", .Command = C::RemoteFileReName, .GroupStart = true},
    {.Name = "RemoteFileToolDelete", .Command = C::RemoteFileDelete},
    {.Name = "RemoteFileToolMove", .Command = C::RemoteFileMove},
    {.Name = "RemoteFileToolCreateDirectory", .Command = C::RemoteFileCreateDirectory},
    {.Name = "RemoteFileToolViewDirectory", .Command = C::RemoteFileViewDirectory},
    {.Name = "RemoteFileToolView", .Command = C::None, .GroupStart = true, .Show = TToolShow::NarrowScreen,
        .DropDown = &Popups[static_cast<int>(TPopup::RemoteFileToolViewStyle)]},
    {.Name = "RemoteFileToolLargeIcon", .Command = C::RemoteFileViewStyle, .Tag = 0, .Show = TToolShow::WideScreen},
    {.Name = "RemoteFileToolSmallIcon", .Command = C::RemoteFileViewStyle, .Tag = 1, .Show = TToolShow::WideScreen},
    {.Name = "RemoteFileToolListIcon", .Command = C::RemoteFileViewStyle, .Tag = 2, .Show = TToolShow::WideScreen},
    {.Name = "RemoteFileToolReportIcon", .Command = C::RemoteFileViewStyle, .Tag = 3, .Show = TToolShow::WideScreen},
};

// GoUpButton picks by index: local first, remote second.
constexpr TToolButtonDef GoUpButtons[] = {
    {.Name = "LocalFileToolGoUp", .Command = C::LocalFileGoUp},
    {.Name = "RemoteFileToolGoUp", .Command = C::RemoteFileGoUp},
};

// ---- keys ------------------------------------------------------------------

const TMenuItemDef* FindKey(const TMenuDef& menu, const QKeySequence& key)
{
    // Searches depth first in table order, and the first match wins. A submenu row is only
    // descended into; a key on the row itself would be ignored. The pointer returned leads into
    // the constant tables and stays valid for the whole run.
    for (const TMenuItemDef& item : menu.Items) {
        if (item.Submenu) {
            // A miss in the submenu does not end the search; the loop goes on with the items after
            // it.
            if (const TMenuItemDef* found = FindKey(*item.Submenu, key))
                return found;
        } else if (item.Key && ItemKey(item) == key) {
            return &item;
        }
    }
    return nullptr;
}

// Gives the popup whose keys act under this focus. TFocus::Other has none, and the empty result
// makes ItemForKey skip its popup step.
std::optional<TPopup> PopupOf(TFocus focus)
{
    switch (focus) {
    case TFocus::LocalList: return TPopup::LocalFilePopupMenu;
    case TFocus::RemoteList: return TPopup::RemoteFilePopupMenu;
    case TFocus::QueueList: return TPopup::QueuePopupMenu;
    case TFocus::Log: return TPopup::LogPopupMenu;
    case TFocus::Other: break;
    }
    return std::nullopt;
}

// Appends the menu's keys, submenus included, leaving out those already in the list. The list is
// carried over from menu to menu, so Ctrl+T, found in four tables, is stored once. The linear
// search is enough for a few dozen keys.
void CollectKeys(const TMenuDef& menu, std::vector<QKeySequence>& keys)
{
    for (const TMenuItemDef& item : menu.Items) {
        if (item.Submenu)
            CollectKeys(*item.Submenu, keys);
        else if (item.Key && std::find(keys.begin(), keys.end(), ItemKey(item)) == keys.end())
            keys.push_back(ItemKey(item));
    }
}

// The menus of the two file panes: their keys act only where the focus is.
constexpr const TMenuDef* PaneMenus[] = {&MainMenus[1], &MainMenus[2], &Popups[static_cast<int>(TPopup::LocalFilePopupMenu)],
                                         &Popups[static_cast<int>(TPopup::RemoteFilePopupMenu)]};

// One hit in any of the four menus is enough. Ctrl+X counts although only the local pane has it,
// and so must not act while the remote list has the focus. Del counts too, though the queue popup
// also uses it; that is why ItemForKey asks the focused popup before it calls this.
bool PaneKey(const QKeySequence& key)
{
    return std::any_of(std::begin(PaneMenus), std::end(PaneMenus), [&](const TMenuDef* menu) { return FindKey(*menu, key) != nullptr; });
}

// Compares what two items do, not where they stand, because the same command has separate items in
// a main menu and in a popup. Ctrl+O reaches two different items, yet both load the queue and
// count as the same target.
bool SameTarget(const TMenuItemDef* a, const TMenuItemDef* b)
{
    // With at least one pointer null, the comparison is true just when both are: no item equals no
    // item, but differs from a real one.
    if (!a || !b)
        return a == b;
    return a->Command == b->Command && a->Tag == b->Tag;
}

// Holds the same values that PopupOf handles. A focus left out here would not be tried, and a key
// that varies only there would be missing from the routed keys.
constexpr std::array AllFocus{TFocus::Other, TFocus::LocalList, TFocus::RemoteList, TFocus::QueueList, TFocus::Log};

// Keys that reach a different item depending on the focused pane.
std::vector<QKeySequence> FindRoutedKeys()
{
    // First gathers each distinct key once, so that no key is tested or reported twice.
    std::vector<QKeySequence> keys;
    for (const TMenuDef& menu : MainMenus)
        CollectKeys(menu, keys);
    // Popups are gathered as well, so that a key found in a popup alone would also be tested.
    for (const TMenuDef& popup : Popups)
        CollectKeys(popup, keys);
    std::vector<QKeySequence> routed;
    for (const QKeySequence& key : keys) {
        // TFocus::Other serves as the reference because no popup takes part in it. Del gives no
        // item there but a delete command in the local list, so it is routed. F4 gives the site
        // manager under each focus, so it is not.
        const TMenuItemDef* first = ItemForKey(key, TFocus::Other).Item;
        const bool varies = std::any_of(AllFocus.begin(), AllFocus.end(),
            [&](TFocus focus) { return !SameTarget(ItemForKey(key, focus).Item, first); });
        if (varies)
            routed.push_back(key);
    }
    return routed;
}

} // namespace

// The span refers to the constant table, so callers may keep it and the item pointers for as long
// as the program runs.
std::span<const TMenuDef> MainMenu() { return MainMenus; }

// The enum value is used as an index without a range check; a new TPopup value needs its entry in
// Popups at the same position.
const TMenuDef& PopupMenu(TPopup popup) { return Popups[static_cast<int>(popup)]; }

// Any pane other than the local one gets the remote bar.
std::span<const TToolButtonDef> ToolBar(TPane pane)
{
    if (pane == TPane::Local)
        return LocalToolButtons;
    return RemoteToolButtons;
}

const TToolButtonDef& GoUpButton(TPane pane) { return GoUpButtons[pane == TPane::Local ? 0 : 1]; }

// Parsed as portable text, so names such as "Ctrl" and "Del" are read alike whatever the user's
// language. An item without a key gives an empty sequence. The text is parsed anew on each call.
QKeySequence ItemKey(const TMenuItemDef& item)
{
    if (!item.Key)
        return {};
    return QKeySequence::fromString(QString::fromLatin1(item.Key), QKeySequence::PortableText);
}

// Finds the item a key reaches under the given focus; the flag beside it is true for a popup's
// item and false for a main menu's. Ctrl+T gives the download item with the remote list focused,
// the upload item with the local list focused, and nothing with the log focused.
TKeyTarget ItemForKey(const QKeySequence& key, TFocus focus)
{
    if (key.isEmpty())
        return {};
    // The popup must be asked before the pane-key test, which would otherwise refuse the focused
    // pane's own keys. A key the popup lacks falls through: Ctrl+X in the remote list is not in
    // that popup, turns out to be a local pane key below, and ends with no item.
    if (const std::optional<TPopup> popup = PopupOf(focus))
        if (const TMenuItemDef* item = FindKey(PopupMenu(*popup), key))
            return {item, true};
    // A file command's key never reaches a pane that does not have the
    // focus: Del in the log must not trash the local selection.
    if (PaneKey(key))
        return {};
    // Keys that get this far belong to no file pane, so the two pane menus cannot match and the
    // focus no longer matters. F4 pressed in the local list ends here.
    for (const TMenuDef& menu : MainMenus)
        if (const TMenuItemDef* item = FindKey(menu, key))
            return {item, false};
    return {};
}

// Lists the keys whose target depends on the focus, which a fixed shortcut on one item could not
// express. The lookup behind it must not call this function, since the list is still being
// initialised while FindRoutedKeys runs. The reference stays valid until the program's static
// objects are destroyed.
const std::vector<QKeySequence>& RoutedKeys()
{
    // The tables never change, and the window asks once per keyed item while
    // it builds its menus: worked out once.
    static const std::vector<QKeySequence> routed = FindRoutedKeys();
    return routed;
}

} // namespace lb
