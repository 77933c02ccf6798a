#pragma once
// Folding a time into a sequence's frames, as SetAnimTime does: while the
// time is past the last frame the sequence's length is taken off, then while
// it is before the first frame the length is added, each step rounded to
// float. The result is that of those loops, step for step, computed in a
// number of steps that does not grow with the time.

namespace voxtrel {

// With length = last - first > 0: the loops' result; a time at last + k *
// length stays at last. With an empty or reversed range the time is left as
// it is. A time that is not finite, or one so large that a float step of the
// length cannot change it (the loop would never end), gives the nearest
// reasonable frame: first for a non-finite time, else the time folded in
// double precision.
float WrapSequenceTime(float t, int first, int last);

}  // namespace voxtrel
