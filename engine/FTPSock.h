// TSkiffSocket: one IPv4 TCP socket in asynchronous mode. Everything it
// learns arrives as messages at its own hidden window and is passed on as
// callbacks, so all of it runs on the interface thread from the message loop.
#pragma once

#include "platform/MessageWindow.h"
#include "platform/WinSock.h"

#include <QObject>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace lb {

class TSkiffSocket : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TMessageHook = std::function<void(TMessage& Message)>;

    // Message numbers of the hidden window.
    static constexpr uint32_t WM_RESOLVED = WM_USER;         // a name lookup ended
    static constexpr uint32_t WM_SOCKET_EVENT = WM_USER + 1; // a socket event

    explicit TSkiffSocket(QObject* Owner = nullptr);
    ~TSkiffSocket() override;

    // Fields, in the order the component declares them.
    TMessageWindow* WindowHandle = nullptr; // owned (child object)
    WinSock::SOCKET SocketHandle = WinSock::INVALID_SOCKET;
    sockaddr_in SockAddr{};
    bool SocketConnected = false;
    TMessageHook MessageHook; // receives every message above WM_USER+1
    TNotifyEvent OnResolved;
    TNotifyEvent OnConnected;
    TNotifyEvent OnDisconnected;
    TNotifyEvent OnTimeOut;
    TNotifyEvent OnRead;
    TNotifyEvent OnWrite;
    TNotifyEvent OnAccept;
    std::array<uint8_t, 4> ResolvedAddress{}; // network order
    uintptr_t LookupHandle = 0;
    int32_t TimeOut = 20;
    int32_t TimeOutCount = 0;
    uintptr_t TimerId = 0;
    std::string HostNameBuffer;
    std::string AddressText;
    std::string HostName;
    std::string Server;
    uint16_t Port = 0;
    uint16_t LastSocketError = 0;
    bool ReportWouldBlock = false;

    void CreateSocket();
    void ResetSocket();
    void SetServer(const std::string& Text);
    void SetAddressText(const std::string& Text);
    void SetPort(uint16_t NewPort);
    void UseResolvedAddress();
    std::string GetAddressText() const;
    void ResolveHost(const std::string& Name);
    void Connect();
    void Listen();
    void Accept(TSkiffSocket& Listener);
    void Close();
    // Closes at once, dropping whatever the socket still holds to send.
    void CloseDiscarding();
    // Ends the sending direction after the data already taken; the socket
    // stays open until it is closed.
    void ShutdownSend();
    // Bytes taken that the peer has not acknowledged yet; -1 when unknown.
    int UnacknowledgedBytes() const;
    // Whether the peer has already ended the connection (never waits);
    // false when there is no connection to watch.
    bool PeerHasEnded() const;
    int Send(const void* Buffer, int Length);
    int SendUrgent(const void* Buffer, int Length);
    int Receive(void* Buffer, int Length);
    // Up to Blocks receives of BlockLength bytes in one go (see
    // WinSock::RecvBlocks); returns how many were made, 0 when none was.
    int ReceiveBlocks(char* Buffer, int BlockLength, int Blocks, int* Lengths);
    // Sends Buffer as a series of BlockLength-byte sends in one go (see
    // WinSock::SendBlocks); returns the bytes taken.
    int SendBlocks(const char* Buffer, int Length, int BlockLength);
    std::string LocalAddress();
    uint16_t LocalPort();
    // The address of the connected peer (dotted text); empty when unknown.
    std::string PeerAddress();
    void StartTimeout(int32_t Seconds);

    virtual void DoHostResolved();
    void DoConnected();
    void DoDisconnected();

protected:
    virtual void WndProc(TMessage& Message);

private:
    void Fire(const TNotifyEvent& Event);
    void TakeCallError(int Result);
    int Transfer(int Result);
    void HandleSocketEvent(TMessage& Message);
    void HandleResolved(TMessage& Message);
    void HandleTimer();
};

} // namespace lb
