/*
 * Runs the WinSock functions against real kernel sockets on the loopback interface and compares
 * their results with the numbers and counts that callers test for. Pure conversions, from errno to
 * error codes and from text to addresses, are checked from tables. The transfer tests build a
 * LoopbackPair, fill or drain one end, and call the non-blocking end. A failing call returns
 * SOCKET_ERROR and leaves its reason in GetLastError, so the reason is read straight after the
 * call, before another socket call can replace it.
 */
#include "platform/WinSock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lb::test {
namespace {

using namespace WinSock;

TEST(WinSockErrors, ErrnoMapsToTheNumbersTheClientTests)
{
    // Several errno values share one code: EAGAIN and EINPROGRESS both become WSAEWOULDBLOCK,
    // EBADF and ENOTSOCK become WSAENOTSOCK, and EPIPE is reported as a reset like ECONNRESET.
    // Zero stays zero, so success does not turn into an error.
    const struct {
        int Errno;
        uint16_t Expected;
    } table[] = {
        {0, 0},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EBADF, WSAENOTSOCK},
        {ENOTSOCK, WSAENOTSOCK},
        {EINVAL, WSAEINVAL},
        {EACCES, WSAEACCES},
        {EMFILE, WSAEMFILE},
        {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH},
        {ENETRESET, WSAENETRESET},
        {ENOBUFS, WSAENOBUFS},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
    };
    for (const auto& row : table)
        EXPECT_EQ(ErrnoToWinSock(row.Errno), row.Expected) << "errno " << row.Errno;
    // The table compares named constants with each other, so a wrong constant would pass on both
    // sides. These literals pin the numeric values themselves.
    EXPECT_EQ(WSAEWOULDBLOCK, 10035);
    EXPECT_EQ(WSAECONNREFUSED, 10061);
    EXPECT_EQ(WSAHOST_NOT_FOUND, 11001);
}

TEST(WinSockAddresses, OnlyDottedIpv4TextCountsAsAnAddress)
{
    const struct {
        const char* Text;
        bool IsAddress;
    } table[] = {
        {"127.0.0.1", true}, {"10.1.2.3", true},        {"1example.com", false}, {"3com.net", false},
        {"256.1.1.1", false}, {"1.2.3", false},          {"", false},             {"ftp.example.org", false},
        {"::1", false},       {"127.0.0.1 ", false},
    };
    for (const auto& row : table)
        EXPECT_EQ(IsDottedAddress(row.Text), row.IsAddress) << row.Text;
    EXPECT_EQ(InetNtoa(InetAddr("192.168.10.20")), "192.168.10.20");
    EXPECT_EQ(InetAddr("not an address"), INADDR_NONE);
}

TEST(WinSockCalls, CallsOnAnInvalidHandleReportNotASocket)
{
    char byte = 0;
    EXPECT_EQ(Recv(INVALID_SOCKET, &byte, 1), SOCKET_ERROR);
    EXPECT_EQ(GetLastError(), WSAENOTSOCK);
    EXPECT_EQ(Send(INVALID_SOCKET, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(GetLastError(), WSAENOTSOCK);
}

// A connected TCP pair on 127.0.0.1: `reader` is non-blocking like every
// socket of the client.
struct LoopbackPair {
    // Both ends start at -1 and reader keeps that value when a step of the constructor fails, so
    // tests check reader before using the pair. Closing -1 in the destructor merely fails with
    // EBADF.
    int reader = -1;
    int writer = -1;
    LoopbackPair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port stays zero, which lets the kernel pick a free one; getsockname then writes the
        // chosen port back into address for connect to use.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener);
            return;
        }
        writer = ::socket(AF_INET, SOCK_STREAM, 0);
        // One thread can do both steps because the kernel completes the connection into the listen
        // backlog before accept4 runs. SOCK_NONBLOCK applies to the accepted end alone; writer
        // keeps blocking.
        if (::connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            reader = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        ::close(listener);
    }
    ~LoopbackPair()
    {
        ::close(reader);
        ::close(writer);
    }
    // Sends `size` bytes and waits until the reader holds all of them.
    bool Put(size_t size)
    {
        const std::string bytes(size, 'x');
        if (::send(writer, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(size))
            return false;
        // A successful send does not mean the bytes are readable at the other end yet, so the
        // receive queue is polled once a millisecond, up to 2000 times. FIONREAD counts unread
        // bytes from earlier calls too, so the reader should be empty when Put starts.
        for (int i = 0; i < 2000; ++i) {
            int waiting = 0;
            if (::ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= static_cast<int>(size))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST(WinSockCalls, RecvBlocksIsASeriesOfReceivesUntilNothingIsLeft)
{
    constexpr int Block = 4092;
    struct Case {
        const char* name;
        size_t waiting;
        bool peerClosed;
        int blocks;
        std::vector<int> lengths; // empty: the call would block
    };
    // With 3 * 4092 + 5 = 12281 bytes waiting, the series stops after 4092, 4092, 4092 and 5
    // although eight blocks were allowed. With 40920 waiting and four blocks allowed, it stops at
    // the limit and leaves 24552 unread. After the peer's end the remaining slots receive 0, so
    // the count is 3 and not 1.
    const Case cases[] = {
        {"nothing yet", 0, false, 8, {}},
        {"less than a block", 100, false, 8, {100}},
        {"three blocks and a bit", 3 * Block + 5, false, 8, {Block, Block, Block, 5}},
        {"more than the series", 10 * Block, false, 4, {Block, Block, Block, Block}},
        {"the peer's end after data", 10, true, 3, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPair pair;
        ASSERT_GE(pair.reader, 0);
        if (c.waiting > 0) {
            ASSERT_TRUE(pair.Put(c.waiting));
        }
        if (c.peerClosed) {
            ::shutdown(pair.writer, SHUT_WR);
            // The end of the stream has to reach the reader first. Otherwise the receive after the
            // 10 bytes could find the socket merely empty and end the series at one.
            pollfd end{pair.reader, POLLRDHUP, 0};
            ASSERT_EQ(::poll(&end, 1, 5000), 1);
        }
        std::vector<char> buffer(static_cast<size_t>(c.blocks) * Block);
        // Filled with -1 so that a slot the call did not write differs from one that holds the
        // length 0.
        std::vector<int> lengths(static_cast<size_t>(c.blocks), -1);
        const int n = RecvBlocks(pair.reader, buffer.data(), Block, c.blocks, lengths.data());
        if (c.lengths.empty()) {
            EXPECT_EQ(n, SOCKET_ERROR);
            EXPECT_EQ(GetLastError(), WSAEWOULDBLOCK);
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(c.lengths.size()));
        // A series that stopped because the queue ran dry still counts as success, so the
        // would-block condition must not remain as the last error.
        EXPECT_EQ(GetLastError(), 0);
        lengths.resize(static_cast<size_t>(n));
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(buffer[0], 'x');
    }
    int length = 0;
    char byte = 0;
    EXPECT_EQ(RecvBlocks(INVALID_SOCKET, &byte, 1, 1, &length), SOCKET_ERROR);
    EXPECT_EQ(GetLastError(), WSAENOTSOCK);
}

TEST(WinSockCalls, SendBlocksSendsInOrderUntilTheSocketIsFull)
{
    constexpr int Block = 4092;
    LoopbackPair pair; // the non-blocking end sends here
    ASSERT_GE(pair.reader, 0);
    std::string data(3 * Block + 5, '\0');
    // The pattern repeats after 23 bytes and 4092 is not a multiple of 23, so the second block
    // starts with 'v' where the first starts with 'a'. Swapped or repeated blocks therefore show
    // up in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 23);
    const int length = static_cast<int>(data.size());
    EXPECT_EQ(SendBlocks(pair.reader, data.data(), length, Block), length);
    std::string arrived(data.size(), '\0');
    EXPECT_EQ(::recv(pair.writer, arrived.data(), arrived.size(), MSG_WAITALL), static_cast<ssize_t>(data.size()));
    EXPECT_TRUE(arrived == data);

    // Nobody reads now: the series is cut short, and in the end nothing goes.
    const std::string big(64 * Block, 'y');
    const int bigLength = static_cast<int>(big.size());
    int n = 0, calls = 0;
    // As the buffers fill, a call may send part of the data and returns that positive count;
    // SOCKET_ERROR is expected once nothing at all fits. The limit of 2000 calls keeps the loop
    // finite, and reaching it fails the assertion below.
    while ((n = SendBlocks(pair.reader, big.data(), bigLength, Block)) != SOCKET_ERROR && ++calls < 2000)
        EXPECT_GT(n, 0);
    ASSERT_EQ(n, SOCKET_ERROR);
    EXPECT_EQ(GetLastError(), WSAEWOULDBLOCK);

    EXPECT_EQ(SendBlocks(INVALID_SOCKET, data.data(), length, Block), SOCKET_ERROR);
    EXPECT_EQ(GetLastError(), WSAENOTSOCK);
}

} // namespace
} // namespace lb::test
