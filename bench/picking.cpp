// Picking and the collision pass on a large scene: a terrain of about
// 100,000 triangles with 1,000 cubes over it, every mesh picked by its
// triangles; and 100 ellipsoid movers (radii 0.5, 1) sliding over the
// terrain, one collision pass per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/api/voxtrel.h"
#include "engine/collision/collision_pass.h"
#include "engine/collision/pick.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"

namespace voxtrel {
namespace {

constexpr int kCells = 224;  // 224 x 224 quads: 100,352 triangles
constexpr float kSpan = 224.0f;
constexpr int kScreen = 512;

float TerrainHeight(float x, float z) {
    return 2.0f * std::sin(x * 0.15f) * std::cos(z * 0.1f) + 0.5f * std::sin(x * 0.7f + z * 0.3f);
}

// A height field over 0..kSpan in x and z, facing up.
MeshPtr MakeTerrain() {
    MeshPtr terrain = CreateMesh();
    auto surface = terrain->CreateSurface();
    const float step = kSpan / kCells;
    for (int i = 0; i <= kCells; ++i) {
        for (int j = 0; j <= kCells; ++j) {
            const float x = j * step, z = i * step;
            surface->AddVertex(x, TerrainHeight(x, z), z);
        }
    }
    const int row = kCells + 1;
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            const int v00 = i * row + j, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
            surface->AddTriangle(v00, v01, v11);
            surface->AddTriangle(v00, v11, v10);
        }
    }
    return terrain;
}

// A small linear congruential generator: the same scene on every run.
class Lcg {
public:
    float Next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state_ >> 8) / float(1u << 24);
    }

private:
    uint32_t state_ = 12345u;
};

void ScatterCubes(Lcg& random) {
    for (int i = 0; i < 1000; ++i) {
        MeshPtr cube = CreateCube();
        const float x = random.Next(2, kSpan - 2), z = random.Next(2, kSpan - 2);
        PositionEntity(cube, x, TerrainHeight(x, z) + random.Next(1.5f, 6), z);
        EntityPickMode(cube, 2);
    }
}

// The matrices a render of a 512 x 512 screen would have stored: 90 degrees
// across, near 0.5, far 300, the camera above the terrain looking down into it.
CameraPtr MakeCamera() {
    TvoxtrelGlobal::width = TvoxtrelGlobal::height = kScreen;
    CameraPtr camera = CreateCamera();
    PositionEntity(camera, kSpan / 2, 40, -20);
    RotateEntity(camera, 35, 0, 0);
    const TMatrix view = camera->mat.Inverse();
    for (int i = 0; i < 16; ++i) camera->mod_mat[i] = view.grid[i / 4][i % 4];
    camera->mod_mat[15] = 1.0;
    const double n = 0.5, f = 300.0;
    const double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                   0, 0, -2 * f * n / (f - n), 0};
    for (int i = 0; i < 16; ++i) camera->proj_mat[i] = projection[i];
    camera->viewport[2] = camera->viewport[3] = kScreen;
    return camera;
}

void BM_CameraPickTerrainAndCubes(benchmark::State& state) {
    ResetEngineState();
    Lcg random;
    MeshPtr terrain = MakeTerrain();
    EntityPickMode(terrain, 2);
    ScatterCubes(random);
    CameraPtr camera = MakeCamera();

    std::vector<std::pair<float, float>> points(256);
    for (auto& p : points) p = {random.Next(0, kScreen), random.Next(0, kScreen)};
    CameraPick(camera, kScreen / 2, kScreen / 2);  // builds every collider

    size_t next = 0, hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = points[next++ % points.size()];
        hits += CameraPick(camera, x, y) != nullptr;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    ResetEngineState();
}
BENCHMARK(BM_CameraPickTerrainAndCubes)->Unit(benchmark::kMicrosecond);

struct Mover {
    EntityPtr entity;
    float dx, dz;
};

void Respawn(Lcg& random, Mover& mover) {
    const float x = random.Next(20, kSpan - 20), z = random.Next(20, kSpan - 20);
    PositionEntity(mover.entity, x, TerrainHeight(x, z) + 1.05f, z);
    ResetEntity(mover.entity);
}

// Each frame every mover falls 0.3 and drifts 0.2 sideways, so every pass
// lands it on the slope under it and slides it along.
void BM_CollisionPassEllipsoidsOnTerrain(benchmark::State& state) {
    ResetEngineState();
    Lcg random;
    MeshPtr terrain = MakeTerrain();
    EntityType(terrain, 2);
    Collisions(1, 2, 2, 2);
    std::vector<Mover> movers(100);
    for (Mover& mover : movers) {
        mover.entity = CreatePivot();
        EntityRadius(mover.entity, 0.5f, 1.0f);
        EntityType(mover.entity, 1);
        const float angle = random.Next(0, 6.2831853f);
        mover.dx = 0.2f * std::cos(angle);
        mover.dz = 0.2f * std::sin(angle);
        Respawn(random, mover);
    }
    RunCollisionPass();  // builds the terrain's collider

    size_t impacts = 0;
    for (auto _ : state) {
        for (Mover& mover : movers) {
            const float x = EntityX(mover.entity), z = EntityZ(mover.entity);
            if (x < 5 || x > kSpan - 5 || z < 5 || z > kSpan - 5) Respawn(random, mover);
            TranslateEntity(mover.entity, mover.dx, -0.3f, mover.dz);
        }
        RunCollisionPass();
        for (const Mover& mover : movers) impacts += CountCollisions(mover.entity);
    }
    state.counters["impacts_per_mover"] = double(impacts) / double(state.iterations() * movers.size());
    ResetEngineState();
}
BENCHMARK(BM_CollisionPassEllipsoidsOnTerrain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxtrel

BENCHMARK_MAIN();
