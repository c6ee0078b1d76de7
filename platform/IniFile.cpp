#include "platform/IniFile.h"

#include "platform/DamagedFile.h"
#include "platform/OwnFiles.h"
#include "platform/ProgramFolders.h"
#include "platform/StoredText.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <functional>
#include <optional>

namespace lb {

namespace {

// Far above anything the program stores; a file past these is not ours.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
constexpr qsizetype kMaxLineChars = 64 * 1024;

const QByteArray kBom("\xEF\xBB\xBF");
// GB18030's own mark (U+FEFF in its four-byte form).
const QByteArray kGb18030Bom("\x84\x31\x95\x33");

struct TIniText {
    QStringList Lines;
    bool Bom = false;
    QString Eol = "\n";
    bool Damaged = false;
    QString ReadError; // why a file that is there could not be read
};

// Where one section's lines are: its header and the line after its last.
struct TSectionRange {
    int Header = -1;
    int End = -1;
    bool Found() const { return Header >= 0; }
};

bool HasLineBreak(const QString& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains(QChar(0));
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True the first time a name is met, letter case not counting.
bool FirstTime(QSet<QString>& seen, const QString& name)
{
    const qsizetype before = seen.size();
    seen.insert(name.toCaseFolded());
    return seen.size() != before;
}

bool ParseSection(const QString& line, QString* name)
{
    const QString text = line.trimmed();
    const qsizetype close = text.indexOf(']');
    if (!text.startsWith('[') || close < 0)
        return false;
    *name = text.mid(1, close - 1).trimmed();
    return true;
}

bool ParseKey(const QString& line, QString* key, QString* value)
{
    const QString text = line.trimmed();
    if (text.startsWith(';') || text.startsWith('['))
        return false;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return false;
    *key = text.left(equals).trimmed();
    *value = text.mid(equals + 1).trimmed();
    return !key->isEmpty();
}

TIniText DamagedText()
{
    TIniText text;
    text.Damaged = true;
    return text;
}

TIniText UnreadableText(const QString& reason)
{
    TIniText text;
    text.ReadError = reason;
    return text;
}

struct TRawLines {
    QList<QByteArrayView> Lines;
    QString Eol = "\n";
};

// Splits at CR LF, LF and a lone CR alike (bytes that are never part of a
// UTF-8 or GB18030 character); the first break found is the one a rewrite
// uses (a lone CR is written back as LF).
TRawLines SplitLines(QByteArrayView data)
{
    TRawLines raw;
    bool eolKnown = false;
    qsizetype start = 0;
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        raw.Lines.append(data.sliced(start, i - start));
        const bool crLf = c == '\r' && i + 1 < size && data[i + 1] == '\n';
        if (!eolKnown) {
            raw.Eol = crLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            eolKnown = true;
        }
        if (crLf)
            ++i;
        start = i + 1;
    }
    if (start < size)
        raw.Lines.append(data.sliced(start));
    return raw;
}

// Each line is read on its own (see StoredText.h); a rewrite stores UTF-8
// whatever a line was read as. Damaged when a line is neither UTF-8 nor
// GB18030, or far longer than any setting. A GB18030 mark says the whole
// file is GB18030; the rewrite, being UTF-8, carries UTF-8's mark instead.
TIniText ParseText(QByteArrayView data)
{
    TIniText text;
    bool markedGb18030 = false;
    if (data.startsWith(kBom)) {
        text.Bom = true;
        data = data.sliced(kBom.size());
    } else if (data.startsWith(kGb18030Bom)) {
        text.Bom = true;
        markedGb18030 = true;
        data = data.sliced(kGb18030Bom.size());
    }
    if (data.contains('\0'))
        return DamagedText();
    const TRawLines raw = SplitLines(data);
    const bool writtenInGbk = markedGb18030 || WrittenInGbk(raw.Lines);
    text.Eol = raw.Eol;
    for (const QByteArrayView bytes : raw.Lines) {
        std::optional<QString> line = DecodeStoredText(bytes, writtenInGbk);
        if (!line || line->size() > kMaxLineChars)
            return DamagedText();
        text.Lines.append(*std::move(line));
    }
    return text;
}

// Read afresh on every call, so that a write through another object on the
// same file is always seen. The file is read for its size: no buffer of the
// largest size allowed is taken for a small file. A file that is there but
// cannot be read reads as empty and says why; anything there that is not a
// regular file (a link, a FIFO) is damaged, like one too large.
TIniText LoadText(const QString& fileName)
{
    const TOwnFileRead file = ReadOwnFile(fileName, kMaxFileBytes);
    switch (file.Status) {
    case TOwnFileStatus::Missing:
        return TIniText();
    case TOwnFileStatus::Unreadable:
        return UnreadableText(file.Error);
    case TOwnFileStatus::NotRegular:
    case TOwnFileStatus::TooLarge:
        return DamagedText();
    case TOwnFileStatus::Read:
        break;
    }
    return ParseText(file.Bytes);
}

TSectionRange FindSection(const QStringList& lines, const QString& section, int from = 0)
{
    TSectionRange range;
    QString name;
    for (int i = from; i < lines.size(); ++i) {
        if (!ParseSection(lines[i], &name))
            continue;
        if (range.Found()) {
            range.End = i;
            return range;
        }
        if (SameName(name, section))
            range.Header = i;
    }
    if (range.Found())
        range.End = int(lines.size());
    return range;
}

int FindKey(const QStringList& lines, const TSectionRange& range, const QString& key, QString* value = nullptr)
{
    QString name, text;
    for (int i = range.Header + 1; i < range.End; ++i)
        if (ParseKey(lines[i], &name, &text) && SameName(name, key)) {
            if (value)
                *value = text;
            return i;
        }
    return -1;
}

bool ValidSection(const QString& section)
{
    return !section.isEmpty() && !section.contains(']') && !HasLineBreak(section);
}

bool ValidKey(const QString& key)
{
    return !key.isEmpty() && !key.contains('=') && !key.startsWith(';') && !key.startsWith('[') && !HasLineBreak(key);
}

// The new line goes after the section's last non-blank line, so a blank
// line that separates it from the next section stays where it was.
int InsertPosition(const QStringList& lines, const TSectionRange& range)
{
    int position = range.End;
    while (position > range.Header + 1 && lines[position - 1].trimmed().isEmpty())
        --position;
    return position;
}

// The file's bytes; nothing when the reader would refuse them (a line or
// the whole grown past its limit, say GBK stored as UTF-8): such a file is
// never written, so a rewrite cannot damage what it replaces.
std::optional<QByteArray> FileBytes(const TIniText& text)
{
    QByteArray data = text.Bom ? kBom : QByteArray();
    const QByteArray eol = text.Eol.toUtf8();
    for (const QString& line : text.Lines) {
        if (line.size() > kMaxLineChars)
            return std::nullopt;
        data += line.toUtf8() + eol;
        if (data.size() > kMaxFileBytes)
            return std::nullopt;
    }
    return data;
}

std::function<void(const QString&, int)>& WriteFailureHandler()
{
    static std::function<void(const QString&, int)> handler;
    return handler;
}

// Every failed rewrite is told to the handler with the system's reason;
// the old file stays as it was.
bool Failed(const QString& fileName, int error)
{
    if (WriteFailureHandler())
        WriteFailureHandler()(fileName, error);
    return false;
}

bool SaveBytes(const QString& fileName, const QByteArray& data, bool holdsCredentials)
{
    errno = 0;
    if (!MakePrivateFolder(QFileInfo(fileName).absolutePath()))
        return Failed(fileName, errno != 0 ? errno : EACCES);
    // The mode is set on the new file before it replaces the old one, so a
    // password is never readable by others, not even for a moment.
    TWholeFileOptions options;
    options.Private = holdsCredentials;
    const int error = WriteWholeFile(fileName, data, options);
    return error == 0 || Failed(fileName, error);
}

bool SaveText(const QString& fileName, const TIniText& text, bool holdsCredentials)
{
    const std::optional<QByteArray> data = FileBytes(text);
    return data && SaveBytes(fileName, *data, holdsCredentials);
}

void SetValue(TIniText& text, const QString& section, const QString& key, const QString& value)
{
    const TSectionRange range = FindSection(text.Lines, section);
    if (!range.Found()) {
        text.Lines << "[" + section + "]" << key + "=" + value;
        return;
    }
    const int line = FindKey(text.Lines, range, key);
    if (line >= 0) {
        QString storedKey, oldValue;
        ParseKey(text.Lines[line], &storedKey, &oldValue);
        text.Lines[line] = storedKey + "=" + value;
    } else {
        text.Lines.insert(InsertPosition(text.Lines, range), key + "=" + value);
    }
}

} // namespace

void TIniFile::SetWriteFailureHandler(std::function<void(const QString& fileName, int error)> handler)
{
    WriteFailureHandler() = std::move(handler);
}

TIniFile::TIniFile(const QString& fileName, bool holdsCredentials)
    : FileName_(fileName)
    , HoldsCredentials_(holdsCredentials)
{
}

QString TIniFile::ReadError() const { return LoadText(FileName_).ReadError; }

bool TIniFile::Damaged() const { return LoadText(FileName_).Damaged; }

QString TIniFile::SetAsideIfDamaged()
{
    if (!Damaged())
        return {};
    const QString keptAs = MoveDamagedAside(FileName_);
    return keptAs.isEmpty() ? FileName_ : keptAs;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const TIniText text = LoadText(FileName_);
    QString value;
    const TSectionRange range = FindSection(text.Lines, section.trimmed());
    if (range.Found() && FindKey(text.Lines, range, key.trimmed(), &value) >= 0)
        return value;
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QList<TIniValue> TIniFile::ReadSectionValues(const QString& section) const
{
    const TIniText text = LoadText(FileName_);
    const TSectionRange range = FindSection(text.Lines, section.trimmed());
    QList<TIniValue> values;
    QSet<QString> seen;
    QString key, value;
    for (int i = range.Header + 1; range.Found() && i < range.End; ++i)
        if (ParseKey(text.Lines[i], &key, &value) && FirstTime(seen, key))
            values.append({key, value});
    return values;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    for (const TIniValue& value : ReadSectionValues(section))
        keys.append(value.Key);
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList sections;
    QSet<QString> seen;
    QString name;
    for (const QString& line : LoadText(FileName_).Lines)
        if (ParseSection(line, &name) && FirstTime(seen, name))
            sections.append(name);
    return sections;
}

bool TIniFile::SectionExists(const QString& section) const { return !ReadSectionValues(section).isEmpty(); }

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const TIniText text = LoadText(FileName_);
    const TSectionRange range = FindSection(text.Lines, section.trimmed());
    return range.Found() && FindKey(text.Lines, range, key.trimmed()) >= 0;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (!ValidSection(sectionName) || !ValidKey(keyName) || HasLineBreak(value))
        return false;
    TIniText text = LoadText(FileName_);
    if (!text.ReadError.isEmpty())
        return false;
    const bool damaged = text.Damaged;
    if (damaged)
        text = TIniText();
    SetValue(text, sectionName, keyName, value);
    const std::optional<QByteArray> data = FileBytes(text);
    if (!data)
        return false;
    // Whatever a damaged file still holds stays with the user; it is moved
    // only for a write that is going to be made.
    if (damaged && MoveDamagedAside(FileName_).isEmpty())
        return false;
    return SaveBytes(FileName_, *data, HoldsCredentials_);
}

bool TIniFile::EraseSection(const QString& section)
{
    TIniText text = LoadText(FileName_);
    if (!text.ReadError.isEmpty())
        return false;
    bool changed = false;
    for (TSectionRange range = FindSection(text.Lines, section.trimmed()); range.Found();
         range = FindSection(text.Lines, section.trimmed(), range.Header)) {
        text.Lines.remove(range.Header, range.End - range.Header);
        changed = true;
    }
    return !changed || SaveText(FileName_, text, HoldsCredentials_);
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    TIniText text = LoadText(FileName_);
    if (!text.ReadError.isEmpty())
        return false;
    TSectionRange range = FindSection(text.Lines, section.trimmed());
    if (!range.Found())
        return true;
    // Every occurrence goes, or a later duplicate would take its place.
    bool changed = false;
    for (int line = FindKey(text.Lines, range, key.trimmed()); line >= 0; line = FindKey(text.Lines, range, key.trimmed())) {
        text.Lines.removeAt(line);
        --range.End;
        changed = true;
    }
    return !changed || SaveText(FileName_, text, HoldsCredentials_);
}

} // namespace lb
