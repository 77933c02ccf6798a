// Creating, moving and freeing pivots of mixed render orders: the entity
// list's ordered insertion and O(1) removal must keep this linear in the
// number of entities (compare the 2500 and 10000 runs, and the fitted
// complexity).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "engine/render/engine_state.h"
#include "engine/scene/pivot.h"

namespace {

using voxtrel::TEntity;
using voxtrel::TPivot;

void BM_CreateMoveFreePivots(benchmark::State& state) {
    // Every round frees all it made; without this the allocator hands the
    // memory back to the system and the next round measures page faults.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    voxtrel::ResetEngineState();
    const int count = static_cast<int>(state.range(0));
    const int orders[] = {0, 3, -1, 0, -2, 5, 0, -1};
    std::vector<std::shared_ptr<TPivot>> pivots;
    pivots.reserve(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            auto pivot = TPivot::CreatePivot();
            pivot->EntityOrder(orders[i % 8]);
            pivots.push_back(std::move(pivot));
        }
        for (auto& pivot : pivots) pivot->PositionEntity(1.0f, 2.0f, 3.0f);
        for (auto& pivot : pivots) pivot->FreeEntity();
        benchmark::DoNotOptimize(TEntity::entity_list.Count());
        pivots.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    voxtrel::ResetEngineState();
}
BENCHMARK(BM_CreateMoveFreePivots)->Arg(2500)->Arg(10000)->Arg(40000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
