// Where the program keeps its files: one definition for the whole program.
#pragma once

#include <QString>

namespace lb {

// The per-user folder for settings and stored sites: $LANTERNBAY_HOME when
// set, else $XDG_CONFIG_HOME/lanternbay (~/.config/lanternbay). Created with
// mode 0700 when missing. No trailing "/".
QString ProgramFolder();

// The base of the listing cache: $LANTERNBAY_HOME when set, else
// $XDG_CACHE_HOME/lanternbay (~/.cache/lanternbay). Not created here; the
// cache creates its own folder below it. No trailing "/".
QString CacheBase();

// Creates `path` (and its missing parents) so that the folder itself is
// 0700; an existing folder (reached through a link too) is made 0700 when
// it is the user's own. True when the folder exists and is the user's own.
bool MakePrivateFolder(const QString& path);

} // namespace lb
