/*
 * Holds the single set of interface words that the whole program shares, and turns errno values
 * into text from it.
 */
#include "platform/shell/ShellWords.h"

#include <cerrno>

namespace lb {

namespace {

TShellWords& Words()
{
    static TShellWords words;
    return words;
}

} // namespace

const TShellWords& ShellWords() { return Words(); }

// Assigns into the same object, so references already handed out stay valid and read the new
// words.
void SetShellWords(const TShellWords& words) { Words() = words; }

QString ShellErrnoText(int error)
{
    const TShellWords& words = ShellWords();
    switch (error) {
    case ENOENT: return words.NoSuchEntry;
    case EACCES:
    case EPERM: return words.AccessDenied;
    case ENOSPC:
    case EDQUOT: return words.DiskFull;
    case EFBIG: return words.FileTooLarge;
    case EISDIR: return words.NotRegularFile;
    case EROFS: return words.ReadOnlyDisk;
    case ENAMETOOLONG: return words.NameTooLong;
    case ENOTEMPTY: return words.FolderNotEmpty;
    case EIO: return words.DeviceError;
    // EBUSY, for one, lands here: on Linux the English text becomes "system error 16".
    default: return words.SystemError.arg(error);
    }
}

} // namespace lb
