// A file type's description in a chosen language, whatever the process's
// locale: the interface's language decides what the user reads.
#pragma once

#include <QLocale>
#include <QMimeType>
#include <QString>

namespace lb {

// The MIME database's description of `type` in `language` (its own fall-back
// when it has none in that language). Answers are kept per type and language.
QString MimeComment(const QMimeType& type, const QLocale& language);

} // namespace lb
