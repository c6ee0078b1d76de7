// The message loop as the program's parts use it: handle what is pending, or
// wait for one message.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace lb {

// Handles every pending message and returns without waiting.
void ProcessMessages();
// Waits for at least one message and handles what has arrived.
void HandleMessage();
// Handles messages while `condition` holds; the condition is tested before
// every wait, so a wait never starts once it is false.
void WaitWhile(const std::function<bool()>& condition);
// The same, but for at most `milliseconds`; returns whether the condition
// still holds when the wait ends.
bool WaitWhileFor(const std::function<bool()>& condition, int milliseconds);

// What happens to an error that escaped a step run from the message loop: the
// program installs a handler that shows it; without one it is written to the
// log. Call HandleException() inside a catch block.
using TExceptionHandler = std::function<void(const std::string& Message)>;
void SetExceptionHandler(TExceptionHandler Handler);
void HandleException();

// Calls an event handler of the program, when set; an error it raises goes to
// HandleException instead of crossing Qt's event handling.
template <typename Handler, typename... Args>
void CallGuarded(const Handler& Method, Args&&... Arguments)
{
    if (!Method)
        return;
    try {
        Method(std::forward<Args>(Arguments)...);
    } catch (...) {
        HandleException();
    }
}

} // namespace lb
