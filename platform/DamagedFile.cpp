#include "platform/DamagedFile.h"

#include <QFile>

namespace lb {

namespace {

// A limit that no real folder reaches, so a failing rename cannot loop.
constexpr int kMaxDamagedCopies = 10000;

QString DamagedName(const QString& fileName, int copy)
{
    return fileName + QStringLiteral(".damaged") + (copy == 0 ? QString() : QLatin1Char('.') + QString::number(copy));
}

} // namespace

QString MoveDamagedAside(const QString& fileName)
{
    for (int copy = 0; copy < kMaxDamagedCopies; ++copy) {
        const QString name = DamagedName(fileName, copy);
        if (QFile::exists(name))
            continue;
        // QFile::rename never replaces an existing file.
        return QFile::rename(fileName, name) ? name : QString();
    }
    return {};
}

} // namespace lb
