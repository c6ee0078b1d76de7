// The message loop as the program's parts use it: handle what is pending, or
// wait for one message.
#pragma once

#include <functional>

namespace lb {

// Handles every pending message and returns without waiting.
void ProcessMessages();
// Waits for at least one message and handles what has arrived.
void HandleMessage();
// Handles messages while `condition` holds; the condition is tested before
// every wait, so a wait never starts once it is false.
void WaitWhile(const std::function<bool()>& condition);

} // namespace lb
