// How names travel between this program and one server. A name the server
// listed is bytes and goes back to it as those bytes; it is decoded only to
// be shown or to name a local file. A name the user makes (typed, or taken
// from a local file) is encoded the way the folder it goes into spells
// names. The decision on that encoding lives here: SettleNameEncoding reads
// each listing the client takes into TSkiff::FolderEncodings (one server's
// folders may differ) and sets TSkiff::NameEncoding for the current folder;
// TSkiff::Connect resets both for every new connection.
#pragma once

#include "engine/FtpTypes.h"

#include <QString>

#include <string>
#include <string_view>

namespace lb {

class TSkiff;
class TSkiffFileInfoList;

// The text a listed name or a server's reply shows. In a folder not known
// to speak GB18030: UTF-8 when the bytes are UTF-8, otherwise GB18030 (then
// Latin-1). In one that has settled on GB18030 the order turns round:
// GB18030 first, since many GBK names are also well-formed UTF-8. The
// client's form reads a name of its current folder.
QString ShownName(TNameEncoding encoding, std::string_view bytes);
QString ShownName(const TSkiff& client, std::string_view bytes);

// True when a listing shows the server to spell names in GB18030 (GBK): a
// name in it is not UTF-8, reads as GB18030 and holds two Chinese characters
// in a row whose bytes are all 0x81 or above, and no name in it is Chinese
// written in UTF-8 (a sequence of three or four bytes). Most Latin-1 names
// read as GB18030 as well, and GBK names of two-byte UTF-8 look like
// accented Latin letters: neither decides anything. Four Latin-1 letters
// in a row ("ÆØÅæ") count only when both characters they make are common
// ones, as in 中文 ("ÖÐÎÄ").
bool ListingSpeaksGb18030(const TSkiffFileInfoList& list);

// Looks at the client's current listing, its folders and files together:
// Chinese written in UTF-8 makes the current folder a UTF-8 one, a listing
// that speaks GB18030 (ListingSpeaksGb18030) a GB18030 one; a listing that
// tells neither follows the folders above it (TFolderEncodings).
void SettleNameEncoding(TSkiff& client);

// The current folder changed: NameEncoding becomes what is known of it.
void FollowCurrentFolder(TSkiff& client);

// The paths below are taken against the current folder when they do not
// begin with "/", and their folders are looked up by the absolute, normal
// path ("." and ".." parts and doubled "/" resolved). A path of any length
// costs one look-up per part.

// The encoding of the names listed in `folder` (a remote folder path).
TNameEncoding FolderNameEncoding(const TSkiff& client, const std::string& folder);

// The encoding of the last part of a remote path: that of the folder
// listing it (the current folder for a path without "/").
TNameEncoding EntryNameEncoding(const TSkiff& client, std::string path);

// A remote path as text, each part read the way the folder that lists it
// reads its names ("/部门 共享" in UTF-8 and "gbkup/报告.txt" below it in GBK).
QString ShownPath(const TSkiff& client, const std::string& path);

// A typed remote path as the server's bytes, each part spelled the way the
// folder it is in spells names; its shape (relative, "..") stays as typed.
std::string ServerPath(const TSkiff& client, const QString& text);

// A command or reply line of the server's as text; a path in it is shown
// part by part (ShownPath), the rest the way the current folder reads.
QString ShownServerLine(const TSkiff& client, std::string_view line);

// `text` as the server expects a new name in `encoding`; the client's form
// names something in its current folder.
std::string ServerName(TNameEncoding encoding, const QString& text);
std::string ServerName(const TSkiff& client, const QString& text);

// A local file name (its bytes) as a name for the server: sent as it is,
// unless the current folder has settled on GB18030 and reads the name the way
// it reads the server's names (ShownName) as UTF-8: Chinese written in
// UTF-8 is then converted, while a GBK name that is also two-byte UTF-8
// keeps its bytes.
std::string ServerNameOfLocal(const TSkiff& client, const std::string& localBytes);

} // namespace lb
