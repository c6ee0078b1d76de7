// The one place where a name that came from a server becomes part of a local
// path. A server controls these names, so only a single plain component is
// accepted: never empty, ".", "..", nor anything holding "/" or NUL.
#pragma once

#include <optional>
#include <string>

namespace lb {

bool IsSafeRemoteName(const std::string& Name);

// Folder + "/" + Name, or nothing when Name is not a safe single component or
// Folder is empty.
std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name);

} // namespace lb
