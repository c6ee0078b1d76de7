// INI files with the semantics the program's stored files were written for:
// sections and keys are found ignoring case, the first occurrence wins, the
// file's order, comments and lines we do not understand are kept, and every
// write reaches the disk at once (an atomic rewrite), so two objects on one
// file always see each other's writes.
//
// A value, key or section holding CR, LF or NUL is refused (it would split
// into lines of its own); so are an empty key or section, a key holding "="
// and a section holding "]". A refused or failed write returns false and
// leaves the file as it was.
//
// A damaged file (not UTF-8 text, a NUL byte, a line or a file far larger
// than any setting) reads as empty, so every read gives its default; it is
// left on disk untouched until a value is written, which starts it afresh.
#pragma once

#include <QString>
#include <QStringList>

namespace lb {

class TIniFile {
public:
    // A file that holds credentials gets mode 0600 before each rewrite is
    // committed; others keep the mode they have (new ones follow the umask).
    explicit TIniFile(const QString& fileName, bool holdsCredentials = false);

    QString FileName() const { return FileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    bool WriteString(const QString& section, const QString& key, const QString& value);

    // A value that is not a decimal number within int's range gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool WriteInteger(const QString& section, const QString& key, int value);

    // Stored as "1"/"0"; any other number reads as true, a non-number as `def`.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool WriteBool(const QString& section, const QString& key, bool value);

    // The keys of the (first) section, in file order, each once.
    QStringList ReadSection(const QString& section) const;
    // The names of all sections, in file order, each once.
    QStringList ReadSections() const;

    // Removes the section (every occurrence of it) with its keys.
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // A section exists when it holds at least one key.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // True when the file on disk is damaged and therefore reads as empty.
    bool Damaged() const;

private:
    QString FileName_;
    bool HoldsCredentials_;
};

} // namespace lb
