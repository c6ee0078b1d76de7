// "Config.ini" that cannot be read is moved aside before anything is
// written to its name (TIniFile::SetAsideIfDamaged), the program goes on
// with the defaults, and the user is told once where the old file is kept.
#pragma once

#include <QString>

namespace lb {

// The notice for the user; `keptAs` is where the damaged file is kept.
QString DamagedConfigText(const QString& keptAs, bool simpleLanguage);

} // namespace lb
