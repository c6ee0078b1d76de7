// The local views' words (platform/shell) in one interface script, from the
// language tables; file type descriptions in that script's language.
#pragma once

#include "platform/shell/ShellWords.h"

namespace lb {

TShellWords LocalShellWords(bool simpleLanguage);

} // namespace lb
