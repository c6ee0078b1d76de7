// Asynchronous host-name lookup that answers with a posted message, the way
// WinSock's WSAAsyncGetHostByName does.
#pragma once

#include <cstdint>
#include <string>

namespace lb {

class TMessageWindow;

namespace WinSock {

// Starts a lookup of `name`; its end is posted to `window` as `msg` with
// wParam = the returned handle, lParam = MakeLong(0, error) and the first
// IPv4 address (4 bytes, network order) as the payload. Handles are never
// reused, so the answer of a cancelled lookup cannot be mistaken for a later
// one's. Returns 0 (and sets GetLastError) when nothing was started.
uintptr_t AsyncGetHostByName(TMessageWindow* window, uint32_t msg, const std::string& name);

// Cancels a pending lookup: its answer is never posted. Returns 0, or
// SOCKET_ERROR when the handle is not pending.
int CancelAsyncRequest(uintptr_t handle);

} // namespace WinSock
} // namespace lb
