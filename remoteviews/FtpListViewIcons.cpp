/*
 * Finds type names and icons for remote entries through a cache keyed by ExtensionKey. EntryFor
 * creates an entry with its MIME type and type name, and Icon adds the icon at the first request
 * for it. Folders share one separate entry, also filled on first use.
 */
#include "remoteviews/FtpListViewIcons.h"

#include "platform/MimeComment.h"

#include <QFileIconProvider>

namespace lb {

std::string TRemoteFileTypes::ExtensionKey(const std::string& Name)
{
    // The first dot counts, not the last: "a.tar.gz" gives ".tar.gz".
    const std::size_t Dot = Name.find('.');
    return Dot == std::string::npos ? Name : Name.substr(Dot);
}

QString TRemoteFileTypes::TypeName(const std::string& Name)
{
    return EntryFor(Name).TypeName;
}

QIcon TRemoteFileTypes::Icon(const std::string& Name)
{
    TEntry& Entry = EntryFor(Name);
    if (!Entry.HasIcon) {
        Entry.Icon = ThemeIcon(Entry.Type, QFileIconProvider().icon(QAbstractFileIconProvider::File));
        Entry.HasIcon = true;
    }
    return Entry.Icon;
}

QString TRemoteFileTypes::FolderTypeName()
{
    return FolderWord.isEmpty() ? FolderEntry().TypeName : FolderWord;
}

QIcon TRemoteFileTypes::FolderIcon()
{
    return FolderEntry().Icon;
}

TRemoteFileTypes::TEntry& TRemoteFileTypes::EntryFor(const std::string& Name)
{
    // "photo.txt" has the key ".txt" and is probed as "file.txt"; "Makefile" and ".profile" equal
    // their own keys and are probed whole.
    const std::string Key = ExtensionKey(Name);
    auto Found = Entries.find(Key);
    if (Found != Entries.end())
        return Found->second;
    // A name made only of the key, so that whole-name patterns of one file
    // ("CMakeLists.txt") never decide the type of every "*.txt".
    const QString Probe = Key.size() < Name.size() ? QStringLiteral("file") + QString::fromUtf8(Key)
                                                   : QString::fromUtf8(Name);
    TEntry Entry;
    Entry.Type = Database.mimeTypeForFile(Probe, QMimeDatabase::MatchExtension);
    Entry.TypeName = MimeComment(Entry.Type, Language);
    // The returned reference survives later insertions, because an unordered_map does not move its
    // elements when it rehashes.
    return Entries.emplace(Key, std::move(Entry)).first->second;
}

TRemoteFileTypes::TEntry& TRemoteFileTypes::FolderEntry()
{
    if (!FolderKnown) {
        Folder.Type = Database.mimeTypeForName(QStringLiteral("inode/directory"));
        Folder.TypeName = MimeComment(Folder.Type, Language);
        Folder.Icon = ThemeIcon(Folder.Type, QFileIconProvider().icon(QAbstractFileIconProvider::Folder));
        Folder.HasIcon = true;
        FolderKnown = true;
    }
    return Folder;
}

void TRemoteFileTypes::SetLanguage(const QLocale& Value)
{
    if (Value == Language)
        return;
    Language = Value;
    // The MIME types do not depend on the language, so only the names are made again; cached types
    // and icons stay.
    for (auto& [Key, Entry] : Entries)
        Entry.TypeName = MimeComment(Entry.Type, Language);
    if (FolderKnown)
        Folder.TypeName = MimeComment(Folder.Type, Language);
}

QIcon TRemoteFileTypes::ThemeIcon(const QMimeType& Type, const QIcon& Fallback)
{
    // Tries the type's own icon, then its generic one, then Fallback.
    return QIcon::fromTheme(Type.iconName(), QIcon::fromTheme(Type.genericIconName(), Fallback));
}

} // namespace lb
