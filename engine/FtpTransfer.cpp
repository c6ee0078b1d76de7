// Everything that moves data over a second connection: the TYPE and port
// steps, PASV and PORT, the listing with its cache, downloads and uploads
// with resume, the local file, and the abort of a running transfer.
#include "Ftp.h"

#include "FtpCache.h"
#include "FtpNameCodec.h"
#include "platform/Application.h"
#include "platform/LocalFiles.h"
#include "platform/shell/ShellWords.h"

#include <QFile>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace lb {

namespace {

constexpr int DataBlock = 4092;
// How much of the local file is written or read at once.
constexpr size_t LocalBufferLimit = 1 << 20;
// Receives of one FD_READ of a download or listing (about 1 MiB).
constexpr int MaxReadsPerNotice = 256;
// Download receives and upload sends made by one system call.
constexpr int BlocksPerReceive = WinSock::MaxBlocksPerCall;
constexpr int BlocksPerSend = WinSock::MaxBlocksPerCall;
static_assert(BlocksPerReceive <= WinSock::MaxBlocksPerCall && BlocksPerSend <= WinSock::MaxBlocksPerCall);
// The longest listing line taken; a longer one is skipped to its end.
constexpr size_t MaxListLine = 64 * 1024;
// How long an abort waits for the server to say that the transfer ended by
// itself before it stops reading the data (servers that take ABOR only
// after the transfer would otherwise send the whole file first).
constexpr int AbortGraceMs = 1000;


// The text as a whole non-negative 64-bit decimal number; nothing otherwise.
std::optional<int64_t> WholeSize(std::string_view Text)
{
    int64_t value = 0;
    const char* last = Text.data() + Text.size();
    const auto [end, error] = std::from_chars(Text.data(), last, value);
    if (error != std::errc() || end != last || value < 0 || Text.empty())
        return std::nullopt;
    return value;
}

// A decimal size from the reply's fifth character on (blanks around it
// allowed); nothing when the text there is not a whole size.
std::optional<int64_t> SizeFromReply(const std::string& Line)
{
    if (Line.size() <= 4)
        return std::nullopt;
    std::string_view text = std::string_view(Line).substr(4);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    return WholeSize(text);
}

// The six numbers between the parentheses of a PASV reply.
bool ParsePasvNumbers(const std::string& Reply, int (&Numbers)[6])
{
    const size_t open = Reply.find('(');
    if (open == std::string::npos)
        return false;
    const size_t close = Reply.find(')', open + 1);
    std::string text = Reply.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        const size_t comma = i < 5 ? text.find(',', at) : text.size();
        if (comma == std::string::npos)
            return false;
        std::string field = text.substr(at, comma - at);
        while (!field.empty() && field.front() == ' ')
            field.erase(0, 1);
        while (!field.empty() && field.back() == ' ')
            field.pop_back();
        int value = -1;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc() || end != field.data() + field.size() || field.empty() || value < 0 || value > 255)
            return false;
        Numbers[i] = value;
        at = comma + 1;
    }
    return true;
}

} // namespace

// ---- TYPE and port steps ----

void TSkiff::SetTransferType(const std::string& Type, TReplyHandler Next)
{
    if (Type != CurrentType) {
        CurrentType = Type;
        SendCommand("TYPE " + Type, std::move(Next));
    } else {
        Next("299");
    }
}

void TSkiff::PortStep(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        if (Operation == opDownload)
            FailDownload(errCommandRefused, "");
        else {
            if (Operation == opUpload)
                LastUploadOk = false;
            CloseLocalFile();
            ReportError(errCommandRefused);
            FinishOperation();
        }
        return;
    }
    if (!Passive)
        SendCommand("PORT " + PreparePort(), DataStep);
    else
        SendCommand("PASV", Step(&TSkiff::PasvReply));
}

void TSkiff::PasvReply(const std::string& Line)
{
    int numbers[6];
    if (ReplyStarts(Line, "2") && DataStep && ParsePasvNumbers(Line, numbers)) {
        ConnectPassive(Line);
        const TReplyHandler next = DataStep;
        next("299");
        return;
    }
    PortStep("500"); // a refused or unreadable PASV ends the operation like a refused TYPE
}

std::string TSkiff::PreparePort()
{
    CloseDataSockets();
    ListenSocket->AddressText = LocalAddress();
    ListenSocket->SetAddressText(ListenSocket->AddressText);
    ListenSocket->SetPort(0);
    ListenSocket->CreateSocket();
    ListenSocket->Listen();
    // The server may connect as soon as it has read PORT, before its reply:
    // the connection is taken whenever it comes.
    ListenSocket->OnAccept = [this](QObject*) { AcceptDataConnection(); };
    std::string address = ListenSocket->LocalAddress();
    for (char& c : address)
        if (c == '.')
            c = ',';
    const uint16_t port = ListenSocket->LocalPort();
    PartialListLine.clear();
    return address + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

void TSkiff::ConnectPassive(const std::string& Reply)
{
    int numbers[6] = {};
    ParsePasvNumbers(Reply, numbers);
    PartialListLine.clear();
    // Only the port is taken from the reply: the data connection goes to the
    // server the control connection talks to, never to an address a server
    // (or whoever rewrote its reply) names.
    CloseDataSockets();
    DataSocket->AddressText = PeerAddress();
    DataSocket->Port = static_cast<uint16_t>(numbers[4] * 256 + numbers[5]);
    DataSocket->SetAddressText(DataSocket->AddressText);
    DataSocket->SetPort(DataSocket->Port);
    DataSocket->CreateSocket();
    DataSocket->Connect();
}

void TSkiff::SetDataCallbacks(TDataJob Job)
{
    DataSocket->OnRead = nullptr;
    DataSocket->OnWrite = nullptr;
    DataSocket->OnConnected = nullptr;
    switch (Job) {
    case TDataJob::Listing:
        DataSocket->OnRead = [this](QObject*) { ListDataRead(); };
        DataSocket->OnDisconnected = [this](QObject*) { ListDataClosed(); };
        break;
    case TDataJob::Download:
        DataSocket->OnRead = [this](QObject*) { DownloadDataRead(); };
        DataSocket->OnDisconnected = [this](QObject*) { TransferDataClosed(); };
        break;
    case TDataJob::Upload:
        DataSocket->OnDisconnected = [this](QObject*) { TransferDataClosed(); };
        DataSocket->OnWrite = [this](QObject*) { UploadDataWrite(); };
        break;
    }
    Transfer.Job = Job;
    Transfer.JobBound = true;
    if (Passive)
        DataSocket->OnConnected = [this, Job](QObject*) { DataConnected(Job); };
    // The connect or the accept may already have completed while the
    // command went out.
    if (DataSocket->SocketConnected)
        DataConnected(Job);
}

void TSkiff::AcceptDataConnection()
{
    if (DataSocket->SocketConnected) {
        TSkiffSocket extra; // one data connection per transfer
        extra.Accept(*ListenSocket);
        extra.Close();
        return;
    }
    DataSocket->Accept(*ListenSocket);
    // Only the server we talk to may connect: anybody else who reaches the
    // listening port first is turned away and the wait goes on.
    if (DataSocket->LastSocketError == 0 && DataSocket->PeerAddress() != PeerAddress()) {
        const auto closed = DataSocket->OnDisconnected;
        DataSocket->OnDisconnected = nullptr;
        DataSocket->Close();
        DataSocket->OnDisconnected = closed;
        return;
    }
    if (Transfer.JobBound)
        DataConnected(Transfer.Job);
}

void TSkiff::DataConnected(TDataJob Job)
{
    if (DataSocket->LastSocketError != 0) {
        if (!Aborting && !(Job != TDataJob::Upload && DataSocket->LastSocketError == WinSock::WSAENOTSOCK)) {
            if (Job == TDataJob::Download)
                LastDownloadOk = false;
            if (Job == TDataJob::Upload)
                LastUploadOk = false;
            DataConnectionFailed();
        }
        return;
    }
    BytesTransferred = RestartOffset > 0 ? RestartOffset : 0;
    Transfer.Connected = true;
    NoError = true;
    PartialListLine.clear();
    Aborting = false;
    if (Job == TDataJob::Upload)
        UploadSize = LocalStream ? LocalStream->size() : 0;
    LocalBufferUsed = 0;
    // The server may have accepted RETR or STOR before the connection was
    // set up: what waited for it starts now.
    if (Transfer.Accepted && Job == TDataJob::Download)
        DownloadDataRead();
    else if (Transfer.Accepted && Job == TDataJob::Upload)
        UploadDataWrite();
}

// The data connection failed under a transfer: the connection ends, told
// as the data connection's failure.
void TSkiff::DataConnectionFailed()
{
    ErrorText = DataConnectionFailedText;
    FatalError(errDataConnection);
}

void TSkiff::CloseDataSockets(TDataClose How)
{
    Transfer.JobBound = false;
    Transfer.Draining = false;
    DrainWatch->stop();
    // Closing here must not run the job's close step a second time.
    DataSocket->OnDisconnected = nullptr;
    DataSocket->OnConnected = nullptr;
    ListenSocket->OnAccept = nullptr;
    if (How == TDataClose::Cut)
        DataSocket->CloseDiscarding();
    else
        DataSocket->Close();
    ListenSocket->Close();
}

void TSkiff::EndOfData()
{
    Transfer.DataClosed = true;
    // While ABOR's replies (or the NOOP that follows them) are still on their
    // way the last of them ends the transfer: ending it here would leave them
    // to be taken for the replies of the next commands.
    if (Transfer.ReplyDone && Transfer.AborRepliesLeft == 0 && !Transfer.Resyncing)
        FinishTransfer();
}

void TSkiff::FinishTransfer()
{
    const bool ended = Operation == opDownload && LastDownloadOk && !Aborting && Transfer.ExpectedEnd >= 0;
    // A resume that ends anywhere but at the file's end has put wrong bytes
    // after the part (or too few of them): the part alone is kept.
    if (ended && RestartOffset > 0 && BytesTransferred != Transfer.ExpectedEnd) {
        FailMisplacedResume();
    } else if (ended && BytesTransferred < Transfer.ExpectedEnd) {
        // Fewer bytes than the server announced: the data connection ended
        // early, whatever the final reply said. The partial file stays for a
        // later resume; more bytes than announced is no error (the file grew).
        LastDownloadOk = false;
        ErrorText = "Transfer ended before the whole file arrived";
        ReportError(errDataConnection);
    }
    FinishOperation();
}

void TSkiff::ResetTransfer()
{
    Transfer = TTransferState();
}

// ---- Listing ----

bool TSkiff::HiddenListingUsable() const
{
    // Servers of other systems may take "-a" for a name.
    const bool unix = ServerType == ftpstUNIX || ServerType == ftpstBSD || ServerType == ftpstSunOS
                      || ServerType == ftpstULTRIX;
    return unix && FileMask.empty() && HiddenListing != THiddenListing::Refused;
}

void TSkiff::List(TListNames Names)
{
    Operation = opList;
    const bool hidden = Names == TListNames::Hidden && HiddenListingUsable();
    if (Cache && !hidden) {
        TSkiffFileInfoList folders, files;
        if (LoadListingCache(CacheFileName(CurrentDirectory, true), folders, CacheExpire)
            && LoadListingCache(CacheFileName(CurrentDirectory, false), files, CacheExpire)) {
            Directories->TakeFrom(folders);
            Files->TakeFrom(files);
            ++ListingSerial;
            SettleNameEncoding(*this);
            FromCache = true;
            ListingCut = false;
            ListingUnreadable = false;
            ListingHidden = false;
            // Busy until the posted completion ran, so that nothing started
            // meanwhile can be ended by it.
            Busy = true;
            ++OperationSerial;
            FinishOperation();
            if (!Asynchronous())
                WaitWhile([this] { return Busy; });
            return;
        }
    }
    if (!BeginOperation())
        return;
    Operation = opList;
    FromCache = false;
    ListingHidden = hidden;
    CheckingHiddenListing = false;
    ResetTransfer();
    DataStep = Step(&TSkiff::ListStep);
    SetTransferType("A", Step(&TSkiff::PortStep));
    if (!Asynchronous())
        WaitWhile([this] { return Busy; });
}

// The running listing again, without "-a", over a new data connection.
void TSkiff::ListPlain()
{
    CloseDataSockets();
    ListingHidden = false;
    ResetTransfer();
    DataStep = Step(&TSkiff::ListStep);
    PortStep("200");
}

bool TSkiff::ListedPlainInstead()
{
    // A folder the server could not read lists nothing either way.
    if (!ListingHidden || Aborting || Transfer.ListGap == TListingGap::Unreadable)
        return false;
    if (NewFiles->Count() > 0 || NewDirectories->Count() > 0 || ListedDotEntries) {
        HiddenListing = THiddenListing::Understood;
        return false;
    }
    if (HiddenListing == THiddenListing::Understood)
        return false;
    CheckingHiddenListing = true;
    ListPlain();
    return true;
}

void TSkiff::ListStep(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        PortStep("500");
        return;
    }
    NewFiles->Clear();
    NewDirectories->Clear();
    ListedDotEntries = false;
    ListState.Reset();
    SetDataCallbacks(TDataJob::Listing);
    // The folder is named as ".": a server that reads an argument of "-a"
    // alone as a name lists only the entry "-a" where the folder holds one
    // (a file's line, or a folder's contents).
    const std::string command = ListingHidden ? "LIST -a ." : FileMask.empty() ? "LIST" : "LIST " + FileMask;
    SendCommand(command, Step(&TSkiff::ListReply));
    ReportInfo(infoListSent, "");
}

void TSkiff::ListDataRead()
{
    // Several receives per notice: one each would cost a full trip through
    // the event loop for every 4 KiB of a long listing.
    for (int reads = 0; reads < MaxReadsPerNotice; ++reads) {
        const int n = DataSocket->Receive(ReceiveBuffer.data(), DataBlock);
        if (DataSocket->LastSocketError != 0) {
            if (!Aborting && DataSocket->LastSocketError != WinSock::WSAENOTSOCK)
                DataConnectionFailed();
            return;
        }
        if (n <= 0)
            return;
        BytesTransferred += n;
        RestartServerWait();
        TakeListText(ReceiveBuffer.data(), n);
    }
}

void TSkiff::TakeListText(const char* Data, int Length)
{
    // Only the new text is searched for line ends, so a long line costs time
    // in proportion to its length.
    const size_t scanFrom = PartialListLine.empty() ? 0 : PartialListLine.size() - 1;
    PartialListLine.append(Data, static_cast<size_t>(Length));
    size_t start = 0, end;
    while ((end = PartialListLine.find("\r\n", std::max(start, scanFrom))) != std::string::npos) {
        if (Transfer.SkippingListLine)
            Transfer.SkippingListLine = false;
        else
            TakeListLine(PartialListLine.substr(start, end - start));
        start = end + 2;
    }
    PartialListLine.erase(0, start);
    if (PartialListLine.size() > MaxListLine) {
        // No entry is this long: the line is dropped up to its end (the last
        // byte stays, it may be the CR of that end).
        Transfer.SkippingListLine = true;
        PartialListLine.erase(0, PartialListLine.size() - 1);
    }
}

void TSkiff::TakeListLine(const std::string& Line)
{
    ReportInfo(infoListLine, Line);
    try {
        TListEntry entry;
        if (!ParseListLine(ServerType, Line, ListState, entry)) {
            // The folder itself and its parent, which "LIST -a" shows.
            if (ListingHidden && ParseUnixLine(ServerType, Line, ListState.Today, entry)
                && (entry.Name == "." || entry.Name == ".."))
                ListedDotEntries = true;
            return;
        }
        if (entry.IsFolder) {
            if (entry.Name == "." || entry.Name == "..")
                return;
            NewDirectories->Add(entry.Name, entry.Attributes, entry.Date, entry.Size, entry.Link, entry.Owner,
                                entry.Group, "");
            ReportInfo(infoEntryTaken, "Folder");
        } else {
            NewFiles->Add(entry.Name, entry.Attributes, entry.Date, entry.Size, entry.Link, entry.Owner, entry.Group,
                          "");
            ReportInfo(infoEntryTaken, "File");
        }
    } catch (const std::exception&) {
        // a line that cannot be taken in is skipped
    }
}

void TSkiff::ListDataClosed()
{
    DataSocket->OnConnected = nullptr;
    ListenSocket->OnAccept = nullptr;
    ListDataRead();
    CloseDataSockets();
    ReportInfo(infoListClosed, "");
    ReportInfo(infoDataClosed, "");
    if (Transfer.ReplyDone && ListedPlainInstead())
        return;
    EndOfData();
}

void TSkiff::ListReply(const std::string& Line)
{
    if (ReplyStarts(Line, "1"))
        return;
    if (ReplyStarts(Line, "2")) {
        Transfer.ReplyDone = true;
        Transfer.ListGap = ListingGapOf(ReplyLeadLines + Line);
        if (Transfer.DataClosed && !ListedPlainInstead())
            FinishTransfer();
        return;
    }
    // Some servers take "-a" for a name and refuse it: the folder is listed
    // plainly, now and for the rest of the connection. Only a refusal says
    // so; a passing failure (a data connection that could not be opened, a
    // busy server) fails this listing alone.
    if (ListingHidden && !Aborting && ReplyStarts(Line, "5")) {
        HiddenListing = THiddenListing::Refused;
        ListPlain();
        return;
    }
    CloseDataSockets();
    ReportRefusal(Line);
    FinishOperation();
}

std::string TSkiff::CacheFileName(const std::string& Folder, bool Directories) const
{
    return GetCacheFileName(Server, Username, NormalRemotePath("/", Folder), Port, Directories);
}

void TSkiff::SaveCache()
{
    // An unknown folder has no cache file of its own.
    if (!NoError || CurrentDirectory.empty())
        return;
    SaveListingCache(CacheFileName(CurrentDirectory, true), *Directories);
    SaveListingCache(CacheFileName(CurrentDirectory, false), *Files);
}

// ---- The local file ----

void TSkiff::CloseLocalFile()
{
    if (LocalFileOpen && LocalStream && LocalStream->isWritable()) {
        // A buffered write that fails only now, or the close itself, is
        // still a failed write.
        FlushLocal();
        LocalStream->unsetError();
        errno = 0;
        LocalStream->close();
        if (LocalStream->error() != QFileDevice::NoError)
            LocalFailed();
    } else if (LocalFileOpen && LocalStream) {
        LocalStream->close();
    }
    LocalStream.reset();
    LocalBufferUsed = 0;
    LocalFileOpen = false;
}

char* TSkiff::LocalBufferData()
{
    if (!LocalBuffer)
        LocalBuffer = std::make_unique<char[]>(LocalBufferLimit);
    return LocalBuffer.get();
}

bool TSkiff::FlushLocal()
{
    if (LocalBufferUsed == 0 || !LocalStream)
        return true;
    const auto size = static_cast<qint64>(LocalBufferUsed);
    errno = 0;
    const bool ok = LocalStream->write(LocalBufferData(), size) == size;
    LocalBufferUsed = 0;
    if (!ok)
        LocalFailed();
    return ok;
}

// The bytes [Position, Position + Length) of the upload's local file, read
// ahead in large pieces; nothing when the file cannot deliver them.
const char* TSkiff::UploadBytes(int64_t Position, int64_t Length)
{
    const int64_t end = LocalBufferStart + static_cast<int64_t>(LocalBufferUsed);
    if (Position >= LocalBufferStart && Position + Length <= end)
        return LocalBufferData() + (Position - LocalBufferStart);
    LocalBufferUsed = 0;
    errno = 0;
    if (!LocalStream || !LocalStream->seek(Position)) {
        Transfer.LocalErrorNumber = errno;
        return nullptr;
    }
    const qint64 read = LocalStream->read(LocalBufferData(), static_cast<qint64>(LocalBufferLimit));
    if (read < 0)
        Transfer.LocalErrorNumber = errno;
    LocalBufferUsed = read > 0 ? static_cast<size_t>(read) : 0;
    LocalBufferStart = Position;
    return read >= Length ? LocalBufferData() : nullptr;
}

// ---- Download ----

bool TSkiff::Download(const std::string& Remote, const std::string& Local, int64_t ListedSize)
{
    if (!BeginOperation()) {
        LastDownloadOk = false; // an earlier success must not stand for this call
        return false;
    }
    Operation = opDownload;
    ResetTransfer();
    Transfer.ListedSize = ListedSize;
    RemoteFile = Remote;
    LocalFile = Local;
    RestartOffset = 0;
    if (RemoteFile.empty()) {
        FailDownload(errNoRemoteFile, "");
        return true;
    }
    LastDownloadOk = true;
    if (LocalFile.empty()) {
        FailDownload(errLocalFile, LocalErrorText(errLocalFile));
        return true;
    }
    const bool exists = LocalFileExists(LocalFile);
    LocalStream = std::make_unique<QFile>();
    // Opened without truncation; an existing file is changed only once the
    // server accepted RETR.
    LocalBufferUsed = 0;
    errno = 0;
    if (!OpenLocalFile(*LocalStream, LocalFile, QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        Transfer.LocalErrorNumber = errno;
        LocalStream.reset();
        FailDownload(errLocalFile, LocalErrorText(errLocalFile));
        return true;
    }
    Transfer.LocalFileOurs = !exists;
    LocalFileOpen = true;
    const std::string type = TransferMode == BinaryTransfer ? "I" : "A";
    if (exists) {
        SetTransferType(type, [this](const std::string&) { DownloadExists(); });
    } else {
        Transfer.PendingLocalWrite = TLocalWrite::Truncate;
        DataStep = Step(&TSkiff::DownloadRetrStep);
        SetTransferType(type, Step(&TSkiff::PortStep));
    }
    WaitWhile([this] { return Busy; });
    return true;
}

void TSkiff::FailDownload(FtpError Code, const std::string& Text)
{
    LastDownloadOk = false;
    CloseDataSockets();
    CloseLocalFile();
    DropEmptyDownloadFile(); // nothing of ours is left behind
    ErrorText = Text;
    ReportError(Code);
    FinishOperation();
}

void TSkiff::DownloadExists()
{
    RemoteSize = 0;
    std::string answer;
    AskNeed(needFileExists, answer);
    if (answer == "Resume") {
        if (!CanResume) {
            ReportInfo(infoCannotResume, "");
            CloseLocalFile();
            Operation = opNone;
            FinishOperation();
        } else if (SizeSupported) {
            SendQuietCommand("SIZE " + RemoteFile, Step(&TSkiff::DownloadSizeReply));
        } else {
            DownloadSizeReply("500");
        }
    } else if (answer == "Overwrite" || answer.empty()) {
        DownloadWhole();
    } else {
        CloseLocalFile();
        Operation = opNone;
        FinishOperation();
    }
}

void TSkiff::DownloadWhole()
{
    Transfer.PendingLocalWrite = TLocalWrite::Truncate;
    DataStep = Step(&TSkiff::DownloadRetrStep);
    PortStep("299");
}

void TSkiff::DownloadSizeReply(const std::string& Line)
{
    const int64_t local = LocalStream ? LocalStream->size() : 0;
    if (!ReplyStarts(Line, "2")) {
        // No size: SIZE unknown to the server (50x, for good), or refused
        // for this file (550 from a server that keeps sizes to itself). The
        // rest is asked for from where the local copy ends, and the server's
        // answers to REST and RETR decide: the local file is never taken for
        // complete on no evidence. The listed size, when there is one, is
        // where the resume must end.
        if (ReplyStarts(Line, "50"))
            SizeSupported = false;
        if (local == 0) {
            DownloadWhole();
            return;
        }
        if (TransferMode == BinaryTransfer && Transfer.ListedSize >= 0)
            Transfer.ExpectedEnd = Transfer.ListedSize;
        DownloadRest();
        return;
    }
    const std::optional<int64_t> remote = SizeFromReply(Line);
    if (!remote) {
        DownloadWhole();
        return;
    }
    RemoteSize = *remote;
    if (TransferMode == BinaryTransfer)
        Transfer.ExpectedEnd = RemoteSize;
    if (local > RemoteSize || local == 0) {
        ReportInfo(infoCannotResume, "resume this file error, I will overwrite it");
        DownloadWhole();
    } else if (local == RemoteSize) {
        ReportInfo(infoNothingToDo, "I am afraid I have nothing to do");
        CloseLocalFile();
        Operation = opNone;
        FinishOperation();
    } else {
        DownloadRest();
    }
}

void TSkiff::DownloadRest()
{
    Transfer.PendingLocalWrite = TLocalWrite::Append;
    DataStep = Step(&TSkiff::DownloadRestStep);
    PortStep("299");
}

void TSkiff::DownloadRestStep(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        FailDownload(errCommandRefused, "");
        return;
    }
    // The offset is in place before the callbacks are: a data connection
    // already up (a server that connects on PORT) starts its count at once.
    RestartOffset = LocalStream ? LocalStream->size() : 0;
    SetDataCallbacks(TDataJob::Download);
    SendCommand("REST " + std::to_string(RestartOffset), Step(&TSkiff::DownloadRestReply));
}

void TSkiff::DownloadRetrStep(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        FailDownload(errCommandRefused, "");
        return;
    }
    SetDataCallbacks(TDataJob::Download);
    SendCommand("RETR " + RemoteFile, Step(&TSkiff::RetrReply));
}

void TSkiff::DownloadRestReply(const std::string& Line)
{
    if (ReplyStarts(Line, "3"))
        SendCommand("RETR " + RemoteFile, Step(&TSkiff::RetrReply));
    else
        FailDownload(errResumeRefused, "Failed to resume downloading file");
}

// The server accepted RETR (a reply or the first data says so): only now is
// an existing local file emptied or positioned at its end.
bool TSkiff::PrepareLocalWrite()
{
    if (!LocalStream || !LocalFileOpen)
        return false;
    if (Transfer.PendingLocalWrite == TLocalWrite::Truncate) {
        // An empty file (one made for this download) is left alone: on ext4
        // truncating even an empty file makes its close flush the new data
        // to the disk at once.
        errno = 0;
        const bool holdsBytes = LocalStream->size() != 0;
        if ((holdsBytes && !LocalStream->resize(0)) || !LocalStream->seek(0))
            LocalFailed();
        else if (holdsBytes)
            Transfer.LocalFileOurs = true; // what it held is gone
    } else if (Transfer.PendingLocalWrite == TLocalWrite::Append) {
        errno = 0;
        if (!LocalStream->seek(LocalStream->size()))
            LocalFailed();
    }
    Transfer.PendingLocalWrite = TLocalWrite::None;
    return !Transfer.LocalWriteFailed;
}

void TSkiff::RetrReply(const std::string& Line)
{
    if (ReplyStarts(Line, "1")) {
        AcceptDownload();
        ReportInfo(infoTransferStarted, "0");
        const size_t open = Line.rfind('(');
        if (open != std::string::npos) {
            const size_t blank = Line.find(' ', open + 1);
            if (blank != std::string::npos) {
                const std::string size = Line.substr(open + 1, blank - open - 1);
                ReportInfo(infoRetrSize, size);
                ReportInfo(infoTransferStarted, size);
                const std::optional<int64_t> announced = WholeSize(size);
                // After a REST servers differ on whether they announce the
                // whole file or the rest, so a resumed transfer's end is
                // known only from SIZE.
                if (announced && Transfer.ExpectedEnd < 0 && RestartOffset == 0 && TransferMode == BinaryTransfer)
                    Transfer.ExpectedEnd = *announced;
            }
        }
        DownloadDataRead();
        return;
    }
    if (ReplyStarts(Line, "2")) {
        AcceptDownload();
        DownloadDataRead();
        if (Transfer.LocalWriteFailed)
            LastDownloadOk = false;
        Transfer.ReplyDone = true;
        if (Transfer.DataClosed)
            FinishTransfer();
        return;
    }
    const bool aborted = Aborting && ReplyStarts(Line, "426");
    CloseDataSockets();
    CloseLocalFile();
    if (Transfer.FailureReported) {
        // The refusal confirms the failure already reported.
        FinishOperation();
        return;
    }
    ReportInfo(infoTransferEnded, "");
    if (aborted) {
        LastDownloadOk = true;
        FireWithNotify(OnAborted, nfAborted);
        Transfer.LocalFileOurs = false; // the user's stop keeps what came
    } else {
        LastDownloadOk = false;
        DropEmptyDownloadFile();
        ReportRefusal(Line);
    }
    FinishOperation();
}

// A file this download made, or emptied when the server accepted RETR, is
// no copy of anything while it holds no byte: left under the file's name it
// would pass for the file in a later run. A part with bytes stays for a
// resume, and a file the download never changed stays as it was.
void TSkiff::DropEmptyDownloadFile()
{
    if (Transfer.LocalFileOurs && !LocalFile.empty() && LocalFileIsEmpty(LocalFile))
        RemoveLocalFile(LocalFile);
    Transfer.LocalFileOurs = false;
}

// The server accepted RETR: only now is an existing local file emptied or
// positioned at its end, and only now is data taken from the connection.
void TSkiff::AcceptDownload()
{
    if (Transfer.Accepted)
        return;
    Transfer.Accepted = true;
    PrepareLocalWrite();
}

void TSkiff::DownloadDataRead()
{
    // Data that comes before the server accepted RETR waits in the socket: a
    // refusal must find the local file as it was.
    if (!Transfer.Accepted || !Transfer.Connected)
        return;
    // A fast link would keep this loop busy until the whole file is in,
    // with nothing else (the window, a stop request) running meanwhile; after
    // a good share the rest waits for the next FD_READ, which the last
    // receive has already asked for.
    int lengths[BlocksPerReceive];
    for (int reads = 0; reads < MaxReadsPerNotice; reads += BlocksPerReceive) {
        // The blocks land straight in the local file's buffer; the buffer
        // goes to the file whenever a full series might not fit.
        if (LocalBufferUsed + BlocksPerReceive * DataBlock > LocalBufferLimit && !FlushLocal()) {
            StopDownloadOnLocalError();
            return;
        }
        char* into = LocalBufferData() + LocalBufferUsed;
        const int received = DataSocket->ReceiveBlocks(into, DataBlock, BlocksPerReceive, lengths);
        if (DataSocket->LastSocketError != 0) {
            if (!Aborting && DataSocket->LastSocketError != WinSock::WSAENOTSOCK) {
                LastDownloadOk = false;
                DataConnectionFailed();
            }
            return;
        }
        if (received > 0)
            RestartServerWait();
        for (int i = 0; i < received; ++i)
            if (!TakeDownloadBlock(into + static_cast<ptrdiff_t>(i) * DataBlock, lengths[i]))
                return;
        if (received < BlocksPerReceive)
            return; // nothing more has come yet
    }
}

bool TSkiff::TakeDownloadBlock(const char* Block, int Length)
{
    if (Length <= 0 || !LocalFileOpen)
        return false; // the peer's end; after a failed write the rest is read and dropped
    BytesTransferred += Length;
    if (ResumedPastEnd()) {
        FailMisplacedResume();
        return false;
    }
    if (Transfer.PendingLocalWrite != TLocalWrite::None)
        PrepareLocalWrite();
    if (Transfer.LocalWriteFailed) {
        StopDownloadOnLocalError();
        return false;
    }
    // A block that came short leaves a gap before the next one.
    char* at = LocalBufferData() + LocalBufferUsed;
    if (at != Block)
        std::memmove(at, Block, static_cast<size_t>(Length));
    LocalBufferUsed += static_cast<size_t>(Length);
    return true;
}

void TSkiff::StopDownload(FtpError Code, const std::string& Text)
{
    LastDownloadOk = false;
    ErrorText = Text;
    ReportError(Code);
    CutDownload();
}

// A local write failed (a full disk): the rest of the file has nowhere to
// go, and the part written stays for a later resume. The failure is told
// when the download ends, after the server's last word on the transfer,
// which may well be a success.
void TSkiff::StopDownloadOnLocalError()
{
    LastDownloadOk = false;
    NoError = false;
    CutDownload();
}

// The data connection is cut so that the server stops sending, and RETR's
// final reply still ends the operation, with no second report.
void TSkiff::CutDownload()
{
    Transfer.FailureReported = true;
    CloseDataSockets(TDataClose::Cut);
    CloseLocalFile();
    DropEmptyDownloadFile();
    ReportInfo(infoTransferEnded, "");
    EndOfData();
}

void TSkiff::EndLocalDownload()
{
    CloseLocalFile();
    if (Transfer.LocalWriteFailed && !Transfer.LocalFailureTold) {
        Transfer.LocalFailureTold = true;
        LastDownloadOk = false;
        ReportLocalError(errLocalWrite);
    }
    if (!LastDownloadOk)
        DropEmptyDownloadFile();
}

bool TSkiff::ResumedPastEnd() const
{
    return RestartOffset > 0 && !Aborting && Transfer.ExpectedEnd >= 0 && BytesTransferred > Transfer.ExpectedEnd;
}

void TSkiff::CutBackToRestart()
{
    LocalBufferUsed = 0; // what is still buffered belongs to the dropped bytes
    CloseLocalFile();
    QFile file;
    if (!OpenLocalFile(file, LocalFile, QIODevice::ReadWrite) || !file.resize(RestartOffset))
        ReportLocalError(errLocalWrite);
}

// A resumed download that passed the file's end or stopped short of it:
// the server did not send the rest from the offset asked (it ignored REST),
// so what came is dropped and a later resume starts from the part again.
// Found in the middle, the data connection is cut at once.
void TSkiff::FailMisplacedResume()
{
    CutBackToRestart();
    if (Transfer.DataClosed) {
        LastDownloadOk = false;
        ErrorText = MisplacedResumeText;
        ReportError(errResumeRefused);
    } else {
        StopDownload(errResumeRefused, MisplacedResumeText);
    }
}

void TSkiff::TransferDataClosed()
{
    // An error on the data connection's end means the data did not all come.
    const bool lost = DataSocket->LastSocketError != 0 && DataSocket->LastSocketError != WinSock::WSAENOTSOCK;
    if (Operation == opDownload) {
        DownloadDataRead();
        if (Transfer.DataClosed)
            return; // what was read last stopped the transfer already
        if (lost && !Aborting)
            LastDownloadOk = false;
    } else if (Operation == opUpload && !Transfer.ClosingDataOurselves && !Aborting && LocalStream
               && Transfer.UploadPosition < UploadSize) {
        // The server hung up before we had sent the whole file (a full disk,
        // a quota): a failure at once, and STOR's own final reply, which
        // such a server sends only now, is still read before anything else
        // and tells why.
        ReportInfo(infoDataClosed, "");
        UploadCutByServer();
        return;
    }
    Transfer.ClosingDataOurselves = false;
    CloseDataSockets();
    CloseLocalFile();
    if (Operation == opDownload && Transfer.LocalWriteFailed)
        LastDownloadOk = false; // told when the download ends
    ReportInfo(infoDataClosed, "");
    ReportInfo(infoTransferEnded, "");
    EndOfData();
}

// ---- Upload ----

bool TSkiff::Upload(const std::string& Local, const std::string& Remote, TUploadTarget Target, int64_t ListedSize)
{
    if (!BeginOperation()) {
        LastUploadOk = false; // an earlier success must not stand for this call
        return false;
    }
    Operation = opUpload;
    ResetTransfer();
    Transfer.UploadTarget = Target;
    Transfer.ListedSize = ListedSize;
    RemoteFile = Remote;
    LocalFile = Local;
    RestartOffset = 0;
    LastUploadOk = false;
    if (RemoteFile.empty()) {
        ReportError(errNoRemoteFile);
        FinishOperation();
        return true;
    }
    if (LocalFile.empty()) {
        ReportLocalError(errLocalFile);
        FinishOperation();
        return true;
    }
    // By the name's bytes: a name that is not UTF-8 must never read another file.
    LocalStream = std::make_unique<QFile>();
    LocalBufferUsed = 0;
    errno = 0;
    if (!OpenLocalFile(*LocalStream, LocalFile, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Transfer.LocalErrorNumber = errno;
        LocalStream.reset();
        ReportLocalError(errLocalFile);
        FinishOperation();
        return true;
    }
    LastUploadOk = true;
    ReportInfo(infoTransferStarted, std::to_string(LocalStream->size()));
    LocalFileOpen = true;
    DropChangedListings(RemoteFile);
    SetTransferType(TransferMode == BinaryTransfer ? "I" : "A", [this](const std::string&) { UploadSizeStep(); });
    if (!Asynchronous())
        WaitWhile([this] { return Busy; });
    return true;
}

void TSkiff::FailUpload(FtpError Code, const std::string& Text)
{
    LastUploadOk = false;
    CloseDataSockets();
    CloseLocalFile();
    ErrorText = Text;
    ReportError(Code);
    FinishOperation();
}

void TSkiff::UploadSizeStep()
{
    RemoteUploadSize = 0;
    if (CanResume && SizeSupported && Transfer.UploadTarget != TUploadTarget::NotListed) {
        SendQuietCommand("SIZE " + RemoteFile, Step(&TSkiff::UploadSizeReply));
        return;
    }
    // SIZE was refused before on this connection: a name the caller knows
    // the server may hold is asked about as after that refusal, with the
    // size the caller gave to show and resume from.
    if (CanResume && Transfer.UploadTarget == TUploadTarget::MayExist) {
        RemoteUploadSize = Transfer.ListedSize;
        if (!UploadOverExisting())
            return;
    }
    DataStep = Step(&TSkiff::UploadStorStep);
    PortStep("299");
}

void TSkiff::UploadSizeReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2")) {
        RemoteUploadSize = SizeFromReply(Line).value_or(0);
        if (RemoteUploadSize != 0 && !UploadOverExisting())
            return;
    } else if (ReplyStarts(Line, "50") || Transfer.UploadTarget == TUploadTarget::MayExist) {
        // The server cannot tell (50x) or will not tell (a 550 from a server
        // that keeps sizes to itself) whether it holds the file, and the
        // caller did not know the name to be new: the user decides before
        // STOR may replace anything, with the size the caller's listing
        // gave. A 550 for a name nothing points to means no such file.
        if (ReplyStarts(Line, "50"))
            SizeSupported = false;
        RemoteUploadSize = Transfer.ListedSize;
        if (!UploadOverExisting())
            return;
    }
    DataStep = Step(&TSkiff::UploadStorStep);
    PortStep("299");
}

bool TSkiff::UploadOverExisting()
{
    std::string answer;
    AskNeed(needFileExists, answer);
    if (answer == "Resume") {
        // A resume goes on from what the server holds: without a size of it
        // there is nowhere to go on from, and after an empty file the rest
        // is the whole file.
        if (RemoteUploadSize < 0) {
            FailUpload(errResumeRefused, NoResumeSizeText);
            return false;
        }
        if (RemoteUploadSize == 0)
            return true;
        Transfer.UploadPosition = RemoteUploadSize;
        DataStep = Step(&TSkiff::UploadRestStep);
        PortStep("299");
        return false;
    }
    if (answer != "Overwrite" && !answer.empty()) {
        CloseLocalFile();
        Operation = opNone;
        FinishOperation();
        return false;
    }
    return true;
}

void TSkiff::UploadRestStep(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        FailUpload(errCommandRefused, "");
        return;
    }
    RestartOffset = RemoteUploadSize; // before the callbacks, as for a download
    SetDataCallbacks(TDataJob::Upload);
    SendCommand("REST " + std::to_string(RestartOffset), Step(&TSkiff::UploadRestReply));
}

void TSkiff::UploadStorStep(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        FailUpload(errCommandRefused, "");
        return;
    }
    SetDataCallbacks(TDataJob::Upload);
    SendCommand("STOR " + RemoteFile, Step(&TSkiff::StorReply));
}

void TSkiff::UploadRestReply(const std::string& Line)
{
    if (ReplyStarts(Line, "3"))
        SendCommand("STOR " + RemoteFile, Step(&TSkiff::StorReply));
    else
        FailUpload(errResumeRefused, "Failed to resume uploading file");
}

void TSkiff::StorReply(const std::string& Line)
{
    if (ReplyStarts(Line, "1")) {
        // Data goes out only now: a server may drop a data connection that
        // speaks before it has accepted STOR.
        Transfer.Accepted = true;
        UploadDataWrite();
        return; // the final reply follows to this same step
    }
    TellServerCutUpload(Line);
    if (ReplyStarts(Line, "2")) {
        Transfer.Accepted = true;
        Transfer.ReplyDone = true;
        if (!Transfer.FailureReported)
            CountUploadTaken(Transfer.UploadPosition); // the server confirms what it took
        if (Transfer.DataClosed) {
            FinishOperation();
        } else if (Transfer.Draining) {
            // The server has the whole file: the connection is of no more use.
            Transfer.ClosingDataOurselves = true;
            DataSocket->Close(); // runs TransferDataClosed, which ends the operation
        }
        return;
    }
    if (Aborting || Transfer.FailureReported) {
        // The refusal that answers our own stop is no failure to report, nor
        // is the one that confirms a failure already reported.
        CloseDataSockets();
        CloseLocalFile();
        LastUploadOk = false;
        FinishOperation();
        return;
    }
    // Refused, before or after the preliminary reply: the data connection and
    // the local file are closed either way.
    FailUpload(errAccessDenied, RefusalText(Line));
}

void TSkiff::UploadDataWrite()
{
    if (!LocalFileOpen || !LocalStream || !Transfer.Accepted || !Transfer.Connected || Transfer.Draining)
        return;
    const bool finish = Aborting;
    if (Aborting)
        NoError = false;
    bool full = false;
    while (!finish && Transfer.UploadPosition < UploadSize && !full && NoError) {
        const int64_t length = std::min<int64_t>(BlocksPerSend * DataBlock, UploadSize - Transfer.UploadPosition);
        const char* data = UploadBytes(Transfer.UploadPosition, length);
        if (!data) {
            StopUpload(errLocalRead, LocalErrorText(errLocalRead));
            return;
        }
        DataSocket->ReportWouldBlock = true;
        const int sent = DataSocket->SendBlocks(data, static_cast<int>(length), DataBlock);
        DataSocket->ReportWouldBlock = false;
        // Counted once the server has them (WatchDrain), not as they go
        // into a socket that may hold megabytes.
        Transfer.UploadPosition += sent;
        if (sent > 0)
            RestartServerWait();
        if (sent == length)
            continue;
        if (DataSocket->LastSocketError == WinSock::WSAECONNRESET && !Aborting) {
            // The server dropped the data connection while we sent: the same
            // early end as its close (the control connection stays), told
            // by STOR's final reply.
            UploadCutByServer();
            return;
        }
        if (sent > 0 || DataSocket->LastSocketError == WinSock::WSAEWOULDBLOCK) {
            // What the socket did not take is sent at the next FD_WRITE,
            // which may be long in coming: the watch sees the server take
            // in the bytes meanwhile.
            full = true;
            WatchSending();
            break;
        }
        if (!Aborting) {
            LastUploadOk = false;
            DataConnectionFailed();
        }
        return;
    }
    ReportInfo(infoUploadBurst, "");
    if (!finish && NoError && Transfer.UploadPosition < UploadSize)
        return;
    if (!NoError)
        LastUploadOk = false;
    if (!finish && NoError && !UploadSourceUnchanged()) {
        // What went out is not the file as it is now: the server's copy
        // must not pass for a finished upload.
        StopUpload(errLocalRead, ChangedUploadText + std::string(" ") + LocalFile);
        return;
    }
    if (!finish && NoError) {
        DrainUpload();
        return;
    }
    Transfer.ClosingDataOurselves = true;
    DataSocket->Close(); // runs TransferDataClosed
}

// An upload that failed in the middle: nothing more is sent, the data
// connection is cut (the server must not keep the part as the whole file),
// and STOR's final reply still ends the operation, with no second report.
void TSkiff::StopUpload(FtpError Code, const std::string& Text)
{
    LastUploadOk = false;
    ErrorText = Text;
    ReportError(Code);
    CutUpload();
}

void TSkiff::CutUpload()
{
    Transfer.FailureReported = true;
    CloseDataSockets(TDataClose::Cut);
    NoError = false;
    CloseLocalFile();
    ReportInfo(infoTransferEnded, "");
    EndOfData();
}

void TSkiff::UploadCutByServer()
{
    LastUploadOk = false;
    Transfer.ServerCutUpload = true;
    CutUpload();
}

// STOR's final reply after the server hung up on the data: a refusal says
// why in its code (a full disk, a quota); a success cannot stand for the
// bytes never sent, nor can no reply (Line empty: the connection ended).
void TSkiff::TellServerCutUpload(const std::string& Line)
{
    if (!Transfer.ServerCutUpload || Aborting)
        return;
    Transfer.ServerCutUpload = false;
    const bool refused = !Line.empty() && !ReplyStarts(Line, "2");
    ErrorText = refused ? RefusalText(Line) : DataConnectionFailedText;
    ReportError(errDataConnection);
}

bool TSkiff::UploadSourceUnchanged() const
{
    struct stat info {};
    if (!LocalStream || ::fstat(LocalStream->handle(), &info) != 0)
        return false;
    return info.st_nlink > 0 && info.st_size == UploadSize;
}

void TSkiff::LocalFailed()
{
    Transfer.LocalWriteFailed = true;
    if (Transfer.LocalErrorNumber == 0)
        Transfer.LocalErrorNumber = errno;
}

// The system's reason follows the file's name, in the interface's words
// (the same as the local file operations give).
std::string TSkiff::LocalErrorText(FtpError Code) const
{
    const char* what = Code == errLocalWrite ? "Cannot write local file" : Code == errLocalRead ? "Cannot read local file"
                                                                                                 : "Cannot open local file";
    std::string text = std::string(what) + " " + LocalFile;
    if (Transfer.LocalErrorNumber != 0)
        text += "（" + ShellErrnoText(Transfer.LocalErrorNumber).toStdString() + "）";
    return text;
}

void TSkiff::ReportLocalError(FtpError Code)
{
    ErrorText = LocalErrorText(Code);
    ReportError(Code);
}

// The whole file is in the socket, which on a slow link may still hold
// megabytes for the server. The sending direction ends (the server sees the
// end of the file once it has read the rest), and the connection stays open
// until the server closes it or confirms the file: closing it now would
// start the wait for the final reply while the data is still on its way.
void TSkiff::DrainUpload()
{
    if (Transfer.Draining)
        return;
    DataSocket->ShutdownSend();
    if (DataSocket->LastSocketError != 0) {
        Transfer.ClosingDataOurselves = true;
        DataSocket->Close(); // runs TransferDataClosed
        return;
    }
    Transfer.Draining = true;
    WatchSending();
}

void TSkiff::WatchSending()
{
    if (!DrainWatch->isActive())
        DrainWatch->start();
}

// Data leaving the socket is progress, from the first block to the last: a
// full socket asks for more only once a good part of what it holds has
// gone, which on a slow link takes longer than the silence bound. Each rise
// of what the server has acknowledged restarts the bound and is the
// upload's count; once the whole file is acknowledged only the final reply
// is awaited.
void TSkiff::WatchDrain()
{
    const int queued = DataSocket->UnacknowledgedBytes();
    if (queued < 0) {
        DrainWatch->stop();
        return;
    }
    const int64_t acknowledged = Transfer.UploadPosition - queued;
    if (acknowledged > Transfer.Acknowledged)
        RestartServerWait();
    Transfer.Acknowledged = acknowledged;
    CountUploadTaken(acknowledged);
    if (Transfer.Draining && queued == 0)
        DrainWatch->stop();
}

void TSkiff::CountUploadTaken(int64_t Taken)
{
    BytesTransferred = std::max(BytesTransferred, Taken);
}

// ---- Abort ----

bool TSkiff::SendRaw(const std::string& Bytes, bool Urgent)
{
    size_t done = 0;
    while (done < Bytes.size()) {
        ProcessMessages();
        if (SocketHandle == WinSock::INVALID_SOCKET)
            return false;
        const int n = Urgent ? SendUrgent(Bytes.data() + done, static_cast<int>(Bytes.size() - done))
                             : Send(Bytes.data() + done, static_cast<int>(Bytes.size() - done));
        done += static_cast<size_t>(n);
        if (CheckSocketError())
            return false;
        if (n == 0 && done < Bytes.size())
            HandleMessage();
    }
    return true;
}

void TSkiff::Abort()
{
    // An attempt that has not logged in yet (still connecting, waiting for
    // the greeting, or between attempts) ends here, whatever code it carries.
    if (Operating && !LoggedIn && Operation != opLogin) {
        EndConnectionAttempt();
        return;
    }
    switch (Operation) {
    case opDownload:
    case opUpload:
    case opList:
        AbortTransfer();
        break;
    case opLogin:
        if (!LoggedIn)
            EndConnectionAttempt();
        break;
    default:
        break;
    }
}

void TSkiff::EndConnectionAttempt()
{
    AttemptsLeft = -1;
    StopRetry = true;
    // Ended on purpose: the close is no lost connection.
    Operating = false;
    RestoreTarget();
    Close();
    FireWithNotify(OnAborted, nfAborted);
}

void TSkiff::AbortTransfer()
{
    if (Aborting)
        return;
    // A transfer whose reply and data have both ended has nothing to stop.
    if (Transfer.ReplyDone && Transfer.DataClosed)
        return;
    Aborting = true;
    Transfer.AbortReported = false;
    if (CheckSocketError()) {
        FinishOperation();
        return;
    }
    if (Operation == opUpload) {
        AbortUpload();
        return;
    }
    // A listing runs to its end: it needs no interruption, and Telnet bytes
    // without a command after them would spoil the next command.
    if (Operation != opDownload)
        return;
    static const std::string InterruptProcess("\xFF\xF4", 2);
    static const std::string DataMark("\xFF\xF2", 2);
    if (!SendRaw(InterruptProcess, false))
        return;
    if (!SendRaw(DataMark, true)) {
        FinishOperation();
        return;
    }
    // The RETR may have ended while the bytes went out; then ABOR is still
    // sent (so the Telnet bytes end in a command), and only its reply is
    // awaited. Otherwise two replies come: the transfer's and ABOR's.
    Transfer.AborEndsTransfer = !(Transfer.ReplyDone && Transfer.DataClosed);
    Transfer.AborRepliesLeft = Transfer.ReplyDone ? 1 : 2;
    SendCommand("ABOR", Step(&TSkiff::AborReply));
    const auto connected = [this] { return SocketHandle != WinSock::INVALID_SOCKET; };
    // A moment for the server to say that the transfer ended by itself; a
    // server that takes ABOR only after the transfer says nothing, and its
    // data is then cut off here so that the stop takes effect.
    WaitWhileFor([&] { return Transfer.AborRepliesLeft == 2 && !Transfer.DataClosed && connected(); }, AbortGraceMs);
    if (Transfer.AborRepliesLeft == 2 && !Transfer.DataClosed && !Transfer.ReplyDone && connected()) {
        Transfer.AbortCutData = true;
        CloseDataSockets();
        CloseLocalFile();
    }
    // ABOR's answers are bounded like every wait for the server (RestartServerWait).
    WaitWhile([&] { return Transfer.AborRepliesLeft > 0 && connected(); });
    Transfer.AborRepliesLeft = 0; // also when the connection was lost meanwhile
}

void TSkiff::AbortUpload()
{
    // Nothing more is sent: the data connection ends now, and STOR's final
    // reply (or the time-out) ends the operation.
    Aborted = true;
    NoError = false;
    LastUploadOk = false;
    if (DataSocket->SocketHandle != WinSock::INVALID_SOCKET) {
        // What the socket still holds is dropped too: on a slow link it
        // would keep the server busy (and the stop waiting) for a long time.
        Transfer.ClosingDataOurselves = true;
        DataSocket->CloseDiscarding(); // runs TransferDataClosed
    }
}

void TSkiff::AborReply(const std::string& Line)
{
    if (ReplyStarts(Line, "1"))
        return; // a preliminary reply; the final ones follow
    --Transfer.AborRepliesLeft;
    if (!ReplyStarts(Line, "2")) {
        if (!Transfer.AbortReported) {
            // The transfer was cut short as asked: that is no failure.
            Transfer.AbortReported = true;
            LastDownloadOk = true;
            FireWithNotify(OnAborted, nfAborted);
        }
    } else if (!Transfer.AbortReported && Transfer.AborRepliesLeft > 0) {
        Transfer.ReplyDone = true; // the transfer's own final reply: it ended before the abort took hold
    }
    // "225" says there was nothing to abort: no second reply follows.
    if (Transfer.AborRepliesLeft > 0 && !ReplyStarts(Line, "225"))
        return;
    Transfer.AborRepliesLeft = 0;
    EndAbort();
}

void TSkiff::EndAbort()
{
    if (!Transfer.AborEndsTransfer) {
        DisarmReply();
        return; // the transfer had already ended by itself
    }
    // More replies of the aborted transfer may follow ABOR's own answer (a
    // proxy answers ABOR itself and then passes on the server's late
    // replies). A NOOP brings the control connection back in step: whatever
    // comes before NOOP's own answer is only logged, never taken as the
    // answer to the next command.
    Transfer.Resyncing = true;
    SendCommand("NOOP", Step(&TSkiff::ResyncReply));
}

void TSkiff::ResyncReply(const std::string& Line)
{
    // NOOP's answer is 200, or a refusal from a server that does not know it.
    if (!ReplyStarts(Line, "200") && !ReplyStarts(Line, "50"))
        return;
    Transfer.Resyncing = false;
    DisarmReply();
    FinishAbort();
}

void TSkiff::FinishAbort()
{
    if (!Transfer.AbortReported && Transfer.AbortCutData) {
        // We cut the data off ourselves: whatever the replies say, the
        // transfer stopped as asked.
        Transfer.AbortReported = true;
        LastDownloadOk = true;
        FireWithNotify(OnAborted, nfAborted);
    }
    if (!Transfer.AbortReported) {
        // Nothing was cut short: the data still on its way is read to its
        // end and the transfer ends as every transfer does.
        Transfer.ReplyDone = true;
        if (Transfer.DataClosed)
            FinishTransfer();
        return;
    }
    CloseDataSockets();
    CloseLocalFile();
    ReportInfo(infoTransferEnded, "");
    FinishOperation();
}

} // namespace lb
