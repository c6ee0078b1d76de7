#include "platform/WinSock.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lb::test {
namespace {

using namespace WinSock;

TEST(WinSockErrors, ErrnoMapsToTheNumbersTheClientTests)
{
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

} // namespace
} // namespace lb::test
