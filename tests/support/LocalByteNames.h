// Local names that are bytes: a folder of files whose names are GBK,
// Latin-1 and, beside them, the UTF-8 name a lossy conversion of those would
// give (the "twin"), made and read with the system's calls so that nothing
// in between converts a name.
#pragma once

#include "support/ByteNames.h"

#include <QByteArray>
#include <QByteArrayList>

#include <string>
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

inline std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }

inline bool WriteBytesFile(const QByteArray& path, const QByteArray& content)
{
    return WriteBytesAt(Std(path), Std(content), 0644);
}

// The file's content, or "<missing>".
inline QByteArray ReadBytesFile(const QByteArray& path) { return QByteArray::fromStdString(ReadBytesAt(Std(path))); }

inline bool BytesPathExists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// The names in a folder, sorted.
inline QByteArrayList BytesFolderNames(const QByteArray& folder)
{
    QByteArrayList names;
    for (const std::string& name : NamesAt(Std(folder)))
        names.append(QByteArray::fromStdString(name));
    return names;
}

// Removes a tree by its bytes, the folder or file itself too.
inline void RemoveBytesTree(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        ClearFolderAt(Std(path));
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
