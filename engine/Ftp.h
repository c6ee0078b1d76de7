// TSkiff: the FTP client component. One object holds one control connection
// (the inherited socket) to one server, runs one operation at a time and
// reports everything through its events, its public state and its listener
// tables, to which the views attach.
#pragma once

#include "engine/FTPSock.h"
#include "engine/FtpData.h"
#include "engine/FtpFolderEncodings.h"
#include "engine/FtpParse.h"
#include "engine/FtpReplyWords.h"
#include "engine/FtpTypes.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFile;
class QTimer;

namespace lb {

using TSkiffInfoEvent = std::function<void(QObject* Sender, FtpInfo info, const std::string& addinfo)>;
using TSkiffErrorEvent = std::function<void(QObject* Sender, FtpError error, const std::string& addinfo)>;
using TSkiffInfoNeededEvent = std::function<void(QObject* Sender, TSkiffInfoNeeded need, std::string& Value)>;
using TSkiffFileFoundEvent = std::function<void(QObject* Sender, const SkiffFileInfo& FileFound,
                                                const std::string& Location, bool Directory)>;

// Whether a reply line begins with Prefix (its first digit, or "50", "426"...).
inline bool ReplyStarts(const std::string& Line, const char* Prefix) { return Line.rfind(Prefix, 0) == 0; }

class TSkiff : public TSkiffSocket {
    Q_OBJECT
public:
    using TNotifyEvent = TSkiffSocket::TNotifyEvent;
    // A step that receives the next final reply line (or a made-up one).
    using TReplyHandler = std::function<void(const std::string& Line)>;

    static constexpr int ListenerSlots = 4;
    static constexpr int NotifyCodes = 16;
    static constexpr const char* VersionText = "Halyard FTP 0.4.6";
    // The conventional anonymous-login e-mail; a default of the Password
    // property, which every caller may set.
    static constexpr const char* DefaultAnonymousPassword = "guest@lanternbay.invalid";

    // Messages the client posts to its own window.
    static constexpr uint32_t WM_CONNECTION_ENDED = WM_USER + 2;
    static constexpr uint32_t WM_OPERATION_FINISHED = WM_USER + 4;

    explicit TSkiff(QObject* Owner = nullptr);
    ~TSkiff() override;

    // ---- State (other units read and write these) ----
    QTimer* KeepAliveTimer = nullptr; // owned
    bool Operating = false;
    bool AnonymousUrl = false;
    bool AskOnLoginFailure = false;
    bool Busy = false;
    bool FinishEnabled = true;
    bool Aborted = false;
    bool LastCommandOk = false;
    bool LastDownloadOk = false;
    // Outcome of the last upload, kept like LastDownloadOk so that a failed
    // upload is never taken for a success.
    bool LastUploadOk = false;
    int32_t TargetPort = 0;
    std::string ProxyServer;
    int32_t ProxyPort = 21;
    bool Passive = false;
    TSkiffProxyType ProxyType = proxyNone;
    bool CanResume = false;
    bool NoopSupported = false;
    bool SizeSupported = false;
    std::string Username = "anonymous";
    std::string Password = DefaultAnonymousPassword;
    std::string Account;
    std::string ProxyUsername;
    std::string ProxyPassword;
    int32_t Retries = 3;
    uint16_t RetryInterval = 15;
    std::unique_ptr<QStringList> RenameTargets;
    std::unique_ptr<TSkiffFileInfoList> Files;
    std::unique_ptr<TSkiffFileInfoList> Directories;
    // Counts every replacement of Files and Directories, so that a view can
    // tell whether the lists it copied are still the client's. Whoever
    // changes the lists counts it up.
    uint64_t ListingSerial = 0;
    std::unique_ptr<TSkiffFileInfoList> NewFiles;
    std::unique_ptr<TSkiffFileInfoList> NewDirectories;
    std::string LocalFile;
    std::string RemoteFile;
    std::string CurrentDirectory;
    std::string InitialDirectory;
    // Set when the login's CWD to InitialDirectory was refused; the login
    // then ended where the server put it.
    bool InitialDirectoryRefused = false;
    std::string FileMask;
    bool Cache = true;
    int32_t CacheExpire = 7;
    bool FromCache = false;
    // The server said the listing the lists hold is incomplete, in any line
    // of its final reply: it cut the output ("truncated"), or it could not
    // read the folder at all (then ListingUnreadable too). Names it left
    // out may be there.
    bool ListingCut = false;
    bool ListingUnreadable = false;
    // The last listing asked for the dot names and the server took the
    // option: its silence covers dot names too.
    bool ListingShowsDotNames() const { return ListingHidden; }
    TSkiffServerType ServerType = ftpstAutoDetect;
    TSkiffTransferType TransferMode = BinaryTransfer;
    // The running transfer's bytes, counted from the resume offset: of a
    // download those received, of an upload those the server has taken
    // (what went into the socket less what the socket still holds for it).
    int64_t BytesTransferred = 0;
    int64_t RestartOffset = 0;
    TSkiffInfoEvent OnFtpInfo;
    TSkiffErrorEvent OnFtpError;
    TSkiffFileFoundEvent OnFileFound;
    TNotifyEvent OnFtpReady;
    TSkiffInfoNeededEvent OnFtpNeedInfo;
    bool EchoReplies = true;
    // How the current folder spells names: what FolderEncodings holds for
    // it. Names the user makes (new folders, rename targets, uploads) are
    // sent in this encoding; names the server listed always go back as the
    // bytes it sent. Set by SettleNameEncoding (FtpNameCodec.h) after each
    // listing and by FollowCurrentFolder whenever the current folder
    // changes; Connect starts every connection at UTF-8 again.
    TNameEncoding NameEncoding = TNameEncoding::Utf8;
    // What each folder's own listing told about its names, this connection.
    TFolderEncodings FolderEncodings;
    bool LoggedIn = false;
    bool Connected = false;
    bool NoError = false;
    bool LocalFileOpen = false;
    bool Aborting = false;
    std::string RenameTarget;
    // What SIZE told of RenameTarget, as the rename question is asked.
    TTargetSize RenameTargetSize = TTargetSize::NotAsked;
    // The entry the rename under way renames, as it was sent.
    const std::string& RenameSourceName() const { return RenameSource; }
    TNotifyEvent OnLoggedIn;
    TNotifyEvent OnDirectoryChanged;
    TNotifyEvent OnDirectoryCreated;
    TNotifyEvent OnFileRenamed;
    TNotifyEvent OnDirectoryDeleted;
    TNotifyEvent OnFileDeleted;
    TNotifyEvent OnIndexFileReceived;
    TNotifyEvent OnFileReceived;
    TNotifyEvent OnFtpQuit;
    TNotifyEvent OnFtpBusy;
    TNotifyEvent OnAborted;
    TNotifyEvent OnFileStored;
    TNotifyEvent OnListingDone;
    TNotifyEvent OnResolvedLinks;
    TNotifyEvent OnFileTransferred;
    TSkiffOperation Operation = opNone;
    TSkiffSocket* ListenSocket = nullptr; // owned (child object)
    TSkiffSocket* DataSocket = nullptr;   // owned (child object)
    FtpError ErrorCode = errNone;
    std::string ErrorText;
    std::string CurrentType;
    int64_t RemoteSize = 0;
    // The size of the file an upload is about to replace: the server's SIZE
    // answer, or without one the size the caller's listing gave (-1: none).
    // The file-exists question shows it, and a resume starts from it.
    int64_t RemoteUploadSize = 0;
    std::array<TSkiffErrorEvent, ListenerSlots> ErrorListeners;
    std::array<TSkiffInfoEvent, ListenerSlots> InfoListeners;
    // Rows 1..16: the slots of notification codes 1..16 (row 0 unused; the
    // info listeners have their own row above).
    std::array<std::array<TNotifyEvent, ListenerSlots>, NotifyCodes + 1> Listeners;

    // ---- Published properties with setters ----
    bool Asynchronous() const { return FAsynchronous; }
    // Ignored while an operation runs.
    void SetAsynchronous(bool Value);
    uint16_t NoopInterval() const;
    void SetNoopInterval(uint16_t Seconds);
    std::string Version() const { return VersionText; }
    void SetVersion(const std::string& Value) { FVersion = Value; }

    // ---- Connection ----
    // Starts a connection with its attempts; the outcome arrives as
    // OnLoggedIn or as error reports.
    void Connect();

    // ---- The command cycle ----
    // Sends Command + CR LF (logged as info 4) and arms Handler for the next
    // final reply. A command whose text holds CR, LF or NUL is never sent:
    // Handler receives a made-up refusal instead, so the step ends with its
    // own error.
    void SendCommand(const std::string& Command, TReplyHandler Handler);
    // The same without logging the command or its reply.
    void SendQuietCommand(const std::string& Command, TReplyHandler Handler);
    bool BeginOperation();
    void FinishOperation();
    bool CheckSocketError();
    void FatalError(FtpError Code);
    void ConnectionLost();

    // The text between the first two double quotes of a reply (at most 999
    // bytes); empty when the line holds fewer than two.
    static std::string ReplyFolderName(const std::string& Line);
    // The listing style named by a SYST reply's text.
    static TSkiffServerType ServerTypeFromSyst(const std::string& Line);
    // The refusal handed to a step whose command could not be sent.
    static constexpr const char* RefusedCommandReply = "550 Command not sent: its text holds CR, LF or NUL";
    // The error text of an operation whose command could not be sent.
    static constexpr const char* UnsendableNameText = "The name holds CR, LF or NUL and cannot be sent";
    // Error 22 of an upload whose file changed size or went away meanwhile.
    static constexpr const char* ChangedUploadText = "Local file changed while sending";
    // Error 28 of an upload resume with no size of the server's file to
    // resume from.
    static constexpr const char* NoResumeSizeText = "No size of the remote file to resume uploading from";
    // Error 28 of a resumed download that did not end at the file's end (a
    // server that ignored REST sends the file from its first byte).
    static constexpr const char* MisplacedResumeText =
        "Resumed download did not end at the file's size; the local file is cut back to its size before the resume";

    // ---- Data connections and transfers ----
    // Lists the current folder into Files and Directories (cache first).
    // Hidden asks for the dot names too ("LIST -a ."), where the server is of
    // a UNIX system type and has not turned the option down on this
    // connection; otherwise what plain LIST shows. A listing with the dot
    // names is neither read from the cache nor written to it: the cache
    // holds what the folder view shows.
    void List(TListNames Names = TListNames::Shown);
    // Downloads one file; returns when the operation has ended. False when
    // the busy gate refused the call (LastDownloadOk is then false).
    // ListedSize is the size the caller's listing gives the remote file (-1:
    // none): where the server tells no size, a resume must end there.
    bool Download(const std::string& RemoteFile, const std::string& LocalFile, int64_t ListedSize = -1);
    // What the caller knows of the upload's target name.
    enum class TUploadTarget {
        // Nothing: a SIZE refused for the file (550) means there is none.
        Unknown,
        // A listing of the target folder taken by this caller just before
        // holds no such name: the server is not asked for its size first.
        NotListed,
        // The caller's listing shows the name, or it is a dot name a listing
        // may leave out, or the caller sent a file by it: a server that does
        // not tell its size (550 as much as 502) may still hold it.
        MayExist,
    };
    // Uploads one file; returns at once when Asynchronous. False when the
    // busy gate refused the call (LastUploadOk is then false). ListedSize
    // is the size the caller knows the remote file by (-1: none): without a
    // SIZE answer the question shows it and a resume starts from it.
    bool Upload(const std::string& LocalFile, const std::string& RemoteFile,
                TUploadTarget Target = TUploadTarget::Unknown, int64_t ListedSize = -1);
    void Abort();
    std::string PreparePort();
    void ConnectPassive(const std::string& Reply);
    void SaveCache();
    void CloseLocalFile();
    void SetTransferType(const std::string& Type, TReplyHandler Next);

    // ---- Folder and file commands, addresses ----
    // These return false when the call was refused (busy, not connected, an
    // empty name) and nothing was sent; a refused folder change also clears
    // LastCommandOk.
    bool ChangeDirectory(const std::string& Folder);
    bool ChangeDirectoryUp();
    bool MakeDirectory(const std::string& Folder);
    bool RemoveDirectory(const std::string& Folder);
    bool DeleteFile(const std::string& FileName);
    void Rename(const std::string& OldName, const std::string& NewName);
    void RenameFiles(const QStringList* OldNames, const QStringList* NewNames);
    void MoveFiles(const QStringList* Names, const std::string& TargetFolder);
    // The same with names as the server's bytes, which a QString cannot
    // carry when they are not UTF-8.
    void RenameFiles(const std::vector<std::string>& OldNames, const std::vector<std::string>& NewNames);
    void MoveFiles(const std::vector<std::string>& Names, const std::string& TargetFolder);
    void Chmod(const std::string& FileName, const std::string& Mode);
    void Quit();
    void Disconnect();
    void DropFileCache();
    void OpenUrl(const std::string& Address);

    // The local folder an ftp:// file address downloads into when the answer
    // to its question is a bare name (the application keeps it at the local
    // pane's folder). Never the process's working folder.
    std::string LocalDirectory;

    // ---- Queries ----
    int IndexOfDirectory(const std::string& Name) const;
    int64_t GetRestartOffset() const;
    // Where the running upload stands in its local file: the bytes handed
    // to the data socket, which may still hold many of them.
    int64_t UploadSent() const { return Transfer.UploadPosition; }

    // ---- Listener tables ----
    // Each returns the slot (1..4) that took the method, or -1 when all four
    // are taken or the method is empty.
    int AddInfoListener(const TSkiffInfoEvent& Method);
    int AddErrorListener(const TSkiffErrorEvent& Method);
    int AddNotifyListener(int Code, const TNotifyEvent& Method);
    void RemoveInfoListener(int Slot);
    void RemoveErrorListener(int Slot);
    void RemoveNotifyListener(int Code, int Slot);

    // ---- Reports ----
    void ReportInfo(FtpInfo Code, std::string Text);
    void ReportError(FtpError Code);
    void Notify(int Code);
    // Fires an event and then its notification row.
    void FireWithNotify(const TNotifyEvent& Event, int Code);

protected:
    void DoHostResolved() override;

    // Control connection (command cycle).
    void WndMessage(TMessage& Message);
    void ControlRead();
    bool TakeReplyText(const std::string& Chunk, uint32_t Generation);
    std::string ReadControlText();
    void HandleReplyLine(const std::string& Line);
    void KeepReplyLeadLine(const std::string& Line);
    void AbandonOperation();
    void ControlTimeOut();
    bool WaitingForServer() const;
    void RestartServerWait();
    void DisarmReply();
    void ServerTimedOut();
    void FailTransferOnLostControl();
    // A reply that is the server's last word before it ends the session
    // (421, vsftpd's "500 OOPS", or any reply short of carrying its command
    // through with the server's close already behind it) ends the connection
    // at once, told as the connection's end, before any step reads it: true
    // then.
    bool EndedWithServer(const std::string& Line);
    // Reports a refused file or folder command as refused, in the words its
    // code means (RefusalText).
    void ReportRefusal(const std::string& Line);
    void ControlClosed();
    void CompleteOperation();
    void ConnectionEnded();
    void ListingCompleted();
    void NoopTimer();
    void NoopReply(const std::string& Line);

    // Login.
    void DoConnect();
    void RestoreTarget();
    void ControlConnected();
    void RetryConnect();
    // Asks for a new login after a refused one; true when that ended the
    // matter here (a new attempt started, or the prompt was cancelled),
    // false when the same values came back.
    bool AskForLogin();
    void GreetingReply(const std::string& Line);
    void SendFirstLoginCommand();
    void HostReply(const std::string& Line);
    void OpenReply(const std::string& Line);
    void ProxyUserReply(const std::string& Line);
    void ProxyPassReply(const std::string& Line);
    void SiteReply(const std::string& Line);
    void UserReply(const std::string& Line);
    void PassReply(const std::string& Line);
    void AcctReply(const std::string& Line);
    void AfterLogin();
    void SystReply(const std::string& Line);
    void RestProbeReply(const std::string& Line);
    void EnterInitialFolder();
    void InitialCwdReply(const std::string& Line);
    void LoginPwdReply(const std::string& Line);
    void EndLogin();
    // Data connections.
    enum class TDataJob { Listing, Download, Upload };
    void PortStep(const std::string& Line);
    void PasvReply(const std::string& Line);
    void SetDataCallbacks(TDataJob Job);
    void AcceptDataConnection();
    void DataConnected(TDataJob Job);
    void DataConnectionFailed();
    void ResetTransfer();
    void FinishTransfer();
    // Cut: the transfer did not complete, and the server must not take
    // what it got for the whole file (the connection is reset).
    enum class TDataClose { End, Cut };
    void CloseDataSockets(TDataClose How = TDataClose::End);
    void EndOfData();
    void ListStep(const std::string& Line);
    void ListDataRead();
    void TakeListText(const char* Data, int Length);
    void TakeListLine(const std::string& Line);
    void ListDataClosed();
    void ListReply(const std::string& Line);
    bool HiddenListingUsable() const;
    // A listing asked with "-a" that showed nothing, on a server not yet
    // known to take the option: the folder is listed again plainly, which
    // decides. True when that listing started.
    bool ListedPlainInstead();
    void ListPlain();
    void FailDownload(FtpError Code, const std::string& Text);
    // A failed download's local file goes when it is the download's own
    // and no byte reached it.
    void DropEmptyDownloadFile();
    void DownloadExists();
    void DownloadWhole();
    void DownloadRest();
    void DownloadSizeReply(const std::string& Line);
    void DownloadRestStep(const std::string& Line);
    void DownloadRetrStep(const std::string& Line);
    void DownloadRestReply(const std::string& Line);
    void RetrReply(const std::string& Line);
    void AcceptDownload();
    bool PrepareLocalWrite();
    char* LocalBufferData();
    bool FlushLocal();
    const char* UploadBytes(int64_t Position, int64_t Length);
    void DownloadDataRead();
    // One received block of a download; false when reading stops for now.
    bool TakeDownloadBlock(const char* Block, int Length);
    // Ends a download in the middle, reported once; its final reply only
    // ends the operation.
    void StopDownload(FtpError Code, const std::string& Text);
    // A local write failed: the download stops, told when it ends.
    void StopDownloadOnLocalError();
    // Cuts the data connection of a failed download and closes its file.
    void CutDownload();
    // Every download's last step, whatever ended it: the local file closed,
    // a failed write told, an empty file of its own removed after a failure.
    void EndLocalDownload();
    // A resumed download has gone past the file's known end.
    bool ResumedPastEnd() const;
    // Drops what a failed resume wrote: the local file is the part it was.
    void CutBackToRestart();
    void FailMisplacedResume();
    void TransferDataClosed();
    void FailUpload(FtpError Code, const std::string& Text);
    // Errors 20, 21 and 22 name the local file they are about.
    std::string LocalErrorText(FtpError Code) const;
    // A local write failed: the transfer keeps the system's reason.
    void LocalFailed();
    void ReportLocalError(FtpError Code);
    // The file being sent is still the one whose size went out: not
    // removed, neither shrunk nor grown.
    bool UploadSourceUnchanged() const;
    void StopUpload(FtpError Code, const std::string& Text);
    // Cuts the data connection of a failed upload and closes its file.
    void CutUpload();
    // The server ended the upload's data connection before the whole file
    // was sent: the upload fails, told by STOR's final reply.
    void UploadCutByServer();
    void TellServerCutUpload(const std::string& Line);
    void UploadSizeStep();
    void UploadSizeReply(const std::string& Line);
    // Asks whether an existing remote file may be replaced: true when STOR
    // may follow; a resume or a skip is under way otherwise.
    bool UploadOverExisting();
    void UploadRestStep(const std::string& Line);
    void UploadStorStep(const std::string& Line);
    void UploadRestReply(const std::string& Line);
    void StorReply(const std::string& Line);
    void UploadDataWrite();
    void DrainUpload();
    // Watches the upload's socket pass its bytes on (until it closes).
    void WatchSending();
    void WatchDrain();
    // The upload's count rises to `Taken` (it never falls back).
    void CountUploadTaken(int64_t Taken);
    void AbortTransfer();
    void AbortUpload();
    void EndConnectionAttempt();
    void AborReply(const std::string& Line);
    void EndAbort();
    void ResyncReply(const std::string& Line);
    void FinishAbort();
    bool SendRaw(const std::string& Bytes, bool Urgent);
    std::string CacheFileName(const std::string& Folder, bool Directories) const;
    void DeleteFolderCache(const std::string& Path);
    // A command is about to change what the folder holding Name lists, and
    // Name itself when it is a folder: the cached listings of both go, so
    // that the next visit lists them afresh. A folder renamed, moved or
    // removed takes with it what was kept for every folder below it.
    enum class TChanged { Entry, WithFoldersBelow };
    void DropChangedListings(const std::string& Name, TChanged Changed = TChanged::Entry);

    // Folder and file commands.
    void WaitUnlessAsynchronous();
    void CwdReply(const std::string& Line);
    void PwdReply(const std::string& Line);
    void SimpleReply(const std::string& Line);
    void StartRenamePair();
    void RenameSizeReply(const std::string& Line);
    void AskRenameTarget();
    void RnfrReply(const std::string& Line);
    void RntoReply(const std::string& Line);
    void ChmodReply(const std::string& Line);
    void QuitReply(const std::string& Line);
    void UrlEnterPath();
    void UrlPathReply(const std::string& Line);
    void UrlFileFolderReply(const std::string& Line);
    void EndUrlLogin();
    void StartUrlDownload();

    // Asks OnFtpNeedInfo, when set, with Value as the proposal.
    void AskNeed(TSkiffInfoNeeded Need, std::string& Value);

    // A reply handler that runs a member step.
    TReplyHandler Step(void (TSkiff::*Method)(const std::string&));

private:
    // ---- Protocol state no other unit reads or writes ----
    // The command cycle: the step that takes the next final reply, the
    // multi-line reply being read, the text after the last CR LF, and
    // whether a reply line is being handled.
    TReplyHandler ReplyHandler;
    TReplyHandler DataStep;
    bool InMultiLine = false;
    std::string MultiLineCode;
    std::string PartialReply;
    // The lines of the reply being read that come before its final line
    // (the handler sees the final line; a step that reads the server's
    // words reads these too), one per line, bounded.
    std::string ReplyLeadLines;
    std::string PartialListLine;
    bool HandlingReply = false;
    std::array<char, 4093> ReceiveBuffer{};
    // Connection attempts.
    bool RetryPending = false;
    bool StopRetry = false;
    int32_t AttemptsLeft = 0;
    std::string TargetServer;
    // Server and Port hold the proxy's address, not the target's.
    bool ProxyAddressHeld = false;
    // An ftp:// address being opened.
    int32_t UrlReconnect = 0;
    std::string UrlPath;
    // The running command's own data.
    bool PairPending = false;
    std::string RenameSource;
    std::unique_ptr<QFile> LocalStream;
    int64_t UploadSize = 0;
    // A command of the running operation was not sent because its text
    // holds CR, LF or NUL: the operation's error says so.
    bool CommandUnsendable = false;

    // Binds the control connection's socket callbacks and the keep-alive tick.
    void WireControlConnection();
    void Transmit(const std::string& Command, TReplyHandler Handler, bool Logged);

    bool FAsynchronous = true;
    // Bounds every wait for the server (a reply, data, ABOR's answer) by
    // TimeOut seconds of silence; owned.
    QTimer* ServerWait = nullptr;
    // Questions to the user now open (AskNeed): while one is, the silence
    // bound does not run.
    int QuestionsOpen = 0;
    // Watches an upload's data connection while the server takes in what
    // the socket holds, whenever the socket is full; owned.
    QTimer* DrainWatch = nullptr;
    // Numbers each operation, so that a completion posted for an earlier one
    // can never end a later one.
    uint32_t OperationSerial = 0;
    // Numbers each connection attempt: a read loop whose connection was
    // replaced by a new attempt (inside one of its own reply steps) stops.
    uint32_t ControlGeneration = 0;
    TListParseState ListState;
    // Whether this connection's server takes "LIST -a ." as the option: not
    // known yet, shown by a listing, or turned down (refused with a 5xx, or
    // nothing listed where plain LIST lists something). Reset by each
    // connection.
    enum class THiddenListing { Unknown, Understood, Refused };
    THiddenListing HiddenListing = THiddenListing::Unknown;
    // The running (or last) listing asked for the dot names; it listed "."
    // or ".."; it is the plain listing that checks an empty "-a" one.
    bool ListingHidden = false;
    bool ListedDotEntries = false;
    bool CheckingHiddenListing = false;
    // Overwrite and resume decisions wait until the server accepted RETR: a
    // refused download leaves the local file as it was.
    enum class TLocalWrite { None, Truncate, Append };
    // What one transfer learns as it runs; reset when a listing, download or
    // upload starts.
    struct TTransferState {
        // The two halves of a transfer's end: the data connection closed and
        // the final reply came.
        bool DataClosed = false;
        bool ReplyDone = false;
        // We closed the data connection ourselves (the upload was all sent).
        bool ClosingDataOurselves = false;
        // The local file holds nothing of the user's: this download made
        // it, or emptied it once the server had accepted RETR.
        bool LocalFileOurs = false;
        bool LocalWriteFailed = false;
        // The system's error number of the local file's failure, taken as it
        // failed (0: none known), for the reason the error text gives.
        int LocalErrorNumber = 0;
        TLocalWrite PendingLocalWrite = TLocalWrite::None;
        // The next byte of the local file an upload sends.
        int64_t UploadPosition = 0;
        // The whole upload is in the socket, whose sending direction has
        // ended.
        bool Draining = false;
        // The file position up to which the server has acknowledged the
        // bytes sent, as last seen.
        int64_t Acknowledged = 0;
        // What the caller knew of the upload's name, and the size its
        // listing gives the remote file (-1: none).
        TUploadTarget UploadTarget = TUploadTarget::Unknown;
        int64_t ListedSize = -1;
        // ABOR's replies still due, whether the abort cut the transfer short
        // (so reported), and whether ABOR's answer ends the transfer.
        int AborRepliesLeft = 0;
        bool AbortReported = false;
        bool AborEndsTransfer = false;
        // After the abort, replies are read until NOOP's own answer.
        bool Resyncing = false;
        // The server's preliminary (or final) reply to RETR or STOR came.
        bool Accepted = false;
        // The data connection is set up for the job (counters reset).
        bool Connected = false;
        // Where the downloaded file must end (SIZE, the size RETR's reply
        // announced, or for a resume without SIZE the listed size); -1 when
        // unknown.
        int64_t ExpectedEnd = -1;
        // A listing line too long to be an entry is being dropped.
        bool SkippingListLine = false;
        // What the listing's final reply says of the listing's completeness.
        TListingGap ListGap = TListingGap::None;
        // An abort cut the data off itself.
        bool AbortCutData = false;
        // The transfer has failed and is cut off (its failure told, or for
        // a local write told when the download ends); its final reply only
        // ends it.
        bool FailureReported = false;
        // The local write's failure has been told.
        bool LocalFailureTold = false;
        // The server closed an upload's data connection before the whole
        // file was sent; STOR's final reply is to tell why.
        bool ServerCutUpload = false;
        // The job whose callbacks are bound to the data connection.
        TDataJob Job = TDataJob::Listing;
        bool JobBound = false;
    };
    TTransferState Transfer;
    // Downloads collect received blocks here before writing them; uploads
    // read ahead into it (LocalBufferStart is the file offset of its first
    // byte). The network still moves the blocks of DataBlock bytes.
    std::unique_ptr<char[]> LocalBuffer;
    size_t LocalBufferUsed = 0;
    int64_t LocalBufferStart = 0;
    std::string FVersion = VersionText;
};

} // namespace lb
