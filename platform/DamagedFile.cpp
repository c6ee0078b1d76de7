#include "platform/DamagedFile.h"

#include <QFile>

namespace lb {

QString FreeDamagedName(const QString& fileName)
{
    QString name = fileName + QStringLiteral(".damaged");
    for (int copy = 1; QFile::exists(name); ++copy)
        name = fileName + QStringLiteral(".damaged.") + QString::number(copy);
    return name;
}

QString MoveDamagedAside(const QString& fileName)
{
    const QString name = FreeDamagedName(fileName);
    // QFile::rename never replaces an existing file.
    return QFile::rename(fileName, name) ? name : QString();
}

} // namespace lb
