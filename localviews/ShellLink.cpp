/*
 * Passes folder changes, selections, refreshes and the go-up command between the views of a pane
 * as messages to their registered windows. The notifying calls other than GoUp run through
 * Broadcast, which sends to a snapshot of the live windows in registration order and leaves out
 * the sender. InDispatch is set during such a pass, and Broadcast and GoUp both return at once
 * while it is, so a call made by a receiver is dropped, not queued.
 */
#include "localviews/ShellLink.h"

#include <algorithm>

namespace lb {

TJamShellLink::TJamShellLink(QObject* parent) : QObject(parent) {}

void TJamShellLink::RegisterWindow(TMessageWindow* window)
{
    if (window == nullptr)
        return;
    // A window listed twice would get each message twice, so one already registered is not added
    // again.
    const auto live = LiveWindows();
    if (std::find(live.begin(), live.end(), window) == live.end())
        Windows.emplace_back(window);
}

void TJamShellLink::UnregisterWindow(TMessageWindow* window)
{
    // Entries whose window was destroyed without unregistering have turned null and are dropped
    // along the way.
    Windows.erase(std::remove_if(Windows.begin(), Windows.end(),
                                 [window](const QPointer<TMessageWindow>& item) { return item.isNull() || item == window; }),
                  Windows.end());
}

std::vector<QPointer<TMessageWindow>> TJamShellLink::LiveWindows() const
{
    std::vector<QPointer<TMessageWindow>> live;
    for (const auto& window : Windows)
        if (!window.isNull())
            live.push_back(window);
    return live;
}

void TJamShellLink::Broadcast(TMessageWindow* sender, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (InDispatch)
        return;
    InDispatch = true;
    // LiveWindows returns a copy, so a receiver may register or unregister windows without
    // invalidating this loop.
    for (const auto& window : LiveWindows()) {
        // A window unregistered by an earlier receiver is skipped.
        const bool registered = std::find(Windows.begin(), Windows.end(), window) != Windows.end();
        if (!window.isNull() && window != sender && registered)
            window->SendMessage(msg, wParam, lParam);
    }
    InDispatch = false;
}

void TJamShellLink::SetFolder(TMessageWindow* sender, const TShellID& folder)
{
    Broadcast(sender, WM_JAMSETFOLDER, reinterpret_cast<uintptr_t>(&folder), 0);
}

void TJamShellLink::SelectObject(TMessageWindow* sender, const TShellID& folder, const TShellID& item)
{
    Broadcast(sender, WM_JAMSELECTOBJECT, reinterpret_cast<uintptr_t>(&folder), reinterpret_cast<intptr_t>(&item));
}

void TJamShellLink::SelectAll(TMessageWindow* sender) { Broadcast(sender, WM_JAMSELECTALL, 0, 0); }

void TJamShellLink::Refresh(TMessageWindow* sender) { Broadcast(sender, WM_JAMREPOPULATE, 0, 0); }

void TJamShellLink::NotifyChange(TMessageWindow* sender) { Broadcast(sender, WM_JAMREFRESHLATER, 0, 0); }

void TJamShellLink::GoUp(TMessageWindow* sender)
{
    if (InDispatch)
        return;
    for (const auto& window : LiveWindows())
        if (!window.isNull() && window != sender && window->SendMessage(WM_JAMGOUP, 0, 0) == 1)
            return;
    if (sender != nullptr)
        sender->SendMessage(WM_JAMGOUP, 0, 0);
}

} // namespace lb
