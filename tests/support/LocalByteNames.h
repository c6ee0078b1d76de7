// Local names that are bytes: a folder of files whose names are GBK,
// Latin-1 and, beside them, the UTF-8 name a lossy conversion of those would
// give (the "twin"), made and read with the system's calls so that nothing
// in between converts a name.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb::test {

struct TByteName {
    const char* What;
    QByteArray Name;
    QByteArray Content;
};

// 中.txt and 文.txt in GBK, café.txt in Latin-1, and "��.txt": the
// replacement character twice in UTF-8, the name both GBK names become when
// converted as if they were UTF-8.
inline const TByteName GbkFile{"GBK file", "\xD6\xD0.txt", "gbk content"};
inline const TByteName GbkFile2{"second GBK file", "\xCE\xC4.txt", "second gbk content"};
inline const TByteName LatinFile{"Latin-1 file", "caf\xE9.txt", "latin-1 content"};
inline const TByteName TwinFile{"U+FFFD twin", "\xEF\xBF\xBD\xEF\xBF\xBD.txt", "the twin's content"};
// 测试 in GBK: a folder holding 报告.txt in GBK and a plain name.
inline const QByteArray GbkFolder = "\xB2\xE2\xCA\xD4";
inline const TByteName GbkInner{"GBK file in the GBK folder", "\xB1\xA8\xB8\xE6.txt", "inner gbk"};
inline const TByteName PlainInner{"plain file in the GBK folder", "after.txt", "after the GBK names"};

inline bool WriteBytesFile(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && ok;
}

// The file's content, or "<missing>".
inline QByteArray ReadBytesFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray content;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, got);
    ::close(fd);
    return content;
}

inline bool BytesPathExists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// The names in a folder, sorted.
inline QByteArrayList BytesFolderNames(const QByteArray& folder)
{
    QByteArrayList names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (QByteArray name = entry->d_name; name != "." && name != "..")
                names.append(name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a tree by its bytes (Qt's clean-up of a temporary folder cannot
// name what is not UTF-8).
inline void RemoveBytesTree(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        for (const QByteArray& name : BytesFolderNames(path))
            RemoveBytesTree(path + '/' + name);
        ::rmdir(path.constData());
    } else {
        ::unlink(path.constData());
    }
}

// Removes the trees when it goes (declare it after the temporary folder).
struct TBytesTreesRemover {
    QByteArrayList Paths;
    ~TBytesTreesRemover()
    {
        for (const QByteArray& path : Paths)
            RemoveBytesTree(path);
    }
};

// Fills `folder` (which exists) with the four files and the GBK folder.
inline bool MakeByteNamedFolder(const QByteArray& folder)
{
    bool ok = true;
    for (const TByteName* file : {&GbkFile, &GbkFile2, &LatinFile, &TwinFile})
        ok = WriteBytesFile(folder + '/' + file->Name, file->Content) && ok;
    const QByteArray sub = folder + '/' + GbkFolder;
    ok = ::mkdir(sub.constData(), 0755) == 0 && ok;
    for (const TByteName* file : {&GbkInner, &PlainInner})
        ok = WriteBytesFile(sub + '/' + file->Name, file->Content) && ok;
    return ok;
}

} // namespace lb::test
