/*
 * Copies, moves, links, trashes and deletes lists of sources, and renames single objects. Run
 * takes the sources in turn, One checks the rules and picks the worker, and the recursive workers
 * hand a TOutcome back up, while the progress count and the first error text are shared through
 * the run object. Conflicts are settled before anything is written at the target. ShellRename
 * stands apart from the run and shares only the no-replace rename and the path helpers with it.
 */
#include "platform/shell/ShellFileOperation.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellNamespace.h"
#include "platform/shell/ShellTrash.h"
#include "platform/shell/ShellWords.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

// The recursive workers start at depth 0 and fail beyond this depth, which bounds the recursion.
constexpr int MaxDepth = 64;
constexpr size_t ChunkSize = 1 << 20;

enum class TOutcome { Done, Skipped, Failed, Cancelled };

// Paths here are local path texts: the system gets their bytes, the user
// their decoded form.
QByteArray Bytes(const QString& path) { return LocalPathBytes(path); }

bool Exists(const QString& path, struct stat* info = nullptr)
{
    // lstat looks at the name itself, so a link whose target is gone still counts as existing and
    // still raises a conflict.
    struct stat local {};
    return lstat(Bytes(path).constData(), info ? info : &local) == 0;
}

QString JoinPath(const QString& folder, const QString& name)
{
    // The root already ends in a slash: "/" and "a" give "/a", not "//a".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// True when `path` is `folder` or lies below it.
bool IsInside(const QString& path, const QString& folder)
{
    // The slash is part of the prefix, so "/a/bc" is not taken to be inside "/a/b" while "/a/b/c"
    // is.
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// renameat2 with RENAME_NOREPLACE, falling back to a check-then-rename on file
// systems that do not support the flag.
int RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two codes lead to the fallback; other errors, EEXIST among them, go back to the
    // caller. The result is 0 or an errno value, not -1.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info {};
    if (lstat(to.constData(), &info) == 0)
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// A free name for a copy of `name` in the same folder: "a (copy).txt",
// "a (copy 2).txt" and so on.
QString CopyName(const QString& folder, const QString& name)
{
    // The number goes before the last dot: "archive.tar.gz" becomes "archive.tar (copy).gz". A dot
    // in first place starts a hidden name, not an extension, so ".profile" becomes ".profile
    // (copy)".
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = base + (n == 1 ? QStringLiteral(" (copy)") : QStringLiteral(" (copy %1)").arg(n)) + extension;
        if (!Exists(JoinPath(folder, candidate)))
            return candidate;
    }
}

struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

QStringList ChildNames(const QString& folder, int& error)
{
    // The names are collected in full and the folder is closed on return. Callers can therefore
    // remove or add entries while they walk the list, and a deep tree does not hold one open
    // folder per level.
    QStringList names;
    std::unique_ptr<DIR, TDirCloser> dir(opendir(Bytes(folder).constData()));
    // Set in both cases: 0 once the folder is open, else the reason. An empty list alone does not
    // tell an empty folder from an unreadable one, so callers must test this value.
    error = dir ? 0 : errno;
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.append(LocalPathText(QByteArrayView(name)));
    }
    return names;
}

// An error message: the path as the user reads it, then why.
QString PathError(const QString& path, const QString& why) { return LocalPathDisplay(path) + QStringLiteral(": ") + why; }

// The bytes a copy of `path` moves: a file's size, or the sizes of the files
// below a folder (links not followed).
int64_t CopySize(const QString& path)
{
    struct stat info {};
    if (lstat(Bytes(path).constData(), &info) != 0)
        return 0;
    // The entry limit is the largest value there is, so the count is not cut short and the -1 for
    // an exceeded limit does not reach the total.
    if (S_ISDIR(info.st_mode))
        return ShellFolderSize(path, std::numeric_limits<int64_t>::max());
    return S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
}

// One running operation: its callbacks, its progress and the first error of
// the source being worked on.
class TOperationRun {
public:
    TOperationRun(TShellOp op, const TShellOpCallbacks& callbacks) : Op(op), Callbacks(callbacks) {}

    TShellOpResult Run(const QStringList& sources, const QString& destination);

private:
    TShellOp Op;
    // Held by reference, so the callbacks must outlive the run. ShellFileOperation creates the run
    // and finishes it within one call, which keeps even a default argument alive long enough.
    const TShellOpCallbacks& Callbacks;
    int64_t Total = 0;
    int64_t Progressed = 0;
    QString Error;

    TOutcome Fail(const QString& path, const QString& why)
    {
        // Only the first failure of a source is kept. After one bad file a folder copy goes on and
        // may fail again, yet the user reads the earliest cause. Returning Failed lets callers
        // report and leave in one statement.
        if (Error.isEmpty())
            Error = PathError(path, why);
        return TOutcome::Failed;
    }
    bool Tick(int64_t bytes, const QString& current)
    {
        // The bytes are added before the callback sees them, so it is told of work already done.
        // Without a callback the operation carries on.
        Progressed += bytes;
        return !Callbacks.Progress || Callbacks.Progress(Progressed, Total, LocalPathDisplay(current));
    }
    int Ask(const QString& target, bool isFolder) const
    {
        return Callbacks.AskConflict ? Callbacks.AskConflict(LocalPathDisplay(target), isFolder) : ConflictSkip;
    }

    TOutcome One(const QString& source, const QString& destination);
    TOutcome Copy(const QString& source, const QString& target, int depth, bool merging);
    TOutcome CopyFile(const QString& source, const QString& target, const struct stat& info, bool replace);
    TOutcome CopyChildren(const QString& source, const QString& target, int depth);
    TOutcome Move(const QString& source, const QString& target, int depth);
    TOutcome Link(const QString& source, const QString& target);
    TOutcome Remove(const QString& path, int depth);
    // Decides a conflict at `target`: Done means go ahead (replace or merge).
    TOutcome Conflict(const QString& source, const QString& target, const struct stat& sourceInfo, bool& replace);
};

TOutcome TOperationRun::Conflict(const QString& source, const QString& target, const struct stat& sourceInfo, bool& replace)
{
    // Set on every path that returns Done, so the caller may rely on it: false for a free name,
    // true after a replace answer.
    replace = false;
    struct stat targetInfo {};
    if (!Exists(target, &targetInfo))
        return TOutcome::Done;
    // Both kinds come from lstat, so a link to a folder counts as a non-folder. A folder meeting
    // such a link fails here instead of merging into whatever the link points to.
    const bool sourceFolder = S_ISDIR(sourceInfo.st_mode);
    if (sourceFolder != S_ISDIR(targetInfo.st_mode))
        return Fail(source, ShellWords().DifferentKindExists);
    switch (Ask(target, sourceFolder)) {
    case ConflictReplace:
        replace = true;
        return TOutcome::Done;
    case ConflictSkip:
        return TOutcome::Skipped;
    // Any answer other than replace or skip ends the operation, including codes the message box
    // might return unexpectedly.
    default:
        return TOutcome::Cancelled;
    }
}

TOutcome TOperationRun::CopyFile(const QString& source, const QString& target, const struct stat& info, bool replace)
{
    // O_NOFOLLOW makes the open fail if the name has become a link since the caller's lstat.
    const int in = open(Bytes(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return Fail(source, ShellErrnoText(errno));
    // The data goes to a neighbour of the target and takes the final name only when complete. A
    // failed or cancelled copy thus leaves an existing target as it was.
    const QString partial = target + QStringLiteral(".lbpart");
    const QByteArray partialBytes = Bytes(partial);
    // O_EXCL refuses a partial file that is already there, and that early return leaves it in
    // place. The permission bits come from the source, narrowed by the process umask.
    const int out = open(partialBytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        // close may change errno, so the reason is saved first.
        const int error = errno;
        close(in);
        return Fail(target, ShellErrnoText(error));
    }
    std::unique_ptr<char[]> buffer(new char[ChunkSize]);
    TOutcome outcome = TOutcome::Done;
    for (;;) {
        const ssize_t got = read(in, buffer.get(), ChunkSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                outcome = Fail(source, ShellErrnoText(errno));
            break;
        }
        ssize_t written = 0;
        // write may take less than it was offered. If 1048576 bytes were read and the first write
        // takes 600000, the next round offers the remaining 448576 from that offset.
        while (written < got) {
            const ssize_t put = write(out, buffer.get() + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            written += put;
        }
        if (written < got) {
            // A write that returns 0 sets no errno; a full disk is reported when errno is zero.
            outcome = Fail(target, ShellErrnoText(errno ? errno : ENOSPC));
            break;
        }
        // Reported once per chunk, so a cancel takes effect within at most 1 MiB of further
        // copying.
        if (!Tick(got, source)) {
            outcome = TOutcome::Cancelled;
            break;
        }
    }
    close(in);
    // Some file systems report a delayed write error only at close, so its result decides too,
    // unless the copy has already failed or been cancelled.
    if (close(out) != 0 && outcome == TOutcome::Done)
        outcome = Fail(target, ShellErrnoText(errno));
    if (outcome == TOutcome::Done) {
        // An agreed replacement renames over the old file in one step. Otherwise the no-replace
        // form is used, so a file that took the name during a long copy gives EEXIST instead of
        // being overwritten.
        const int error = replace ? (std::rename(partialBytes.constData(), Bytes(target).constData()) == 0 ? 0 : errno)
                                  : RenameNoReplace(partialBytes, Bytes(target));
        if (error != 0)
            outcome = Fail(target, ShellErrnoText(error));
    }
    // This also covers a failed final rename, where the complete partial file would otherwise stay
    // behind.
    if (outcome != TOutcome::Done)
        unlink(partialBytes.constData());
    return outcome;
}

TOutcome TOperationRun::CopyChildren(const QString& source, const QString& target, int depth)
{
    int error = 0;
    const QStringList names = ChildNames(source, error);
    if (error != 0)
        return Fail(source, ShellErrnoText(error));
    // Only a cancel stops the loop; other children are still tried after a failure. Failed
    // outranks Skipped, which outranks Done: Skipped, Failed, Done gives Failed. Move relies on
    // this to keep a source that was not copied in full.
    TOutcome overall = TOutcome::Done;
    for (const QString& name : names) {
        const TOutcome outcome = Copy(JoinPath(source, name), JoinPath(target, name), depth + 1, false);
        if (outcome == TOutcome::Cancelled)
            return outcome;
        if (outcome != TOutcome::Done && overall != TOutcome::Failed)
            overall = outcome;
    }
    return overall;
}

TOutcome TOperationRun::Copy(const QString& source, const QString& target, int depth, bool merging)
{
    if (depth > MaxDepth)
        return Fail(source, ShellWords().NestedTooDeeply);
    struct stat info {};
    if (lstat(Bytes(source).constData(), &info) != 0)
        return Fail(source, ShellErrnoText(errno));
    // True when the caller has already settled the conflict, as Move does before crossing file
    // systems; the user is then not asked twice about one name.
    bool replace = merging;
    if (!merging) {
        const TOutcome decided = Conflict(source, target, info, replace);
        if (decided != TOutcome::Done)
            return decided;
    }
    if (S_ISDIR(info.st_mode)) {
        // A folder being merged exists already and keeps its mode. A new one is given full owner
        // access so that its children can be written: a 0555 source is requested as 0755.
        if (!replace && mkdir(Bytes(target).constData(), (info.st_mode & 07777) | S_IRWXU) != 0)
            return Fail(target, ShellErrnoText(errno));
        return CopyChildren(source, target, depth);
    }
    if (S_ISLNK(info.st_mode)) {
        // readlink adds no terminating zero and returns the length, so the buffer is cut to that
        // length. The link text is copied unchanged, which means a relative link is resolved from
        // its new place.
        QByteArray linkTarget(PATH_MAX, 0);
        const ssize_t length = readlink(Bytes(source).constData(), linkTarget.data(), static_cast<size_t>(linkTarget.size()));
        if (length < 0)
            return Fail(source, ShellErrnoText(errno));
        linkTarget.truncate(static_cast<int>(length));
        // symlink refuses a name that is taken, so the old object has to go first.
        if (replace && unlink(Bytes(target).constData()) != 0)
            return Fail(target, ShellErrnoText(errno));
        return symlink(linkTarget.constData(), Bytes(target).constData()) == 0 ? TOutcome::Done : Fail(target, ShellErrnoText(errno));
    }
    // Devices, sockets and pipes stop here; opening a pipe for reading could block until a writer
    // appears.
    if (!S_ISREG(info.st_mode))
        return Fail(source, ShellWords().NotRegularFile);
    return CopyFile(source, target, info, replace);
}

TOutcome TOperationRun::Remove(const QString& path, int depth)
{
    if (depth > MaxDepth)
        return Fail(path, ShellWords().NestedTooDeeply);
    struct stat info {};
    const QByteArray bytes = Bytes(path);
    if (lstat(bytes.constData(), &info) != 0)
        return Fail(path, ShellErrnoText(errno));
    if (!S_ISDIR(info.st_mode)) // files and links (also links to folders) go alone
        return unlink(bytes.constData()) == 0 ? TOutcome::Done : Fail(path, ShellErrnoText(errno));
    // Children go first because rmdir takes only an empty folder. Unlike a copy, the first failure
    // ends the walk, and what was removed before it stays removed.
    int error = 0;
    for (const QString& name : ChildNames(path, error)) {
        const TOutcome outcome = Remove(JoinPath(path, name), depth + 1);
        if (outcome != TOutcome::Done)
            return outcome;
    }
    // A listing that failed gave no names, so the loop above did nothing and the reason is still
    // to be reported.
    if (error != 0)
        return Fail(path, ShellErrnoText(error));
    return rmdir(bytes.constData()) == 0 ? TOutcome::Done : Fail(path, ShellErrnoText(errno));
}

TOutcome TOperationRun::Move(const QString& source, const QString& target, int depth)
{
    if (depth > MaxDepth)
        return Fail(source, ShellWords().NestedTooDeeply);
    struct stat info {};
    if (lstat(Bytes(source).constData(), &info) != 0)
        return Fail(source, ShellErrnoText(errno));
    bool replace = false;
    const TOutcome decided = Conflict(source, target, info, replace);
    if (decided != TOutcome::Done)
        return decided;
    // Each child is moved with a conflict check of its own, so agreeing to merge a folder does not
    // agree to replace the files inside it.
    if (replace && S_ISDIR(info.st_mode)) { // merge, then drop the emptied source
        int error = 0;
        TOutcome overall = TOutcome::Done;
        for (const QString& name : ChildNames(source, error)) {
            const TOutcome outcome = Move(JoinPath(source, name), JoinPath(target, name), depth + 1);
            if (outcome == TOutcome::Cancelled)
                return outcome;
            if (outcome != TOutcome::Done && overall != TOutcome::Failed)
                overall = outcome;
        }
        if (error != 0)
            return Fail(source, ShellErrnoText(error));
        // A skipped or failed child is still in the source folder, so the folder is removed only
        // when every child has moved.
        if (overall == TOutcome::Done && rmdir(Bytes(source).constData()) != 0)
            return Fail(source, ShellErrnoText(errno));
        return overall;
    }
    // Without a conflict a whole folder moves in this one rename. With replace set only
    // non-folders get here, since merged folders returned above.
    const int error = replace ? (std::rename(Bytes(source).constData(), Bytes(target).constData()) == 0 ? 0 : errno)
                              : RenameNoReplace(Bytes(source), Bytes(target));
    if (error == 0)
        return TOutcome::Done;
    if (error != EXDEV)
        return Fail(source, ShellErrnoText(error));
    // Another file system: copy, and remove the source only after a full copy.
    const TOutcome copied = Copy(source, target, depth, replace);
    // A single skipped or failed file anywhere below makes the copy something other than Done, and
    // then the whole source stays, including the parts already copied.
    return copied == TOutcome::Done ? Remove(source, depth) : copied;
}

TOutcome TOperationRun::Link(const QString& source, const QString& target)
{
    struct stat info {};
    if (lstat(Bytes(source).constData(), &info) != 0)
        return Fail(source, ShellErrnoText(errno));
    struct stat targetInfo {};
    if (Exists(target, &targetInfo)) {
        // A real folder is not replaced by a link, and the user is not asked. A link to a folder
        // is a non-folder here and may be replaced.
        if (S_ISDIR(targetInfo.st_mode))
            return Fail(target, ShellWords().FolderExistsAtTarget);
        const int answer = Ask(target, false);
        if (answer != ConflictReplace)
            return answer == ConflictSkip ? TOutcome::Skipped : TOutcome::Cancelled;
        if (unlink(Bytes(target).constData()) != 0)
            return Fail(target, ShellErrnoText(errno));
    }
    // The link stores the source path as given; One has already refused relative paths, so it does
    // not depend on where the link lies.
    return symlink(Bytes(source).constData(), Bytes(target).constData()) == 0 ? TOutcome::Done : Fail(target, ShellErrnoText(errno));
}

TOutcome TOperationRun::One(const QString& source, const QString& destination)
{
    if (!QDir::isAbsolutePath(source))
        return Fail(source, ShellWords().NotAbsolutePath);
    // Move, Trash and Delete would take the source away, so the root and the home folder are
    // refused for them; copying or linking them is allowed.
    if (Op != TShellOp::Copy && Op != TShellOp::Link && (source == QLatin1String("/") || source == HomeFolderPath()))
        return Fail(source, ShellWords().NeverMoved);
    if (Op == TShellOp::Delete)
        return Remove(source, 0);
    if (Op == TShellOp::Trash) {
        const QString error = MoveToTrash(source);
        return error.isEmpty() ? TOutcome::Done : Fail(source, error);
    }
    const QString name = LocalFileName(source);
    QString target = JoinPath(destination, name);
    if (Op == TShellOp::Link)
        return Link(source, target);
    // A copy into its own folder gets a free name: "/d/a.txt" copied to "/d" becomes "/d/a
    // (copy).txt". A move there has nothing to do and is reported as a failure.
    if (Op == TShellOp::Copy && target == source)
        target = JoinPath(destination, CopyName(destination, name));
    else if (target == source)
        return Fail(source, ShellWords().SameSourceAndTarget);
    // Copying "/a/b" into "/a/b/c" would keep finding its own output, so it is refused before
    // anything is created.
    if (IsInside(destination, source))
        return Fail(source, ShellWords().FolderIntoItself);
    return Op == TShellOp::Copy ? Copy(source, target, 0, false) : Move(source, target, 0);
}

TShellOpResult TOperationRun::Run(const QStringList& sources, const QString& destination)
{
    TShellOpResult result;
    const bool byBytes = Op == TShellOp::Copy;
    // Sources are cleaned in the same way below; One compares the paths as text, so a trailing
    // slash or a doubled one would hide that two are equal.
    const QString folder = QDir::cleanPath(destination);
    if (Op != TShellOp::Trash && Op != TShellOp::Delete) {
        struct stat info {};
        // Checked once for all sources. lstat does not follow links, so a link to a folder is not
        // accepted as the destination. Each source gets its own error entry, which keeps Failed
        // and Errors in step.
        if (!QDir::isAbsolutePath(destination) || lstat(Bytes(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            for (const QString& source : sources) {
                result.Failed.append(source);
                result.Errors.append(PathError(destination, ShellWords().NotAFolder));
            }
            return result;
        }
    }
    // The total must be complete before the first source starts, because the progress callback
    // receives it each time. It is in bytes for Copy and in sources for the others.
    for (const QString& source : sources)
        Total += byBytes ? CopySize(source) : 1;
    for (int i = 0; i < sources.size(); ++i) {
        const QString source = QDir::cleanPath(sources[i]);
        // Cleared for each source; otherwise Fail would keep the text of an earlier one.
        Error.clear();
        const TOutcome outcome = One(source, folder);
        // The lists carry the caller's own spelling, not the cleaned path, so the caller can match
        // them with what it passed in.
        if (outcome == TOutcome::Done)
            result.Done.append(sources[i]);
        else if (outcome == TOutcome::Skipped)
            result.Skipped.append(sources[i]);
        else if (outcome == TOutcome::Failed) {
            result.Failed.append(sources[i]);
            result.Errors.append(Error);
        }
        // A source cancelled midway appears in none of the three lists. When the cancel comes from
        // this Tick, the source has finished and is already listed.
        if (outcome == TOutcome::Cancelled || (!byBytes && !Tick(1, source))) {
            result.Cancelled = true;
            break;
        }
    }
    return result;
}

} // namespace

TShellOpResult ShellFileOperation(TShellOp op, const QStringList& sources, const QString& destination,
                                  const TShellOpCallbacks& callbacks)
{
    return TOperationRun(op, callbacks).Run(sources, destination);
}

bool IsValidNewName(const QString& name)
{
    // A slash would put the object in another folder, and a NUL would end the path early in the
    // system call.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

QString ShellRename(const QString& path, const QString& newName)
{
    if (!IsValidNewName(newName))
        return ShellWords().NameNotAllowed.arg(newName);
    if (!QDir::isAbsolutePath(path))
        return PathError(path, ShellWords().NotAbsolutePath);
    // The part up to and including the last slash is kept: "/home/a.txt" gives "/home/" plus the
    // new name.
    const QString target = JoinPath(path.left(path.lastIndexOf(u'/') + 1), newName);
    // An unchanged name counts as success; the rename would otherwise find the object itself and
    // report that the name exists.
    if (target == path)
        return {};
    const int error = RenameNoReplace(Bytes(path), Bytes(target));
    if (error == EEXIST)
        return ShellWords().NameExists.arg(newName);
    return error == 0 ? QString() : ShellErrnoText(error);
}

} // namespace lb
