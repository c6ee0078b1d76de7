/*
 * Runs Linux sockets under WinSock's message rules by pairing each registered socket with Qt
 * notifiers that are switched on and off by hand. AsyncSelect creates the registration. A notifier
 * that fires switches itself off and hands an event to the window, and a later Recv, Accept or
 * blocked Send switches the right one back on. Calls on a socket look up its registration by
 * handle in one shared map, and also work without one. Results pass through Succeed or Fail, which
 * keep the per-thread error that GetLastError returns.
 */
#include "WinSock.h"

#include "MessageWindow.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lb::WinSock {

namespace {

thread_local int LastError = 0;

// Takes an errno value, not a WinSock number. The returned -1 also equals INVALID_SOCKET, so
// Socket and Accept can use it too.
int Fail(int error)
{
    LastError = ErrnoToWinSock(error);
    return SOCKET_ERROR;
}

int Succeed(int result)
{
    LastError = 0;
    return result;
}

// One socket's registration: the notifiers that watch it and the state that
// decides which event may be posted next.
struct TSelection {
    SOCKET Handle = INVALID_SOCKET;
    // Becomes null by itself when the window is destroyed, which Post and Deliver test before
    // using it.
    QPointer<TMessageWindow> Window;
    uint32_t Msg = 0;
    long Mask = 0;
    std::unique_ptr<QSocketNotifier> ReadNotifier;
    std::unique_ptr<QSocketNotifier> WriteNotifier;
    // Set by Connect and cleared by OnWritable. While it is set, the first writability means the
    // connect has finished, and the read watch stays off.
    bool ConnectPending = false;
    // Once set, it keeps the read watch off for good. A stream at its end stays readable, so
    // re-arming would report FD_CLOSE again and again.
    bool ClosePosted = false;
    // Expires when the registration ends, so that messages still queued for
    // a closed socket are dropped instead of reaching a reused handle.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);

    // Queues the event for a later pass, for callers such as AsyncSelect and Connect that must
    // return before the window's handler runs. Events outside the mask are dropped.
    void Post(long event, uint16_t error)
    {
        if (Window && (Mask & event))
            Window->PostGuardedMessage(Alive, Msg, static_cast<uintptr_t>(Handle),
                                       MakeLong(static_cast<uint16_t>(event), error));
    }
    // What the socket's watch found is handled at once, from the event loop
    // that noticed it: a message posted instead would cost the loop one
    // more pass (and a wake-up) for each event.
    void Deliver(long event, uint16_t error)
    {
        if (!Window || !(Mask & event))
            return;
        // The handler runs inside this call and may close the socket, which destroys this object.
        // Nothing after it may touch a member, here or in the callers, unless Alive is checked
        // first.
        Window->SendMessage(Msg, static_cast<uintptr_t>(Handle), MakeLong(static_cast<uint16_t>(event), error));
    }
    void ArmRead(bool on)
    {
        if (ReadNotifier)
            ReadNotifier->setEnabled(on && !ClosePosted && !ConnectPending);
    }
    void ArmWrite(bool on)
    {
        if (WriteNotifier)
            WriteNotifier->setEnabled(on);
    }
};

// Holds the registrations by pointer, so a TSelection keeps its address when moved into the map.
// The notifier lambdas rely on that address.
std::map<SOCKET, std::unique_ptr<TSelection>>& Selections()
{
    static std::map<SOCKET, std::unique_ptr<TSelection>> selections;
    return selections;
}

TSelection* Find(SOCKET s)
{
    auto it = Selections().find(s);
    return it == Selections().end() ? nullptr : it->second.get();
}

bool IsConnected(SOCKET s)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    return ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

// Data, the end of the stream, or an error waits on a socket that is not
// listening: tell which, without consuming anything.
void OnReadable(TSelection& selection)
{
    // Switched off before the event is delivered, because the handler may call Recv or Accept,
    // which switch it on again. Doing this afterwards would undo that and stall the socket.
    selection.ArmRead(false);
    if (selection.Mask & FD_ACCEPT) {
        selection.Deliver(FD_ACCEPT, 0);
        return;
    }
    char probe;
    // Peeking leaves the byte in place for Recv. A positive result means data, 0 the end of the
    // stream, and -1 an error or a false alarm. Data left before the end is thus still reported as
    // FD_READ, and FD_CLOSE comes only once it is drained.
    const ssize_t n = ::recv(selection.Handle, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        selection.Deliver(FD_READ, 0);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        // Nothing was delivered, so no Recv will follow to re-arm the watch; it has to be done
        // here.
        selection.ArmRead(true);
        return;
    }
    const uint16_t error = n == 0 ? 0 : ErrnoToWinSock(errno);
    // Set before delivery, since a handler that calls Recv would otherwise re-arm the watch.
    selection.ClosePosted = true;
    selection.Deliver(FD_CLOSE, error);
}

void OnWritable(TSelection& selection)
{
    selection.ArmWrite(false);
    if (!selection.ConnectPending) {
        selection.Deliver(FD_WRITE, 0);
        return;
    }
    selection.ConnectPending = false;
    int error = 0;
    socklen_t length = sizeof error;
    // Writability only says that the connect has ended. SO_ERROR tells how: 0 for success,
    // otherwise the errno of the failure.
    if (::getsockopt(selection.Handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    // A weak reference taken beforehand can be tested after the handler returns, when the
    // selection itself may be gone.
    const std::weak_ptr<int> alive = selection.Alive;
    selection.Deliver(FD_CONNECT, ErrnoToWinSock(error));
    // The handler may have closed the socket, and its registration with it.
    if (error == 0 && !alive.expired()) {
        // Connect switched reading off; only a successful connect turns it on here. This comes
        // before FD_WRITE because that handler may also destroy the selection.
        selection.ArmRead(true);
        selection.Deliver(FD_WRITE, 0);
    }
}

// Errors that a non-blocking connect may report at once but that WinSock
// reports through FD_CONNECT.
bool IsConnectOutcome(int error)
{
    switch (error) {
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        return true;
    default:
        return false;
    }
}

} // namespace

// Several errno values share one number: EPERM and EACCES both give WSAEACCES, and EPIPE is
// reported as WSAECONNRESET. EINPROGRESS becomes WSAEWOULDBLOCK, which Connect relies on.
uint16_t ErrnoToWinSock(int error)
{
    static const std::map<int, uint16_t> table = {
        {0, 0},
        {EINTR, WSAEINTR},
        {EBADF, WSAENOTSOCK},
        {EACCES, WSAEACCES},
        {EPERM, WSAEACCES},
        {EFAULT, WSAEFAULT},
        {EINVAL, WSAEINVAL},
        {EMFILE, WSAEMFILE},
        {ENFILE, WSAEMFILE},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EALREADY, WSAEALREADY},
        {ENOTSOCK, WSAENOTSOCK},
        {EDESTADDRREQ, WSAEDESTADDRREQ},
        {EMSGSIZE, WSAEMSGSIZE},
        {EPROTOTYPE, WSAEPROTOTYPE},
        {ENOPROTOOPT, WSAENOPROTOOPT},
        {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
        {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
        {EOPNOTSUPP, WSAEOPNOTSUPP},
        {EPFNOSUPPORT, WSAEPFNOSUPPORT},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH},
        {ENETRESET, WSAENETRESET},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ENOBUFS, WSAENOBUFS},
        {ENOMEM, WSAENOBUFS},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
        {ESHUTDOWN, WSAESHUTDOWN},
        {ETOOMANYREFS, WSAETOOMANYREFS},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ELOOP, WSAELOOP},
        {ENAMETOOLONG, WSAENAMETOOLONG},
        {EHOSTDOWN, WSAEHOSTDOWN},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
    };
    const auto it = table.find(error);
    // EIO, for instance, is 5 on Linux and has no entry, so it comes back as 10005.
    return it != table.end() ? it->second : static_cast<uint16_t>(10000 + error);
}

int GetLastError() { return LastError; }

SOCKET Socket()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return s < 0 ? Fail(errno) : Succeed(s);
}

int ShutdownSend(SOCKET s) { return ::shutdown(s, SHUT_WR) != 0 ? Fail(errno) : Succeed(0); }

int DiscardOnClose(SOCKET s)
{
    // The fields are l_onoff = 1 and l_linger = 0.
    const linger abortive{1, 0};
    return ::setsockopt(s, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive) != 0 ? Fail(errno) : Succeed(0);
}

int UnacknowledgedBytes(SOCKET s)
{
    int queued = 0;
    // The count also includes bytes still waiting to be sent for the first time.
    return ::ioctl(s, SIOCOUTQ, &queued) != 0 ? Fail(errno) : Succeed(queued);
}

bool PeerHasEnded(SOCKET s)
{
    pollfd watched{s, POLLRDHUP, 0};
    // The zero timeout makes poll return at once. POLLHUP and POLLERR are reported without being
    // asked for, so only POLLRDHUP is requested. An invalid handle yields POLLNVAL, which counts
    // as false.
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int CloseSocket(SOCKET s)
{
    // This also expires Alive. The system may give the same number to the next socket opened, so
    // no registration may outlive the close.
    Selections().erase(s); // notifiers go before the handle does
    return ::close(s) != 0 ? Fail(errno) : Succeed(0);
}

int AsyncSelect(SOCKET s, TMessageWindow* window, uint32_t msg, long mask)
{
    if (s < 0)
        return Fail(EBADF);
    // The old registration goes before the remaining checks, so a failure below leaves the socket
    // with none. Its queued messages expire with it.
    Selections().erase(s);
    if (mask == 0 || window == nullptr)
        return Succeed(0);
    int type = 0;
    socklen_t length = sizeof type;
    // The type itself is not used; the query merely proves that the handle is an open socket
    // before notifiers are attached.
    if (::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
        return Fail(errno);

    auto selection = std::make_unique<TSelection>();
    TSelection* self = selection.get();
    self->Handle = s;
    self->Window = window;
    self->Msg = msg;
    self->Mask = mask;
    // FD_CLOSE and FD_ACCEPT need the read watch too: the end of a stream and a waiting connection
    // both show up as readability.
    if (mask & (FD_READ | FD_CLOSE | FD_ACCEPT)) {
        self->ReadNotifier = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Read);
        // Capturing the raw pointer works because the selection owns the notifier, so the
        // connection cannot outlive it.
        QObject::connect(self->ReadNotifier.get(), &QSocketNotifier::activated, [self] { OnReadable(*self); });
    }
    if (mask & (FD_WRITE | FD_CONNECT)) {
        self->WriteNotifier = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Write);
        // An idle connected socket is nearly always writable, so this watch would fire constantly.
        // Connect, or a send that finds the socket full, turns it on for one event.
        self->WriteNotifier->setEnabled(false);
        QObject::connect(self->WriteNotifier.get(), &QSocketNotifier::activated, [self] { OnWritable(*self); });
    }
    Selections()[s] = std::move(selection);
    // A socket that is already connected (an accepted one) can be written at once.
    if ((mask & FD_WRITE) && IsConnected(s))
        self->Post(FD_WRITE, 0);
    return Succeed(0);
}

int Connect(SOCKET s, const sockaddr_in& address)
{
    const int result = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = result == 0 ? 0 : errno;
    // Errors that are not a connect's outcome, such as a bad handle, go straight to the caller and
    // no FD_CONNECT follows.
    if (result != 0 && error != EINPROGRESS && !IsConnectOutcome(error))
        return Fail(error);
    if (TSelection* selection = Find(s)) {
        if (result == 0 || error == EINPROGRESS) {
            // A connect that succeeds at once takes this path too: the socket is already writable,
            // so OnWritable reports it from the event loop like any other.
            selection->ConnectPending = true;
            selection->ArmRead(false);
            selection->ArmWrite(true);
        } else {
            // The attempt is already over, so the result is queued instead of waiting for the
            // write watch.
            selection->Post(FD_CONNECT, ErrnoToWinSock(error));
        }
    }
    return Fail(EINPROGRESS); // WinSock's non-blocking connect always says "would block"
}

int Bind(SOCKET s, const sockaddr_in& address)
{
    // Lets the port be bound again while old connections on it are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    return ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ? Fail(errno) : Succeed(0);
}

int Listen(SOCKET s, int backlog) { return ::listen(s, backlog) != 0 ? Fail(errno) : Succeed(0); }

SOCKET Accept(SOCKET listener, sockaddr_in* peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is
    // requested here.
    const int s = ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Saved first, because re-arming the notifier may change errno. Recv and the block calls do
    // the same.
    const int error = errno;
    // Re-armed even when accept fails, or no later connection would be announced. If more are
    // already waiting, FD_ACCEPT comes again.
    if (TSelection* selection = Find(listener))
        selection->ArmRead(true);
    if (s < 0)
        return Fail(error);
    if (peer)
        *peer = address;
    return Succeed(s);
}

// May take only part of the data and return that count as success, without arming FD_WRITE. The
// caller offers the rest again; the call that fails with WSAEWOULDBLOCK arms the event.
int Send(SOCKET s, const void* data, int length, int flags)
{
    const int sysFlags = MSG_NOSIGNAL | MSG_DONTWAIT | ((flags & MSG_OOB_FLAG) ? MSG_OOB : 0);
    const ssize_t n = ::send(s, data, static_cast<size_t>(length < 0 ? 0 : length), sysFlags);
    if (n >= 0)
        return Succeed(static_cast<int>(n));
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK)
        if (TSelection* selection = Find(s))
            selection->ArmWrite(true);
    return Fail(error);
}

int Recv(SOCKET s, void* data, int length)
{
    const ssize_t n = ::recv(s, data, static_cast<size_t>(length < 0 ? 0 : length), MSG_DONTWAIT);
    const int error = errno;
    // Re-arms after failures as well. Bytes left unread make the notifier fire again, so a caller
    // need not drain the socket in one go.
    if (TSelection* selection = Find(s))
        selection->ArmRead(true);
    return n >= 0 ? Succeed(static_cast<int>(n)) : Fail(error);
}

namespace {

// One message for each block of data[0, length): blocks of blockLength
// bytes, the last one possibly shorter. Returns the number of messages.
int PrepareBlocks(char* data, int length, int blockLength, iovec* vectors, mmsghdr* messages)
{
    // A block length of zero would never advance the loop below.
    if (blockLength <= 0)
        return 0;
    int count = 0;
    // With length 10 and blockLength 4 the blocks are 4, 4 and 2 bytes. Data beyond
    // MaxBlocksPerCall blocks is left out, and the caller must offer it again.
    for (int at = 0; at < length && count < MaxBlocksPerCall; at += blockLength, ++count) {
        vectors[count] = {data + at, static_cast<size_t>(std::min(blockLength, length - at))};
        messages[count] = {};
        // The message points into the caller's vectors array, which must stay alive until the
        // system call returns.
        messages[count].msg_hdr.msg_iov = &vectors[count];
        messages[count].msg_hdr.msg_iovlen = 1;
    }
    return count;
}

} // namespace

int RecvBlocks(SOCKET s, char* data, int blockLength, int blocks, int* lengths)
{
    // Every receive costs a kernel entry; recvmmsg makes the whole series of
    // them in one, each still a stream receive of one block.
    iovec vectors[MaxBlocksPerCall];
    mmsghdr messages[MaxBlocksPerCall];
    // A request for 100 blocks becomes 64, the size of the arrays above; zero or less becomes 1.
    blocks = std::clamp(blocks, 1, MaxBlocksPerCall);
    const int count = PrepareBlocks(data, blocks * std::max(blockLength, 1), blockLength, vectors, messages);
    const int n = ::recvmmsg(s, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    const int error = errno;
    if (TSelection* selection = Find(s))
        selection->ArmRead(true);
    if (n < 0)
        return Fail(error);
    // With 1000-byte blocks and 1500 bytes waiting, the lengths are typically 1000 and 500. Only
    // these first n entries are written, and a short block leaves a gap before the next block's
    // place.
    for (int i = 0; i < n; ++i)
        lengths[i] = static_cast<int>(messages[i].msg_len);
    return Succeed(n);
}

int SendBlocks(SOCKET s, const char* data, int length, int blockLength)
{
    iovec vectors[MaxBlocksPerCall];
    mmsghdr messages[MaxBlocksPerCall];
    // The kernel only reads the data; iovec just has no const form.
    const int count = PrepareBlocks(const_cast<char*>(data), length, blockLength, vectors, messages);
    const int n = ::sendmmsg(s, messages, static_cast<unsigned>(count), MSG_NOSIGNAL | MSG_DONTWAIT);
    const int error = errno;
    // Counts only the blocks prepared for this call, not the whole length, so reaching the block
    // limit is not mistaken for a full socket. If 10 bytes are offered in blocks of 4 and two
    // blocks go out, sent is 8 of 10 and the write watch is armed.
    int offered = 0, sent = 0;
    for (int i = 0; i < count; ++i) {
        offered += static_cast<int>(vectors[i].iov_len);
        // When the call failed, n is -1 and no block is counted.
        if (i < n)
            sent += static_cast<int>(messages[i].msg_len);
    }
    // A series cut short met a full socket: FD_WRITE says when there is room.
    const bool full = n < 0 ? (error == EAGAIN || error == EWOULDBLOCK) : sent < offered;
    if (full)
        if (TSelection* selection = Find(s))
            selection->ArmWrite(true);
    return n < 0 ? Fail(error) : Succeed(sent);
}

int GetSockName(SOCKET s, sockaddr_in* address)
{
    socklen_t length = sizeof *address;
    return ::getsockname(s, reinterpret_cast<sockaddr*>(address), &length) != 0 ? Fail(errno) : Succeed(0);
}

int GetPeerName(SOCKET s, sockaddr_in* address)
{
    socklen_t length = sizeof *address;
    return ::getpeername(s, reinterpret_cast<sockaddr*>(address), &length) != 0 ? Fail(errno) : Succeed(0);
}

bool IsDottedAddress(const std::string& text)
{
    in_addr address{};
    // inet_pton wants all four decimal parts, so a short form such as "10.1" is rejected.
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

in_addr_t InetAddr(const std::string& text)
{
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1 ? address.s_addr : INADDR_NONE;
}

std::string InetNtoa(in_addr_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr value{};
    value.s_addr = address;
    ::inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

} // namespace lb::WinSock
