/*
 * Answers the panes' questions of policy and wording without touching a widget: which names are
 * acceptable, what to ask before a delete, what a drag may do, and which files may be opened. No
 * function keeps changing state between calls; most depend on their arguments alone, while the
 * local delete question and the opening check also look at the disk. The delete questions of both
 * panes meet in DeleteQuestion, and Pick chooses between the two scripts for the texts.
 */
#include "app/window/PaneRules.h"

#include "engine/FtpNameCodec.h"
#include "platform/LocalFiles.h"
#include "platform/LocalPath.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QMimeDatabase>
#include <QStringList>

#include <sys/stat.h>

namespace lb {

namespace {

bool HoldsAny(const QString& text, const QString& characters)
{
    for (const QChar c : text)
        if (characters.contains(c))
            return true;
    return false;
}

// NUL is listed with the line breaks because a C path function such as lstat would end the name
// there. It is appended as a QChar, separate from the literal.
const QString LineBreaks = QStringLiteral("\r\n") + QChar(u'\0');

QString Pick(bool simpleLanguage, const char16_t* simplified, const char16_t* traditional)
{
    return QString::fromUtf16(simpleLanguage ? simplified : traditional);
}

// Trailing slashes are dropped first, so "/a/b/" gives "b" rather than nothing. The loop keeps the
// last remaining character, so "/" ends as an empty name.
QString LastComponent(const QString& path)
{
    QString name = path;
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    return name.mid(name.lastIndexOf(u'/') + 1);
}

struct TScriptTexts {
    const char16_t* Simplified;
    const char16_t* Traditional;
};

// The delete questions of both panes, in the order of TLocalKind: one folder
// or one file by its name, anything else by the count.
constexpr TScriptTexts DeleteTexts[] = {
    {u"   您是否确定要删除“%1”目录？", u"   您是否確定要刪除“%1”目錄？"},
    {u"   您是否确定要删除“%1”文件？", u"   您是否確定要刪除“%1”文件？"},
    {u"   您是否确定要删除 %1 个选定的文件或目录？", u"   您是否確定要刪除 %1 個選定的文件或目錄？"},
};
// Must keep the same order as DeleteTexts, since DeleteQuestion indexes either table with the same
// TLocalKind number.
constexpr TScriptTexts TrashTexts[] = {
    {u"   您是否确定要发送“%1”目录到回收站？", u"   您是否確定要發送“%1”目錄到回收站？"},
    {u"   您是否确定要发送“%1”文件到回收站？", u"   您是否確定要發送“%1”文件到回收站？"},
    {u"   您是否确定要发送 %1 个选定的文件或目录到回收站？", u"   您是否確定要發送 %1 個選定的文件或目錄到回收站？"},
};

QString DeleteQuestion(TLocalKind kind, const QString& name, qsizetype count, bool toTrash, bool simpleLanguage)
{
    const TScriptTexts& texts = (toTrash ? TrashTexts : DeleteTexts)[static_cast<int>(kind)];
    const QString question = Pick(simpleLanguage, texts.Simplified, texts.Traditional);
    // The counted text takes the number, the other two the name. Only one arg call is made, so a
    // "%1" inside a file name is not replaced in turn.
    return kind == TLocalKind::Other ? question.arg(count) : question.arg(name);
}

} // namespace

bool FileNameAllowed(const QString& name)
{
    // These two name the folder itself and its parent, and hold no forbidden character that the
    // check below would catch.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !HoldsAny(name, QStringLiteral("\\/:*?\"<>|") + LineBreaks);
}

QString BadFileNameText(bool simpleLanguage)
{
    return Pick(simpleLanguage, u"   文件名称不能包含 \\ / : * ? \" < > | 字符", u"   文件名稱不能包含 \\ / : * ? \" < > | 字符") +
           QLatin1Char('\r');
}

// Unlike a plain name, a move target may be a path, so both slashes are allowed here, and so are
// "." and "..".
bool MoveTargetAllowed(const QString& target) { return !HoldsAny(target, QStringLiteral("\"*:<>?|") + LineBreaks); }

QString RemoteDeleteQuestion(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                             bool simpleLanguage, TNameEncoding encoding)
{
    const size_t count = folders.size() + files.size();
    // The name is asked about only for exactly one item. Two folders and one file make 3 and get
    // the counted text.
    if (count != 1)
        return DeleteQuestion(TLocalKind::Other, QString(), static_cast<qsizetype>(count), false, simpleLanguage);
    // With a count of one, exactly one of the two lists has an entry, so an empty folder list
    // means that files.front() exists.
    const bool folder = !folders.empty();
    const QString name = WithByteOrderMarksShown(ShownName(encoding, folder ? folders.front() : files.front()));
    return DeleteQuestion(folder ? TLocalKind::Folder : TLocalKind::File, name, 1, false, simpleLanguage);
}

TLocalKind LocalKindOf(const QString& path)
{
    // By the path's bytes: the name need not be UTF-8.
    const QByteArray bytes = LocalPathBytes(path);
    struct stat entry {};
    struct stat target {};
    // lstat does not follow links, so the entry itself is examined. An entry that cannot be read
    // becomes Other, which leads to the counted question.
    if (lstat(bytes.constData(), &entry) != 0)
        return TLocalKind::Other;
    // A link is named as what it is itself, never as what it points to.
    if (S_ISLNK(entry.st_mode))
        return stat(bytes.constData(), &target) == 0 ? TLocalKind::File : TLocalKind::Other;
    if (S_ISDIR(entry.st_mode))
        return TLocalKind::Folder;
    return S_ISREG(entry.st_mode) ? TLocalKind::File : TLocalKind::Other;
}

QString LocalDeleteQuestion(const QStringList& paths, bool toTrash, bool simpleLanguage)
{
    // A single path may still be Other, for example a socket; the question then shows the count 1
    // and ignores the name.
    const TLocalKind kind = paths.size() == 1 ? LocalKindOf(paths.front()) : TLocalKind::Other;
    const QString name = paths.size() == 1 ? LocalPathDisplay(LastComponent(paths.front())) : QString();
    return DeleteQuestion(kind, name, paths.size(), toTrash, simpleLanguage);
}

QString RemoteFolderExistsText(const QString& name, bool simpleLanguage)
{
    return Pick(simpleLanguage, u"   远程文件夹“%1”已经存在，创建文件夹失败！", u"   遠程文件夾“%1”已經存在，創建文件夾失敗！").arg(name) +
           QLatin1Char('\r');
}

QString LocalFolderExistsText(const QString& name, bool simpleLanguage)
{
    return Pick(simpleLanguage, u"   本地文件夹“%1”已经存在，创建文件夹失败！", u"   本地文件夾“%1”已經存在，創建文件夾失敗！").arg(name) +
           QLatin1Char('\r');
}

QString NotSentText(const std::vector<std::string>& localPaths, bool simpleLanguage)
{
    QStringList names;
    for (const std::string& path : localPaths)
        names << LocalPathDisplay(LocalFileName(LocalPathText(path)));
    // The text supplies only the outermost quotation marks, so the separator closes one pair and
    // opens the next: a and b become “a”、“b”.
    return Pick(simpleLanguage, u"   “%1”不是文件或文件夹，不能上传。", u"   “%1”不是文件或文件夾，不能上傳。")
        .arg(names.join(QStringLiteral("”、“")));
}

// The target index is used as it stands, whichever item moves: dropping item 1 at 4 gives 4,
// without subtracting the place it leaves.
int QueueDropIndex(int /*moving*/, int target) { return target; }

int QueueAutoScrollStep(int y, int height)
{
    constexpr int Edge = 15;
    // The top edge is tested first and so wins in a list too low for both. At height 100, y = 14
    // gives -1, y = 15 to 85 gives 0, and y = 86 gives 1.
    if (y < Edge)
        return -1;
    return height - y < Edge ? 1 : 0;
}

TRemoteDragOver RemoteDragOverAt(TDropRow row, bool rowSelected, bool ownDrag)
{
    if (ownDrag && rowSelected)
        return {}; // the selection cannot be dropped onto itself
    // On a folder row the drop goes into that folder, moving the pane's own items and copying
    // those from elsewhere. The second field is true only here.
    if (row == TDropRow::Folder)
        return {ownDrag ? TDropEffect::Move : TDropEffect::Copy, true};
    // Off a folder row, the pane's own items have nowhere new to go, while items from elsewhere
    // can still be copied.
    return {ownDrag ? TDropEffect::None : TDropEffect::Copy, false};
}

bool DragScrollDue(qint64 nowMs, qint64 lastScrollMs)
{
    constexpr qint64 ScrollPauseMs = 255;
    // The pause must be exceeded, not just reached: after a scroll at 1000 the next is due at
    // 1256, not at 1255.
    return nowMs > lastScrollMs + ScrollPauseMs;
}

namespace {

// Documents the desktop shows rather than runs: text, pictures, sound,
// video, PDF, office documents whose type does not declare macros, and
// archives to look into. A type not named here (an installer, a launcher,
// compiled code, a help file, an office document with macros) is not one.
bool DocumentType(const QMimeType& type)
{
    // Each prefix keeps its slash, so it matches a whole top-level type and not a longer word that
    // starts the same way.
    static const QStringList families = {QStringLiteral("image/"), QStringLiteral("audio/"), QStringLiteral("video/")};
    static const QStringList documents = {
        QStringLiteral("text/plain"),
        QStringLiteral("text/x-log"),
        QStringLiteral("text/markdown"),
        QStringLiteral("text/csv"),
        QStringLiteral("text/html"),
        QStringLiteral("application/xml"),
        QStringLiteral("application/rtf"),
        QStringLiteral("application/pdf"),
        QStringLiteral("application/msword"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.ms-powerpoint"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.text"),
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
        QStringLiteral("application/vnd.oasis.opendocument.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.graphics"),
        QStringLiteral("application/zip"),
        QStringLiteral("application/x-7z-compressed"),
        QStringLiteral("application/vnd.rar"),
        QStringLiteral("application/x-tar"),
        QStringLiteral("application/gzip"),
        QStringLiteral("application/x-compressed-tar"),
        QStringLiteral("application/x-bzip"),
        QStringLiteral("application/x-bzip2"),
        QStringLiteral("application/x-bzip-compressed-tar"),
        QStringLiteral("application/x-bzip2-compressed-tar"),
        QStringLiteral("application/x-xz"),
        QStringLiteral("application/x-xz-compressed-tar"),
    };
    if (!type.isValid())
        return false;
    // The type itself, never one it inherits from: a Java archive or an
    // office document with macros is a zip file underneath.
    const QString name = type.name();
    for (const QString& family : families)
        if (name.startsWith(family))
            return true;
    return documents.contains(name);
}

} // namespace

bool OpenableDocument(const QString& localPath)
{
    // Types refused by content. The test uses inherits, so types derived from one of these are
    // refused as well, the opposite of DocumentType, which looks at the exact name only.
    static const QStringList refused = {
        QStringLiteral("application/x-executable"),   QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),    QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-shellscript"),  QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),   QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-elf"),          QStringLiteral("application/x-object"),
        QStringLiteral("application/vnd.appimage"),   QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-python"),              QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-ruby"),         QStringLiteral("application/javascript"),
        QStringLiteral("application/x-php"),          QStringLiteral("text/x-tcl"),
        QStringLiteral("application/x-csh"),          QStringLiteral("application/x-powershell"),
        QStringLiteral("application/x-ms-shortcut"),  QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-msi"),          QStringLiteral("application/x-deb"),
        QStringLiteral("application/x-rpm"),
    };
    const auto bad = [](const QMimeType& type) {
        // An invalid type is not called bad here; the refusal of invalid types is left to
        // DocumentType, which judges the name.
        if (!type.isValid())
            return false;
        for (const QString& name : refused)
            if (type.inherits(name))
                return true;
        // Catches script types missing from the list by their name. The match is on any part of
        // it, so application/postscript is refused too.
        return type.name().contains(QLatin1String("script"));
    };
    const QMimeDatabase database;
    // The content is read by the path's bytes; a file that cannot be read is
    // not opened.
    QFile file;
    if (!OpenLocalFile(file, LocalPathString(localPath), QIODevice::ReadOnly))
        return false;
    const QString name = LocalPathDisplay(localPath);
    // The name decides what the desktop runs to open the file, so the name
    // must say it is a document; the content must not be a program.
    return !bad(database.mimeTypeForData(&file)) && DocumentType(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension));
}

} // namespace lb
