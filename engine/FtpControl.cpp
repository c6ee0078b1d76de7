// The command cycle of the client: sending commands, cutting the server's
// replies into lines, handing final replies to the step that waits for them,
// the busy gate, the posted completion, the end of a connection, socket
// errors and the keep-alive.
#include "Ftp.h"
#include "FtpNameCodec.h"

#include "platform/Application.h"

#include <QTimer>

#include <algorithm>

namespace lb {

namespace {

constexpr int ControlReadSize = 4092;
// Receives of one FD_READ on the control connection (256 KiB).
constexpr int MaxControlReadsPerNotice = 64;
// The longest reply line taken; a longer one ends the connection.
constexpr size_t MaxReplyLine = 64 * 1024;
// How much of a reply's lines before its final one is kept for the steps.
constexpr size_t MaxReplyLeadLines = 64 * 1024;

bool HoldsLineBreakOrNul(const std::string& Text)
{
    return Text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

struct TSocketErrorRow {
    uint16_t First;
    uint16_t Last;
    FtpError Code;
    const char* Text;
};

// WinSock errors of the control connection and what the client reports.
constexpr TSocketErrorRow SocketErrors[] = {
    {10050, 10050, errNetworkDown, "Network down"},
    {10013, 10013, errInvalidAddress, "Invalid address specified"},
    {10022, 10022, errInternal, ""},
    {10052, 10052, errWinsock, "General Winsock Error"},
    {10055, 10055, errWinsock, "General Winsock Error"},
    {10053, 10053, errConnectionAborted, "Connection aborted due to timeout or other failure"},
    {10054, 10054, errConnectionReset, "Connection reset by remote side"},
    {10060, 10060, errTimedOut, "Connection timed out"},
    {10024, 10024, errOutOfSockets, "Out of sockets"},
    {10051, 10051, errNetworkUnreachable, "Network unreachable"},
    {10049, 10049, errAddressNotAvailable, "Address not available"},
    {10061, 10061, errConnectionRefused, "Connection Refused"},
    {11001, 11004, errResolve, "Address resolution error"},
    {10065, 10065, errHostUnreachable, "Host unreachable"},
};

} // namespace

// ---- Sending ----

void TSkiff::SendCommand(const std::string& Command, TReplyHandler Handler)
{
    Transmit(Command, std::move(Handler), true);
}

void TSkiff::SendQuietCommand(const std::string& Command, TReplyHandler Handler)
{
    Transmit(Command, std::move(Handler), false);
}

void TSkiff::Transmit(const std::string& Command, TReplyHandler Handler, bool Logged)
{
    EchoReplies = Logged;
    if (HoldsLineBreakOrNul(Command)) {
        // A name holding a line break would smuggle a second command to the
        // server; the step sees a refusal and ends with its own error,
        // told as a name that cannot be sent.
        CommandUnsendable = true;
        DisarmReply();
        if (Handler)
            Handler(RefusedCommandReply);
        return;
    }
    std::string data = Command + "\r\n";
    if (Logged)
        ReportInfo(infoCommand, Command);
    const uint32_t generation = ControlGeneration;
    while (!data.empty()) {
        ProcessMessages();
        // The connection went away meanwhile (its end is reported by the
        // close), perhaps replaced by a new attempt that this command is
        // no part of.
        if (generation != ControlGeneration || SocketHandle == WinSock::INVALID_SOCKET)
            return;
        const int sent = Send(data.data(), static_cast<int>(data.size()));
        data.erase(0, static_cast<size_t>(sent));
        if (CheckSocketError())
            return;
        if (sent == 0 && !data.empty())
            HandleMessage(); // would block: wait for FD_WRITE (or anything) instead of spinning
    }
    ReplyHandler = std::move(Handler);
    RestartServerWait();
}

// ---- Reading ----

std::string TSkiff::ReadControlText()
{
    const int n = Receive(ReceiveBuffer.data(), ControlReadSize);
    std::string text(ReceiveBuffer.data(), static_cast<size_t>(std::max(n, 0)));
    // A NUL byte is Telnet padding at best; dropping only the NUL keeps the
    // rest of what was read.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

void TSkiff::ControlRead()
{
    if (HandlingReply)
        return;
    const uint32_t generation = ControlGeneration;
    // A server that floods the connection must not keep the event loop out:
    // after a share of reads the rest waits for the next FD_READ, which the
    // last receive has already asked for.
    for (int reads = 0; reads < MaxControlReadsPerNotice; ++reads) {
        const std::string chunk = ReadControlText();
        if (CheckSocketError() || chunk.empty())
            return;
        RestartServerWait();
        if (EchoReplies)
            ReportInfo(infoReply, chunk + " ");
        if (!TakeReplyText(chunk, generation))
            return;
    }
}

// Appends received text and hands over every line it completes. The text is
// searched only where it is new, so a long line costs time in proportion to
// its length. False when the connection went away meanwhile.
bool TSkiff::TakeReplyText(const std::string& Chunk, uint32_t Generation)
{
    std::string buffer;
    buffer.swap(PartialReply);
    const size_t scanFrom = buffer.empty() ? 0 : buffer.size() - 1; // a CR may end the old text
    buffer += Chunk;
    size_t start = 0, end;
    while ((end = buffer.find("\r\n", std::max(start, scanFrom))) != std::string::npos) {
        const std::string line = buffer.substr(start, end - start);
        start = end + 2;
        HandlingReply = true;
        try {
            HandleReplyLine(line);
        } catch (...) {
            AbandonOperation();
        }
        HandlingReply = false;
        // A step may have closed this connection and started another:
        // what is left belongs to nobody, and the new one reads itself.
        if (Generation != ControlGeneration || SocketHandle == WinSock::INVALID_SOCKET)
            return false;
    }
    buffer.erase(0, start);
    if (buffer.size() > MaxReplyLine) {
        // No server sends a reply line this long; whatever it is, the
        // dialogue cannot go on.
        ErrorText = "Reply line too long";
        FatalError(errConnectionAborted);
        return false;
    }
    PartialReply.swap(buffer);
    return true;
}

void TSkiff::HandleReplyLine(const std::string& Line)
{
    if (Line.empty())
        return;
    if (!InMultiLine)
        ReplyLeadLines.clear();
    if (InMultiLine && Line.compare(0, 4, MultiLineCode + " ") != 0) {
        KeepReplyLeadLine(Line);
        return;
    }
    if (Line.size() >= 4 && Line[3] == '-') {
        InMultiLine = true;
        MultiLineCode = Line.substr(0, 3);
        KeepReplyLeadLine(Line);
        return;
    }
    InMultiLine = false;
    if (!ReplyHandler || EndedWithServer(Line))
        return;
    // A copy: the step may arm the next handler while it runs.
    const TReplyHandler handler = ReplyHandler;
    handler(Line);
}

void TSkiff::KeepReplyLeadLine(const std::string& Line)
{
    if (ReplyLeadLines.size() + Line.size() < MaxReplyLeadLines)
        ReplyLeadLines += Line + "\n";
}

// A step failed with an error nobody caught: it is shown, and the operation
// ends without its success event so that the client does not stay busy.
void TSkiff::AbandonOperation()
{
    HandleException();
    NoError = false;
    // A transfer that broke off in the middle is a failed one, whatever its
    // outcome flag said before the break.
    if (Operation == opDownload)
        LastDownloadOk = false;
    else if (Operation == opUpload)
        LastUploadOk = false;
    if (Busy) {
        Operation = opNone;
        FinishOperation();
    }
}

// ---- The busy gate and the completion ----

bool TSkiff::BeginOperation()
{
    if (!Connected) {
        NoError = false;
        ReportInfo(infoNotConnected, "");
        return false;
    }
    if (Busy) {
        NoError = false;
        ReportInfo(infoBusy, "");
        return false;
    }
    Busy = true;
    ++OperationSerial;
    FireWithNotify(OnFtpBusy, nfFtpBusy);
    NoError = true;
    KeepAliveTimer->stop();
    ErrorCode = errNone;
    CommandUnsendable = false;
    return true;
}

void TSkiff::FinishOperation()
{
    DisarmReply();
    WindowHandle->PostMessage(WM_OPERATION_FINISHED, OperationSerial, 0);
}

void TSkiff::WndMessage(TMessage& Message)
{
    if (Message.Msg == WM_OPERATION_FINISHED) {
        if (Message.WParam == OperationSerial)
            CompleteOperation();
    }
    else if (Message.Msg == WM_CONNECTION_ENDED)
        ConnectionEnded();
}

void TSkiff::CompleteOperation()
{
    // Told before anybody hears that the download ended.
    if (Operation == opDownload)
        EndLocalDownload();
    if (FinishEnabled) {
        Busy = false;
        KeepAliveTimer->start();
        if (Aborted) {
            Aborted = false;
            FireWithNotify(OnAborted, nfAborted);
        }
        FireWithNotify(OnFtpReady, nfFtpReady);
    } else {
        PairPending = false;
    }
    if (Aborting) {
        DataSocket->Close();
        ListenSocket->Close();
        Aborting = false;
    }

    const auto finishWith = [this](const TNotifyEvent& Event, int Code) {
        Operation = opNone;
        FireWithNotify(Event, Code);
    };
    switch (Operation) {
    case opLogin:
        Operation = opNone;
        LoggedIn = true;
        StopRetry = true;
        FireWithNotify(OnLoggedIn, nfLoggedIn);
        break;
    case opChangeDirectory:
    case opChangeDirectoryUp:
        finishWith(OnDirectoryChanged, nfDirectoryChanged);
        break;
    case opMakeDirectory:
        if (FinishEnabled)
            finishWith(OnDirectoryCreated, nfDirectoryCreated);
        break;
    case opRemoveDirectory:
        if (FinishEnabled)
            finishWith(OnDirectoryDeleted, nfDirectoryDeleted);
        break;
    case opDeleteFile:
        if (FinishEnabled)
            finishWith(OnFileDeleted, nfFileDeleted);
        break;
    case opDownload:
        if (FinishEnabled)
            finishWith(OnFileReceived, nfFileReceived);
        break;
    case opUpload:
        if (FinishEnabled)
            finishWith(OnFileStored, nfFileStored);
        break;
    case opList:
        ListingCompleted();
        break;
    case opRenameFile:
    case opRenameFiles:
        if (FinishEnabled) {
            RenameTargets.reset();
            finishWith(OnFileRenamed, nfFileRenamed);
        }
        break;
    case opChmod:
        Operation = opNone;
        break;
    default:
        break;
    }
}

void TSkiff::ListingCompleted()
{
    // The code stays 14: the main window skips a re-listing right after one.
    if (!FromCache) {
        // The working lists are not read again before the next listing
        // empties them, so their entries move instead of being copied.
        Files->TakeFrom(*NewFiles);
        Directories->TakeFrom(*NewDirectories);
        ++ListingSerial;
        SettleNameEncoding(*this);
        // The plain listing that checked an empty "-a" one shows entries:
        // the server took "-a" for a name.
        if (CheckingHiddenListing && (Files->Count() > 0 || Directories->Count() > 0))
            HiddenListing = THiddenListing::Refused;
        CheckingHiddenListing = false;
        // A cut listing is not kept: read back from the cache it would pass
        // for the whole folder.
        ListingCut = Transfer.ListGap != TListingGap::None;
        ListingUnreadable = Transfer.ListGap == TListingGap::Unreadable;
        if (!ListingHidden && !ListingCut)
            SaveCache();
    }
    FireWithNotify(OnListingDone, nfListingDone);
}

// ---- The end of a connection ----

void TSkiff::ControlClosed()
{
    RestoreTarget();
    if (RetryPending)
        return;
    // Asking again only makes sense when somebody answers; without a handler
    // the same refused login would be tried for ever.
    // The same answers again are an attempt like any other: counted, and
    // only after the pause between attempts.
    if (ErrorCode == errLoginRefused && AskOnLoginFailure && OnFtpNeedInfo && AskForLogin())
        return;
    if (Operating && !LoggedIn && ErrorCode == errNone) {
        // The server (or a proxy that could not reach its target) hung up
        // before the login completed, without a word: a failed attempt like
        // a refused one, counted and retried like any other.
        if (ErrorText.empty())
            ErrorText = "Connection aborted due to timeout or other failure";
        ReportError(errConnectionAborted);
    }
    const uint32_t generation = ControlGeneration;
    RetryConnect();
    // A new attempt started by the retry runs on: it is still operating.
    if (generation == ControlGeneration)
        Operating = false;
    if (StopRetry)
        ConnectionLost();
}

void TSkiff::ConnectionLost()
{
    FailTransferOnLostControl();
    Connected = false;
    Operating = false;
    ReportInfo(infoNotConnected, "Disconnected");
    WindowHandle->PostMessage(WM_CONNECTION_ENDED, 0, 0);
    Operation = opNone;
    FinishOperation();
}

void TSkiff::ConnectionEnded()
{
    Busy = false;
    KeepAliveTimer->stop();
    LoggedIn = false;
    FireWithNotify(OnFtpQuit, nfFtpQuit);
    if (UrlReconnect == 1)
        Connect();
}

// ---- Errors ----

bool TSkiff::CheckSocketError()
{
    const uint16_t error = LastSocketError;
    if (error == 0 || error == WinSock::WSAENOTSOCK || error == WinSock::WSAENOTCONN) {
        ErrorCode = errNone;
        return false;
    }
    FtpError code = errInternal;
    std::string text = "Unexpected internal error in component (WinSock Error Code: " + std::to_string(error) + ")";
    for (const TSocketErrorRow& row : SocketErrors) {
        if (error >= row.First && error <= row.Last) {
            code = row.Code;
            text = row.Text;
            break;
        }
    }
    ErrorCode = code;
    ErrorText = text;
    FatalError(code);
    return true;
}

void TSkiff::FatalError(FtpError Code)
{
    RestoreTarget();
    ErrorCode = Code;
    ReportError(Code);
    // A transfer cut off here did not complete: reset, its data connection
    // never ends the way a whole file's does.
    if (DataSocket->SocketConnected)
        DataSocket->CloseDiscarding();
    if (ListenSocket->SocketConnected)
        ListenSocket->Close();
    if (SocketConnected)
        Close();
    Operating = false;
}

bool TSkiff::EndedWithServer(const std::string& Line)
{
    // The login reads its own replies (a refused login is asked about
    // again), and the replies to our own stop end the transfer as stopped.
    if (!LoggedIn || Aborting)
        return false;
    // 421 is the service closing, by its own definition, and vsftpd says
    // "500 OOPS: ..." only as its session ends: both whether or not the close
    // has come yet. Any other reply that does not carry the command through
    // is the server's last word when its close is already there. Only a
    // close that has arrived counts: the window's thread never waits for
    // one, and a close that comes later ends the connection as a drop under
    // whatever command is then under way.
    const bool saysItEnds = ReplyStarts(Line, "421") || ReplyStarts(Line, "500 OOPS");
    const bool carriedOn = ReplyStarts(Line, "1") || ReplyStarts(Line, "2");
    if (!saysItEnds && (carriedOn || !PeerHasEnded()))
        return false;
    // Ended here: the step that waits sees the connection gone, and nothing
    // more is sent into it.
    ErrorText = "Connection aborted due to timeout or other failure";
    FatalError(errConnectionAborted);
    return true;
}

void TSkiff::ReportRefusal(const std::string& Line)
{
    ErrorText = RefusalText(Line);
    ReportError(errAccessDenied);
}

// The lookup or the connect took longer than TimeOut: like a refused
// connect, reported once and not repeated.
void TSkiff::ControlTimeOut()
{
    ErrorText = "Connection timed out";
    if (SocketConnected)
        return;
    FatalError(errTimedOut);
    const TNotifyEvent closed = OnDisconnected;
    OnDisconnected = nullptr;
    Close();
    OnDisconnected = closed;
}

// ---- The bound on every wait for the server ----

bool TSkiff::WaitingForServer() const
{
    return SocketConnected && (ReplyHandler || Transfer.AborRepliesLeft > 0);
}

void TSkiff::RestartServerWait()
{
    if (WaitingForServer() && TimeOut > 0 && QuestionsOpen == 0)
        ServerWait->start(TimeOut * 1000);
    else
        ServerWait->stop();
}

void TSkiff::DisarmReply()
{
    ReplyHandler = nullptr;
    ServerWait->stop();
}

// The server stayed silent for TimeOut seconds while an answer or data was
// due: the connection is given up rather than waited on for ever.
void TSkiff::ServerTimedOut()
{
    if (!WaitingForServer())
        return;
    ErrorText = "Connection timed out";
    FatalError(errTimedOut);
}

// A transfer cut off with its control connection did not complete, whatever
// its data connection says.
void TSkiff::FailTransferOnLostControl()
{
    // An upload counts only once the server confirmed it, whatever became
    // of its data connection.
    const bool unconfirmedUpload = Operation == opUpload && !Transfer.ReplyDone;
    const bool transferring = (Operation == opDownload || Operation == opUpload) && Busy
        && (LocalFileOpen || DataSocket->SocketHandle != WinSock::INVALID_SOCKET || unconfirmedUpload);
    if (Operation == opUpload)
        TellServerCutUpload("");
    if (transferring) {
        if (Operation == opDownload)
            LastDownloadOk = false;
        else
            LastUploadOk = false;
        CloseDataSockets(TDataClose::Cut);
        CloseLocalFile();
        if (NoError) {
            ErrorText = "Connection aborted due to timeout or other failure";
            ReportError(errConnectionAborted);
        }
    }
    if (Operation == opDownload && Busy)
        EndLocalDownload();
    // A download its server never confirmed leaves no empty file of its own,
    // also when its data connection had ended before.
    if (Operation == opDownload && Busy && !Transfer.ReplyDone)
        DropEmptyDownloadFile();
}

// ---- Keep-alive ----

void TSkiff::NoopTimer()
{
    if (Busy || !LoggedIn || !NoopSupported)
        return;
    Busy = true;
    Operation = opKeepAlive;
    SendCommand("NOOP", Step(&TSkiff::NoopReply));
}

void TSkiff::NoopReply(const std::string& Line)
{
    if (Line.compare(0, 2, "50") == 0)
        NoopSupported = false;
    // Nothing else waits for the server now.
    DisarmReply();
    Busy = false;
}

} // namespace lb
