/*
 * Gives shell objects small integer icon indexes and makes the icons when they are first drawn. An
 * object is reduced to a text key, equal keys share one index, and Icon turns the key into a
 * picture through the theme or the platform provider. One process-wide instance holds the table,
 * which only grows.
 */
#include "platform/shell/ShellImageList.h"

#include "platform/shell/ShellNamespace.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace lb {

namespace {

// Keys are icon-theme names; "mime:" keys carry a MIME type name.
QString KeyOf(const TShellObject& object)
{
    switch (object.SpecialKind) {
    case SF_DRIVES:
        return QStringLiteral("computer");
    case SF_DESKTOP:
    case SF_DESKTOPDIRECTORY:
        return QStringLiteral("user-desktop");
    case SF_PERSONAL:
        return QStringLiteral("user-home");
    case SF_BITBUCKET:
        return QStringLiteral("user-trash");
    default:
        break;
    }
    // Ordinary folder entries have a plain name; volumes carry their full path as the name. Home
    // and Desktop do too, but their kind was caught above.
    if (object.ID.IsFileSystem() && object.Name.startsWith('/')) // a volume in Computer
        return IsReadOnlyMedia(object.FilePath()) ? QStringLiteral("media-optical") : QStringLiteral("drive-harddisk");
    if (object.IsFolder)
        return QStringLiteral("folder");
    // The type follows from the name alone, so no file is opened to choose an icon.
    return QStringLiteral("mime:") + MimeTypeOfName(object.DisplayName).name();
}

QIcon MakeIcon(const QString& key)
{
    static const QFileIconProvider provider;
    if (!key.startsWith(QLatin1String("mime:"))) {
        // Names without a case below, such as "user-home", fall back to the plain folder icon.
        QAbstractFileIconProvider::IconType fallback = QAbstractFileIconProvider::Folder;
        if (key == QLatin1String("computer"))
            fallback = QAbstractFileIconProvider::Computer;
        else if (key == QLatin1String("user-desktop"))
            fallback = QAbstractFileIconProvider::Desktop;
        else if (key == QLatin1String("user-trash"))
            fallback = QAbstractFileIconProvider::Trashcan;
        else if (key.startsWith(QLatin1String("drive")) || key.startsWith(QLatin1String("media")))
            fallback = QAbstractFileIconProvider::Drive;
        return QIcon::fromTheme(key, provider.icon(fallback));
    }
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(key.mid(5));
    // Tries the exact type's theme icon, then the generic one, then the platform's file icon.
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), provider.icon(QAbstractFileIconProvider::File)));
}

} // namespace

TJamSystemImageList& TJamSystemImageList::Instance()
{
    static TJamSystemImageList list;
    return list;
}

int TJamSystemImageList::IndexOfKey(const QString& key)
{
    const auto found = Indexes.find(key);
    if (found != Indexes.end())
        return found->second;
    // The new index is the current size, so Keys and Icons must grow together and nothing may be
    // removed or reordered.
    const int index = static_cast<int>(Keys.size());
    Keys.push_back(key);
    Icons.emplace_back();
    Indexes.emplace(key, index);
    return index;
}

int TJamSystemImageList::IconIndex(const TShellObject& object) { return IndexOfKey(KeyOf(object)); }

int TJamSystemImageList::FolderIconIndex() { return IndexOfKey(QStringLiteral("folder")); }

QIcon TJamSystemImageList::Icon(int index)
{
    if (index < 0 || index >= Count())
        return {};
    QIcon& icon = Icons[static_cast<size_t>(index)];
    // An icon that came out null is tried again on the next call.
    if (icon.isNull())
        icon = MakeIcon(Keys[static_cast<size_t>(index)]);
    return icon;
}

} // namespace lb
