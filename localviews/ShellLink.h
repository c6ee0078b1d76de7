// The link that keeps the local views of one pane together: each view
// registers its message window, and the link passes navigation on to the
// others as messages. While it is passing one on it passes nothing else, so a
// view that reacts cannot echo back.
#pragma once

#include "platform/MessageWindow.h"
#include "platform/Messages.h"
#include "platform/shell/ShellTypes.h"

#include <QObject>
#include <QPointer>
#include <vector>

namespace lb {

// WParam of WM_JAMSETFOLDER and WM_JAMSELECTOBJECT, and LParam of the
// latter, point at a TShellID valid while the message is handled.
constexpr uint32_t WM_JAMSETFOLDER = 0x680;
constexpr uint32_t WM_JAMSELECTALL = 0x681;
constexpr uint32_t WM_JAMREPOPULATE = 0x682;
constexpr uint32_t WM_JAMREFRESHLATER = 0x683;
constexpr uint32_t WM_JAMGOUP = 0x684;
constexpr uint32_t WM_JAMSELECTOBJECT = 0x685;

class TJamShellLink : public QObject {
    Q_OBJECT
public:
    explicit TJamShellLink(QObject* parent = nullptr);

    void RegisterWindow(TMessageWindow* window);
    void UnregisterWindow(TMessageWindow* window);

    // Every other window receives WM_JAMSETFOLDER.
    void SetFolder(TMessageWindow* sender, const TShellID& folder);
    // Every other window receives WM_JAMSELECTOBJECT with both identifiers.
    void SelectObject(TMessageWindow* sender, const TShellID& folder, const TShellID& item);
    // Every other window receives WM_JAMSELECTALL.
    void SelectAll(TMessageWindow* sender);
    // Every other window receives WM_JAMREPOPULATE.
    void Refresh(TMessageWindow* sender);
    // Every other window receives WM_JAMREFRESHLATER.
    void NotifyChange(TMessageWindow* sender);
    // WM_JAMGOUP to each other window until one answers 1; when none does, to
    // the sender. The window that goes up tells the link its new folder, so
    // this one is not guarded.
    void GoUp(TMessageWindow* sender);

    // Whether linked lists show the parent item " .. "; a linked folder tree
    // switches it off.
    bool ParentItem = true;
    bool Dispatching() const { return InDispatch; }

private:
    void Broadcast(TMessageWindow* sender, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    std::vector<QPointer<TMessageWindow>> LiveWindows() const;

    std::vector<QPointer<TMessageWindow>> Windows;
    bool InDispatch = false;
};

} // namespace lb
