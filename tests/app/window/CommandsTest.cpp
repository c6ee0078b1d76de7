// The command map: every item and button it names carries a text of the
// language tables, every command can be reached, and keys that both panes use
// reach the pane that has the focus.
#include "app/lang/Language.h"
#include "app/window/Commands.h"

#include <gtest/gtest.h>

#include <QKeySequence>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace lb;

// Visits a menu depth first, a submenu's head before its children. The head is passed to the
// visitor like any other item, which the check on heads without a command relies on.
void ForEachItem(const TMenuDef& menu, const std::function<void(const TMenuItemDef&)>& visit)
{
    for (const TMenuItemDef& item : menu.Items) {
        visit(item);
        if (item.Submenu)
            ForEachItem(*item.Submenu, visit);
    }
}

// A command offered in several menus is visited once for each item, so callers gather names and
// commands in sets, where repeats do no harm.
void ForEachMenuItem(const std::function<void(const TMenuItemDef&)>& visit)
{
    for (const TMenuDef& menu : MainMenu())
        ForEachItem(menu, visit);
    // Counts the popups by number, which needs TPopup to run from 0 without gaps and LogPopupMenu
    // to be its last value. A popup added after it would not be visited until this bound moves.
    for (int popup = 0; popup <= static_cast<int>(TPopup::LogPopupMenu); ++popup)
        ForEachItem(PopupMenu(static_cast<TPopup>(popup)), visit);
}

void ForEachButton(const std::function<void(const TToolButtonDef&)>& visit)
{
    for (const TPane pane : {TPane::Local, TPane::Remote}) {
        for (const TToolButtonDef& button : ToolBar(pane))
            visit(button);
        // The go-up button is not part of the ToolBar list; left out here, its hint would look
        // like one without a button.
        visit(GoUpButton(pane));
    }
}

// A misspelt name in either place would leave an item without its text.
TEST(Commands, ShownItemsAndTheLanguageTablesNameTheSameComponents)
{
    // Main menus add their own name as well as their items; of the popups only the items count.
    std::set<std::string> captioned;
    for (const TMenuDef& menu : MainMenu())
        captioned.insert(menu.Name);
    ForEachMenuItem([&](const TMenuItemDef& item) {
        // A hidden item shows no text and so needs no row in the table.
        if (!item.Hidden)
            captioned.insert(item.Name);
    });
    std::set<std::string> captions;
    for (const TMenuCaption& row : MenuCaptionTable())
        captions.insert(row.Name);
    // Comparing whole sets checks both directions: an item without a caption fails, and so does a
    // caption that no shown item uses.
    EXPECT_EQ(captioned, captions);

    std::set<std::string> buttons;
    ForEachButton([&](const TToolButtonDef& button) { buttons.insert(button.Name); });
    std::set<std::string> hints;
    for (const TToolHint& row : ToolHintTable())
        hints.insert(row.Name);
    EXPECT_EQ(buttons, hints);
}

TEST(Commands, EveryCommandIsReachable)
{
    std::set<TCommand> reached;
    ForEachMenuItem([&](const TMenuItemDef& item) { reached.insert(item.Command); });
    ForEachButton([&](const TToolButtonDef& button) { reached.insert(button.Command); });
    // Goes through the command numbers themselves, so a command added below CommandCount is
    // checked without touching this test and needs a menu item or a button.
    for (int command = 1; command < CommandCount; ++command) {
        // The local sort column items are made from the list's columns.
        if (static_cast<TCommand>(command) == TCommand::LocalFileSortColumn)
            continue;
        EXPECT_TRUE(reached.count(static_cast<TCommand>(command))) << "command " << command;
    }
    // Submenu heads and drop-down buttons open menus and run nothing.
    ForEachMenuItem([](const TMenuItemDef& item) { EXPECT_EQ(item.Submenu != nullptr, item.Command == TCommand::None) << item.Name; });
}

// Turning the sequence back into portable text must give the stored string exactly, so keys have
// to be written the way Qt spells them: "ctrl+t" would differ from the "Ctrl+T" that Qt gives
// back.
TEST(Commands, KeysAreSingleKnownKeys)
{
    ForEachMenuItem([](const TMenuItemDef& item) {
        if (!item.Key)
            return;
        const QKeySequence key = ItemKey(item);
        // Asserted because key[0] needs a chord to exist. The assertion leaves only the lambda, so
        // the walk still reaches the remaining items.
        ASSERT_EQ(key.count(), 1) << item.Name;
        EXPECT_NE(key[0].key(), Qt::Key_unknown) << item.Name;
        EXPECT_EQ(key.toString(QKeySequence::PortableText), QString::fromLatin1(item.Key)) << item.Name;
    });
}

// Three rules meet in the table. Ctrl+T goes to the focused pane's item and to none from the queue
// or the log. Ctrl+O prefers the queue popup's item while the queue has the focus and otherwise
// falls to the main menu. A main-menu key such as F8 answers even from a file list.
TEST(Commands, KeysReachTheFocusedPaneOnly)
{
    struct Case {
        const char* Key;
        TFocus Focus;
        const char* Item; // nullptr: no item takes the key
    };
    // The last row asks with an empty sequence: items that have no key must not be taken as a
    // match for it.
    const Case cases[] = {
        {"Ctrl+T", TFocus::LocalList, "LocalFileUpLoad"},
        {"Ctrl+T", TFocus::RemoteList, "RemoteFileDownLoad"},
        {"Ctrl+T", TFocus::Other, nullptr},
        {"Ctrl+T", TFocus::QueueList, nullptr},
        {"Ctrl+T", TFocus::Log, nullptr},
        {"Del", TFocus::LocalList, "LocalFileDelete"},
        {"Del", TFocus::RemoteList, "RemoteFileDelete"},
        {"F5", TFocus::RemoteList, "RemoteFileRefresh"},
        {"Ctrl+Ins", TFocus::RemoteList, "RemoteFileViewDirectory"},
        {"Ctrl+A", TFocus::RemoteList, "N7"},
        {"Ctrl+I", TFocus::RemoteList, "Remote1"},
        {"Ctrl+A", TFocus::LocalList, "LocalFileSelectAll"},
        {"Ctrl+A", TFocus::Other, nullptr},
        {"Ctrl+E", TFocus::LocalList, "LocalFileExecute"},
        {"Ctrl+E", TFocus::Other, nullptr},
        {"Ctrl+R", TFocus::LocalList, "LocalFileProperty"},
        {"Ctrl+R", TFocus::RemoteList, "RemoteFileProperty"},
        {"Ctrl+M", TFocus::LocalList, nullptr},
        {"Ctrl+M", TFocus::RemoteList, "RemoteFileMove"},
        {"Ctrl+O", TFocus::QueueList, "popLoadQueue"},
        {"Ctrl+O", TFocus::Other, "mmiLoadQueue"},
        {"F4", TFocus::RemoteList, "mmiSiteManage"},
        {"Ctrl+C", TFocus::Log, nullptr},
        {"F8", TFocus::LocalList, "mmiConnect"},
        {"Ctrl+P", TFocus::Other, "mmiPastURL"},
        {"Ctrl+U", TFocus::Other, "mmiCopyURL"},
        {"F9", TFocus::Other, "mmiMinToTray"},
        {"Ctrl+Q", TFocus::RemoteList, "RemoteFileAddQueue"},
        {"Ctrl+X", TFocus::Other, nullptr},
        {"Ctrl+V", TFocus::LocalList, "LocalFilePast"},
        {"F2", TFocus::Other, nullptr},
        {"Del", TFocus::QueueList, "popDeleteSelectQueue"},
        {"Del", TFocus::Log, nullptr},
        {"Del", TFocus::Other, nullptr},
        {"F5", TFocus::Other, nullptr},
        {"Ins", TFocus::RemoteList, "RemoteFileCreateDirectory"},
        {"Ctrl+S", TFocus::QueueList, "popSaveQueue"},
        {"F6", TFocus::Other, "mmiSetup"},
        {"F12", TFocus::Other, "mmiCheckUpdate"},
        {"F1", TFocus::Log, "mmiUserHelp"},
        {"Ctrl+B", TFocus::LocalList, nullptr},
        {"", TFocus::Other, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + " focus " + std::to_string(static_cast<int>(c.Focus)));
        const TKeyTarget target = ItemForKey(QKeySequence::fromString(c.Key, QKeySequence::PortableText), c.Focus);
        // EXPECT_STREQ treats two null pointers as equal and null against a text as different, so
        // rows that expect no item need no branch of their own.
        EXPECT_STREQ(target.Item ? target.Item->Name : nullptr, c.Item);
        // Main-menu items are the ones named mmi...
        if (target.Item) {
            // Searching backwards from position 0 tests for a prefix: the result is 0 for
            // "mmiConnect" and npos for "popLoadQueue", so InPopup must be false for the first and
            // true for the second.
            EXPECT_EQ(target.InPopup, std::string(target.Item->Name).rfind("mmi", 0) != 0);
        }
    }
}

TEST(Commands, RoutedKeysAreThoseBothPanesUse)
{
    std::set<std::string> routed;
    // Gathered as text in a set, so neither the order of RoutedKeys nor a repeat in it matters.
    for (const QKeySequence& key : RoutedKeys())
        routed.insert(key.toString(QKeySequence::PortableText).toStdString());
    // Compared for equality, so routing a key too many fails as well: F8 and Ctrl+O, which the
    // main menu answers, must stay out.
    const std::set<std::string> expected{"Ctrl+T", "Ctrl+Q", "Del", "F2", "Ins", "Ctrl+Ins", "Ctrl+I", "Ctrl+A", "F5",
        // the local list's popup also carries the remote menu's open and
        // properties keys
        "Ctrl+E", "Ctrl+R",
        // one pane's keys reach nothing from elsewhere
        "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+M"};
    EXPECT_EQ(routed, expected);
}

} // namespace
