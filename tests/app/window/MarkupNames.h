// Names and server text that Qt would read as markup naming a local file.
#pragma once

#include <QString>

#include <string>

namespace lb::test {

// An image tag naming `path` without a single "/": the entity spells it, so
// the tag passes every check of a single name.
inline std::string ImageTag(const QString& path, bool quoted)
{
    const std::string spelled = QString(path).replace(u'/', QStringLiteral("&#47;")).toStdString();
    return quoted ? "<img src=\"" + spelled + "\">" : "<img src=" + spelled + ">";
}

} // namespace lb::test
