#include "engine/render/engine_state.h"

namespace voxtrel {

// Each subsystem resets its own type-level globals; keep this list in step
// with every class that has engine-wide state.
void ResetEngineState() {
}

}  // namespace voxtrel
