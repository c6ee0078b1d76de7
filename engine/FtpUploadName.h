// The name a local file or folder is given on the server. A local name is
// bytes in whatever encoding the disk holds; the server's names are in its
// own. While the server's encoding is not known the bytes go as they are (a
// GBK name arrives as that GBK name, a UTF-8 one as UTF-8); once it is known,
// a name in the other encoding is converted to it. A GB18030 server's names
// are read GB18030 first, and so are the local names sent to it: only UTF-8
// with a sequence of three or four bytes (Chinese written in UTF-8) is
// converted, while GBK names that are also two-byte UTF-8 ("通知": CD A8 D6
// AA) keep their bytes. Bytes that are neither UTF-8 nor GB18030 (Latin-1
// names) always go as they are.
#pragma once

#include "engine/FtpTypes.h"

#include <optional>
#include <string>

namespace lb {

class TSkiff;

// `serverEncoding` is the encoding the connection has settled on; nothing
// while it has not.
std::string UploadName(const std::string& localName, std::optional<TNameEncoding> serverEncoding);

// The encoding `client`'s current folder has settled on: GB18030 once its
// listing, or that of the folder it follows, showed it (SettleNameEncoding);
// otherwise nothing is known (a server that lists only UTF-8 or ASCII names
// may still store whatever bytes it gets).
std::optional<TNameEncoding> SettledNameEncoding(const TSkiff& client);

} // namespace lb
