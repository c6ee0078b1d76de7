// Files whose names are raw bytes (GBK, Latin-1...), made and read with the
// system's own calls so that no text conversion touches the names; and
// everyday Chinese names in GBK, most of which a UTF-8 reading turns into
// the same replacement characters.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lb::test {

// Writes `bytes` to `path` with `mode`; false when that failed.
bool WriteBytesAt(const std::string& path, const std::string& bytes, unsigned mode = 0666);
// Makes the folder `path` (its parent must exist) with `mode`.
bool MakeFolderAt(const std::string& path, unsigned mode = 0777);
// The file's bytes, or "<missing>".
std::string ReadBytesAt(const std::string& path);
// The names in a folder, as bytes, sorted; "." and ".." left out.
std::vector<std::string> NamesAt(const std::string& folder);
// Every file below `root` as relative path -> bytes; folders as "path/".
std::map<std::string, std::string> ByteTreeAt(const std::string& root);

// Removes everything below `root` (not root itself), whatever the names'
// bytes; a temporary folder's own clean-up reads names as text and would
// leave such names behind.
void ClearFolderAt(const std::string& root);

// Twenty everyday names, GBK bytes -> the text they read as. None of them
// is also valid UTF-8 (a few GBK names are, "通知" for one: those read as
// GBK only once the connection has shown itself to speak GBK).
const std::vector<std::pair<std::string, std::string>>& TwentyGbkNames();

// Sample names: GBK, UTF-8 and Latin-1 bytes with the text each shows.
struct ByteName {
    const char* Kind;
    std::string Bytes;
    std::string Utf8; // the text, in UTF-8
};
const std::vector<ByteName>& SampleNames();

} // namespace lb::test
