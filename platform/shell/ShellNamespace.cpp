/*
 * Presents a tree with the Desktop at the top, Computer below it and the file system below that,
 * and lets TShellBrowser walk it. ReadShellObject turns an ID into a described object and the
 * child functions list a folder; StatChild fills in file-system objects for both. The browser
 * stores only the current folder ID and reads the disk anew for each listing. Column, ColumnText
 * and Compare share one column numbering that depends on the kind of the current folder.
 */
#include "platform/shell/ShellNamespace.h"

#include "platform/LocalPath.h"
#include "platform/MimeComment.h"
#include "platform/shell/ShellWords.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

QString CleanPath(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    // The size test keeps the root, which is itself a single slash.
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean;
}

bool IsOpticalType(const QByteArray& type) { return type == "iso9660" || type == "udf"; }

// The volumes Computer shows: "/" and the mounts of real devices outside the
// system's own trees.
std::vector<QStorageInfo> ShownVolumes()
{
    std::vector<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // The root goes in front whatever its device is; the filters below do not apply to it.
        if (root == QLatin1String("/")) {
            volumes.insert(volumes.begin(), volume);
            continue;
        }
        // Leaves out mounts without a device node, such as tmpfs, and squashfs images, which are
        // packages rather than disks.
        if (!volume.device().startsWith("/dev/") || volume.fileSystemType() == "squashfs")
            continue;
        static const char* const systemTrees[] = {"/boot", "/proc", "/sys", "/dev", "/snap", "/var", "/etc"};
        const bool system = std::any_of(std::begin(systemTrees), std::end(systemTrees), [&](const char* tree) {
            // The tree itself or anything below it matches: "/var" and "/var/lib" do, "/variety"
            // does not.
            return root == QLatin1String(tree) || root.startsWith(QLatin1String(tree) + u'/');
        });
        if (!system)
            volumes.push_back(volume);
    }
    // Guarantees that the list is not empty and starts with the root, even if the system did not
    // report it as ready.
    if (volumes.empty() || volumes.front().rootPath() != QLatin1String("/"))
        volumes.insert(volumes.begin(), QStorageInfo(QStringLiteral("/")));
    return volumes;
}

TShellObject VirtualObject(const TShellID& id, const QString& displayName)
{
    TShellObject object;
    object.ID = id;
    object.DisplayName = displayName;
    object.SpecialKind = id.Kind;
    object.IsFolder = true;
    return object;
}

std::vector<TShellObject> DesktopChildren(bool fileSystemOnly)
{
    std::vector<TShellObject> children;
    if (!fileSystemOnly)
        children.push_back(VirtualObject(TShellID::Drives(), ShellWords().Computer));
    TShellObject object;
    const QString home = HomeFolderPath();
    if (ReadShellObject(TShellID::FromPath(home), object)) {
        // Name becomes the full path here, not the last part; Compare sorts the Desktop by it.
        object.Name = object.ID.Path;
        object.DisplayName = ShellWords().Home;
        children.push_back(object);
    }
    const QString desktop = DesktopFolderPath();
    // Without a desktop folder of its own the user's Desktop falls back to home, which would then
    // be listed twice.
    if (desktop != home && ReadShellObject(TShellID::FromPath(desktop), object)) {
        object.Name = object.ID.Path;
        object.DisplayName = ShellWords().Desktop;
        children.push_back(object);
    }
    return children;
}

std::vector<TShellObject> DriveChildren()
{
    std::vector<TShellObject> children;
    for (const QStorageInfo& volume : ShownVolumes()) {
        TShellObject object;
        // A mount whose root cannot be read is left out.
        if (!ReadShellObject(TShellID::FromPath(volume.rootPath()), object))
            continue;
        object.Name = object.ID.Path;
        const QString name = volume.name();
        // A volume named DATA shows as "DATA (/mnt/data)"; one without a name shows its path
        // alone.
        object.DisplayName = name.isEmpty() ? volume.rootPath() : name + QStringLiteral(" (") + volume.rootPath() + u')';
        object.Size = volume.bytesTotal();
        object.Free = volume.bytesAvailable();
        children.push_back(object);
    }
    return children;
}

// Fills `object` from a stat of `name` inside the open folder `dirFd`.
bool StatChild(int dirFd, const QByteArray& folder, const char* name, TShellObject& object)
{
    struct stat info {};
    // The entry itself is examined first, so that IsLink is known before the target is looked at.
    if (fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    object.Name = QByteArray(name);
    object.ID = {SF_FILESYSTEMFOLDER, folder == "/" ? folder + object.Name : folder + '/' + object.Name};
    object.IsLink = S_ISLNK(info.st_mode);
    if (object.IsLink) {
        struct stat target {};
        // A link takes type, size and date from its target, so a link to a folder can be opened
        // like one. If the target is gone the link's own data stays and it is listed as a file.
        if (fstatat(dirFd, name, &target, 0) == 0)
            info = target;
    }
    object.IsFolder = S_ISDIR(info.st_mode);
    object.IsGhosted = object.Name.startsWith('.');
    // -1 marks a size that does not apply; ShellSizeText turns it into an empty text.
    object.Size = object.IsFolder ? -1 : static_cast<int64_t>(info.st_size);
    object.Modified = static_cast<int64_t>(info.st_mtim.tv_sec);
    object.DisplayName = LocalPathDisplay(QByteArrayView(object.Name));
    object.SpecialKind = SF_FILESYSTEMFOLDER;
    return true;
}

struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::vector<TShellObject> FolderChildren(const QByteArray& folder, const QString& filter)
{
    std::vector<TShellObject> children;
    std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.constData()));
    // An unreadable folder looks like an empty one here; ShellFolderReadable tells them apart.
    if (!dir)
        return children;
    const bool everything = filter.isEmpty() || filter == QLatin1String("*");
    const QRegularExpression mask(everything ? QString() : QRegularExpression::wildcardToRegularExpression(filter));
    const int fd = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        TShellObject object;
        // An entry deleted between the listing and the stat is dropped without an error.
        if (!StatChild(fd, folder, name, object))
            continue;
        // The mask applies to files only, so folders stay reachable under any filter. It must
        // match the whole name: "*.txt" takes "a.txt" but not "a.txt.bak".
        if (!everything && !object.IsFolder && !mask.match(object.DisplayName).hasMatch())
            continue;
        children.push_back(std::move(object));
    }
    return children;
}

// Keeps 64-bit differences from being cut to an int: 4294967296 would turn into 0, a false tie.
int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareNames(const TShellObject& a, const TShellObject& b)
{
    const int byText = a.DisplayName.compare(b.DisplayName, Qt::CaseInsensitive);
    if (byText != 0)
        return byText;
    // Names that differ only in case are ordered by their bytes, "A" before "a", so two entries of
    // one folder do not tie.
    return Sign(a.Name.compare(b.Name));
}

} // namespace

QString HomeFolderPath() { return CleanPath(QDir::homePath()); }

QString DesktopFolderPath()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desktop.isEmpty() ? HomeFolderPath() : CleanPath(desktop);
}

QString TrashFolderPath()
{
    return CleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files"));
}

bool IsReadOnlyMedia(const QString& path)
{
    const QStorageInfo storage(path);
    return storage.isValid() && (storage.isReadOnly() || IsOpticalType(storage.fileSystemType()));
}

bool ReadShellObject(const TShellID& id, TShellObject& object)
{
    // Reset first, so an object reused from an earlier call keeps none of its old fields, even on
    // failure.
    object = TShellObject();
    if (id.Kind == SF_DESKTOP || id.Kind == SF_DRIVES) {
        object = VirtualObject(id, id.Kind == SF_DESKTOP ? ShellWords().Desktop : ShellWords().Computer);
        return true;
    }
    // Relative and empty paths are refused.
    if (!id.Path.startsWith('/'))
        return false;
    // Splits the path so that StatChild can serve here as well: "/home/a" gives "/home" and "a",
    // "/a" gives "/" and "a", and the root is read as "." inside itself.
    const int slash = id.Path.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : id.Path.left(slash);
    const QByteArray name = id.Path == "/" ? QByteArray(".") : id.Path.mid(slash + 1);
    // The parent has to be opened for reading, so an object in a folder the user cannot list is
    // not found.
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = StatChild(fd, folder, name.constData(), object);
    close(fd);
    if (!ok)
        return false;
    // Read as ".", the root came back with the path "/." and marked as hidden; both are put right.
    if (id.Path == "/") {
        object.ID = id;
        object.Name = id.Path;
        object.DisplayName = QStringLiteral("/");
        object.IsGhosted = false;
    }
    // Has to come after the correction above, since the kind is found by comparing the path.
    object.SpecialKind = SpecialKindOf(object.ID);
    return true;
}

// Going up from "/home/a" yields "/home", "/", Computer, Desktop and then false, with parent left
// untouched. The step is made on the text alone, so it also works for a folder that no longer
// exists.
bool ShellParentID(const TShellID& id, TShellID& parent)
{
    switch (id.Kind) {
    case SF_DESKTOP:
        return false;
    case SF_FILESYSTEMFOLDER:
        if (id.Path != "/") {
            const int slash = id.Path.lastIndexOf('/');
            parent = TShellID::FromPath(slash <= 0 ? QByteArray("/") : id.Path.left(slash));
            return true;
        }
        parent = TShellID::Drives();
        return true;
    default:
        parent = TShellID::Desktop();
        return true;
    }
}

TJamShellFolder SpecialKindOf(const TShellID& id)
{
    if (!id.IsFileSystem())
        return id.Kind;
    const QString path = LocalPathText(id.Path);
    // Home is tested before the desktop folder: when the latter falls back to home, the kind is
    // still SF_PERSONAL.
    if (path == HomeFolderPath())
        return SF_PERSONAL;
    if (path == DesktopFolderPath())
        return SF_DESKTOPDIRECTORY;
    if (path == TrashFolderPath())
        return SF_BITBUCKET;
    return SF_FILESYSTEMFOLDER;
}

QMimeType MimeTypeOfName(const QString& name)
{
    // A list item asks twice for the same name, for its icon and for its
    // type text, and a name without a known extension costs a series of
    // pattern compilations in the database: the last answer is kept.
    static const QMimeDatabase database;
    // One memory per thread, so the cached pair needs no lock.
    thread_local QString lastName;
    thread_local QMimeType lastType;
    // The validity test makes the first call look up even an empty name, which equals the initial
    // lastName.
    if (!lastType.isValid() || name != lastName) {
        lastType = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        lastName = name;
    }
    return lastType;
}

QString ShellTypeName(const TShellObject& object)
{
    const TShellWords& words = ShellWords();
    if (!object.ID.IsFileSystem())
        return words.SystemFolder;
    const QString type = object.IsFolder ? words.Folder : MimeComment(MimeTypeOfName(object.DisplayName), words.Language);
    return object.IsLink ? words.LinkTo.arg(type) : type;
}

QString ShellSizeText(int64_t bytes)
{
    if (bytes < 0)
        return {};
    // Rounds up, so a file with content does not show as 0 KB: 1 byte gives 1, 1025 bytes give 2,
    // and 0 stays 0.
    const int64_t kilobytes = (bytes + 1023) / 1024;
    QString digits = QString::number(kilobytes);
    // Works from the right, so an insertion does not shift the places still to come: "1234567"
    // becomes "1234,567" and then "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits + QStringLiteral(" KB");
}

namespace {

// Adds the bytes of the regular files below `folder` (by its bytes, links
// not followed); false once more than `entriesLeft` entries were seen.
bool AddFolderSize(const QByteArray& folder, int64_t& entriesLeft, int64_t& bytes, int depth)
{
    std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.constData()));
    // A folder that cannot be opened or lies too deep adds nothing but does not end the count, so
    // the sum may be lower than the real size.
    if (!dir || depth > 64)
        return true;
    const int fd = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // The budget is shared by the whole recursion, and entries of every kind use it up. With a
        // limit of 2 the third entry ends the count.
        if (--entriesLeft < 0)
            return false;
        struct stat info {};
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            bytes += static_cast<int64_t>(info.st_size);
        else if (S_ISDIR(info.st_mode) && !AddFolderSize(folder + '/' + name, entriesLeft, bytes, depth + 1))
            return false;
    }
    return true;
}

} // namespace

int64_t ShellFolderSize(const QString& folder, int64_t maxEntries)
{
    int64_t bytes = 0;
    int64_t entriesLeft = maxEntries;
    // A partial sum is not returned: -1 says the limit was exceeded.
    return AddFolderSize(LocalPathBytes(folder), entriesLeft, bytes, 0) ? bytes : -1;
}

QString ShellVolumeSizeText(int64_t bytes)
{
    if (bytes < 0)
        return {};
    // Units of 1024 cubed with one decimal: 1610612736 bytes give "1.5 GB".
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0), 'f', 1) + QStringLiteral(" GB");
}

bool ShellFolderReadable(const TShellID& folder)
{
    if (!folder.IsFileSystem())
        return true;
    // Opening is the test itself, so permissions and missing folders are both covered.
    std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.Path.constData()));
    return dir != nullptr;
}

bool ShellHasSubFolders(const TShellID& folder, bool countHidden)
{
    if (!folder.IsFileSystem())
        return true; // the Desktop and Computer always hold folders
    std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.Path.constData()));
    if (!dir)
        return false;
    const int fd = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        // The "." and ".." entries are skipped even when hidden names count; otherwise every
        // folder would seem to have a subfolder.
        if (name[0] == '.' && (!countHidden || name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat info {};
        // The type from the listing saves a stat for most entries. Links and unknown types need
        // one, and it follows links, so a link to a folder counts, as it does in StatChild.
        if (entry->d_type == DT_DIR || ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
                                        fstatat(fd, name, &info, 0) == 0 && S_ISDIR(info.st_mode)))
            return true;
    }
    return false;
}

TShellBrowser::TShellBrowser() : FolderID(TShellID::Drives()) {}

void TShellBrowser::OpenPath(const QString& path)
{
    if (path.isEmpty()) {
        FolderID = TShellID::Drives();
        return;
    }
    const QString clean = CleanPath(path);
    TShellObject object;
    // Absoluteness is tested on the caller's text and existence on the cleaned path. A throw
    // leaves the current folder as it was.
    if (!QDir::isAbsolutePath(path) || !ReadShellObject(TShellID::FromPath(clean), object) || !object.IsFolder)
        throw TShellError(("Cannot Find Folder: " + LocalPathDisplay(path)).toStdString());
    if (object.ID != FolderID)
        FolderID = object.ID;
}

void TShellBrowser::OpenID(const TShellID& id)
{
    TShellObject object;
    if (!ReadShellObject(id, object) || !object.IsFolder)
        throw TShellError(("Cannot Find Folder: " + LocalPathDisplay(QByteArrayView(id.Path))).toStdString());
    FolderID = id;
}

void TShellBrowser::OpenSpecial(TJamShellFolder kind)
{
    switch (kind) {
    case SF_DESKTOP:
    case SF_DRIVES:
        // Virtual folders need no check on disk. The cases below go through OpenPath and throw if
        // the folder is missing, for example when there is no trash folder yet.
        FolderID = {kind, {}};
        return;
    case SF_PERSONAL:
        OpenPath(HomeFolderPath());
        return;
    case SF_DESKTOPDIRECTORY:
        OpenPath(DesktopFolderPath());
        return;
    case SF_BITBUCKET:
        OpenPath(TrashFolderPath());
        return;
    default:
        throw TShellError("Cannot Find Folder: special folder not available");
    }
}

bool TShellBrowser::GoUp()
{
    TShellID parent;
    if (!ShellParentID(FolderID, parent))
        return false;
    FolderID = parent;
    return true;
}

QString TShellBrowser::Path() const
{
    if (!FolderID.IsFileSystem())
        return {};
    const QString path = LocalPathText(FolderID.Path);
    // File-system paths end in exactly one added slash, and the root keeps its own, so callers can
    // append a name directly.
    return path.endsWith(u'/') ? path : path + u'/';
}

TJamShellFolder TShellBrowser::SpecialFolder() const { return SpecialKindOf(FolderID); }

std::vector<TShellObject> TShellBrowser::Enumerate() const
{
    switch (FolderID.Kind) {
    case SF_DESKTOP:
        return DesktopChildren(FileSystemOnly);
    case SF_DRIVES:
        return DriveChildren();
    default:
        return FolderChildren(FolderID.Path, Filter);
    }
}

TShellColumn TShellBrowser::Column(int n) const
{
    const TShellWords& words = ShellWords();
    const TShellColumn files[] = {{words.NameColumn, false, 200},
                                  {words.SizeColumn, true, 80},
                                  {words.TypeColumn, false, 150},
                                  {words.ModifiedColumn, false, 130}};
    const TShellColumn drives[] = {{words.NameColumn, false, 200},
                                   {words.TypeColumn, false, 120},
                                   {words.TotalSizeColumn, true, 90},
                                   {words.FreeSpaceColumn, true, 90}};
    const TShellColumn desktop[] = {{words.NameColumn, false, 200}, {words.TypeColumn, false, 150}};
    const TShellColumn* table = files;
    int count = 4;
    if (FolderID.Kind == SF_DRIVES)
        table = drives;
    else if (FolderID.Kind == SF_DESKTOP)
        table = desktop, count = 2;
    // A number outside the table gives a default column, so callers may probe past the end.
    return n >= 0 && n < count ? table[n] : TShellColumn();
}

QString TShellBrowser::ColumnText(const TShellObject& object, int n) const
{
    if (n == 0)
        return object.DisplayName;
    // The numbers here must follow the tables in Column: 1 is the type on the Desktop and in
    // Computer but the size in a folder.
    if (FolderID.Kind == SF_DESKTOP)
        return n == 1 ? ShellTypeName(object) : QString();
    if (FolderID.Kind == SF_DRIVES) {
        switch (n) {
        case 1:
            return object.ID.IsFileSystem() && IsOpticalType(QStorageInfo(object.FilePath()).fileSystemType())
                       ? ShellWords().CdDrive
                       : ShellWords().LocalDisk;
        case 2:
            return ShellVolumeSizeText(object.Size);
        case 3:
            return ShellVolumeSizeText(object.Free);
        default:
            return {};
        }
    }
    switch (n) {
    case 1:
        // StatChild gives folders no size, so the cell stays blank.
        return object.IsFolder ? QString() : ShellSizeText(object.Size);
    case 2:
        return ShellTypeName(object);
    case 3:
        return QDateTime::fromSecsSinceEpoch(object.Modified).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    default:
        return {};
    }
}

int TShellBrowser::Compare(const TShellObject& a, const TShellObject& b, int column) const
{
    if (a.ID.IsFileSystem() != b.ID.IsFileSystem())
        return a.ID.IsFileSystem() ? 1 : -1; // virtual objects (Computer) first
    // Folders come before files whatever the column; only objects of the same kind reach the
    // column rules.
    if (a.IsFolder != b.IsFolder)
        return a.IsFolder ? -1 : 1;
    // The Desktop and Computer ignore the column and sort by full path, which puts "/" before
    // "/mnt/usb".
    if (!FolderID.IsFileSystem())
        return a.Name != b.Name ? Sign(a.Name.compare(b.Name)) : CompareNames(a, b);
    int result = 0;
    switch (column) {
    case 1:
        result = Sign(a.Size - b.Size);
        break;
    case 2:
        result = ShellTypeName(a).compare(ShellTypeName(b), Qt::CaseInsensitive);
        break;
    case 3:
        result = Sign(a.Modified - b.Modified);
        break;
    default:
        break;
    }
    // Equal values, and columns without a rule of their own, fall back to the name, so the order
    // does not depend on how the disk lists the entries.
    return result != 0 ? result : CompareNames(a, b);
}

} // namespace lb
