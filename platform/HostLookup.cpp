/*
 * Runs host lookups through QHostInfo and turns each answer into a posted message. A table of
 * pending handles links the two ends: starting a lookup adds an entry, and either the answer or a
 * cancel removes it. Whichever comes first wins, since an answer without an entry is dropped.
 */
#include "HostLookup.h"

#include "MessageWindow.h"
#include "WinSock.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>

#include <arpa/inet.h>
#include <map>

namespace lb::WinSock {

namespace {

struct TPendingLookup {
    QPointer<TMessageWindow> Window;
    uint32_t Msg = 0;
};

std::map<uintptr_t, TPendingLookup>& Pending()
{
    static std::map<uintptr_t, TPendingLookup> pending;
    return pending;
}

uintptr_t NextHandle = 0;

void Answer(uintptr_t handle, const QHostInfo& info)
{
    auto it = Pending().find(handle);
    if (it == Pending().end())
        return; // cancelled
    const TPendingLookup lookup = it->second;
    // Taken out before posting, so a cancel from here on gets SOCKET_ERROR.
    Pending().erase(it);
    if (!lookup.Window)
        return;

    QByteArray address;
    uint16_t error = 0;
    if (info.error() == QHostInfo::HostNotFound)
        error = WSAHOST_NOT_FOUND;
    else if (info.error() != QHostInfo::NoError)
        error = WSATRY_AGAIN;
    else {
        for (const QHostAddress& candidate : info.addresses()) {
            if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                const uint32_t value = htonl(candidate.toIPv4Address());
                address = QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
                break;
            }
        }
        // The name exists but has no IPv4 address, for example only IPv6 ones.
        if (address.isEmpty())
            error = WSANO_DATA;
    }
    lookup.Window->PostMessage(lookup.Msg, handle, MakeLong(0, error), address);
}

} // namespace

uintptr_t AsyncGetHostByName(TMessageWindow* window, uint32_t msg, const std::string& name)
{
    if (window == nullptr)
        return 0;
    // Counts up before use, so the first handle is 1 and 0 stays free to mean that nothing was
    // started.
    const uintptr_t handle = ++NextHandle;
    // Entered before the lookup starts, or its answer could find no entry and pass for cancelled.
    Pending()[handle] = TPendingLookup{window, msg};
    QHostInfo::lookupHost(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), window,
                          [handle](const QHostInfo& info) { Answer(handle, info); });
    return handle;
}

int CancelAsyncRequest(uintptr_t handle)
{
    auto it = Pending().find(handle);
    if (it == Pending().end())
        return SOCKET_ERROR;
    // The lookup itself runs on to its end (aborting it leaks Qt's answer
    // object); its answer finds no pending entry and is dropped.
    Pending().erase(it);
    return 0;
}

} // namespace lb::WinSock
