/*
 * Gives the tests POSIX file helpers that take names and contents as raw bytes, and tables that
 * pair encoded names with their UTF-8 text. The recursive helpers, one reading a tree and one
 * emptying it, both list folders through NamesAt and use lstat, so a symbolic link to a folder is
 * not entered. Most failures show up in the return value, as false, an empty list or a marker
 * text.
 */
#include "support/ByteNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace lb::test {

// The umask can remove bits from the mode given to open, so fchmod sets the exact one afterwards.
// Writing goes through the open descriptor and works even for a read-only mode. close comes first
// in the result, so it runs even after a failed write.
bool WriteBytesAt(const std::string& path, const std::string& bytes, unsigned mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool modeSet = ::fchmod(fd, mode) == 0;
    return ::close(fd) == 0 && written && modeSet;
}

// Returns false if the path already exists, and then leaves its mode alone.
bool MakeFolderAt(const std::string& path, unsigned mode)
{
    return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// The marker text keeps a file that cannot be opened apart from an empty one, which gives "".
std::string ReadBytesAt(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    std::string bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return bytes;
}

// readdir promises no order, so the names are sorted by bytes to make results comparable. A folder
// that cannot be opened looks like an empty one.
std::vector<std::string> NamesAt(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Keys are relative to root, and a folder's key ends in a slash with an empty value. A file "f" in
// "a" gives the keys "a/" and "a/f".
std::map<std::string, std::string> ByteTreeAt(const std::string& root)
{
    std::map<std::string, std::string> tree;
    std::function<void(const std::string&)> walk = [&](const std::string& relative) {
        for (const std::string& name : NamesAt(relative.empty() ? root : root + "/" + relative)) {
            const std::string rel = relative.empty() ? name : relative + "/" + name;
            struct stat info {};
            ::lstat((root + "/" + rel).c_str(), &info);
            if (S_ISDIR(info.st_mode)) {
                tree[rel + "/"] = "";
                walk(rel);
            } else {
                tree[rel] = ReadBytesAt(root + "/" + rel);
            }
        }
    };
    walk("");
    return tree;
}

// Empties root but keeps the folder itself. A sub-folder first gets full owner rights, since it
// could not be listed or emptied without them, and is removed after its contents because rmdir
// needs it empty.
void ClearFolderAt(const std::string& root)
{
    for (const std::string& name : NamesAt(root)) {
        const std::string path = root + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            ::chmod(path.c_str(), 0700);
            ClearFolderAt(path);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
}

const std::vector<std::pair<std::string, std::string>>& TwentyGbkNames()
{
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"\xD6\xD0\xCE\xC4.txt", "中文.txt"}, {"\xB2\xE2\xCA\xD4.txt", "测试.txt"},
        {"\xB1\xA8\xB8\xE6.txt", "报告.txt"}, {"\xD7\xCA\xC1\xCF.txt", "资料.txt"},
        {"\xCA\xFD\xBE\xDD.txt", "数据.txt"}, {"\xD2\xF4\xC0\xD6.txt", "音乐.txt"},
        {"\xB1\xB8\xB7\xDD.txt", "备份.txt"}, {"\xB9\xA4\xD7\xCA.txt", "工资.txt"},
        {"\xBC\xF2\xC0\xFA.txt", "简历.txt"}, {"\xBB\xE1\xD2\xE9.txt", "会议.txt"},
        {"\xD5\xD5\xC6\xAC.txt", "照片.txt"}, {"\xBA\xCF\xCD\xAC.txt", "合同.txt"},
        {"\xB7\xA2\xC6\xB1.txt", "发票.txt"}, {"\xC8\xD5\xBC\xC7.txt", "日记.txt"},
        {"\xBC\xC6\xBB\xAE.txt", "计划.txt"}, {"\xD7\xDC\xBD\xE1.txt", "总结.txt"},
        {"\xD7\xF7\xD2\xB5.txt", "作业.txt"}, {"\xBF\xCE\xBC\xFE.txt", "课件.txt"},
        {"\xCA\xD3\xC6\xB5.txt", "视频.txt"}, {"\xCE\xC4\xB5\xB5.txt", "文档.txt"},
    };
    return names;
}

// The GBK entry must stay first, because a tree test takes front() as its GBK name. The first two
// rows show the same text from different bytes.
const std::vector<ByteName>& SampleNames()
{
    static const std::vector<ByteName> names = {
        {"GBK", "\xD6\xD0\xCE\xC4\xCE\xC4\xBC\xFE.txt", "中文文件.txt"},
        {"UTF-8", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6.txt", "中文文件.txt"},
        {"Latin-1", "caf\xE9.txt", "café.txt"},
    };
    return names;
}

} // namespace lb::test
