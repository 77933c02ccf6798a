/*
 * Replaces the global operator new and delete so that every heap block is counted by its usable
 * size. The code keeps a running total of live bytes and a high-water mark, both as shared
 * atomics. AllocationPeak resets the mark to the current total, and Bytes reports the growth since
 * then.
 */
#include "tests/import/allocation_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> live_bytes{0};
std::atomic<size_t> peak_bytes{0};

void* Allocate(size_t size) {
    // A size of 0 is allocated as 1 byte so that a non-null pointer comes back. The usable size
    // counted may exceed the size requested.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const size_t now = live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    size_t peak = peak_bytes.load(std::memory_order_relaxed);
    // Raises the peak only when now is larger. A failed compare_exchange_weak reloads peak and the
    // loop retries.
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    // Subtracts the same usable size that Allocate added for this pointer.
    live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

// Every form that the replaced deletes may free: the library's temporary
// buffers (std::stable_sort) come from the non-throwing new.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace voxtrel::test {

// The mark is global, so starting another AllocationPeak resets it for any that are still in use.
AllocationPeak::AllocationPeak() : base_(live_bytes.load()) { peak_bytes.store(base_); }

size_t AllocationPeak::Bytes() const { return peak_bytes.load() - base_; }

}  // namespace voxtrel::test
