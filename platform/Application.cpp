#include "Application.h"

#include <QCoreApplication>
#include <QEventLoop>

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
