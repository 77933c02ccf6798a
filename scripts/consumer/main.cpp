#include "engine/api/voxtrel.h"
#include "platform/runtime_error.h"

// Links against the engine and calls into it, so a missing symbol fails the build.
int main() {
    return voxtrel::RunMain([] { return voxtrel::VectorYaw(0, 0, 1) == 0.0f ? 0 : 1; });
}
