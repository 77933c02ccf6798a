#pragma once
// Puts every engine-wide list and global back to its start-up value.
// The engine start-up and the tests' fixture both go through here.

namespace voxtrel {

void ResetEngineState();

// The engine's start-up: gives every engine-wide list and global its first
// value. A program calls it once before any other engine operation; later
// calls return 0 and change nothing.
int InitEngineModule();

}  // namespace voxtrel
