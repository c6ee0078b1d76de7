// Commands on remote folders and files that need no data connection:
// change folder, make and remove folders, delete, rename (one or a batch),
// move, permissions, quit, disconnect and dropping a folder's cache.
#include "Ftp.h"

#include "FtpCache.h"
#include "FtpMisc.h"
#include "FtpNameCodec.h"
#include "platform/Application.h"

namespace lb {

namespace {

// Order and count are kept, so entry i of one converted list still pairs with entry i of the
// other.
std::vector<std::string> TextsAsUtf8(const QStringList& texts)
{
    std::vector<std::string> names;
    for (const QString& text : texts)
        names.push_back(text.toStdString());
    return names;
}

} // namespace

// Comes last in a public call, after the first command is out: the reply steps carry the operation
// on, and in synchronous mode the caller gets control back only once Busy is false.
void TSkiff::WaitUnlessAsynchronous()
{
    if (!Asynchronous())
        WaitWhile([this] { return Busy; });
}

void TSkiff::DeleteFolderCache(const std::string& Path)
{
    DeleteListingCache(CacheFileName(Path, true));
    DeleteListingCache(CacheFileName(Path, false));
}

// Drops what a change to Name makes outdated: the two listings of Name itself and the two of its
// parent. With "/pub" current and Name "a", those are the listings of "/pub/a" and "/pub". Cache
// results are ignored, as a folder never listed has no files to remove.
void TSkiff::DropChangedListings(const std::string& Name, TChanged Changed)
{
    // Paths are made whole first: "../a" and "sub//a" name folders the
    // cache knows by their absolute, normal paths.
    const std::string path = NormalRemotePath(CurrentDirectory, Name);
    DeleteFolderCache(path);
    if (Changed == TChanged::WithFoldersBelow && !Name.empty()) {
        DeleteListingCachesBelow(Server, Username, path, Port);
        FolderEncodings.Forget(path);
    }
    // The root has no parent whose listing could show the change.
    if (path != "/")
        DeleteFolderCache(RemoteParentFolder(path));
}

// ---- Change folder ----

bool TSkiff::ChangeDirectory(const std::string& Folder)
{
    if (!BeginOperation()) {
        // Set here too, so that a call that could not begin does not leave the result of an
        // earlier command standing.
        LastCommandOk = false;
        return false;
    }
    Operation = opChangeDirectory;
    SendCommand("CWD " + Folder, Step(&TSkiff::CwdReply));
    WaitUnlessAsynchronous();
    // True means that the command was sent, not that the server agreed; the outcome is in
    // LastCommandOk.
    return true;
}

bool TSkiff::ChangeDirectoryUp()
{
    if (!BeginOperation()) {
        LastCommandOk = false;
        return false;
    }
    Operation = opChangeDirectoryUp;
    SendCommand("CDUP ", Step(&TSkiff::CwdReply));
    WaitUnlessAsynchronous();
    return true;
}

// Takes the answer to both CWD and CDUP. A reply such as 250 "/pub" already quotes the new folder,
// which is taken from it; a bare "250 OK" does not, so PWD asks for it.
void TSkiff::CwdReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2")) {
        LastCommandOk = true;
        if (Line.find('"') == std::string::npos) {
            SendCommand("PWD", Step(&TSkiff::PwdReply));
            // The operation stays open here; PwdReply finishes it.
            return;
        }
        CurrentDirectory = ReplyFolderName(Line);
        FollowCurrentFolder(*this);
    } else {
        LastCommandOk = false;
        ReportRefusal(Line);
    }
    FinishOperation();
}

void TSkiff::PwdReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2")) {
        CurrentDirectory = ReplyFolderName(Line);
        // Converted before FollowCurrentFolder runs, so that it already finds the final form of
        // the path.
        if (ServerType == ftpstNetTerm || ServerType == ftpstServU)
            CurrentDirectory = ToRemotePath(CurrentDirectory);
        FollowCurrentFolder(*this);
    } else {
        // CwdReply has set this to true by now; without a folder name the change counts as failed
        // after all.
        LastCommandOk = false;
        ReportError(errCommandRefused);
    }
    FinishOperation();
}

// ---- Make, remove, delete ----

void TSkiff::SimpleReply(const std::string& Line)
{
    if (!ReplyStarts(Line, "2"))
        ReportRefusal(Line);
    FinishOperation();
}

bool TSkiff::MakeDirectory(const std::string& Folder)
{
    if (!BeginOperation())
        return false;
    Operation = opMakeDirectory;
    // The listings go before the command does and whatever the reply: after a refusal the cost is
    // one more listing, while a kept one could hide the new folder.
    DropChangedListings(Folder);
    SendCommand("MKD " + Folder, Step(&TSkiff::SimpleReply));
    WaitUnlessAsynchronous();
    return true;
}

bool TSkiff::DeleteFile(const std::string& FileName)
{
    // The name is tested first, so that an empty one returns with no operation begun.
    if (FileName.empty() || !BeginOperation())
        return false;
    Operation = opDeleteFile;
    DropChangedListings(FileName);
    SendCommand("DELE " + FileName, Step(&TSkiff::SimpleReply));
    WaitUnlessAsynchronous();
    return true;
}

bool TSkiff::RemoveDirectory(const std::string& Folder)
{
    if (Folder.empty() || !BeginOperation())
        return false;
    Operation = opRemoveDirectory;
    // A name of blanks alone has no folder of its own to forget.
    const std::string removed = TrimText(Folder);
    if (!removed.empty())
        DropChangedListings(removed, TChanged::WithFoldersBelow);
    SendCommand("RMD " + Folder, Step(&TSkiff::SimpleReply));
    WaitUnlessAsynchronous();
    return true;
}

// ---- Rename ----

void TSkiff::Rename(const std::string& OldName, const std::string& NewName)
{
    if (OldName.empty() || OldName == NewName || !BeginOperation())
        return;
    Operation = opRenameFile;
    // Kept in members because RNFR and RNTO are sent from later reply steps, when the arguments
    // may be gone.
    RenameTarget = NewName;
    RenameSource = OldName;
    StartRenamePair();
    WaitUnlessAsynchronous();
}

// Runs one pair for both Rename and the batch: SIZE of the target if the server knows it, then the
// question to the caller, RNFR and RNTO. RenameSource and RenameTarget must be set before.
void TSkiff::StartRenamePair()
{
    DropChangedListings(RenameSource, TChanged::WithFoldersBelow);
    DropChangedListings(RenameTarget, TChanged::WithFoldersBelow);
    // Reset for each pair; otherwise the answer for the previous target would count for this one
    // when SIZE is skipped.
    RenameTargetSize = TTargetSize::NotAsked;
    if (!SizeSupported) {
        AskRenameTarget();
        return;
    }
    SendQuietCommand("SIZE " + RenameTarget, Step(&TSkiff::RenameSizeReply));
}

void TSkiff::RenameSizeReply(const std::string& Line)
{
    // A refusal is no proof that the name is free: in ASCII mode (after a
    // listing) some servers refuse SIZE of every file with 550.
    if (ReplyStarts(Line, "2")) {
        RenameTargetSize = TTargetSize::Sized;
    } else {
        // Replies 500 to 509, such as 502 for a command not implemented, turn SIZE off for later
        // renames. A 550 concerns this one name and leaves it on.
        if (ReplyStarts(Line, "50"))
            SizeSupported = false;
        RenameTargetSize = TTargetSize::Refused;
    }
    AskRenameTarget();
}

// The caller decides whether the target may be replaced; without one, only
// a target the server sized is kept.
void TSkiff::AskRenameTarget()
{
    std::string answer = RenameTargetSize == TTargetSize::Sized ? std::string() : std::string("Overwrite");
    AskNeed(needRenameExists, answer);
    // Any answer but this exact text gives up the pair before RNFR, so nothing on the server has
    // changed.
    if (answer != "Overwrite") {
        Operation = opNone;
        FinishOperation();
        return;
    }
    SendCommand("RNFR " + RenameSource, Step(&TSkiff::RnfrReply));
}

void TSkiff::RnfrReply(const std::string& Line)
{
    // A 3xx reply means the server waits for the new name, and RNTO must be the very next command.
    // After any other reply it is not sent.
    if (ReplyStarts(Line, "3")) {
        SendCommand("RNTO " + RenameTarget, Step(&TSkiff::RntoReply));
        return;
    }
    ReportRefusal(Line);
    FinishOperation();
}

void TSkiff::RntoReply(const std::string& Line)
{
    if (!ReplyStarts(Line, "2"))
        ReportRefusal(Line);
    FinishOperation();
}

void TSkiff::RenameFiles(const QStringList* OldNames, const QStringList* NewNames)
{
    if (!OldNames || !NewNames)
        return;
    RenameFiles(TextsAsUtf8(*OldNames), TextsAsUtf8(*NewNames));
}

void TSkiff::RenameFiles(const std::vector<std::string>& OldNames, const std::vector<std::string>& NewNames)
{
    // Names pair up by index, so lists of different lengths are turned away before anything
    // begins.
    if (OldNames.size() != NewNames.size() || !BeginOperation())
        return;
    Operation = opRenameFiles;
    // The steps of each pair end in FinishOperation too. The flag is off while pairs run and goes
    // on again just before the batch's own call.
    FinishEnabled = false;
    // Copies: the caller's lists may go while the pairs run.
    const std::vector<std::string> olds = OldNames;
    const std::vector<std::string> news = NewNames;
    for (size_t i = 0; i < olds.size(); ++i) {
        // The connection may be gone, or an abort may have ended the batch.
        if (!Connected || SocketHandle == WinSock::INVALID_SOCKET)
            break;
        // Set before the pair starts, since the wait below watches it. That wait applies in
        // asynchronous mode as well: the members hold one pair at a time, so the next must not
        // overwrite them early.
        PairPending = true;
        RenameTarget = news[i];
        RenameSource = olds[i];
        StartRenamePair();
        WaitWhile([this] { return PairPending && Connected; });
        PairPending = false;
    }
    FinishEnabled = true;
    FinishOperation();
}

void TSkiff::MoveFiles(const QStringList* Names, const std::string& TargetFolder)
{
    if (!Names)
        return;
    MoveFiles(TextsAsUtf8(*Names), TargetFolder);
}

// A move is a batch of renames that keep the last part of each name: "/pub/a.txt" moved to "/old"
// becomes "/old/a.txt".
void TSkiff::MoveFiles(const std::vector<std::string>& Names, const std::string& TargetFolder)
{
    if (Names.empty() || !BeginOperation())
        return;
    Operation = opMoveFiles;
    // RenameFiles begins an operation of its own, so the one begun here gives up Busy first.
    Busy = false;
    std::string folder = TargetFolder;
    // An empty target folder becomes "/", the root.
    if (folder.empty() || folder.back() != '/')
        folder += "/";
    if (!RenameTargets)
        RenameTargets = std::make_unique<QStringList>();
    // The member outlives the call and holds the targets of the latest move only.
    RenameTargets->clear();
    std::vector<std::string> targets;
    for (const std::string& text : Names) {
        const size_t slash = text.rfind('/');
        const std::string base = CutText(slash == std::string::npos ? text : text.substr(slash + 1), 999);
        targets.push_back(folder + base);
        RenameTargets->append(QString::fromStdString(targets.back()));
    }
    RenameFiles(Names, targets);
}

// ---- Permissions, quit, disconnect, cache ----

void TSkiff::Chmod(const std::string& FileName, const std::string& Mode)
{
    if (!BeginOperation())
        return;
    Operation = opChmod;
    SendCommand("SITE CHMOD " + Mode + " " + FileName, Step(&TSkiff::ChmodReply));
    WaitUnlessAsynchronous();
}

void TSkiff::ChmodReply(const std::string& Line)
{
    if (ReplyStarts(Line, "5"))
        ReportError(errCommandRefused);
    FinishOperation();
}

void TSkiff::Quit()
{
    if (!BeginOperation())
        return;
    SendCommand("QUIT", Step(&TSkiff::QuitReply));
}

void TSkiff::QuitReply(const std::string& Line)
{
    // Cleared before the reply is examined, so the session counts as logged out even when QUIT is
    // refused.
    LoggedIn = false;
    if (!ReplyStarts(Line, "2"))
        FatalError(errQuitRefused);
}

void TSkiff::Disconnect()
{
    // Cleared first: a rename batch waiting on a pair stops on this flag and starts no further
    // pair.
    Connected = false;
    Operating = false;
    RestoreTarget();
    // The connection is ended here, once: the close handler would end it a
    // second time (or start a retry).
    const TNotifyEvent closed = OnDisconnected;
    OnDisconnected = nullptr;
    Close();
    OnDisconnected = closed;
    ReportInfo(infoNotConnected, "Disconnected");
    WindowHandle->PostMessage(WM_CONNECTION_ENDED, 0, 0);
    Operation = opNone;
    AttemptsLeft = -1;
    StopRetry = true;
    FinishOperation();
}

void TSkiff::DropFileCache()
{
    // The cache knows folders by absolute paths, so an empty or relative current folder has no
    // listing to drop. Only the file listing goes; the one of sub-folders stays.
    if (!CurrentDirectory.empty() && CurrentDirectory.front() == '/')
        DeleteListingCache(CacheFileName(CurrentDirectory, false));
}

} // namespace lb
