#pragma once
// The engine's debug-log channel. It is silent until a program installs a
// hook; the engine writes to it where a person debugging wants to know why a
// load gave nothing (a texture file that cannot be found, or found but not
// read as an image) or less than the whole (a damaged texture decoded as far
// as its data goes).

#include <functional>
#include <string>

namespace voxtrel {

using DebugLogHook = std::function<void(const std::string&)>;

// Installs the hook that receives every debug-log line; an empty hook
// silences the channel. engine/api/voxtrel.h brings it to programs.
void SetDebugLogHook(DebugLogHook hook);
// Hands one line to the hook, if one is installed.
void DebugLog(const std::string& line);
// Back to start-up: no hook.
void ResetDebugLog();

}  // namespace voxtrel
