/*
 * Runs Qt events in rounds against a deadline that is checked between rounds.
 */
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace lb::test {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // Asks once more, since the condition may have come true between the failed check and the
        // expiry.
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void Pump(int ms)
{
    QDeadlineTimer deadline(ms);
    // The remaining time can reach 0 after this check, so a round gets at least 1 ms.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
}

bool RunningInCi() { return !qEnvironmentVariableIsEmpty("CI"); }

} // namespace lb::test
