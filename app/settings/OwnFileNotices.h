// The notices about the program's own files and folders, told once each:
// a folder made private, a folder of another user's, something set aside
// from the listing cache's place, a file that could not be written.
#pragma once

#include "platform/FolderNotices.h"

#include <QString>

namespace lb {

QString FolderNoticeText(const TFolderNotice& notice, bool simpleLanguage);

// `reason` is the system's, in the interface's words.
QString NotWrittenText(const QString& fileName, const QString& reason, bool simpleLanguage);

} // namespace lb
