// Type names and icons of remote entries. A remote file cannot be opened, so
// both come from its name alone (by extension), and each extension is looked
// up once: a list of 100,000 files asks the MIME database only for the
// extensions it actually shows.
#pragma once

#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QString>

#include <string>
#include <unordered_map>

namespace lb {

class TRemoteFileTypes {
public:
    // The type name and icon of a file called Name (UTF-8 bytes).
    QString TypeName(const std::string& Name);
    QIcon Icon(const std::string& Name);
    // The type name and icon every folder row shows: the word set for it,
    // or the MIME database's when none is set.
    QString FolderTypeName();
    void SetFolderTypeName(const QString& Value) { FolderWord = Value; }
    QIcon FolderIcon();

    // The part of a name the lookup depends on: from its first dot on, or
    // the whole name when it has none ("Makefile").
    static std::string ExtensionKey(const std::string& Name);

    // The language the type names are given in (the interface's, not the
    // process's locale).
    void SetLanguage(const QLocale& Value);

private:
    struct TEntry {
        QMimeType Type;
        QString TypeName;
        QIcon Icon;
        bool HasIcon = false;
    };

    TEntry& EntryFor(const std::string& Name);
    TEntry& FolderEntry();
    static QIcon ThemeIcon(const QMimeType& Type, const QIcon& Fallback);

    QLocale Language{QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China};
    QMimeDatabase Database;
    std::unordered_map<std::string, TEntry> Entries;
    TEntry Folder;
    bool FolderKnown = false;
    QString FolderWord;
};

} // namespace lb
