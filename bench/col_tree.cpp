// The mesh collider tree against a brute-force loop over every triangle, on
// a terrain-like height field of 100,000 triangles (250 x 200 cells of one
// unit), with two fixed sets of 10,000 segments:
//   camera picks:     from 30-90 units above the mesh or beside it, through
//                     a random point of it and as far again beyond;
//   vertical probes:  16 units straight down, from 4-12 units above it.
// each with a radius of 0 and of 0.5. One iteration sweeps one segment, the
// next iteration the next segment of the set. The brute-force loops cost
// about the same on every segment, so their iterations sample the set from
// its start.
//
// Two baselines, in the same binary:
//   moller_trumbore  (radius 0) a plain Moller-Trumbore ray test over every
//                    triangle, front faces only, keeping the nearest hit:
//                    the loop a program without a tree would write;
//   swept_brute      the engine's own swept-sphere test on every triangle
//                    (radius 0.5, where no plain ray test applies; and radius
//                    0 for reference only: that test does far more work per
//                    triangle than a ray test, so it flatters the tree).
// At the end the program prints how many times faster the tree is than each
// (goals: 20x for camera picks, 50x for vertical probes, against the plain
// loop where there is one), the sweeps per second of each, and the time to
// build the tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/environment.h"
#include "bench/moller_trumbore.h"
#include "engine/collision/col_tree.h"
#include "engine/collision/sweep.h"
#include "engine/collision/triangle_tree.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {
namespace {

using bench::Corners3;
using bench::MollerTrumbore;

constexpr int kCellsX = 250;
constexpr int kCellsZ = 200;
constexpr int kSegments = 10000;
constexpr float kHalfX = kCellsX * 0.5f;
constexpr float kHalfZ = kCellsZ * 0.5f;

float Height(float x, float z) {
    return 6.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f) +
           2.0f * std::sin(x * 0.23f + z * 0.17f);
}

// The terrain as a bare mesh (not in the entity list), centred on the origin.
std::shared_ptr<TMesh> Terrain() {
    auto mesh = std::make_shared<TMesh>();
    auto s = mesh->CreateSurface();
    for (int z = 0; z <= kCellsZ; ++z) {
        for (int x = 0; x <= kCellsX; ++x) {
            const float wx = x - kHalfX, wz = z - kHalfZ;
            s->AddVertex(wx, Height(wx, wz), wz);
        }
    }
    const int side = kCellsX + 1;
    for (int z = 0; z < kCellsZ; ++z) {
        for (int x = 0; x < kCellsX; ++x) {
            const int a = z * side + x, b = a + side;
            s->AddTriangle(a, b, a + 1);
            s->AddTriangle(a + 1, b, b + 1);
        }
    }
    return mesh;
}

std::vector<Line3> CameraPicks() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Line3> out;
    for (int i = 0; i < kSegments; ++i) {
        const float px = (unit(rng) * 2 - 1) * kHalfX, pz = (unit(rng) * 2 - 1) * kHalfZ;
        const Vector3 point{px, Height(px, pz), pz};
        Vector3 start;
        if (i % 2 == 0) {  // above, looking down at an angle
            start = {px + (unit(rng) * 2 - 1) * 60, point.y + 30 + unit(rng) * 60,
                     pz + (unit(rng) * 2 - 1) * 60};
        } else {  // beside, 30-90 units out from one of the four edges
            const float out_by = 30 + unit(rng) * 60, along = unit(rng) * 2 - 1;
            const float height = 2 + unit(rng) * 30;
            switch (i / 2 % 4) {
            case 0: start = {-kHalfX - out_by, height, along * kHalfZ}; break;
            case 1: start = {kHalfX + out_by, height, along * kHalfZ}; break;
            case 2: start = {along * kHalfX, height, -kHalfZ - out_by}; break;
            default: start = {along * kHalfX, height, kHalfZ + out_by}; break;
            }
        }
        out.push_back({start, (point - start) * 2.0f});
    }
    return out;
}

std::vector<Line3> VerticalProbes() {
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Line3> out;
    for (int i = 0; i < kSegments; ++i) {
        const float x = (unit(rng) * 2 - 1) * kHalfX, z = (unit(rng) * 2 - 1) * kHalfZ;
        out.push_back(NewLine3(x, Height(x, z) + 4 + unit(rng) * 8, z, 0, -16, 0));
    }
    return out;
}

struct Scene {
    std::shared_ptr<TMesh> mesh = Terrain();
    std::vector<Line3> camera = CameraPicks();
    std::vector<Line3> probes = VerticalProbes();
    Transform3 place;  // the mesh stands at the origin, unturned

    // The current collider (building it when needed); a rebuild replaces it.
    const TriangleTree& Tree() {
        mesh->col_tree->TreeCheck(*mesh);
        return *mesh->col_tree->c_col_tree;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Every triangle in turn, placed as the tree places it.
bool BruteForce(const TriangleTree& tree, const Line3& segment, float r, const Transform3& place,
                SweepHit& hit) {
    bool accepted = false;
    const auto& v = tree.vertices();
    for (const TreeTriangle& t : tree.triangles()) {
        if (hit.SweepTriangle(segment, r, place.Apply(v[t.i0]), place.Apply(v[t.i1]),
                              place.Apply(v[t.i2]))) {
            hit.surface = t.surface;
            hit.triangle = t.index;
            accepted = true;
        }
    }
    return accepted;
}

// The terrain's triangles as a program keeps them for a plain ray test.
const std::vector<Corners3>& FlatTriangles(const TriangleTree& tree) {
    static std::vector<Corners3> flat;
    if (flat.empty()) {
        const auto& v = tree.vertices();
        for (const TreeTriangle& t : tree.triangles()) flat.push_back({v[t.i0], v[t.i1], v[t.i2]});
    }
    return flat;
}

const std::vector<Line3>& SetOf(Scene& scene, bool probes) {
    return probes ? scene.probes : scene.camera;
}

// The two loops must find the same hits at practically the same times. Not
// always exactly the same: an edge contact's time, solved in floats, may come
// out a hair before its triangle's plane time, and a triangle whose plane
// time is later than the best so far is passed over; so the order in which
// the triangles are met can shift a sphere's hit time by about 1e-5 (and
// ties name different triangles).
bool SameHits(Scene& scene, bool probes, float r) {
    const auto& set = SetOf(scene, probes);
    const TriangleTree& tree = scene.Tree();
    for (int i = 0; i < 200; ++i) {
        SweepHit a = NewSweepHit(), b = NewSweepHit();
        const bool ha = tree.Sweep(set[i], r, scene.place, a);
        const bool hb = BruteForce(tree, set[i], r, scene.place, b);
        if (ha != hb || std::fabs(a.time - b.time) > 1e-4f) return false;
    }
    return true;
}

// The plain loop must find what the tree finds (hit or miss, and when).
bool SameAsPlainLoop(Scene& scene, bool probes) {
    const auto& set = SetOf(scene, probes);
    const TriangleTree& tree = scene.Tree();
    for (int i = 0; i < 200; ++i) {
        SweepHit a = NewSweepHit();
        const bool ha = tree.Sweep(set[i], 0.0f, scene.place, a);
        const float t = MollerTrumbore(FlatTriangles(tree), set[i]);
        if (ha != (t >= 0.0f) || (ha && std::fabs(a.time - t) > 1e-4f)) return false;
    }
    return true;
}

void PlainLoop(benchmark::State& state, bool probes) {
    Scene& scene = TheScene();
    if (!SameAsPlainLoop(scene, probes)) {
        state.SkipWithError("tree and Moller-Trumbore loop disagree");
        return;
    }
    const auto& tris = FlatTriangles(scene.Tree());
    const auto& set = SetOf(scene, probes);
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const float t = MollerTrumbore(tris, set[next]);
        benchmark::DoNotOptimize(t);
        hits += t >= 0.0f;
        next = (next + 1) % set.size();
    }
    state.counters["hit_share"] =
        benchmark::Counter(double(hits) / double(std::max<int64_t>(state.iterations(), 1)));
}

bool CheckedOnce(Scene& scene, bool probes, float r) {
    static std::map<std::pair<bool, float>, bool> checked;
    const auto key = std::make_pair(probes, r);
    if (!checked.count(key)) checked[key] = SameHits(scene, probes, r);
    return checked[key];
}

void Sweeps(benchmark::State& state, bool probes, bool use_tree, float r) {
    Scene& scene = TheScene();
    const TriangleTree& tree = scene.Tree();
    if (!CheckedOnce(scene, probes, r)) {
        state.SkipWithError("tree and brute force disagree");
        return;
    }
    const auto& set = SetOf(scene, probes);
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        SweepHit hit = NewSweepHit();
        const bool accepted = use_tree ? tree.Sweep(set[next], r, scene.place, hit)
                                       : BruteForce(tree, set[next], r, scene.place, hit);
        benchmark::DoNotOptimize(hit);
        hits += accepted;
        next = (next + 1) % set.size();
    }
    state.counters["hit_share"] =
        benchmark::Counter(double(hits) / double(std::max<int64_t>(state.iterations(), 1)));
}

void BuildTree(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.mesh->col_tree->reset_col_tree = 1;
        scene.mesh->col_tree->TreeCheck(*scene.mesh);
    }
    state.counters["triangles"] = double(scene.Tree().triangles().size());
}

std::string SetName(bool probes) { return probes ? "vertical_probes" : "camera_picks"; }
std::string RadiusName(float r) { return r == 0.0f ? "r:0" : "r:0.5"; }

std::string SweepName(bool probes, bool tree, float r) {
    return SetName(probes) + (tree ? "/tree/" : "/swept_brute/") + RadiusName(r);
}
std::string PlainName(bool probes) { return SetName(probes) + "/moller_trumbore/r:0"; }

// Keeps each benchmark's time per iteration for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nTree against the baselines (times faster; sweeps per second):\n");
        for (const bool probes : {false, true}) {
            for (const float r : {0.0f, 0.5f}) {
                const double tree = Find(SweepName(probes, true, r));
                if (tree <= 0) continue;
                const std::string label = SetName(probes) + " " + RadiusName(r);
                std::printf("  %-22s tree %10.0f/s", label.c_str(), PerSecond(tree));
                const double plain = r == 0.0f ? Find(PlainName(probes)) : -1;
                if (plain > 0) {
                    std::printf(" | Moller-Trumbore %8.0f/s %8.1fx (goal %dx)", PerSecond(plain), plain / tree,
                                probes ? 50 : 20);
                }
                const double swept = Find(SweepName(probes, false, r));
                if (swept > 0) std::printf(" | swept brute %7.0f/s %8.1fx", PerSecond(swept), swept / tree);
                std::printf("\n");
            }
        }
        const double build = Find("build_tree");
        if (build > 0) std::printf("Tree build, 100,000 triangles: %.1f ms\n", build);
    }

private:
    double Find(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? -1 : it->second;
    }
    // Times are in the unit each benchmark reports.
    double PerSecond(double time) const { return time > 0 ? 1e6 / time : 0; }
    std::map<std::string, double> times_;
};

void RegisterAll() {
    for (const bool probes : {false, true}) {
        for (const float r : {0.0f, 0.5f}) {
            for (const bool tree : {true, false}) {
                auto* b = benchmark::RegisterBenchmark(
                    SweepName(probes, tree, r).c_str(),
                    [=](benchmark::State& s) { Sweeps(s, probes, tree, r); });
                b->Unit(benchmark::kMicrosecond);
            }
        }
        benchmark::RegisterBenchmark(PlainName(probes).c_str(), [=](benchmark::State& s) { PlainLoop(s, probes); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("build_tree", BuildTree)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace voxtrel

int main(int argc, char** argv) {
    voxtrel::RegisterAll();
    voxtrel::RatioReporter reporter;
    return voxtrel::bench::RunBenchmarks(argc, argv, reporter, [&] { reporter.PrintRatios(); });
}
