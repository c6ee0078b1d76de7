// The words the shell layer shows itself: names of the virtual folders, type
// texts that are not a file's, column captions of the virtual folders and the
// properties window. They start in English; the program puts its interface
// language's words here, and file type descriptions are read from the MIME
// database in `Language` rather than in the process's locale.
#pragma once

#include <QLocale>
#include <QString>

namespace lb {

struct TShellWords {
    QLocale Language = QLocale(QLocale::English, QLocale::UnitedStates);
    // Virtual folders and the folders shown beside them.
    QString Desktop = QStringLiteral("Desktop");
    QString Computer = QStringLiteral("Computer");
    QString Home = QStringLiteral("Home");
    // Type texts.
    QString SystemFolder = QStringLiteral("System Folder");
    QString Folder = QStringLiteral("Folder");
    QString LinkTo = QStringLiteral("Link to %1"); // %1: the target's type
    QString LocalDisk = QStringLiteral("Local Disk");
    QString CdDrive = QStringLiteral("CD Drive");
    // Columns of the virtual folders.
    QString NameColumn = QStringLiteral("Name");
    QString SizeColumn = QStringLiteral("Size");
    QString TypeColumn = QStringLiteral("Type");
    QString ModifiedColumn = QStringLiteral("Date Modified");
    QString TotalSizeColumn = QStringLiteral("Total Size");
    QString FreeSpaceColumn = QStringLiteral("Free Space");
    // The properties window.
    QString Properties = QStringLiteral("Properties");
    QString NameLabel = QStringLiteral("Name:");
    QString TypeLabel = QStringLiteral("Type:");
    QString LocationLabel = QStringLiteral("Location:");
    QString SizeLabel = QStringLiteral("Size:");
    QString ModifiedLabel = QStringLiteral("Modified:");
    QString Items = QStringLiteral("%1 items"); // %1: how many
    QString Close = QStringLiteral("Close");
    // Questions and messages of the file operations.
    QString Confirm = QStringLiteral("Confirm");
    QString Error = QStringLiteral("Error");
    QString Cancel = QStringLiteral("Cancel");
    QString FileExists = QStringLiteral("The file \"%1\" already exists.\nReplace it?");
    QString FolderExists = QStringLiteral("The folder \"%1\" already exists.\nMerge the folders?");
    QString TrashOne = QStringLiteral("Move \"%1\" to the trash?");
    QString TrashMany = QStringLiteral("Move these %1 items to the trash?");
    QString Rename = QStringLiteral("Rename");
    QString CannotRename = QStringLiteral("This item cannot be renamed.");
    QString NameNotAllowed = QStringLiteral("The name \"%1\" is not allowed.");
    QString NameExists = QStringLiteral("\"%1\" already exists.");
    // Why a file operation failed, after the path in its error message.
    QString DifferentKindExists = QStringLiteral("a different kind of object with this name exists at the destination");
    QString FolderExistsAtTarget = QStringLiteral("a folder with this name exists at the destination");
    QString NestedTooDeeply = QStringLiteral("folders nested too deeply");
    QString NotRegularFile = QStringLiteral("not a regular file");
    QString NotAbsolutePath = QStringLiteral("not an absolute path");
    QString NeverMoved = QStringLiteral("this folder is never moved or deleted");
    QString TrashRefused = QStringLiteral("could not move to the trash");
    QString SameSourceAndTarget = QStringLiteral("source and destination are the same");
    QString FolderIntoItself = QStringLiteral("a folder cannot go into itself");
    QString NotAFolder = QStringLiteral("not an existing folder");
    // The system's refusals by their cause; SystemError for any other (%1:
    // the system's error number).
    QString NoSuchEntry = QStringLiteral("no such file or folder");
    QString AccessDenied = QStringLiteral("permission denied");
    QString DiskFull = QStringLiteral("no space left on the disk");
    QString FileTooLarge = QStringLiteral("the file would grow past the largest size allowed");
    QString ReadOnlyDisk = QStringLiteral("the disk is read-only");
    QString NameTooLong = QStringLiteral("the name is too long");
    QString FolderNotEmpty = QStringLiteral("the folder is not empty");
    QString DeviceError = QStringLiteral("the disk could not be read or written");
    QString SystemError = QStringLiteral("system error %1");
    QString FolderUnreadable = QStringLiteral("The folder \"%1\" cannot be read."); // %1: its path
    QString UnnamableItem = QStringLiteral("This item cannot be named for the command; its name is not valid text.");
};

// The words in use, and their replacement (views show them when they next
// fill themselves).
const TShellWords& ShellWords();
void SetShellWords(const TShellWords& words);

// The system's refusal (an errno value) in the interface's words; strerror
// speaks the C locale's language.
QString ShellErrnoText(int error);

} // namespace lb
