// Text from outside (a server's reply, a file's name) shown where Qt would
// read markup: a tool tip takes any text that looks like it starts with a
// tag as rich text, and rich text loads the images it names from local
// paths. Such text is handed over escaped, as rich text that shows it
// letter for letter.
#pragma once

#include <QString>

namespace lb {

// `text` as a tool tip that shows exactly `text` (spaces and line breaks
// kept, long lines wrapped); empty stays empty, so no tip shows.
QString PlainHint(const QString& text);

} // namespace lb
