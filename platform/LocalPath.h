#pragma once
// A local file name is bytes; most are UTF-8, but unpacked archives and
// older disks leave GBK or Latin-1 names. Where a local path travels as a
// QString (views, clipboard, file operations) it holds those bytes without
// loss: bytes that are valid UTF-8 read as their text (a byte-order mark
// included, as U+FEFF), and every other byte as one of the code points
// U+DC80..U+DCFF, which no decoded text holds on its own. Such a string
// must reach the system only through LocalPathBytes (Qt's own file classes
// would turn those code points into U+FFFD and name another file); the user
// sees LocalPathDisplay.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <string>

namespace lb {

QString LocalPathText(QByteArrayView bytes);
inline QString LocalPathText(const std::string& bytes) { return LocalPathText(QByteArrayView(bytes.data(), qsizetype(bytes.size()))); }

QByteArray LocalPathBytes(QStringView text);
inline std::string LocalPathString(QStringView text) { return LocalPathBytes(text).toStdString(); }

// What the user sees of a local path or name: each component decoded on its
// own (UTF-8, else GB18030, else Latin-1), so a GBK name inside a UTF-8
// folder reads right; U+FEFF, which draws as nothing, shows as "<BOM>".
QString LocalPathDisplay(QStringView text);
QString LocalPathDisplay(QByteArrayView bytes);

// A local name (one component) as the text the user edits when renaming it:
// read as LocalPathDisplay reads it, but U+FEFF stays itself, so an edit
// that leaves the mark in place keeps it in the new name.
QString LocalNameEditText(QStringView name);

// A file URL for a local path text and back, by the path's bytes
// (percent-encoded), so a name that is not UTF-8 travels as itself
// (QUrl::fromLocalFile and toLocalFile would convert it).
QUrl LocalFileUrl(const QString& path);
QString LocalPathOfUrl(const QUrl& url);

// The last component of a path ("/a/b" gives "b"; "/" gives "").
QString LocalFileName(const QString& path);

} // namespace lb
