// One interface text in the simplified and the traditional script (UTF-8);
// the window picks one by the interface language when it shows the text.
#pragma once

#include <QString>

namespace lb {

struct TScriptText {
    const char* Simplified;
    const char* Traditional;

    QString In(bool simpleLanguage) const { return QString::fromUtf8(simpleLanguage ? Simplified : Traditional); }
};

} // namespace lb
