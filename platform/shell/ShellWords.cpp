#include "platform/shell/ShellWords.h"

namespace lb {

namespace {

TShellWords& Words()
{
    static TShellWords words;
    return words;
}

} // namespace

const TShellWords& ShellWords() { return Words(); }

void SetShellWords(const TShellWords& words) { Words() = words; }

} // namespace lb
