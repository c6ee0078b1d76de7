// File operations of the shell layer: copy, move, link, delete (to the trash
// or for good) and rename. Nothing is ever replaced without a question, links
// are never followed, and every outcome is reported as it really was.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace lb {

enum class TShellOp { Copy, Move, Link, Trash, Delete };

// Answers to a conflict question, with the message-box codes: Yes replaces
// (or merges two folders), No skips this one, Cancel ends the operation.
constexpr int ConflictReplace = 6;
constexpr int ConflictSkip = 7;
constexpr int ConflictCancel = 2;

struct TShellOpCallbacks {
    // Asked for every name that already exists at the destination; without
    // it, such names are skipped.
    std::function<int(const QString& target, bool isFolder)> AskConflict;
    // Progress in bytes and the name being worked on; false cancels.
    std::function<bool(int64_t done, int64_t total, const QString& current)> Progress;
};

struct TShellOpResult {
    QStringList Done;      // sources fully handled (copied, moved, deleted)
    QStringList Skipped;   // sources left alone by a "No" answer
    QStringList Failed;    // sources that failed, with Errors in the same order
    QStringList Errors;
    bool Cancelled = false;

    bool Ok() const { return !Cancelled && Failed.isEmpty() && Skipped.isEmpty(); }
};

// Runs one operation on `sources` (absolute paths). Copy, Move and Link put
// them into `destination` (an existing folder); Trash and Delete ignore it.
TShellOpResult ShellFileOperation(TShellOp op, const QStringList& sources, const QString& destination,
                                  const TShellOpCallbacks& callbacks = {});

// Whether `name` may be a new name in a folder: not empty, not "." or "..",
// no "/" and no NUL.
bool IsValidNewName(const QString& name);

// Gives `path` the new name `newName` in the same folder; never replaces an
// existing object. Empty on success, else the error text.
QString ShellRename(const QString& path, const QString& newName);

} // namespace lb
