// Getting from Connect to a usable connection: the attempt (directly or
// through a proxy), the greeting, the login, server-type detection, the
// resume probe, the initial folder, and what follows a failed attempt.
#include "Ftp.h"

#include "FtpMisc.h"
#include "FtpNameCodec.h"
#include "platform/Application.h"

#include <algorithm>
#include <cctype>

namespace lb {

namespace {

std::string UpperAscii(std::string Text)
{
    // The lambda takes unsigned char because toupper is undefined for the negative values a plain
    // char may hold.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Text;
}

// "target" or "target:port" as the proxies expect it (the port only when it
// is not the standard one).
std::string TargetWithPort(const std::string& Target, int32_t Port)
{
    return Port == 21 ? Target : Target + ":" + std::to_string(Port);
}

struct TSystKeyword {
    const char* Keyword;
    TSkiffServerType Type;
};

// ServerTypeFromSyst takes the first row whose keyword occurs anywhere in the reply, so order
// decides: "UNIX Type: L8 Version: BSD" gives ftpstUNIX, not ftpstBSD.
constexpr TSystKeyword SystKeywords[] = {
    {"UNIX", ftpstUNIX},   {"BSD", ftpstBSD},     {"SUNOS", ftpstSunOS},         {"CLIX", ftpstClix},
    {"ULTRIX", ftpstULTRIX}, {"MVS", ftpstMVS},   {"QVT", ftpstQVT},             {"NCSA", ftpstNCSA},
    {"WFTPD", ftpstWFTPD}, {"WINDOWS_NT", ftpstMSFTP}, {"CHAMELEON", ftpstChameleon},
    // Their listings put the size in columns of their own.
    {"MACOS", ftpstNetPresenz}, {"NETWARE", ftpstNetware},
};

} // namespace

// ---- Starting ----

void TSkiff::Connect()
{
    AskOnLoginFailure = true;
    // DoConnect counts this down once per attempt and RetryConnect gives up below zero, so Retries
    // = 2 allows three attempts: the counter reads 1, 0 and then -1 after them.
    AttemptsLeft = Retries;
    Busy = false;
    LoggedIn = false;
    // Each connection learns its server's encodings afresh (FtpNameCodec).
    NameEncoding = TNameEncoding::Utf8;
    FolderEncodings.Clear();
    // What a proxy must reach; it stays the same for every attempt.
    TargetServer = Server;
    // Saved before DoConnect, which may overwrite Server and Port with the proxy's address;
    // RestoreTarget copies them back from here.
    TargetPort = Port;
    ReportInfo(infoConnecting, "");
    DoConnect();
}

void TSkiff::DoConnect()
{
    Operating = true;
    RetryPending = false;
    if (Busy) {
        ReportInfo(infoBusy, "");
        return;
    }
    LastSocketError = 0;
    // Nothing learned from an earlier attempt may leak into this one. InitialCwdReply relies on
    // the empty folder to see that the server named none, and RestProbeReply on the empty
    // CurrentType to see that no TYPE was sent yet.
    CurrentDirectory.clear();
    MultiLineCode.clear();
    InMultiLine = false;
    ErrorCode = errNone;
    NoError = true;
    SizeSupported = true;
    NoopSupported = true;
    CurrentType.clear();
    HiddenListing = THiddenListing::Unknown;
    --AttemptsLeft;
    ++OperationSerial;
    ++ControlGeneration;
    ResetSocket();

    // A blank proxy name switches the proxy off for good by changing ProxyType itself, so the
    // later login steps also take the direct route.
    if (TrimText(ProxyServer).empty())
        ProxyType = proxyNone;
    else if (ProxyType != proxyNone) {
        SetServer(ProxyServer);
        Port = static_cast<uint16_t>(ProxyPort);
        ProxyAddressHeld = true;
    }
    if (TrimText(Server).empty()) {
        ReportError(errNoServer);
        FinishOperation();
        return;
    }
    // Runs after the proxy's port was taken over, so a ProxyPort of 0 becomes 21 as well.
    if (Port == 0)
        Port = 21;
    // A known address connects at once. Otherwise the connection waits for the look-up, and
    // DoHostResolved carries out the same steps when it ends.
    if (!AddressText.empty()) {
        SetAddressText(AddressText);
        SetPort(Port);
        TSkiffSocket::Connect();
    } else {
        ReportInfo(infoResolving, HostName);
        ResolveHost(HostName);
    }
    CheckSocketError();
}

void TSkiff::DoHostResolved()
{
    if (CheckSocketError())
        return;
    UseResolvedAddress();
    SetPort(Port);
    // While this text is kept, DoConnect skips the look-up on a further attempt.
    AddressText = GetAddressText();
    ReportInfo(infoResolved, AddressText);
    TSkiffSocket::Connect();
    CheckSocketError();
}

void TSkiff::ControlConnected()
{
    if (CheckSocketError())
        return;
    ReportInfo(infoConnecting, AddressText);
    HandlingReply = false;
    // Drops a reply cut off on an earlier connection, which would otherwise be joined to the front
    // of this server's greeting.
    PartialReply.clear();
    ReplyHandler = Step(&TSkiff::GreetingReply);
    RestartServerWait();
}

// ---- Greeting and proxies ----

// While an attempt through a proxy runs, Server and Port hold the proxy's
// address. The target's come back once the proxy has greeted, and whenever
// the attempt ends otherwise, so that what the caller reads (and connects to
// again) is always the target.
void TSkiff::RestoreTarget()
{
    // Only the first call after a swap restores anything. Without a swap Server and Port are left
    // alone, so callers need not check whether a proxy is in use.
    if (!ProxyAddressHeld)
        return;
    ProxyAddressHeld = false;
    SetServer(TargetServer);
    Port = static_cast<uint16_t>(TargetPort);
}

void TSkiff::GreetingReply(const std::string& Line)
{
    if (UrlReconnect != 0)
        UrlReconnect = 2;
    else
        Operation = opLogin;
    // Has to come before both outcomes: a refused greeting must leave the target in place, and
    // SendFirstLoginCommand builds its commands from Server and Port as the target's.
    RestoreTarget();
    if (!ReplyStarts(Line, "2")) {
        FatalError(errGreetingRefused);
        return;
    }
    // Through a proxy the greeting is the proxy's own and says nothing about the target. Setting
    // the type here makes AfterLogin skip SYST and LoginPwdReply convert the folder name.
    if (ProxyType == proxyNone && ServerType == ftpstAutoDetect
        && Line.find("NetTerm FTP server") != std::string::npos)
        ServerType = ftpstNetTerm;
    SendFirstLoginCommand();
}

// Opens the login in the form the proxy type expects. For user joe on port 2121 of host,
// proxyHostUser sends "USER host:2121!joe" and proxyUserSite "USER joe@host:2121"; on port 21 the
// port is left out. These two go straight on to UserReply, while the other proxy types need
// further exchanges before the target's USER.
void TSkiff::SendFirstLoginCommand()
{
    switch (ProxyType) {
    case proxyNone:
        SendCommand("USER " + Username, Step(&TSkiff::UserReply));
        break;
    case proxyHost:
        SendCommand("HOST " + Server, Step(&TSkiff::HostReply));
        break;
    case proxyHostUser:
        SendCommand("USER " + TargetWithPort(Server, Port) + "!" + Username, Step(&TSkiff::UserReply));
        break;
    case proxyOpen:
        SendCommand("OPEN " + Server, Step(&TSkiff::OpenReply));
        break;
    case proxySite:
        if (ProxyUsername.empty())
            AskNeed(needUsername, ProxyUsername);
        SendCommand("USER " + ProxyUsername, Step(&TSkiff::ProxyUserReply));
        break;
    case proxyUserSite:
        SendCommand("USER " + Username + "@" + TargetWithPort(Server, Port), Step(&TSkiff::UserReply));
        break;
    }
}

void TSkiff::HostReply(const std::string& Line)
{
    // Here a 3xx means go on, and a 2xx counts as a refusal, the reverse of OpenReply.
    if (ReplyStarts(Line, "3"))
        SendCommand("USER " + Username, Step(&TSkiff::UserReply));
    else
        FatalError(errGreetingRefused);
}

void TSkiff::OpenReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2"))
        SendCommand("USER " + Username, Step(&TSkiff::UserReply));
    else
        FatalError(errGreetingRefused);
}

void TSkiff::ProxyUserReply(const std::string& Line)
{
    // A 2xx means the proxy wants no password, so the target is named at once; a 3xx takes the
    // detour through PASS, and ProxyPassReply then sends the same SITE command.
    if (ReplyStarts(Line, "2")) {
        SendCommand("SITE " + Server, Step(&TSkiff::SiteReply));
    } else if (ReplyStarts(Line, "3")) {
        if (ProxyPassword.empty())
            AskNeed(needPassword, ProxyPassword);
        SendCommand("PASS " + ProxyPassword, Step(&TSkiff::ProxyPassReply));
    } else {
        FatalError(errLoginRefused);
    }
}

void TSkiff::ProxyPassReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2"))
        SendCommand("SITE " + Server, Step(&TSkiff::SiteReply));
    else
        FatalError(errLoginRefused);
}

void TSkiff::SiteReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2"))
        SendCommand("USER " + Username, Step(&TSkiff::UserReply));
    else
        FatalError(errCommandRefused);
}

// ---- Login ----

void TSkiff::UserReply(const std::string& Line)
{
    // A server may accept the login after USER, PASS or ACCT. Each of these handlers goes to
    // AfterLogin on a 2xx and to the next credential on a 3xx; after ACCT there is none left, so a
    // 3xx fails there.
    if (ReplyStarts(Line, "2"))
        AfterLogin();
    else if (ReplyStarts(Line, "3"))
        SendCommand("PASS " + Password, Step(&TSkiff::PassReply));
    else
        FatalError(errLoginRefused);
}

void TSkiff::PassReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2"))
        AfterLogin();
    else if (ReplyStarts(Line, "3"))
        SendCommand("ACCT " + Account, Step(&TSkiff::AcctReply));
    else
        FatalError(errLoginRefused);
}

void TSkiff::AcctReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2"))
        AfterLogin();
    else
        FatalError(errLoginRefused);
}

void TSkiff::AfterLogin()
{
    // A type set by the caller or recognised from the greeting is kept, and SYST is not sent. Both
    // ways lead to the REST probe.
    if (ServerType == ftpstAutoDetect)
        SendCommand("SYST", Step(&TSkiff::SystReply));
    else
        SendCommand("REST 100", Step(&TSkiff::RestProbeReply));
}

TSkiffServerType TSkiff::ServerTypeFromSyst(const std::string& Line)
{
    // Skips the three-digit code and its separator, then looks at no more than 99 characters. A
    // line of four characters or fewer leaves an empty text and ends as ftpstDefault.
    const std::string text = UpperAscii(Line.size() > 4 ? Line.substr(4, 99) : std::string());
    const auto holds = [&text](const char* keyword) { return text.find(keyword) != std::string::npos; };
    for (const TSystKeyword& row : SystKeywords)
        if (holds(row.Keyword))
            return row.Type;
    // VMS must be tested before VM, which it contains. "215 VMS MultiNet" matches no table row,
    // then VMS and MULTINET, and gives ftpstVmsMultinet.
    if (holds("VMS"))
        return holds("MULTINET") ? ftpstVmsMultinet : ftpstVmsUcx;
    if (holds("VM"))
        return holds("VPS") ? ftpstVMVPS : ftpstVM;
    return ftpstDefault;
}

void TSkiff::SystReply(const std::string& Line)
{
    if (ReplyStarts(Line, "5"))
        ServerType = ftpstDefault;
    else if (ServerType == ftpstAutoDetect)
        ServerType = ServerTypeFromSyst(Line);
    SendCommand("REST 100", Step(&TSkiff::RestProbeReply));
}

void TSkiff::RestProbeReply(const std::string& Line)
{
    if (ReplyStarts(Line, "3")) {
        CanResume = true;
        ReportInfo(infoCanResume, "This site can resume broken downloads/uploads");
        // The probe left a restart position of 100 on the server; this sets it back so that the
        // next transfer does not start there. The login goes on whatever the reply is.
        SendCommand("REST 0", [this](const std::string&) { EnterInitialFolder(); });
        return;
    }
    // Some servers refuse a restart only in the ASCII type every connection
    // starts in (501); they are asked once more in binary type, which is what
    // every resumed transfer uses.
    if (Line.rfind("501", 0) == 0 && CurrentType.empty()) {
        // Set before the second probe so that another 501 fails the emptiness test above and ends
        // as "cannot resume" instead of looping.
        CurrentType = "I";
        SendCommand("TYPE I", [this](const std::string& Reply) {
            // The made-up "500" is neither a 3xx nor a 501, so it takes the handler straight to
            // its cannot-resume end.
            if (ReplyStarts(Reply, "2"))
                SendCommand("REST 100", Step(&TSkiff::RestProbeReply));
            else
                RestProbeReply("500");
        });
        return;
    }
    CanResume = false;
    ReportInfo(infoCannotResume, "");
    EnterInitialFolder();
}

// ---- Initial folder and the end of the login ----

std::string TSkiff::ReplyFolderName(const std::string& Line)
{
    const size_t open = Line.find('"');
    if (open == std::string::npos)
        return {};
    const size_t close = Line.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    // In 257 "/pub" ok the quotes stand at 4 and 9, so 9 - 4 - 1 = 4 characters are taken: /pub.
    // Longer names are cut at 999.
    return Line.substr(open + 1, std::min<size_t>(close - open - 1, 999));
}

void TSkiff::EnterInitialFolder()
{
    InitialDirectoryRefused = false;
    // A reconnect made for a URL goes to the URL's path and ignores InitialDirectory.
    if (UrlReconnect >= 1) {
        UrlEnterPath();
        return;
    }
    if (!InitialDirectory.empty())
        SendCommand("CWD " + InitialDirectory, Step(&TSkiff::InitialCwdReply));
    else
        SendCommand("PWD", Step(&TSkiff::LoginPwdReply));
}

void TSkiff::InitialCwdReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2"))
        CurrentDirectory = ReplyFolderName(Line);
    else
        InitialDirectoryRefused = true;
    // A refused CWD does not fail the login. That case and a 2xx without a quoted name both leave
    // the folder empty, and PWD then asks where the session is.
    if (!CurrentDirectory.empty())
        EndLogin();
    else
        SendCommand("PWD", Step(&TSkiff::LoginPwdReply));
}

void TSkiff::LoginPwdReply(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        // Not logged in after all: the close that follows starts the retry
        // step while attempts remain.
        FatalError(errCommandRefused);
        return;
    }
    // Stays empty when the reply quotes no name; the login still succeeds, and Landed accepts an
    // empty folder.
    CurrentDirectory = ReplyFolderName(Line);
    if (ServerType == ftpstNetTerm || ServerType == ftpstServU)
        CurrentDirectory = ToRemotePath(CurrentDirectory);
    EndLogin();
}

void TSkiff::EndLogin()
{
    Connected = true;
    // Recorded before the current folder is followed, so that encoding look-ups from here on can
    // fall back on the landing folder.
    FolderEncodings.Landed(CurrentDirectory);
    FollowCurrentFolder(*this);
    ReportInfo(infoLoggedIn, "");
    FinishOperation();
    Operating = false;
}

// ---- Failed attempts ----

bool TSkiff::AskForLogin()
{
    Operating = true;
    const std::string oldUsername = Username;
    const std::string oldPassword = Password;
    AskNeed(needUsername, Username);
    // Tested after the first question because the flag may be cleared while it is open. The result
    // is then true, though no new attempt was started here.
    if (!AskOnLoginFailure)
        return true;
    AskNeed(needPassword, Password);
    // Unchanged credentials would only be refused again, so false is returned and no attempt is
    // spent.
    if (Username == oldUsername && Password == oldPassword)
        return false;
    DoConnect();
    return true;
}

void TSkiff::RetryConnect()
{
    if (AttemptsLeft < 0) {
        ReportInfo(infoRetryFinished, "Retry Finished");
        StopRetry = true;
        return;
    }
    // Only an attempt that failed with an error is repeated.
    if (LoggedIn || ErrorCode == errNone)
        return;
    ReportInfo(infoRetrying, std::to_string(RetryInterval) + " Retrying...");
    RetryPending = true;
    // Cleared before the wait so that an earlier stop does not cancel this retry. Setting it
    // during the wait ends the wait early and also keeps DoConnect from running.
    StopRetry = false;
    Operating = true;
    if (RetryInterval > 0)
        WaitWhileFor([this] { return !StopRetry; }, RetryInterval * 1000);
    if (!StopRetry)
        DoConnect();
}

} // namespace lb
