// The one place where a name that came from a server becomes part of a local
// path. A server controls these names, so only a single plain component is
// accepted: never empty, ".", "..", nor anything holding "/" or NUL.
#pragma once

#include "engine/FtpTypes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace lb {

// The longest name of one local folder entry, in bytes (the usual Linux
// file systems' limit). A GBK name within a server's own limit can exceed it
// as UTF-8: each two-byte character becomes three bytes.
inline constexpr std::size_t MaxLocalNameBytes = 255;

bool IsSafeRemoteName(const std::string& Name);

// The local file name a remote name becomes: the text it shows on a
// connection that spells names in `encoding` (ShownName), in UTF-8. Two
// names get one local name only when they read as the same text.
std::string LocalNameOf(const std::string& Name, TNameEncoding encoding);

// Whether the local name of a safe remote name would be longer than a local
// name may be.
bool LocalNameTooLong(const std::string& Name, TNameEncoding encoding);

// Folder + "/" + LocalNameOf(Name, encoding), or nothing when Name is not a
// safe single component, its local name is too long, or Folder is empty.
// Folder's bytes are kept as they are.
std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name,
                                         TNameEncoding encoding);

} // namespace lb
