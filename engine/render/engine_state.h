#pragma once
// Puts every engine-wide list and global back to its start-up value.
// The engine start-up and the tests' fixture both go through here.

namespace voxtrel {

void ResetEngineState();

}  // namespace voxtrel
