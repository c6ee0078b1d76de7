// A stored file that cannot be read may be the user's only copy of what it
// held, so it is never written over: it is renamed aside first, next to
// itself, under a name no earlier damaged copy has taken.
#pragma once

#include <QString>

namespace lb {

// The first of "<fileName>.damaged", ".damaged.1", ".damaged.2" and so on
// that no file holds.
QString FreeDamagedName(const QString& fileName);

// Renames `fileName` to its free damaged name. The name it now has, or an
// empty text when it could not be renamed (it is then where it was).
QString MoveDamagedAside(const QString& fileName);

} // namespace lb
