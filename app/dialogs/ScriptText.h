// Texts of the windows come in simplified and traditional characters; the
// window picks one by the interface language when it is shown.
#pragma once

#include <QString>

namespace lb {

struct TScriptText {
    const char* Simplified;
    const char* Traditional;

    QString In(bool simpleLanguage) const { return QString::fromUtf8(simpleLanguage ? Simplified : Traditional); }
};

} // namespace lb
