/*
 * Turns a listing's permission text into nine marks, adds them up to a decimal number that reads
 * as octal, and checks typed values against the same digits. The parser gives up at the first
 * character that does not fit its position, so a result is either complete or absent.
 */
#include "app/dialogs/PropertyPermissions.h"

namespace lb {

namespace {

// The mark at `position` (0 to 8) as ticked (true), cleared (false), or not
// a mark that position can hold.
std::optional<bool> ReadMark(QChar mark, int position)
{
    if (mark == '-')
        return false;
    // Position 5 gives 2, the group's execute place; "s" is accepted there but not at position 3.
    switch (position % 3) {
    case 0:
        return mark == 'r' ? std::optional<bool>(true) : std::nullopt;
    case 1:
        return mark == 'w' ? std::optional<bool>(true) : std::nullopt;
    default:
        if (mark == 'x' || mark == 's' || mark == 't')
            return true;
        if (mark == 'S' || mark == 'T')
            return false;
        return std::nullopt;
    }
}

} // namespace

std::optional<TPermissionMarks> ParsePermissionText(const QString& text)
{
    if (text.size() < 10)
        return std::nullopt;
    TPermissionMarks marks{};
    for (int position = 0; position < 9; ++position) {
        // Index 0 is the type character, so the marks start at 1.
        const auto mark = ReadMark(text[position + 1], position);
        if (!mark)
            return std::nullopt;
        marks[static_cast<std::size_t>(position)] = *mark;
    }
    return marks;
}

int PermissionSum(const TPermissionMarks& marks)
{
    // "rw-r--r--" adds 400 + 200 + 40 + 4 = 644.
    int sum = 0;
    for (std::size_t i = 0; i < marks.size(); ++i)
        sum += marks[i] ? PermissionWeights[i] : 0;
    return sum;
}

bool PermissionValueIsValid(const QString& text)
{
    if (text.isEmpty() || text.size() > 3)
        return false;
    for (const QChar digit : text)
        if (digit < '0' || digit > '7')
            return false;
    return true;
}

} // namespace lb
