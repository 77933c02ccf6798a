/*
 * A single process-wide hook lives in a function-local static. The three functions set, call and
 * clear it, and DebugLog does nothing while it is empty.
 */
#include "engine/material/debug_log.h"

#include <utility>

namespace voxtrel {

namespace {
DebugLogHook& Hook() {
    static DebugLogHook hook;
    return hook;
}
}  // namespace

void SetDebugLogHook(DebugLogHook hook) { Hook() = std::move(hook); }

void DebugLog(const std::string& line) {
    if (Hook()) Hook()(line);
}

void ResetDebugLog() { Hook() = nullptr; }

}  // namespace voxtrel
