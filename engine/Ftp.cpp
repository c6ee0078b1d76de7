/*
 * Builds and tears down the FTP client object and carries its reports to whoever listens. The
 * constructor creates the timers, lists and sockets, then binds the control connection's callbacks
 * and the timer ticks to the client's own steps. A report first reaches the single event handler,
 * then the filled slots of the matching listener row. All of these calls run on the reporter's
 * stack, so a handler can call back into the client before the report returns.
 */
#include "Ftp.h"

#include "FtpMisc.h"

#include <QFile>
#include <QTimer>

namespace lb {

namespace {

// A null result means the code has no stock text, and ReportInfo then passes the empty text on.
constexpr const char* DefaultInfoText(FtpInfo Code)
{
    switch (Code) {
    case infoNotConnected:
        return "Not connected to the server";
    case infoBusy:
        return "The component is busy doing something";
    case infoLoggedIn:
        return "Logged in";
    case infoCannotResume:
        return "This site cannot resume broken downloads/uploads";
    default:
        return nullptr;
    }
}

// Takes the first empty slot and returns its number counted from 1, so a free Row[0] gives 1. An
// empty method is refused because an empty slot is what marks a free place.
template <typename Method>
int AddToSlots(std::array<Method, TSkiff::ListenerSlots>& Row, const Method& Value)
{
    if (!Value)
        return -1;
    for (int slot = 0; slot < TSkiff::ListenerSlots; ++slot) {
        if (!Row[slot]) {
            Row[slot] = Value;
            return slot + 1;
        }
    }
    return -1;
}

// Slot is the number AddToSlots returned; a -1 from a failed add is ignored. The other slots do
// not shift, so their numbers stay valid, and the gap goes to the next add.
template <typename Method>
void RemoveFromSlots(std::array<Method, TSkiff::ListenerSlots>& Row, int Slot)
{
    if (Slot >= 1 && Slot <= TSkiff::ListenerSlots)
        Row[Slot - 1] = nullptr;
}

// Calls every filled slot in order. Each method is copied before the call, so
// a listener that removes itself (or another) while running is safe.
template <typename Method, typename... Args>
void CallSlots(const std::array<Method, TSkiff::ListenerSlots>& Row, Args&&... args)
{
    for (int slot = 0; slot < TSkiff::ListenerSlots; ++slot) {
        const Method method = Row[slot];
        // The arguments are passed on without forwarding, because a moved string would reach the
        // later slots empty. A method added to a later slot during the loop is still called in
        // this round.
        if (method)
            method(args...);
    }
}

bool IsNotifyCode(int Code) { return Code >= 1 && Code <= TSkiff::NotifyCodes; }

} // namespace

TSkiff::TSkiff(QObject* Owner) : TSkiffSocket(Owner)
{
    KeepAliveTimer = new QTimer(this);
    KeepAliveTimer->setInterval(30 * 1000);
    KeepAliveTimer->start();
    ServerWait = new QTimer(this);
    ServerWait->setSingleShot(true);
    DrainWatch = new QTimer(this);
    DrainWatch->setInterval(200);
    Files = std::make_unique<TSkiffFileInfoList>();
    Directories = std::make_unique<TSkiffFileInfoList>();
    NewFiles = std::make_unique<TSkiffFileInfoList>();
    NewDirectories = std::make_unique<TSkiffFileInfoList>();
    ListenSocket = new TSkiffSocket(this);
    DataSocket = new TSkiffSocket(this);
    Port = 21;
    WireControlConnection();
}

// Deleting a child QObject takes it off its parent's list, so the sockets are not deleted a second
// time. The timers are left to the QObject destructor.
TSkiff::~TSkiff()
{
    // The data sockets go first, then the control connection without any
    // callback into the half-destroyed client.
    delete DataSocket;
    DataSocket = nullptr;
    delete ListenSocket;
    ListenSocket = nullptr;
    OnDisconnected = nullptr;
    OnConnected = nullptr;
    OnRead = nullptr;
    OnTimeOut = nullptr;
    MessageHook = nullptr;
    if (SocketHandle != WinSock::INVALID_SOCKET) {
        WinSock::CloseSocket(SocketHandle);
        SocketHandle = WinSock::INVALID_SOCKET;
    }
}

void TSkiff::WireControlConnection()
{
    OnConnected = [this](QObject*) { ControlConnected(); };
    OnDisconnected = [this](QObject*) { ControlClosed(); };
    OnRead = [this](QObject*) { ControlRead(); };
    OnTimeOut = [this](QObject*) { ControlTimeOut(); };
    MessageHook = [this](TMessage& message) { WndMessage(message); };
    QObject::connect(KeepAliveTimer, &QTimer::timeout, this, [this] { NoopTimer(); });
    QObject::connect(ServerWait, &QTimer::timeout, this, [this] { ServerTimedOut(); });
    QObject::connect(DrainWatch, &QTimer::timeout, this, [this] { WatchDrain(); });
}

TSkiff::TReplyHandler TSkiff::Step(void (TSkiff::*Method)(const std::string&))
{
    return [this, Method](const std::string& Line) { (this->*Method)(Line); };
}

// Value goes in as the proposal and comes back as the answer; with no handler it stays unchanged.
void TSkiff::AskNeed(TSkiffInfoNeeded Need, std::string& Value)
{
    if (!OnFtpNeedInfo)
        return;
    // The user's time is not the server's silence: a question asked inside
    // a reply's step keeps further replies unread until it is answered, so
    // the bound waits for the answer and starts afresh after it.
    struct TQuestionOpen {
        TSkiff& Client;
        explicit TQuestionOpen(TSkiff& client) : Client(client)
        {
            // A count rather than a flag, since a handler may open a second question before the
            // first is answered.
            ++Client.QuestionsOpen;
            Client.ServerWait->stop();
        }
        ~TQuestionOpen()
        {
            // The count must drop before the restart, because the silence bound does not run while
            // a question is open.
            --Client.QuestionsOpen;
            Client.RestartServerWait();
        }
    } open(*this);
    OnFtpNeedInfo(this, Need, Value);
}

void TSkiff::SetAsynchronous(bool Value)
{
    if (!Busy)
        FAsynchronous = Value;
}

// The timer counts milliseconds: the initial 30000 reads back as 30 seconds.
uint16_t TSkiff::NoopInterval() const { return static_cast<uint16_t>(KeepAliveTimer->interval() / 1000); }

void TSkiff::SetNoopInterval(uint16_t Seconds) { KeepAliveTimer->setInterval(static_cast<int>(Seconds) * 1000); }

int TSkiff::IndexOfDirectory(const std::string& Name) const { return Directories->IndexOfName(Name, NameEncoding); }

int64_t TSkiff::GetRestartOffset() const { return (Operation == opDownload || Operation == opUpload) ? RestartOffset : 0; }

int TSkiff::AddInfoListener(const TSkiffInfoEvent& Method) { return AddToSlots(InfoListeners, Method); }

int TSkiff::AddErrorListener(const TSkiffErrorEvent& Method) { return AddToSlots(ErrorListeners, Method); }

// The code indexes the table directly, as row 0 is left unused. A code outside 1..16 gives -1,
// just like a full row.
int TSkiff::AddNotifyListener(int Code, const TNotifyEvent& Method)
{
    return IsNotifyCode(Code) ? AddToSlots(Listeners[Code], Method) : -1;
}

void TSkiff::RemoveInfoListener(int Slot) { RemoveFromSlots(InfoListeners, Slot); }

void TSkiff::RemoveErrorListener(int Slot) { RemoveFromSlots(ErrorListeners, Slot); }

void TSkiff::RemoveNotifyListener(int Code, int Slot)
{
    if (IsNotifyCode(Code))
        RemoveFromSlots(Listeners[Code], Slot);
}

void TSkiff::ReportInfo(FtpInfo Code, std::string Text)
{
    if (Text.empty())
        if (const char* fallback = DefaultInfoText(Code))
            Text = fallback;
    // No password or account may reach a listener, whatever its case.
    if (Code == infoCommand && Text.size() >= 5 && Text[4] == ' ') {
        // "pass abc" has its space at index 4 and goes out as "PASS (want to know) :-P". Text of
        // other info codes is not checked.
        const std::string verb = LowerCaseAscii(Text.substr(0, 4));
        if (verb == "pass" || verb == "acct")
            Text = (verb == "pass" ? "PASS" : "ACCT") + std::string(" (want to know) :-P\r\n");
    }
    if (OnFtpInfo)
        OnFtpInfo(this, Code, Text);
    CallSlots(InfoListeners, static_cast<QObject*>(this), Code, Text);
}

// The state is set before any handler runs, so a handler can read ErrorCode and NoError.
void TSkiff::ReportError(FtpError Code)
{
    NoError = false;
    ErrorCode = Code;
    if (CommandUnsendable) {
        // Cleared on use, so that only this error gets the unsendable-name text and a later one
        // keeps its own.
        CommandUnsendable = false;
        ErrorText = UnsendableNameText;
    }
    // A copy, so that every listener gets the same text even if a handler changes ErrorText.
    const std::string text = ErrorText;
    if (OnFtpError)
        OnFtpError(this, Code, text);
    CallSlots(ErrorListeners, static_cast<QObject*>(this), Code, text);
    // Emptied so that the next error does not inherit this text; ErrorCode stays readable.
    ErrorText.clear();
}

void TSkiff::Notify(int Code)
{
    if (IsNotifyCode(Code))
        CallSlots(Listeners[Code], static_cast<QObject*>(this));
}

void TSkiff::FireWithNotify(const TNotifyEvent& Event, int Code)
{
    if (Event)
        Event(this);
    Notify(Code);
}

} // namespace lb
