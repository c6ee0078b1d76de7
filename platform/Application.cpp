#include "Application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <exception>
#include <stdexcept>

namespace lb {

void ProcessMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void HandleMessage() { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); }

void WaitWhile(const std::function<bool()>& condition)
{
    while (condition())
        HandleMessage();
}

} // namespace lb

namespace lb {

bool WaitWhileFor(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds < 0 ? 0 : milliseconds, Qt::PreciseTimer);
    // The timer only wakes the loop when nothing else arrives in time. It is
    // armed again for the time left after every wake-up: a tick that came a
    // little early must not leave the loop asleep past the deadline.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (condition() && !deadline.hasExpired()) {
        wake.start(static_cast<int>(deadline.remainingTime()));
        HandleMessage();
    }
    return condition();
}

} // namespace lb

namespace lb {

namespace {
TExceptionHandler& ExceptionHandler()
{
    static TExceptionHandler handler;
    return handler;
}
} // namespace

void SetExceptionHandler(TExceptionHandler Handler) { ExceptionHandler() = std::move(Handler); }

void HandleException()
{
    std::string message = "Unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    if (ExceptionHandler())
        ExceptionHandler()(message);
    else
        qWarning("%s", message.c_str());
}

} // namespace lb
