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
// Lines end in CR LF, LF or a lone CR. Each line is read on its own (see
// StoredText.h): a line that is not UTF-8 is read as GB18030 (a line
// written in GBK), and a rewrite stores it as UTF-8. A byte-order mark at
// the start, UTF-8's or GB18030's, is a mark and not part of the first line;
// GB18030's says every line is GB18030, and a rewrite marks the file UTF-8.
//
// A damaged file (a NUL byte, a line neither UTF-8 nor GB18030, a line or a
// file far larger than any setting) reads as empty, so every read gives its
// default. It is never written over: the first write moves it aside (see
// MoveDamagedAside) and starts afresh; a write that cannot move it fails,
// and a refused write leaves it where it is.
// A rewrite that would make a file the reader refuses (one grown past the
// size limit) is not made.
//
// A file that is there but cannot be read (no permission) also reads as
// empty; no write touches it, and ReadError says why.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lb {

struct TIniValue {
    QString Key;
    QString Value;
};

class TIniFile {
public:
    // A file that holds credentials gets mode 0600 before each rewrite is
    // committed; others keep the mode they have (new ones follow the umask).
    explicit TIniFile(const QString& fileName, bool holdsCredentials = false);

    QString FileName() const { return FileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    bool WriteString(const QString& section, const QString& key, const QString& value);

    // Called with the file's name and the system's error number whenever a
    // rewrite of any INI file fails (the file stays as it was), so the user
    // can be told; one handler for the whole program.
    static void SetWriteFailureHandler(std::function<void(const QString& fileName, int error)> handler);

    // A value that is not a decimal number within int's range gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool WriteInteger(const QString& section, const QString& key, int value);

    // Stored as "1"/"0"; any other number reads as true, a non-number as `def`.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool WriteBool(const QString& section, const QString& key, bool value);

    // The keys of the (first) section, in file order, each once.
    QStringList ReadSection(const QString& section) const;
    // The same keys with the value each reads as, from one reading of the file.
    QList<TIniValue> ReadSectionValues(const QString& section) const;
    // The names of all sections, in file order, each once.
    QStringList ReadSections() const;

    // Removes the section (every occurrence of it) with its keys.
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // A section exists when it holds at least one key.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Why the file, which is there, cannot be read, in the system's words;
    // empty when it can be read or is not there.
    QString ReadError() const;

    // True when the file on disk is damaged and therefore reads as empty.
    bool Damaged() const;
    // Moves a damaged file aside now. Where it is kept: its new name, or its
    // own name when it could not be moved; empty when it is not damaged.
    QString SetAsideIfDamaged();

private:
    QString FileName_;
    bool HoldsCredentials_;
};

} // namespace lb
