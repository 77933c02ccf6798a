// B3D files as a program loads and plays them: LoadAnimMesh on a file, then
// the animation run for a few world updates. Whatever the bytes, the load
// gives a mesh that passes the model checks, null, or one of the loader's
// runtime errors; the working directory is back as it was, nothing of a
// failed load, or of a freed model, is left in the world, and the most heap
// the whole run had live at once follows the size of the file.

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/api/voxtrel.h"
#include "fuzz/support/check.h"
#include "fuzz/support/engine_run.h"
#include "fuzz/support/model_checks.h"
#include "fuzz/support/scratch_file.h"
#include "platform/filesystem.h"
#include "platform/runtime_error.h"

namespace {

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "B3D loader", what); }

// What a file may cost: a few megabytes per kilobyte it holds, above what
// any load costs (the engine's lists, a mesh, the run's own state).
constexpr int64_t kBytesPerFileByte = 4096;
constexpr int64_t kBytesForAnyLoad = int64_t{8} << 20;

// Live heap bytes as the sanitizer's hooks see them, and their peak since
// the input's run began. Frees of blocks from before the hooks were put in
// make `live` go below its start, which is harmless: only the rise counts.
std::atomic<int64_t> live{0};
std::atomic<int64_t> peak{0};

void OnAlloc(const volatile void*, size_t size) {
    const int64_t now = live.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
    int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void* p) {
    const auto size = static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    live.fetch_sub(size, std::memory_order_relaxed);
}

// The heap's rise while one lives: hooks go in once, at the first.
class HeapRise {
public:
    HeapRise() {
        static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnAlloc, OnFree) != 0;
        Check(hooked, "the heap can be watched");
        start_ = live.load();
        peak.store(start_);
    }
    int64_t Bytes() const { return peak.load() - start_; }

private:
    int64_t start_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace voxtrel;
    const fuzz::EngineRun run;
    fuzz::WriteScratchFile("model.b3d", data, size);
    const int before = fuzz::CountEntities();
    const std::string dir = CurrentDir();
    const HeapRise heap;

    MeshPtr mesh;
    try {
        mesh = LoadAnimMesh("model.b3d");
    } catch (const RuntimeError&) {
        // The loader's documented errors: a bad header or a number cut off.
    }
    Check(CurrentDir() == dir, "the working directory is restored");
    if (mesh) {
        fuzz::CheckModel(mesh);
        Animate(mesh, 2, 1.5f);
        for (int i = 0; i < 3; ++i) UpdateWorld(1.0f);
        fuzz::CheckModel(mesh);
        FreeEntity(mesh);
    }
    Check(fuzz::CountEntities() == before, "nothing is left behind");
    Check(heap.Bytes() <= kBytesForAnyLoad + kBytesPerFileByte * static_cast<int64_t>(size),
          "what a load costs follows the size of its file");
    return 0;
}
