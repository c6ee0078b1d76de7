/*
 * Runs one socket from name lookup through connect, listen or accept to close without waiting for
 * the network. A method starts an operation and leaves its immediate result in LastSocketError;
 * the outcome comes later as a window message, which WndProc hands to the timer, lookup or socket
 * handler, and that handler updates the state before it fires the callback. SockAddr must be
 * filled and a handle created before Connect or Listen. Lookup and connect share a single
 * countdown, so starting it again replaces the one that is running.
 */
#include "FTPSock.h"

#include "platform/HostLookup.h"

#include <cstring>

namespace lb {

using namespace WinSock;

namespace {

// Not 0, because a TimerId of 0 means that no timer runs.
constexpr uintptr_t TimeoutTimer = 1;

constexpr long ConnectMask = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE; // 0x33
constexpr long ListenMask = FD_ACCEPT;                                   // 0x08
// An accepted socket is already connected, so no FD_CONNECT is asked for and Accept sets
// SocketConnected itself.
constexpr long AcceptedMask = FD_READ | FD_WRITE | FD_CLOSE;             // 0x23

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
// trimmed as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

TSkiffSocket::TSkiffSocket(QObject* Owner) : QObject(Owner)
{
    WindowHandle = new TMessageWindow(this);
    WindowHandle->Procedure = [this](TMessage& message) { WndProc(message); };
    SockAddr.sin_family = AF_INET;
}

TSkiffSocket::~TSkiffSocket()
{
    // Quietly: no callback may run into a half-destroyed owner.
    if (LookupHandle != 0)
        CancelAsyncRequest(LookupHandle);
    if (SocketHandle != INVALID_SOCKET)
        CloseSocket(SocketHandle);
    // The window is a child object, deleted only by the QObject base after this class's members
    // are gone, so it must not reach WndProc any more.
    WindowHandle->Procedure = nullptr;
}

void TSkiffSocket::Fire(const TNotifyEvent& Event)
{
    if (Event)
        Event(this);
}

// The error rule of connect, send and recv: a failure stores its WinSock
// number, except that "would block" counts as no error unless asked for.
void TSkiffSocket::TakeCallError(int Result)
{
    if (Result != SOCKET_ERROR)
        return;
    const int error = WinSock::GetLastError();
    LastSocketError = (error == WSAEWOULDBLOCK && !ReportWouldBlock) ? 0 : static_cast<uint16_t>(error);
}

// A result of 1 or more passes through and clears the error. A failure becomes 0 with its number
// stored, so 0 with LastSocketError 0 can mean that the call would have blocked. A plain 0 from
// the call leaves LastSocketError as it was.
int TSkiffSocket::Transfer(int Result)
{
    if (Result >= 1) {
        LastSocketError = 0;
        return Result;
    }
    TakeCallError(Result);
    return 0;
}

void TSkiffSocket::CreateSocket()
{
    if (SocketHandle != INVALID_SOCKET)
        return;
    SocketHandle = Socket();
    LastSocketError = static_cast<uint16_t>(WinSock::GetLastError());
}

// Unlike Close, this swaps the handle without DoDisconnected and leaves a pending lookup and the
// countdown running.
void TSkiffSocket::ResetSocket()
{
    if (SocketHandle != INVALID_SOCKET)
        CloseSocket(SocketHandle);
    SocketHandle = INVALID_SOCKET;
    SocketConnected = false;
    CreateSocket();
}

void TSkiffSocket::SetServer(const std::string& Text)
{
    Server = Trim(Text);
    if (Server.empty())
        return;
    // Only a real dotted address skips the lookup: host names may begin with
    // a digit.
    if (IsDottedAddress(Server)) {
        AddressText = Server;
        HostName.clear();
    } else {
        HostName = Server;
        AddressText.clear();
    }
}

// Changes the address that Connect and Listen use, not the AddressText field.
void TSkiffSocket::SetAddressText(const std::string& Text) { SockAddr.sin_addr.s_addr = InetAddr(Text); }

void TSkiffSocket::SetPort(uint16_t NewPort) { SockAddr.sin_port = htons(NewPort); }

// Needs a lookup that succeeded: a failed one leaves the bytes of the one before. They are in
// network order already, so they are copied without swapping.
void TSkiffSocket::UseResolvedAddress()
{
    in_addr_t address;
    static_assert(sizeof address == 4);
    std::memcpy(&address, ResolvedAddress.data(), 4);
    SockAddr.sin_addr.s_addr = address;
}

std::string TSkiffSocket::GetAddressText() const { return InetNtoa(SockAddr.sin_addr.s_addr); }

// While a lookup is pending, a further call is ignored, even for another name.
void TSkiffSocket::ResolveHost(const std::string& Name)
{
    if (LookupHandle != 0)
        return;
    HostNameBuffer = Name;
    LookupHandle = AsyncGetHostByName(WindowHandle, WM_RESOLVED, HostNameBuffer);
    LastSocketError = LookupHandle != 0 ? 0 : static_cast<uint16_t>(WinSock::GetLastError());
    if (LastSocketError == 0)
        StartTimeout(TimeOut);
}

void TSkiffSocket::Connect()
{
    // Events are requested before connecting, so that the outcome is reported as FD_CONNECT.
    AsyncSelect(SocketHandle, WindowHandle, WM_SOCKET_EVENT, ConnectMask);
    LastSocketError = 0;
    TakeCallError(WinSock::Connect(SocketHandle, SockAddr));
    if (LastSocketError == 0)
        StartTimeout(TimeOut);
}

void TSkiffSocket::Listen()
{
    const int bound = Bind(SocketHandle, SockAddr);
    LastSocketError = bound == SOCKET_ERROR ? static_cast<uint16_t>(WinSock::GetLastError()) : 0;
    if (LastSocketError != 0)
        return;
    AsyncSelect(SocketHandle, WindowHandle, WM_SOCKET_EVENT, ListenMask);
    const int listening = WinSock::Listen(SocketHandle, 2);
    LastSocketError = listening == SOCKET_ERROR ? static_cast<uint16_t>(WinSock::GetLastError()) : 0;
}

// Called on the object that takes over the connection; Listener keeps its own handle. This object
// must hold no handle yet, since it is overwritten, and SockAddr receives the peer's address.
void TSkiffSocket::Accept(TSkiffSocket& Listener)
{
    SocketHandle = WinSock::Accept(Listener.SocketHandle, &SockAddr);
    LastSocketError = static_cast<uint16_t>(WinSock::GetLastError());
    if (LastSocketError != 0 || SocketHandle == INVALID_SOCKET)
        return;
    SocketConnected = true;
    AsyncSelect(SocketHandle, WindowHandle, WM_SOCKET_EVENT, AcceptedMask);
}

void TSkiffSocket::Close()
{
    if (LookupHandle != 0) {
        CancelAsyncRequest(LookupHandle);
        // With 0 here, HandleResolved drops a late answer to the cancelled lookup.
        LookupHandle = 0;
    }
    StartTimeout(0);
    if (SocketHandle == INVALID_SOCKET)
        return;
    CloseSocket(SocketHandle);
    LastSocketError = static_cast<uint16_t>(WinSock::GetLastError());
    SocketHandle = INVALID_SOCKET;
    SocketConnected = false;
    // Comes last, so that a callback finds the handle already released and may close again or
    // create a new socket.
    DoDisconnected();
}

void TSkiffSocket::CloseDiscarding()
{
    if (SocketHandle != INVALID_SOCKET)
        WinSock::DiscardOnClose(SocketHandle);
    Close();
}

void TSkiffSocket::ShutdownSend()
{
    if (SocketHandle != INVALID_SOCKET)
        TakeCallError(WinSock::ShutdownSend(SocketHandle));
}

int TSkiffSocket::UnacknowledgedBytes() const
{
    return SocketHandle == INVALID_SOCKET ? -1 : WinSock::UnacknowledgedBytes(SocketHandle);
}

bool TSkiffSocket::PeerHasEnded() const
{
    return SocketHandle != INVALID_SOCKET && WinSock::PeerHasEnded(SocketHandle);
}

int TSkiffSocket::Send(const void* Buffer, int Length) { return Transfer(WinSock::Send(SocketHandle, Buffer, Length, 0)); }

int TSkiffSocket::SendUrgent(const void* Buffer, int Length)
{
    return Transfer(WinSock::Send(SocketHandle, Buffer, Length, MSG_OOB_FLAG));
}

int TSkiffSocket::Receive(void* Buffer, int Length) { return Transfer(WinSock::Recv(SocketHandle, Buffer, Length)); }

int TSkiffSocket::SendBlocks(const char* Buffer, int Length, int BlockLength)
{
    return Transfer(WinSock::SendBlocks(SocketHandle, Buffer, Length, BlockLength));
}

int TSkiffSocket::ReceiveBlocks(char* Buffer, int BlockLength, int Blocks, int* Lengths)
{
    return Transfer(WinSock::RecvBlocks(SocketHandle, Buffer, BlockLength, Blocks, Lengths));
}

std::string TSkiffSocket::LocalAddress()
{
    if (SocketHandle == INVALID_SOCKET)
        return {};
    sockaddr_in address{};
    const int result = GetSockName(SocketHandle, &address);
    LastSocketError = static_cast<uint16_t>(WinSock::GetLastError());
    return result == SOCKET_ERROR ? std::string() : InetNtoa(address.sin_addr.s_addr);
}

uint16_t TSkiffSocket::LocalPort()
{
    if (SocketHandle == INVALID_SOCKET)
        return 0;
    sockaddr_in address{};
    const int result = GetSockName(SocketHandle, &address);
    LastSocketError = static_cast<uint16_t>(WinSock::GetLastError());
    return result == SOCKET_ERROR ? 0 : ntohs(address.sin_port);
}

// Unlike LocalAddress, this leaves LastSocketError alone.
std::string TSkiffSocket::PeerAddress()
{
    sockaddr_in address{};
    if (SocketHandle == INVALID_SOCKET || GetPeerName(SocketHandle, &address) == SOCKET_ERROR)
        return {};
    return InetNtoa(address.sin_addr.s_addr);
}

// Counts in ticks of one second: 20 runs out at the twentieth tick. Zero or less only stops the
// countdown.
void TSkiffSocket::StartTimeout(int32_t Seconds)
{
    if (TimerId != 0)
        WindowHandle->KillTimer(TimerId);
    if (Seconds > 0) {
        TimeOutCount = Seconds;
        WindowHandle->SetTimer(TimeoutTimer, 1000);
        TimerId = TimeoutTimer;
    } else {
        TimerId = 0;
    }
}

void TSkiffSocket::DoHostResolved() { Fire(OnResolved); }
void TSkiffSocket::DoConnected() { Fire(OnConnected); }
void TSkiffSocket::DoDisconnected() { Fire(OnDisconnected); }

void TSkiffSocket::WndProc(TMessage& Message)
{
    // Timer and session messages are numbered below WM_USER, so the hook cannot hold them back.
    if (Message.Msg > WM_SOCKET_EVENT && MessageHook) {
        MessageHook(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_QUERYENDSESSION:
        Message.Result = 1;
        return;
    case WM_TIMER:
        HandleTimer();
        return;
    case WM_RESOLVED:
        HandleResolved(Message);
        return;
    case WM_SOCKET_EVENT:
        HandleSocketEvent(Message);
        return;
    default:
        TMessageWindow::DefWindowProc(Message);
    }
}

void TSkiffSocket::HandleTimer()
{
    --TimeOutCount;
    if (TimeOutCount != 0)
        return;
    // The timer is not stopped for OnTimeOut. The count goes on to -1 and below, so the next ticks
    // do not repeat the callback.
    if (OnTimeOut)
        OnTimeOut(this);
    else
        Close();
}

void TSkiffSocket::HandleResolved(TMessage& Message)
{
    if (Message.WParam != LookupHandle)
        return; // the answer of a lookup that was cancelled
    StartTimeout(0);
    LastSocketError = HiWord(Message.LParam);
    if (LastSocketError == 0 && Message.Payload.size() == 4)
        std::memcpy(ResolvedAddress.data(), Message.Payload.constData(), 4);
    // Cleared before the callback, since ResolveHost refuses to start while it is set.
    LookupHandle = 0;
    DoHostResolved();
}

void TSkiffSocket::HandleSocketEvent(TMessage& Message)
{
    // The low word is the event and the high word its error: 0x274D0010 is FD_CONNECT (0x10) with
    // error 10061, connection refused.
    const long event = LoWord(Message.LParam);
    LastSocketError = HiWord(Message.LParam);
    switch (event) {
    case FD_CONNECT:
        SocketConnected = LastSocketError == 0;
        StartTimeout(0);
        // Runs for a failed connect too; the callback has to look at SocketConnected or
        // LastSocketError.
        DoConnected();
        break;
    case FD_CLOSE:
        // The handle is released even when the socket never counted as
        // connected, so no descriptor is left behind.
        if (SocketHandle != INVALID_SOCKET)
            CloseSocket(SocketHandle);
        SocketConnected = false;
        SocketHandle = INVALID_SOCKET;
        DoDisconnected();
        break;
    case FD_READ:
        Fire(OnRead);
        // Follows the callback, so a countdown started inside OnRead is stopped as well.
        StartTimeout(0);
        break;
    case FD_WRITE:
        Fire(OnWrite);
        break;
    case FD_ACCEPT:
        Fire(OnAccept);
        break;
    default:
        break;
    }
}

} // namespace lb
