// Moving a local object to the user's trash by its path's bytes.
#pragma once

#include <QString>

namespace lb {

// Moves `path` (a local path text, see LocalPath.h) into the trash, with the
// record the desktop's trash reads to restore it. Empty on success, else
// the reason.
QString MoveToTrash(const QString& path);

} // namespace lb
