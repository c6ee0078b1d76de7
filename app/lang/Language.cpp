/*
 * Finds interface texts by name and writes whole tables of them to a target, in simplified or
 * traditional characters. Lookups and setters read the same tables, so a single text and a full
 * switch agree. The public setters at the end only fix the script; SetLanguage joins menus, hints
 * and queue columns.
 */
#include "app/lang/Language.h"

#include "app/lang/LanguageTables.h"

#include <cstring>

namespace lb {

std::span<const TMenuCaption> MenuCaptionTable()
{
    return LanguageTables::MenuCaptions;
}

std::span<const TToolHint> ToolHintTable()
{
    return LanguageTables::ToolHints;
}

namespace {

// A linear search with strcmp: case counts, the first of two equal names wins, and `name` must not
// be null.
template <typename Row>
const Row* FindRow(std::span<const Row> rows, const char* name)
{
    for (const Row& row : rows)
        if (std::strcmp(row.Name, name) == 0)
            return &row;
    return nullptr;
}

void SetMenuCaptions(TLanguageTarget& target, bool simpleLanguage)
{
    for (const TMenuCaption& row : LanguageTables::MenuCaptions)
        target.SetCaption(row.Name, row.Caption.In(simpleLanguage));
    // Called once after the last caption, so the bar is refreshed with all the new texts in place.
    target.RefreshMainMenuBar();
}

void SetToolHints(TLanguageTarget& target, bool simpleLanguage)
{
    for (const TToolHint& row : LanguageTables::ToolHints)
        target.SetHint(row.Name, row.Hint.In(simpleLanguage));
}

void SetLanguage(TLanguageTarget& target, bool simpleLanguage)
{
    SetMenuCaptions(target, simpleLanguage);
    SetToolHints(target, simpleLanguage);
    for (int column = 0; column < QueueColumnCount; ++column)
        target.SetQueueColumnCaption(column, QueueColumnCaption(column, simpleLanguage));
}

} // namespace

QString MenuCaption(const char* itemName, bool simpleLanguage)
{
    const TMenuCaption* row = FindRow(LanguageTables::MenuCaptions, itemName);
    return row ? row->Caption.In(simpleLanguage) : QString();
}

QString ToolHint(const char* buttonName, bool simpleLanguage)
{
    const TToolHint* row = FindRow(LanguageTables::ToolHints, buttonName);
    return row ? row->Hint.In(simpleLanguage) : QString();
}

QString QueueColumnCaption(int column, bool simpleLanguage)
{
    // The check must come before the cast, which would turn -1 into a huge index.
    if (column < 0 || column >= QueueColumnCount)
        return QString();
    return LanguageTables::QueueColumns[static_cast<size_t>(column)].In(simpleLanguage);
}

void SetSimplifiedLanguage(TLanguageTarget& target) { SetLanguage(target, true); }
void SetTraditionalLanguage(TLanguageTarget& target) { SetLanguage(target, false); }
// The menu and hint setters change their own part only; the queue columns follow just with the
// full language setters above.
void SetSimplifiedMenuCaptions(TLanguageTarget& target) { SetMenuCaptions(target, true); }
void SetTraditionalMenuCaptions(TLanguageTarget& target) { SetMenuCaptions(target, false); }
void SetSimplifiedToolHints(TLanguageTarget& target) { SetToolHints(target, true); }
void SetTraditionalToolHints(TLanguageTarget& target) { SetToolHints(target, false); }

} // namespace lb
