#pragma once
// What a stretch of code costs in memory: the bytes that operator new hands
// out in this test program are counted (operator new is replaced here), so
// a test can assert the most that was live at once while a load ran,
// transient buffers included.

#include <cstddef>

namespace voxtrel::test {

// The peak of live bytes from operator new since this object was made,
// above what was live then. One at a time.
class AllocationPeak {
public:
    AllocationPeak();
    size_t Bytes() const;

private:
    size_t base_;
};

}  // namespace voxtrel::test
