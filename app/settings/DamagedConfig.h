// "Config.ini" that cannot be read is moved aside before anything is
// written to its name (TIniFile::SetAsideIfDamaged), the program goes on
// with the defaults, and the user is told once where the old file is kept.
// One the system will not let the program read stays where it is, untouched
// for the whole run, and the user is told once why it was not read.
#pragma once

#include <QString>

namespace lb {

// The notice for the user; `keptAs` is where the damaged file is kept.
QString DamagedConfigText(const QString& keptAs, bool simpleLanguage);

// The notice for a file that could not be read; `reason` in the system's words.
QString UnreadableConfigText(const QString& fileName, const QString& reason, bool simpleLanguage);

} // namespace lb
