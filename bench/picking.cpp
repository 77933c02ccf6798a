// Picking and the collision pass on a large scene: a terrain of about
// 100,000 triangles with 1,000 cubes over it, every mesh picked by its
// triangles; line picks on the terrain alone; and 100 ellipsoid movers
// (radii 0.5, 1) sliding over the terrain, one collision pass per frame.
//
// The picks have a baseline in the same binary: the same segments (for the
// camera pick, the same screen points unprojected the same way), then a
// plain Moller-Trumbore loop over every triangle (held in world space),
// front faces only, nearest hit. Both must find the same points; the program
// prints picks per second of each and how many times faster the engine is.
//
// Line picks (LinePick, polygon mode) on the terrain's 100,352 triangles,
// two fixed sets of 10,000 segments:
//   camera-like:      from 30-90 units above the terrain and up to 60 aside,
//                     through a random point of it and as far again beyond;
//   vertical probes:  16 units straight down, from 4-12 units above it.
// Their aims are 1.2 and 1.8 million picks a second on the machine where
// the plain loop managed about 2,000: 600 and 900 times the plain loop.
// The terrain's collider build is timed too: the first pick after an edit
// pays for it.
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/environment.h"
#include "bench/moller_trumbore.h"
#include "engine/collision/sweep_records.h"

#include "engine/api/voxtrel.h"
#include "engine/collision/col_tree.h"
#include "engine/collision/collision_pass.h"
#include "engine/collision/pick.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"

namespace voxtrel {
namespace {

using bench::Corners3;
using bench::MollerTrumbore;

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

std::vector<MeshPtr> ScatterCubes(Lcg& random) {
    std::vector<MeshPtr> cubes;
    for (int i = 0; i < 1000; ++i) {
        MeshPtr cube = CreateCube();
        const float x = random.Next(2, kSpan - 2), z = random.Next(2, kSpan - 2);
        PositionEntity(cube, x, TerrainHeight(x, z) + random.Next(1.5f, 6), z);
        EntityPickMode(cube, 2);
        cubes.push_back(cube);
    }
    return cubes;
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

// ---- The camera pick and its plain baseline ----------------------------------------

// Every triangle of the mesh, its corners carried into world space.
void AddWorldTriangles(const MeshPtr& mesh, std::vector<Corners3>& out) {
    const auto corner = [&mesh](const SurfacePtr& s, int t, int c) {
        const int v = TriangleVertex(s, t, c);
        TFormPoint(VertexX(s, v), VertexY(s, v), VertexZ(s, v), mesh, nullptr);
        return Vector3{TFormedX(), TFormedY(), TFormedZ()};
    };
    for (int i = 1; i <= CountSurfaces(mesh); ++i) {
        const SurfacePtr s = GetSurface(mesh, i);
        for (int t = 0; t < CountTriangles(s); ++t) out.push_back({corner(s, t, 0), corner(s, t, 1), corner(s, t, 2)});
    }
}

// The screen point's segment from the near to the far plane, as the camera
// pick makes it.
Line3 PickSegment(const TCamera& camera, float x, float y) {
    const double wy = double(TvoxtrelGlobal::height) - y;
    double n[3], f[3];
    gluUnProject(x, wy, 0.0, camera.mod_mat, camera.proj_mat, camera.viewport, &n[0], &n[1], &n[2]);
    gluUnProject(x, wy, 1.0, camera.mod_mat, camera.proj_mat, camera.viewport, &f[0], &f[1], &f[2]);
    const Vector3 from{float(n[0]), float(n[1]), float(-n[2])}, to{float(f[0]), float(f[1]), float(-f[2])};
    return {from, to - from};
}

struct PickScene {
    CameraPtr camera;
    std::vector<Corners3> world;  // every pickable triangle
    std::vector<std::pair<float, float>> points;
};

PickScene BuildPickScene() {
    ResetEngineState();
    Lcg random;
    PickScene scene;
    MeshPtr terrain = MakeTerrain();
    EntityPickMode(terrain, 2);
    const std::vector<MeshPtr> cubes = ScatterCubes(random);
    scene.camera = MakeCamera();
    scene.points.resize(256);
    for (auto& p : scene.points) p = {random.Next(0, kScreen), random.Next(0, kScreen)};
    CameraPick(scene.camera, kScreen / 2, kScreen / 2);  // builds every collider
    AddWorldTriangles(terrain, scene.world);
    for (const MeshPtr& cube : cubes) AddWorldTriangles(cube, scene.world);
    return scene;
}

// Both picks find the same point (or both nothing) for every screen point.
bool SamePicks(PickScene& scene) {
    for (const auto& [x, y] : scene.points) {
        const bool engine = CameraPick(scene.camera, x, y) != nullptr;
        const Line3 segment = PickSegment(*scene.camera, x, y);
        const float t = MollerTrumbore(scene.world, segment);
        if (engine != (t >= 0.0f)) return false;
        if (!engine) continue;
        const Vector3 at = segment.At(t);
        if (std::fabs(at.x - PickedX()) + std::fabs(at.y - PickedY()) + std::fabs(at.z - PickedZ()) > 1e-2f) {
            return false;
        }
    }
    return true;
}

void BM_CameraPickTerrainAndCubes(benchmark::State& state) {
    PickScene scene = BuildPickScene();
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = scene.points[next++ % scene.points.size()];
        hits += CameraPick(scene.camera, x, y) != nullptr;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    ResetEngineState();
}
BENCHMARK(BM_CameraPickTerrainAndCubes)->Unit(benchmark::kMicrosecond);

void BM_CameraPickPlainMollerTrumbore(benchmark::State& state) {
    PickScene scene = BuildPickScene();
    if (!SamePicks(scene)) {
        state.SkipWithError("the plain loop and the camera pick disagree");
        ResetEngineState();
        return;
    }
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = scene.points[next++ % scene.points.size()];
        const float t = MollerTrumbore(scene.world, PickSegment(*scene.camera, x, y));
        benchmark::DoNotOptimize(t);
        hits += t >= 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    ResetEngineState();
}
BENCHMARK(BM_CameraPickPlainMollerTrumbore)->Unit(benchmark::kMicrosecond);

// ---- Line picks on the terrain alone, and their plain baseline ---------------------

constexpr int kLineSegments = 10000;

struct LinePickScene {
    MeshPtr terrain;
    std::vector<Corners3> world;
    std::vector<Line3> camera, probes;

    const std::vector<Line3>& Set(bool vertical) const { return vertical ? probes : camera; }
};

std::vector<Line3> CameraLikeSegments(Lcg& random) {
    std::vector<Line3> out;
    for (int i = 0; i < kLineSegments; ++i) {
        const float x = random.Next(0, kSpan), z = random.Next(0, kSpan);
        const Vector3 point{x, TerrainHeight(x, z), z};
        const Vector3 start{x + random.Next(-60, 60), point.y + random.Next(30, 90), z + random.Next(-60, 60)};
        out.push_back({start, (point - start) * 2.0f});
    }
    return out;
}

std::vector<Line3> VerticalProbes(Lcg& random) {
    std::vector<Line3> out;
    for (int i = 0; i < kLineSegments; ++i) {
        const float x = random.Next(0, kSpan), z = random.Next(0, kSpan);
        out.push_back({{x, TerrainHeight(x, z) + random.Next(4, 12), z}, {0, -16, 0}});
    }
    return out;
}

LinePickScene BuildLinePickScene() {
    ResetEngineState();
    Lcg random;
    LinePickScene scene;
    scene.terrain = MakeTerrain();
    EntityPickMode(scene.terrain, 2);
    scene.camera = CameraLikeSegments(random);
    scene.probes = VerticalProbes(random);
    LinePick(0, 100, 0, 0, -1, 0);  // builds the collider
    AddWorldTriangles(scene.terrain, scene.world);
    return scene;
}

EntityPtr LinePickOf(const Line3& s) {
    return LinePick(s.origin.x, s.origin.y, s.origin.z, s.dir.x, s.dir.y, s.dir.z);
}

// The engine and the plain loop find the same points on the first segments.
bool SameLinePicks(const LinePickScene& scene, bool vertical) {
    const auto& set = scene.Set(vertical);
    for (size_t i = 0; i < 200; ++i) {
        const bool engine = LinePickOf(set[i]) != nullptr;
        const float t = MollerTrumbore(scene.world, set[i]);
        if (engine != (t >= 0.0f)) return false;
        if (!engine) continue;
        const Vector3 at = set[i].At(t);
        if (std::fabs(at.x - PickedX()) + std::fabs(at.y - PickedY()) + std::fabs(at.z - PickedZ()) > 1e-3f) {
            return false;
        }
    }
    return true;
}

void BM_LinePickTerrain(benchmark::State& state, bool vertical) {
    const LinePickScene scene = BuildLinePickScene();
    const auto& set = scene.Set(vertical);
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        hits += LinePickOf(set[next]) != nullptr;
        next = (next + 1) % set.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    ResetEngineState();
}
BENCHMARK_CAPTURE(BM_LinePickTerrain, camera_like, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LinePickTerrain, vertical, true)->Unit(benchmark::kMicrosecond);

// The plain loop costs about the same on every segment, so its iterations
// sample the set from its start.
void BM_LinePickPlainMollerTrumbore(benchmark::State& state, bool vertical) {
    const LinePickScene scene = BuildLinePickScene();
    if (!SameLinePicks(scene, vertical)) {
        state.SkipWithError("the plain loop and the line pick disagree");
        ResetEngineState();
        return;
    }
    const auto& set = scene.Set(vertical);
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        const float t = MollerTrumbore(scene.world, set[next]);
        benchmark::DoNotOptimize(t);
        hits += t >= 0.0f;
        next = (next + 1) % set.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    ResetEngineState();
}
BENCHMARK_CAPTURE(BM_LinePickPlainMollerTrumbore, camera_like, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LinePickPlainMollerTrumbore, vertical, true)->Unit(benchmark::kMicrosecond);

// The terrain's collider built anew, as the first pick after an edit does.
void BM_BuildTerrainCollider(benchmark::State& state) {
    ResetEngineState();
    const MeshPtr terrain = MakeTerrain();
    for (auto _ : state) {
        terrain->col_tree->reset_col_tree = 1;
        terrain->col_tree->TreeCheck(*terrain);
    }
    ResetEngineState();
}
BENCHMARK(BM_BuildTerrainCollider)->Unit(benchmark::kMillisecond);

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

// Prints each pick against its baseline after the table.
class PickReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\n");
        PrintRatio("Camera pick, terrain and cubes (112,352 triangles)", "BM_CameraPickTerrainAndCubes",
                   "BM_CameraPickPlainMollerTrumbore", 0);
        PrintRatio("Line pick, terrain (100,352 triangles), camera-like", "BM_LinePickTerrain/camera_like",
                   "BM_LinePickPlainMollerTrumbore/camera_like", 600);
        PrintRatio("Line pick, terrain (100,352 triangles), vertical probes", "BM_LinePickTerrain/vertical",
                   "BM_LinePickPlainMollerTrumbore/vertical", 900);
        const double build = Find("BM_BuildTerrainCollider");
        if (build > 0) std::printf("Collider build, terrain (100,352 triangles): %.1f ms\n", build);
    }

private:
    void PrintRatio(const char* label, const std::string& engine, const std::string& plain, int aim) const {
        const double e = Find(engine), p = Find(plain);
        if (e <= 0 || p <= 0) return;
        std::printf("%s:\n  engine %.0f picks/s, plain Moller-Trumbore loop %.0f picks/s: %.1fx faster", label,
                    1e6 / e, 1e6 / p, p / e);
        if (aim > 0) std::printf(" (aim %dx)", aim);
        std::printf("\n");
    }
    double Find(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? -1 : it->second;
    }
    std::map<std::string, double> times_;  // per iteration, in each benchmark's unit
};

}  // namespace
}  // namespace voxtrel

int main(int argc, char** argv) {
    voxtrel::PickReporter reporter;
    return voxtrel::bench::RunBenchmarks(argc, argv, reporter, [&] { reporter.PrintRatios(); });
}
