// Small helpers for tests: waiting on the event loop with a deadline.
#pragma once

#include <functional>

namespace lb::test {

// Runs the event loop until `condition` holds or `timeoutMs` passed; returns
// whether the condition holds.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for `ms` milliseconds.
void Pump(int ms);

// True when the tests run under CI (the CI variable is set), where a missing
// server binary is a failure rather than a skip.
bool RunningInCi();

} // namespace lb::test
