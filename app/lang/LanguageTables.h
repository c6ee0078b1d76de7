// The fixed text tables behind Language.h.
#pragma once

#include "app/lang/Language.h"

namespace lb::LanguageTables {

extern const std::span<const TMenuCaption> MenuCaptions;
extern const std::span<const TToolHint> ToolHints;
extern const std::span<const TScriptText> QueueColumns;

} // namespace lb::LanguageTables
