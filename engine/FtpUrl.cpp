// Opening an ftp:// address: log in where needed, then enter its folder or
// download the file it names.
#include "Ftp.h"

#include "FtpLocalName.h"
#include "FtpMisc.h"

#include <charconv>

namespace lb {

void TSkiff::OpenUrl(const std::string& Address)
{
    if (Busy) {
        ReportInfo(infoBusy, "");
        return;
    }
    // The address is taken apart first and each part decoded afterwards, so
    // an encoded "@", ":" or "/" stays inside the part that holds it.
    std::string a = TrimText(Address);
    if (LowerCaseAscii(a.substr(0, 6)) != "ftp://") {
        ErrorText = "The protocol is not supported";
        ReportError(errBadUrl);
        return;
    }
    a.erase(0, 6);
    std::string userPart;
    // Only an "@" before the path ends a user part ("ftp://host/a@b" has none).
    if (const size_t at = a.find('@'); at != std::string::npos && at < a.find('/')) {
        userPart = a.substr(0, at);
        a.erase(0, at + 1);
    }
    std::string path;
    if (const size_t slash = a.find('/'); slash != std::string::npos) {
        path = CutText(UrlDecode(a.substr(slash)), 999);
        a.erase(slash);
    }
    std::string user, pass;
    if (userPart.empty()) {
        AnonymousUrl = true;
    } else {
        const size_t colon = userPart.find(':');
        if (colon == std::string::npos) {
            ErrorText = "Invalid sytax";
            ReportError(errBadUrl);
            Busy = false;
            return;
        }
        user = UrlDecode(userPart.substr(0, colon));
        pass = CutText(UrlDecode(userPart.substr(colon + 1)), 999);
        AnonymousUrl = false;
    }
    std::string host = UrlDecode(a);
    uint16_t portNo = Port;
    if (const size_t colon = a.find(':'); colon != std::string::npos) {
        host = UrlDecode(a.substr(0, colon));
        const std::string digits = a.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 1
            || value > 65535) {
            ErrorText = "Unexpected error occured in paring URL";
            ReportError(errBadUrl);
            return;
        }
        portNo = static_cast<uint16_t>(value);
    }
    if (TrimText(host).empty()) {
        ErrorText = "Invalid sytax";
        ReportError(errBadUrl);
        return;
    }
    if (userPart.empty()) {
        // The present login belongs to the present server: another server
        // gets the anonymous login, never this one's name and password.
        if (Connected && host == Server && portNo == Port) {
            if (Username.empty())
                Username = "anonymous";
            if (Password.empty())
                Password = "visit@";
            user = Username;
            pass = Password;
        } else {
            user = "anonymous";
            pass = "visit@";
        }
    }
    // The decoded address must not smuggle a line break into a command.
    for (const std::string* part : {&user, &pass, &host, &path}) {
        if (part->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            ErrorText = "Invalid sytax";
            ReportError(errBadUrl);
            return;
        }
    }
    UrlPath = path;
    Busy = true;
    ++OperationSerial;
    FireWithNotify(OnFtpBusy, nfFtpBusy);
    if (user == Username && pass == Password && host == Server && portNo == Port && LoggedIn) {
        UrlEnterPath();
        return;
    }
    Username = user;
    Password = pass;
    SetServer(host);
    Port = portNo;
    UrlReconnect = 1;
    if (Connected)
        SendCommand("QUIT", Step(&TSkiff::QuitReply));
    else
        Connect();
}

void TSkiff::UrlEnterPath()
{
    UrlReconnect = 0;
    SendCommand(UrlPath.empty() ? std::string("PWD") : "CWD " + UrlPath, Step(&TSkiff::UrlPathReply));
}

void TSkiff::EndUrlLogin()
{
    if (LoggedIn)
        return;
    LoggedIn = true;
    StopRetry = true;
    Connected = true;
    Operating = false;
    FolderEncodings.Landed(CurrentDirectory);
    ReportInfo(infoLoggedIn, "");
}

void TSkiff::UrlPathReply(const std::string& Line)
{
    if (ReplyStarts(Line, "2")) {
        Operation = opChangeDirectory;
        CurrentDirectory = ReplyFolderName(Line);
        EndUrlLogin();
        CwdReply(Line);
        return;
    }
    if (!UrlPath.empty() && UrlPath.back() == '/') {
        Operation = opChangeDirectory;
        ReportRefusal(Line);
        FinishOperation();
        return;
    }
    const size_t slash = UrlPath.rfind('/');
    RemoteFile = slash == std::string::npos ? UrlPath : UrlPath.substr(slash + 1);
    UrlPath = slash == std::string::npos ? std::string() : UrlPath.substr(0, slash + 1);
    SendCommand("CWD " + UrlPath, Step(&TSkiff::UrlFileFolderReply));
}

void TSkiff::UrlFileFolderReply(const std::string& Line)
{
    if (!ReplyStarts(Line, "2")) {
        FatalError(errNoRemoteFile);
        return;
    }
    EndUrlLogin();
    if (OnFtpNeedInfo) {
        LocalFile = RemoteFile;
        AskNeed(needLocalFileName, LocalFile);
        if (!LocalFile.empty()) {
            // A bare name (the proposal or a name typed back) lands in the
            // local folder, through the one safe join; never in the
            // process's working folder. The name may be one the user
            // typed (UTF-8 text), so it is read UTF-8 first.
            if (LocalFile.front() != '/') {
                const std::optional<std::string> joined =
                    JoinLocalName(LocalDirectory, LocalFile, TNameEncoding::Utf8);
                if (!joined) {
                    ReportLocalError(errLocalFile);
                    Operation = opNone;
                    FinishOperation();
                    return;
                }
                LocalFile = *joined;
            }
            // Started from the loop: a download waits for its own end, which
            // must not happen inside this reply handler.
            QMetaObject::invokeMethod(this, [this] { StartUrlDownload(); }, Qt::QueuedConnection);
            return;
        }
    }
    Close();
}

void TSkiff::StartUrlDownload()
{
    Busy = false;
    Download(RemoteFile, LocalFile);
}

} // namespace lb
