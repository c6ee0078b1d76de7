// A hidden message window: an object on the interface thread that receives
// posted messages and numbered timers and hands each to its window procedure.
#pragma once

#include "Messages.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace lb {

class TMessageWindow : public QObject {
    Q_OBJECT
public:
    using TWndProc = std::function<void(TMessage&)>;

    explicit TMessageWindow(QObject* parent = nullptr);
    ~TMessageWindow() override;

    // The procedure that receives every message; without one, messages go to
    // DefWindowProc.
    TWndProc Procedure;

    // Queues a message; it is handled later from the message loop, in order.
    void PostMessage(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0, QByteArray payload = {});
    // The same, but the message is dropped when `guard` has expired by the time
    // it would be handled (the socket it speaks of was closed meanwhile).
    void PostGuardedMessage(std::weak_ptr<void> guard, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    // Hands a message to the window procedure at once and returns its result.
    intptr_t SendMessage(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);

    // Starts (or restarts) timer `id`, which then sends WM_TIMER with
    // wParam = id every `milliseconds`.
    bool SetTimer(uintptr_t id, int milliseconds);
    bool KillTimer(uintptr_t id);
    bool HasTimer(uintptr_t id) const;

    static void DefWindowProc(TMessage& message);

protected:
    virtual void WndProc(TMessage& message);
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::map<uintptr_t, int> Timers; // our id -> Qt timer id
};

} // namespace lb
