// Building and smoothing meshes: welded smooth normals on grids of growing
// size (expected to grow about as n log n, at most ~5x time for 4x the
// vertices), the largest sphere, and merging many cubes into one mesh.
// Figures are vertices per second.
//
// The allocator's thresholds are pinned (as GLIBC_TUNABLES would) so that
// the page faults of freshly mapped scratch memory, whose cost swings with
// glibc's adaptive mmap threshold, do not swamp the figures.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/mesh/normals.h"
#include "engine/render/engine_state.h"

namespace voxtrel {
namespace {

// A gently rolling height field of side x side vertices, cut into bands
// that each stay within 16-bit indices (neighbouring bands share a row of
// positions, which only the joined weld below smooths across).
std::shared_ptr<TMesh> Grid(int side) {
    auto mesh = std::make_shared<TMesh>();  // bare: not listed, freed with the benchmark
    const int band_rows = std::min(side, TSurface::kMaxIndexedVerts / side);
    for (int row0 = 0; row0 < side - 1; row0 += band_rows - 1) {
        const int rows = std::min(band_rows, side - row0);
        auto s = mesh->CreateSurface();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < side; ++c) {
                const float x = static_cast<float>(c), z = static_cast<float>(row0 + r);
                s->AddVertex(x, std::sin(x * 0.1f) * std::cos(z * 0.13f), z);
            }
        }
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < side; ++c) {
                const int a = r * side + c, b = a + side;
                s->AddTriangle(a, b, a + 1);
                s->AddTriangle(a + 1, b, b + 1);
            }
        }
    }
    return mesh;
}

void SetVertexRate(benchmark::State& state, int64_t verts_per_iteration) {
    state.counters["vertices"] = static_cast<double>(verts_per_iteration);
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(verts_per_iteration * state.iterations()), benchmark::Counter::kIsRate);
}

// UpdateNormals: one weld map per surface (bands of up to 65,536 vertices).
void BM_UpdateNormals(benchmark::State& state) {
    auto mesh = Grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        mesh->UpdateNormals();
        benchmark::ClobberMemory();
    }
    SetVertexRate(state, mesh->CountVertices());
}
BENCHMARK(BM_UpdateNormals)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// One weld map over every vertex of the grid: the growth of the weld itself.
void BM_WeldAllSurfacesAsOne(benchmark::State& state) {
    auto mesh = Grid(static_cast<int>(state.range(0)));
    std::vector<WeldPart> parts;
    for (int i = 1; i <= mesh->CountSurfaces(); ++i) {
        auto s = mesh->GetSurface(i);
        parts.push_back({s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data()});
    }
    for (auto _ : state) {
        WeldedSmoothNormals(parts);
        benchmark::ClobberMemory();
    }
    SetVertexRate(state, mesh->CountVertices());
}
BENCHMARK(BM_WeldAllSurfacesAsOne)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_CreateSphere100(benchmark::State& state) {
    int64_t verts = 0;
    for (auto _ : state) {
        auto sphere = TMesh::CreateSphere(100);
        verts = sphere->CountVertices();
        sphere->FreeEntity();
    }
    SetVertexRate(state, verts);
    ResetEngineState();
}
BENCHMARK(BM_CreateSphere100)->Unit(benchmark::kMillisecond);

void BM_AddMeshThousandCubes(benchmark::State& state) {
    auto cube = TMesh::CreateCube();
    int64_t verts = 0;
    for (auto _ : state) {
        auto target = std::make_shared<TMesh>();
        for (int i = 0; i < 1000; ++i) cube->AddMesh(target);
        verts = target->CountVertices();
    }
    SetVertexRate(state, verts);
    ResetEngineState();
}
BENCHMARK(BM_AddMeshThousandCubes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxtrel

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    benchmark::AddCustomContext("malloc", "mmap_threshold=32MiB trim_threshold=64MiB");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
