// The interface texts of the main window in both Chinese scripts: the
// captions of its menu items, the hints of its tool buttons and the column
// captions of the transfer queue. The window never shows the texts it was
// built with; one complete set is put on it at creation and whenever the user
// switches the script, so a switch can never leave a mixed interface.
#pragma once

#include "app/lang/ScriptText.h"

#include <QString>

#include <span>

namespace lb {

struct TMenuCaption {
    const char* Name; // the menu item's component name
    TScriptText Caption;
};

struct TToolHint {
    const char* Name; // the tool button's component name
    TScriptText Hint;
};

inline constexpr int QueueColumnCount = 5;

// Every captioned menu item, in the order the captions are set.
std::span<const TMenuCaption> MenuCaptionTable();
// Every tool button with a hint, in the order the hints are set.
std::span<const TToolHint> ToolHintTable();

// The caption of a menu item or the hint of a tool button in the chosen
// script; empty for a name the tables do not hold.
QString MenuCaption(const char* itemName, bool simpleLanguage);
QString ToolHint(const char* buttonName, bool simpleLanguage);
// The caption of queue column 0..4; empty for any other column.
QString QueueColumnCaption(int column, bool simpleLanguage);

// Where a set of texts goes: the main window implements it over its widgets,
// tests over a record of what was set.
class TLanguageTarget {
public:
    virtual ~TLanguageTarget() = default;
    virtual void SetCaption(const char* itemName, const QString& caption) = 0;
    // Called once all captions are set, so the menu bar shows the new
    // top-level captions at once.
    virtual void RefreshMainMenuBar() = 0;
    virtual void SetHint(const char* buttonName, const QString& hint) = 0;
    virtual void SetQueueColumnCaption(int column, const QString& caption) = 0;
};

// Menu captions (then the menu bar refresh), tool hints, queue columns.
void SetSimplifiedLanguage(TLanguageTarget& target);
void SetTraditionalLanguage(TLanguageTarget& target);
void SetSimplifiedMenuCaptions(TLanguageTarget& target);
void SetTraditionalMenuCaptions(TLanguageTarget& target);
void SetSimplifiedToolHints(TLanguageTarget& target);
void SetTraditionalToolHints(TLanguageTarget& target);

} // namespace lb
