// The one place where a name that came from a server becomes part of a local
// path. A server controls these names, so only a single plain component is
// accepted: never empty, ".", "..", nor anything holding "/" or NUL.
#pragma once

#include "engine/FtpTypes.h"

#include <optional>
#include <string>

namespace lb {

bool IsSafeRemoteName(const std::string& Name);

// The local file name a remote name becomes: the text it shows on a
// connection that spells names in `encoding` (ShownName), in UTF-8. Two
// names get one local name only when they read as the same text.
std::string LocalNameOf(const std::string& Name, TNameEncoding encoding);

// Folder + "/" + LocalNameOf(Name, encoding), or nothing when Name is not a
// safe single component or Folder is empty. Folder's bytes are kept as they
// are.
std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name,
                                         TNameEncoding encoding);

} // namespace lb
