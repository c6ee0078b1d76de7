// Answers every modal window of a test through a script for the life of the
// guard.
#pragma once

#include "platform/ExecModal.h"

namespace lb::test {

struct ScriptGuard {
    explicit ScriptGuard(TExecModalScript script) { SetExecModalScript(std::move(script)); }
    ~ScriptGuard() { SetExecModalScript({}); }
    ScriptGuard(const ScriptGuard&) = delete;
    ScriptGuard& operator=(const ScriptGuard&) = delete;
};

// The modal result a script returns for Escape or the window's close button.
constexpr int EscapeKey = -1;

} // namespace lb::test
