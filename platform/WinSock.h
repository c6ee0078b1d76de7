// Non-blocking IPv4 TCP sockets with WinSock's asynchronous rules: events
// arrive as messages at a message window, one at a time, re-armed the way
// WinSock re-arms them, and failures are WinSock error numbers.
//
//  FD_READ    once when data waits; again only after the next Recv.
//  FD_WRITE   once after a connect or accept succeeds; again only after a
//             Send would have blocked and the socket drained.
//  FD_CONNECT once, carrying the connect's result.
//  FD_CLOSE   once, at the end of the stream, after every byte was read.
//  FD_ACCEPT  once when a connection waits; again only after the next Accept.
//
// Only the interface thread may use these functions.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace lb {

class TMessageWindow;

namespace WinSock {

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

constexpr int MSG_OOB_FLAG = 0x1; // urgent data on Send

// The WinSock error numbers the program tests.
enum : uint16_t {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEDESTADDRREQ = 10039,
    WSAEMSGSIZE = 10040,
    WSAEPROTOTYPE = 10041,
    WSAENOPROTOOPT = 10042,
    WSAEPROTONOSUPPORT = 10043,
    WSAESOCKTNOSUPPORT = 10044,
    WSAEOPNOTSUPP = 10045,
    WSAEPFNOSUPPORT = 10046,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAENETRESET = 10052,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETOOMANYREFS = 10059,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAELOOP = 10062,
    WSAENAMETOOLONG = 10063,
    WSAEHOSTDOWN = 10064,
    WSAEHOSTUNREACH = 10065,
    WSAHOST_NOT_FOUND = 11001,
    WSATRY_AGAIN = 11002,
    WSANO_RECOVERY = 11003,
    WSANO_DATA = 11004,
};

// The WinSock number of an errno value; 0 for 0. An errno without a WinSock
// counterpart becomes 10000 + errno, which callers show as an unexpected code.
uint16_t ErrnoToWinSock(int error);

// The error of the last call on this thread, as a WinSock number; 0 after a
// call that succeeded.
int GetLastError();

SOCKET Socket();
int CloseSocket(SOCKET s);

// Registers `window` to receive `msg` for the events in `mask`; wParam is the
// socket, lParam MakeLong(event, error). A new registration replaces the
// previous one; a mask of 0 ends it.
int AsyncSelect(SOCKET s, TMessageWindow* window, uint32_t msg, long mask);

// A non-blocking connect: returns SOCKET_ERROR with WSAEWOULDBLOCK while it
// is under way; the outcome arrives as FD_CONNECT.
int Connect(SOCKET s, const sockaddr_in& address);
int Bind(SOCKET s, const sockaddr_in& address);
int Listen(SOCKET s, int backlog);
SOCKET Accept(SOCKET listener, sockaddr_in* peer);
// Sends without ever raising SIGPIPE; flags may hold MSG_OOB_FLAG.
int Send(SOCKET s, const void* data, int length, int flags);
int Recv(SOCKET s, void* data, int length);
// Most blocks RecvBlocks or SendBlocks moves in one call.
constexpr int MaxBlocksPerCall = 64;
// Up to `blocks` (at most MaxBlocksPerCall) receives of at most `blockLength`
// bytes each in one system call, block i landing at data + i * blockLength and its length in
// lengths[i]; the same as calling Recv that many times until it would block.
// Returns the number of receives made (a length of 0 is the peer's end), or
// SOCKET_ERROR when the first one failed.
int RecvBlocks(SOCKET s, char* data, int blockLength, int blocks, int* lengths);
// Sends data[0, length) as a series of sends of at most `blockLength` bytes
// (MaxBlocksPerCall at most) in one system call, like calling Send for each
// block until one would block. Returns the bytes the socket took, or
// SOCKET_ERROR (with WSAEWOULDBLOCK when it took none).
int SendBlocks(SOCKET s, const char* data, int length, int blockLength);
// Ends the sending direction after the data already taken (shutdown SD_SEND).
int ShutdownSend(SOCKET s);
// Makes the next CloseSocket drop whatever the socket still holds to send
// and reset the connection (a zero linger time).
int DiscardOnClose(SOCKET s);
// Bytes taken by the socket that the peer has not yet acknowledged;
// SOCKET_ERROR when the system cannot tell.
int UnacknowledgedBytes(SOCKET s);
// Whether the peer has already ended the connection (closed its sending
// side, or reset it); never waits. What it sent before stays to be read.
// Leaves the last error as it was.
bool PeerHasEnded(SOCKET s);
int GetSockName(SOCKET s, sockaddr_in* address);
int GetPeerName(SOCKET s, sockaddr_in* address);

// Dotted IPv4 text to a network-order address; INADDR_NONE when the text is
// not exactly a dotted IPv4 address.
in_addr_t InetAddr(const std::string& text);
std::string InetNtoa(in_addr_t address);
bool IsDottedAddress(const std::string& text);

} // namespace WinSock
} // namespace lb
