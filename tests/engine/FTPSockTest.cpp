/*
 * Exercises the event-driven TSkiffSocket over real loopback connections: server text, connecting,
 * transfers, time-outs, host lookup and closing. Outcomes arrive through callbacks such as
 * OnConnected and OnRead, so a test makes a call and then sits in WaitFor until a flag or counter
 * set by the callback changes. Where something must not happen, the test pumps for a fixed time
 * and checks that the counter stood still. The tests that need a live connection build a
 * LoopbackPair, whose Connect must succeed before either end is used.
 */
#include "engine/FTPSock.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lb::test {
namespace {

using namespace WinSock;

// A listening socket on a free loopback port, and the connection it accepts.
struct LoopbackPair {
    TSkiffSocket Listener;
    TSkiffSocket Accepted;
    TSkiffSocket Client;
    // Set only by a connect that ended without an error, so a refused one makes Connect run out of
    // time and return false.
    bool ClientConnected = false;
    int ClientWrites = 0;

    LoopbackPair()
    {
        // Port 0 lets the system choose a free port; Connect reads it back with LocalPort, which
        // is why Listen has to come first.
        Listener.SetAddressText("127.0.0.1");
        Listener.SetPort(0);
        Listener.CreateSocket();
        Listener.Listen();
        // The callbacks hold this, so the pair must stay where it was built for as long as its
        // sockets live.
        Listener.OnAccept = [this](QObject*) { Accepted.Accept(Listener); };
        Client.OnConnected = [this](QObject*) { ClientConnected = Client.LastSocketError == 0; };
        Client.OnWrite = [this](QObject*) { ++ClientWrites; };
    }

    bool Connect()
    {
        Client.CreateSocket();
        Client.SetAddressText("127.0.0.1");
        Client.SetPort(Listener.LocalPort());
        Client.Connect();
        // The client can be connected before the listener's accept has been handled, so both ends
        // are waited for. Otherwise a test could send through Accepted before it has a socket.
        return WaitFor([&] { return ClientConnected && Accepted.SocketConnected; });
    }
};

// Listens on a port the system picks and closes it again, which leaves a port number nobody
// answers on. It holds only for the moment, so connect to it at once.
uint16_t ClosedPort()
{
    TSkiffSocket probe;
    probe.CreateSocket();
    probe.SetAddressText("127.0.0.1");
    probe.SetPort(0);
    probe.Listen();
    const uint16_t port = probe.LocalPort();
    probe.Close();
    return port;
}

TEST(SkiffSocketServer, SetServerTellsAddressesFromHostNames)
{
    // Surrounding white space is trimmed, then the text goes to AddressText or HostName, never
    // both. Only four dotted numbers count as an address: "1.2.3" has three and is kept as a host
    // name.
    const struct {
        const char* Text;
        const char* Server;
        const char* AddressText;
        const char* HostName;
    } table[] = {
        {"  127.0.0.1  ", "127.0.0.1", "127.0.0.1", ""},
        {"\t10.0.0.7\r\n", "10.0.0.7", "10.0.0.7", ""},
        {"ftp.example.org", "ftp.example.org", "", "ftp.example.org"},
        // A host name may begin with a digit; it must be looked up.
        {"3com.example", "3com.example", "", "3com.example"},
        {"1.2.3", "1.2.3", "", "1.2.3"},
    };
    for (const auto& row : table) {
        TSkiffSocket socket;
        socket.SetServer(row.Text);
        EXPECT_EQ(socket.Server, row.Server) << row.Text;
        EXPECT_EQ(socket.AddressText, row.AddressText) << row.Text;
        EXPECT_EQ(socket.HostName, row.HostName) << row.Text;
    }

    // A blank text on a socket that already has an address clears Server but leaves AddressText
    // standing.
    TSkiffSocket socket;
    socket.SetServer("192.168.1.1");
    socket.SetServer("   ");
    EXPECT_EQ(socket.Server, "");
    EXPECT_EQ(socket.AddressText, "192.168.1.1") << "an empty text keeps the previous server";
    EXPECT_EQ(socket.HostName, "");
}

// A failed connect is reported through OnConnected with the error in LastSocketError, not through
// OnDisconnected, so a handler has to check the error before it uses the socket.
TEST(SkiffSocketConnect, RefusedConnectReportsOnConnectedWith10061)
{
    TSkiffSocket client;
    int connected = 0, disconnected = 0;
    uint16_t error = 0;
    client.OnConnected = [&](QObject* sender) {
        EXPECT_EQ(sender, &client);
        ++connected;
        error = client.LastSocketError;
    };
    client.OnDisconnected = [&](QObject*) { ++disconnected; };
    client.CreateSocket();
    client.SetAddressText("127.0.0.1");
    client.SetPort(ClosedPort());
    client.Connect();
    EXPECT_EQ(client.LastSocketError, 0) << "the non-blocking connect's would-block is no error";
    ASSERT_TRUE(WaitFor([&] { return connected > 0; }));
    EXPECT_EQ(error, WSAECONNREFUSED);
    EXPECT_FALSE(client.SocketConnected);
    // Gives a second report or a stray disconnect time to turn up before the counts are checked.
    Pump(50);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(disconnected, 0);
    EXPECT_EQ(client.TimerId, 0u) << "FD_CONNECT stops the time-out";
}

TEST(SkiffSocketTransfer, EveryByteArrivesBeforeTheDisconnect)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Connect());
    EXPECT_EQ(pair.ClientWrites, 1) << "FD_WRITE once after the connect";

    std::string received;
    // Records how much had been read at the moment of the disconnect. Comparing only the final
    // text would not show that the data came first.
    size_t receivedAtClose = 0;
    bool closed = false;
    pair.Client.OnRead = [&](QObject*) {
        char buffer[1000];
        int n;
        // One notice may stand for more than one buffer of data, so the handler reads until
        // nothing is left.
        while ((n = pair.Client.Receive(buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
    };
    pair.Client.OnDisconnected = [&](QObject*) {
        closed = true;
        receivedAtClose = received.size();
    };

    // The letters repeat every 26 bytes while the reads take up to 1000, which is no multiple of
    // 26, so a lost or swapped full buffer changes the text.
    std::string payload(20000, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + i % 26);
    size_t sent = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Send may take only part of the data, or 0 bytes when it would block, so each pass goes
        // on from what was already taken.
        if (sent < payload.size())
            sent += static_cast<size_t>(pair.Accepted.Send(payload.data() + sent, static_cast<int>(payload.size() - sent)));
        return sent == payload.size();
    }));
    pair.Accepted.Close();
    ASSERT_TRUE(WaitFor([&] { return closed; }));
    EXPECT_EQ(receivedAtClose, payload.size());
    EXPECT_EQ(received, payload);
    EXPECT_FALSE(pair.Client.SocketConnected);
    EXPECT_EQ(pair.Client.SocketHandle, INVALID_SOCKET);
}

TEST(SkiffSocketTransfer, SendThatWouldBlockReturnsZeroAndOnWriteFollowsTheDrain)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Connect());
    // The write notice that follows the connect has to be counted first, so that a second one can
    // only come from the drain.
    ASSERT_TRUE(WaitFor([&] { return pair.ClientWrites == 1; }));

    const std::string block(64 * 1024, 'x');
    int64_t total = 0;
    int result;
    // Nobody reads at the accepted end, so the buffers between the two fill up until Send takes
    // nothing more. The total is what the peer must later receive.
    while ((result = pair.Client.Send(block.data(), static_cast<int>(block.size()))) > 0)
        total += result;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pair.Client.LastSocketError, 0) << "would-block is hidden unless asked for";
    // The flag changes only what LastSocketError says: the return value stays 0 for a blocked send
    // either way.
    pair.Client.ReportWouldBlock = true;
    EXPECT_EQ(pair.Client.Send(block.data(), 10), 0);
    EXPECT_EQ(pair.Client.LastSocketError, WSAEWOULDBLOCK);

    Pump(50);
    EXPECT_EQ(pair.ClientWrites, 1) << "no FD_WRITE while the peer does not read";
    int64_t drained = 0;
    std::vector<char> buffer(256 * 1024);
    // Reading at the peer makes room again, and that is what brings the second write notice. The
    // refused 10 bytes are not part of the total.
    ASSERT_TRUE(WaitFor([&] {
        int n;
        while ((n = pair.Accepted.Receive(buffer.data(), static_cast<int>(buffer.size()))) > 0)
            drained += n;
        return drained == total && pair.ClientWrites == 2;
    }));
    Pump(50);
    EXPECT_EQ(pair.ClientWrites, 2) << "exactly one FD_WRITE after the drain";
}

TEST(SkiffSocketTransfer, ReceiveWithNothingWaitingReturnsZero)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Connect());
    char byte;
    EXPECT_EQ(pair.Client.Receive(&byte, 1), 0);
    EXPECT_EQ(pair.Client.LastSocketError, 0);
    pair.Client.ReportWouldBlock = true;
    EXPECT_EQ(pair.Client.Receive(&byte, 1), 0);
    EXPECT_EQ(pair.Client.LastSocketError, WSAEWOULDBLOCK);
}

// The timer needs no open socket. Pumping 1300 ms more outlasts another whole period, so a timer
// that kept repeating would be counted twice.
TEST(SkiffSocketTimeOut, FiresOncePerArmingWithAHandler)
{
    TSkiffSocket socket;
    int fired = 0;
    socket.OnTimeOut = [&](QObject*) { ++fired; };
    socket.StartTimeout(1);
    ASSERT_TRUE(WaitFor([&] { return fired == 1; }, 3000));
    Pump(1300);
    EXPECT_EQ(fired, 1);
    socket.StartTimeout(0);
}

// With no OnTimeOut set, the time-out closes the socket itself, and the owner learns of it through
// OnDisconnected.
TEST(SkiffSocketTimeOut, WithoutAHandlerTheSocketCloses)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Connect());
    int disconnected = 0;
    pair.Client.OnDisconnected = [&](QObject*) { ++disconnected; };
    pair.Client.StartTimeout(1);
    ASSERT_TRUE(WaitFor([&] { return disconnected == 1; }, 3000));
    EXPECT_EQ(pair.Client.SocketHandle, INVALID_SOCKET);
}

TEST(SkiffSocketTimeOut, TheFirstReadStopsTheCount)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Connect());
    int fired = 0, reads = 0;
    pair.Client.OnTimeOut = [&](QObject*) { ++fired; };
    pair.Client.OnRead = [&](QObject*) {
        ++reads;
        char buffer[16];
        while (pair.Client.Receive(buffer, sizeof buffer) > 0) {
        }
    };
    pair.Client.StartTimeout(1);
    pair.Accepted.Send("hi", 2);
    ASSERT_TRUE(WaitFor([&] { return reads >= 1; }));
    // Longer than the armed time-out, so a count still running after the read would have fired by
    // now.
    Pump(1300);
    EXPECT_EQ(fired, 0);
}

TEST(SkiffSocketLookup, LocalhostResolvesAndCloseCancelsAPendingLookup)
{
    TSkiffSocket socket;
    int resolved = 0;
    socket.OnResolved = [&](QObject*) { ++resolved; };
    // The lookup runs in the background: the handle is non-zero as soon as the call returns, and
    // Close clears it although no socket was created.
    socket.ResolveHost("localhost");
    EXPECT_NE(socket.LookupHandle, 0u);
    socket.Close();
    EXPECT_EQ(socket.LookupHandle, 0u);
    EXPECT_EQ(socket.TimerId, 0u);

    socket.ResolveHost("localhost");
    const uintptr_t second = socket.LookupHandle;
    socket.ResolveHost("ignored.example");
    EXPECT_EQ(socket.LookupHandle, second) << "a pending lookup is not replaced";
    // The counter covers both lookups, so an answer to the cancelled one would raise it to 2
    // during the pump that follows.
    ASSERT_TRUE(WaitFor([&] { return resolved >= 1; }));
    Pump(100);
    EXPECT_EQ(resolved, 1) << "the cancelled lookup's answer never arrives";
    EXPECT_EQ(socket.LastSocketError, 0);
    socket.UseResolvedAddress();
    EXPECT_EQ(socket.GetAddressText(), "127.0.0.1");
    EXPECT_EQ(socket.LookupHandle, 0u);
}

TEST(SkiffSocketLookup, FailedLookupStillReportsWithItsCode)
{
    TSkiffSocket socket;
    // A recognisable old value, to show that a failed lookup does not overwrite the address.
    socket.ResolvedAddress = {1, 2, 3, 4};
    bool resolved = false;
    socket.OnResolved = [&](QObject*) { resolved = true; };
    socket.ResolveHost("");
    ASSERT_TRUE(WaitFor([&] { return resolved; }));
    // Which lookup error comes back can depend on the resolver, so any code in the range is
    // accepted.
    EXPECT_GE(socket.LastSocketError, WSAHOST_NOT_FOUND);
    EXPECT_LE(socket.LastSocketError, WSANO_DATA);
    EXPECT_EQ(socket.ResolvedAddress, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

TEST(SkiffSocketClose, FiresOnDisconnectedOnlyForAnOpenSocket)
{
    TSkiffSocket socket;
    int disconnected = 0;
    socket.OnDisconnected = [&](QObject*) { ++disconnected; };
    socket.Close();
    EXPECT_EQ(disconnected, 0);
    EXPECT_EQ(socket.LocalAddress(), "");
    EXPECT_EQ(socket.LocalPort(), 0);

    // A socket that was created but never connected counts as open, so closing it does fire the
    // callback.
    socket.CreateSocket();
    ASSERT_NE(socket.SocketHandle, INVALID_SOCKET);
    socket.Close();
    EXPECT_EQ(disconnected, 1) << "fired inside the call";
    EXPECT_EQ(socket.SocketHandle, INVALID_SOCKET);
}

TEST(SkiffSocketClose, QueuedEventsOfAClosedSocketNeverArrive)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Connect());
    int reads = 0;
    pair.Client.OnRead = [&](QObject*) { ++reads; };
    pair.Accepted.Send("data", 4);
    ASSERT_TRUE(WaitFor([&] { return reads == 1; }));
    // A second notice would need a receive first; close instead and make
    // sure nothing of the old socket reaches the callbacks.
    pair.Accepted.Send("more", 4);
    pair.Client.OnRead = nullptr;
    pair.Client.Close();
    int late = 0;
    // The handlers are set only after Close, because Close fires OnDisconnected inside the call;
    // anything counted here is a leftover event of the old socket.
    pair.Client.OnRead = [&](QObject*) { ++late; };
    pair.Client.OnDisconnected = [&](QObject*) { ++late; };
    Pump(100);
    EXPECT_EQ(late, 0);
}

} // namespace
} // namespace lb::test
