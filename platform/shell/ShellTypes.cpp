#include "platform/shell/ShellTypes.h"

#include <QStringDecoder>

namespace lb {

TShellID TShellID::FromPath(const QByteArray& absolutePath)
{
    QByteArray path = absolutePath;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return {SF_FILESYSTEMFOLDER, path};
}

TShellID TShellID::FromPath(const QString& absolutePath) { return FromPath(absolutePath.toUtf8()); }

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString TShellObject::FilePath() const
{
    if (!ID.IsFileSystem() || !ValidName)
        return {};
    return QString::fromUtf8(ID.Path);
}

} // namespace lb
