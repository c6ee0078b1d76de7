/*
 * Converts between lists of local paths and MIME data, and moves such data to and from the
 * application clipboard. MakeFileMimeData writes the list twice, as URLs and as text behind a
 * verb; FilesFromMimeData takes the paths from the URLs alone and asks the other formats only for
 * the cut flag.
 */
#include "platform/shell/ShellClipboard.h"

#include "platform/LocalPath.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace lb {

namespace {

const QString GnomeFormat = QStringLiteral("x-special/gnome-copied-files");
const QString KdeCutFormat = QStringLiteral("application/x-kde-cutselection");

} // namespace

QMimeData* MakeFileMimeData(const QStringList& paths, bool cut)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString& path : paths) {
        const QUrl url = LocalFileUrl(path);
        urls.append(url);
        // The newline goes before each URL, so two files give three lines with no newline at the
        // end.
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(GnomeFormat, gnome);
    if (cut)
        data->setData(KdeCutFormat, "1");
    return data;
}

TClipboardFiles FilesFromMimeData(const QMimeData* data)
{
    TClipboardFiles files;
    if (data == nullptr || data->hasFormat(QString::fromLatin1(RemoteEntriesMimeType)))
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = LocalPathOfUrl(url);
        if (QDir::isAbsolutePath(path))
            files.Paths.append(path);
    }
    // When the KDE format is present it settles the flag, even with a no.
    if (data->hasFormat(KdeCutFormat))
        files.Cut = data->data(KdeCutFormat).startsWith('1');
    else if (data->hasFormat(GnomeFormat))
        files.Cut = data->data(GnomeFormat).startsWith("cut\n");
    return files;
}

void SetClipboardFiles(const QStringList& paths, bool cut)
{
    // The clipboard takes ownership of the data object.
    QGuiApplication::clipboard()->setMimeData(MakeFileMimeData(paths, cut));
}

TClipboardFiles ClipboardFiles() { return FilesFromMimeData(QGuiApplication::clipboard()->mimeData()); }

void ClearClipboard() { QGuiApplication::clipboard()->clear(); }

} // namespace lb
