/*
 * Carries window-style messages over Qt's event loop. Posted messages wait in Qt's queue and
 * arrive in event(), timer ticks arrive in timerEvent(), and SendMessage calls straight in; all of
 * them end in WndProc, which runs Procedure when one is set and DefWindowProc otherwise.
 */
#include "MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

namespace lb {

namespace {

const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TPostedMessage : public QEvent {
public:
    TPostedMessage(TMessage message, std::weak_ptr<void> guard, bool guarded)
        : QEvent(PostedMessageType), Message(std::move(message)), Guard(std::move(guard)), Guarded(guarded)
    {
    }
    TMessage Message;
    std::weak_ptr<void> Guard;
    // An empty weak_ptr also reports expired, so this flag keeps unguarded messages from being
    // dropped.
    bool Guarded;
};

} // namespace

TMessageWindow::TMessageWindow(QObject* parent) : QObject(parent) {}

TMessageWindow::~TMessageWindow() = default;

void TMessageWindow::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, QByteArray payload)
{
    TMessage message{msg, wParam, lParam, std::move(payload), 0};
    // The queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new TPostedMessage(std::move(message), {}, false));
}

void TMessageWindow::PostGuardedMessage(std::weak_ptr<void> guard, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    TMessage message{msg, wParam, lParam, {}, 0};
    QCoreApplication::postEvent(this, new TPostedMessage(std::move(message), std::move(guard), true));
}

intptr_t TMessageWindow::SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    TMessage message{msg, wParam, lParam, {}, 0};
    // Runs before the call returns, ahead of messages still queued, so the handler's Result can be
    // handed back.
    WndProc(message);
    return message.Result;
}

bool TMessageWindow::SetTimer(uintptr_t id, int milliseconds)
{
    // Setting an id again replaces its timer; without this the old Qt timer would run on with no
    // entry to stop it by.
    KillTimer(id);
    const int qtId = startTimer(milliseconds < 0 ? 0 : milliseconds);
    if (qtId == 0)
        return false;
    Timers[id] = qtId;
    return true;
}

bool TMessageWindow::KillTimer(uintptr_t id)
{
    auto it = Timers.find(id);
    if (it == Timers.end())
        return false;
    killTimer(it->second);
    Timers.erase(it);
    return true;
}

bool TMessageWindow::HasTimer(uintptr_t id) const { return Timers.count(id) != 0; }

void TMessageWindow::DefWindowProc(TMessage& message) { message.Result = 0; }

void TMessageWindow::WndProc(TMessage& message)
{
    if (Procedure)
        Procedure(message);
    else
        DefWindowProc(message);
}

bool TMessageWindow::event(QEvent* event)
{
    if (event->type() != PostedMessageType)
        return QObject::event(event);
    auto* posted = static_cast<TPostedMessage*>(event);
    // The guard is tested at delivery, not when posting: if its owner has gone meanwhile, the
    // message is dropped and the event counts as handled.
    if (posted->Guarded && posted->Guard.expired())
        return true;
    WndProc(posted->Message);
    return true;
}

void TMessageWindow::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : Timers) {
        if (qtId == event->timerId()) {
            TMessage message{WM_TIMER, id, 0, {}, 0};
            WndProc(message);
            // The handler may call SetTimer or KillTimer and change Timers, so the loop must not
            // go on after it.
            return;
        }
    }
    QObject::timerEvent(event);
}

} // namespace lb
