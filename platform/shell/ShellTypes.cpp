/*
 * Builds path identifiers in one normal form and turns them back into text, with a strict UTF-8
 * test beside them.
 */
#include "platform/shell/ShellTypes.h"

#include "platform/LocalPath.h"

#include <QStringDecoder>

namespace lb {

TShellID TShellID::FromPath(const QByteArray& absolutePath)
{
    QByteArray path = absolutePath;
    // Identifiers are compared byte by byte, so "/home/a/" must become "/home/a"; the size test
    // keeps "/" whole.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return {SF_FILESYSTEMFOLDER, path};
}

TShellID TShellID::FromPath(const QString& absolutePath) { return FromPath(LocalPathBytes(absolutePath)); }

bool IsValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError is meaningful only after it.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString TShellObject::FilePath() const
{
    if (!ID.IsFileSystem())
        return {};
    return LocalPathText(ID.Path);
}

} // namespace lb
