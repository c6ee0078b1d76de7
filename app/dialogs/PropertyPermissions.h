// The permissions of a remote entry as the properties dialog shows them:
// nine marks (read, write, execute for owner, group and others) read from
// the entry's listing text, and the three-digit value sent to the server.
// No widgets here.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace lb {

// Owner read, write, execute; group ...; others ... (listing order).
using TPermissionMarks = std::array<bool, 9>;

// What each mark adds to the value: the value's decimal digits are its
// octal permission digits (rwxr-xr-x is 755).
constexpr std::array<int, 9> PermissionWeights{400, 200, 100, 40, 20, 10, 4, 2, 1};

// Reads the marks from a listing's permission text: a type character and
// three groups of read, write and execute marks ("drwxr-sr-t"). A listing may
// add a character after the ten (ACL "+", SELinux ".", "@"), which is
// ignored. "s" and "t" mean set-id or sticky with execute, "S" and "T"
// without. Anything else cannot be read: std::nullopt.
std::optional<TPermissionMarks> ParsePermissionText(const QString& text);

// The value of the ticked marks (0 to 777).
int PermissionSum(const TPermissionMarks& marks);

// Whether a typed value can be sent: one to three octal digits.
bool PermissionValueIsValid(const QString& text);

} // namespace lb
