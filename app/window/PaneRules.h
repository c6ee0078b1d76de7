// Decisions of the pane, queue and drag commands that need no widget: which
// names and targets are acceptable, the questions' texts, where a dragged
// queue row lands, how a drag over the remote list is answered, and which
// downloaded files may be handed to the desktop's opener.
#pragma once

#include "engine/FtpTypes.h"

#include <QString>

#include <string>
#include <vector>

namespace lb {

// A new file or folder name: none of \ / : * ? " < > |, not "." or "..",
// and no CR, LF or NUL. An empty name passes (the callers treat it as
// "nothing typed").
bool FileNameAllowed(const QString& name);
// The bad-name error, followed by a carriage return.
QString BadFileNameText(bool simpleLanguage);

// A move target is a remote path: slashes are allowed, but none of
// " * : < > ? | and no CR, LF or NUL.
bool MoveTargetAllowed(const QString& target);

// The remote delete question: one folder or one file by name (read as a
// server spelling names in `encoding` means it), several by their count.
QString RemoteDeleteQuestion(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                             bool simpleLanguage, TNameEncoding encoding);

// What a local path is, as the delete question names it.
enum class TLocalKind { Folder, File, Other };
TLocalKind LocalKindOf(const QString& path);
// The local delete question for the captured paths: to the trash or for
// good; one folder or file by its last component, anything else (several
// paths, or one that is neither folder nor file, e.g. a dangling link or a
// FIFO) by the count.
QString LocalDeleteQuestion(const QStringList& paths, bool toTrash, bool simpleLanguage);

// The folder-exists errors of the two new-folder commands, each followed by
// a carriage return.
QString RemoteFolderExistsText(const QString& name, bool simpleLanguage);
QString LocalFolderExistsText(const QString& name, bool simpleLanguage);

// Why an upload leaves out the selected local items that are neither a
// folder nor a regular file (a named pipe, a device, a dangling link): each
// named by its last component.
QString NotSentText(const std::vector<std::string>& localPaths, bool simpleLanguage);

// Reordering the queue by dragging: the row at `moving` dropped on the row
// at `target` ends up at `target` (before it when dragged upwards, after it
// when dragged downwards).
int QueueDropIndex(int moving, int target);
// The list's height and the pointer's y: -1 scrolls up a line, +1 down, 0
// stays (within 15 pixels of an edge).
int QueueAutoScrollStep(int y, int height);

// A drag over the remote list, at one row.
enum class TDropRow { None, File, Folder };
enum class TDropEffect { None = 0, Copy = 1, Move = 2 };
struct TRemoteDragOver {
    TDropEffect Effect = TDropEffect::None;
    bool Highlight = false; // the row is shown as the drop target
};
// ownDrag: the list's own rows are dragged (they may only move into a folder
// row that is not one of them); otherwise local files from outside (they
// go into a folder row or, anywhere else, into the current folder).
TRemoteDragOver RemoteDragOverAt(TDropRow row, bool rowSelected, bool ownDrag);
// The list's automatic scrolling during a drag: at most one step per 255 ms.
bool DragScrollDue(qint64 nowMs, qint64 lastScrollMs);

// Whether a downloaded file may be handed to the desktop's opener: only a
// document by its name (text, pictures, sound, video, PDF, office documents
// without macros, archives), and never an executable, a shared library, a
// desktop entry or a script by its content.
bool OpenableDocument(const QString& localPath);

} // namespace lb
