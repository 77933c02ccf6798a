// How the engine's costs grow with the work, at the sizes a real program
// reaches: each shape runs at n and at 4n, and the end of the run prints the
// ratio of the two times beside 4 (the ratio of work that is in step with
// the size) and the most the shape may reach.
//
//   children by number     GetChild(parent, i) for i = 1..n over n children
//   surfaces by number     GetSurface(mesh, i) for i = 1..n over n surfaces
//   first pick             a line pick that builds the collider of a mesh of
//                          n one-triangle surfaces
//   LoadMesh, one mesh     a B3D mesh of n triangle lists, each with a brush
//                          of its own, loaded flat
//   LoadMesh, child meshes n child meshes of one surface each, brushes all
//                          different, loaded flat
//   CopyMesh               of a mesh of n surfaces whose brushes all differ
//   B3D subtrees           a B3D scene of n objects, each a node with a
//                          small subtree of three nodes below it
//   ClearWorld textures    ClearWorld of n textures
//   CopyEntity chain       a copy of a chain n deep, of pivots and meshes
//   B3D bones              a B3D mesh of n surfaces and n bones, 3 weights each
//
// Limits: 5 for all but the bones (a bone's weight may reach every surface
// whose vertex range holds it, so 4x the surfaces and 4x the bones may cost
// 16x).
//
// Baselines: the loops by number run beside the same loops over the engine's
// own lists (the plainest code that visits the same objects), CopyMesh beside
// making the same surfaces without a search, and each B3D and LoadMesh shape
// beside reading the same file's bytes. Untimed set-up
// (building the scene, writing the file) and freeing the results stay
// outside the timings. Each shape that builds something runs once untimed
// before its timed rounds: otherwise a size timed over few rounds would be
// timed mostly on the page faults of a heap that grows to its size.
//
// The figures are the fastest round of each run over its repetitions. Each
// repetition of a shape runs in a process of its own, from a heap that no
// other run has used, and the repetitions of all shapes take turns: see
// RunRepetition. The program takes about seven minutes.
//
// What the ratios cannot take out is the memory hierarchy: 4n objects fit
// the caches less well than n, and a walk that costs the same instructions
// per object costs more time per object (the plain list walks of the
// baselines grow 6 to 11 times). The mesh shapes start at 16,384 surfaces,
// past the sizes at which their surfaces leave the caches. Counted by
// callgrind, the instructions of each shape grow 4.0 to 4.1 times, the first
// pick's 4.4 times (its tree is built by sorting, n log n).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "bench/environment.h"
#include "engine/api/voxtrel.h"
#include "engine/collision/col_tree.h"
#include "engine/import/byte_reader.h"
#include "engine/material/texture.h"
#include "engine/material/texture_upload.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "tests/support/model_files.h"
#include "tests/support/no_gl_uploader.h"

namespace voxtrel {
namespace {

using test::B3DWriter;

std::string ScratchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("voxtrel-bench-growth-" + name)).string();
}

// A distinct colour per number (0-255 channels), so that no two brushes of a
// shape compare equal.
B3DWriter::Brush DistinctBrush(int i) {
    B3DWriter::Brush b;
    b.name = "b" + std::to_string(i);
    b.r = static_cast<float>(i % 256) / 255.0f;
    b.g = static_cast<float>((i / 256) % 256) / 255.0f;
    b.b = 0.5f;
    return b;
}

void WriteBrushes(B3DWriter& f, int n) {
    f.Open("BRUS");
    f.w.I32(0);
    for (int i = 0; i < n; ++i) {
        const B3DWriter::Brush b = DistinctBrush(i);
        f.w.CString(b.name);
        f.w.F32(b.r), f.w.F32(b.g), f.w.F32(b.b), f.w.F32(b.a), f.w.F32(b.shine);
        f.w.I32(b.blend), f.w.I32(b.fx);
    }
    f.Close();
}

// Three vertices per triangle, no normals: (x, y, z) each.
std::vector<float> TriangleVertices(int triangles) {
    std::vector<float> v;
    for (int i = 0; i < triangles; ++i) {
        const auto x = static_cast<float>(i);
        v.insert(v.end(), {x, 0, 0, x, 1, 0, x + 1, 0, 0});
    }
    return v;
}

// One mesh of n triangle lists, list i one triangle painted with brush i;
// with bones, n bones below it, bone i weighting list i's three corners.
std::vector<uint8_t> MeshOfDistinctSurfaces(int n, bool with_bones) {
    B3DWriter f;
    WriteBrushes(f, n);
    f.OpenNode("mesh");
    f.OpenMesh();
    f.Vrts(0, 0, 0, TriangleVertices(n));
    for (int i = 0; i < n; ++i) f.Tris(i, {3 * i, 3 * i + 1, 3 * i + 2});
    f.Close();
    if (with_bones) {
        f.Anim(10);
        for (int i = 0; i < n; ++i) {
            f.OpenNode("bone" + std::to_string(i), {static_cast<float>(i), 0, 0});
            f.Bone({{3 * i, 1.0f}, {3 * i + 1, 0.5f}, {3 * i + 2, 0.25f}});
            f.Close();
        }
    }
    f.Close();
    return f.File();
}

// A root with n child nodes, each a mesh of one triangle in a brush of its own.
std::vector<uint8_t> ChildMeshesOfDistinctBrushes(int n) {
    B3DWriter f;
    WriteBrushes(f, n);
    f.OpenNode("root");
    for (int i = 0; i < n; ++i) {
        f.OpenNode("child" + std::to_string(i), {static_cast<float>(i), 0, 0});
        f.OpenMesh();
        f.Vrts(0, 0, 0, TriangleVertices(1));
        f.Tris(i, {0, 1, 2});
        f.Close();
        f.Close();
    }
    f.Close();
    return f.File();
}

// A root with n objects, each a node with two parts below it, the first
// with a part of its own: the second part follows a deeper node, so the
// loader steps back up to its object, the last of the root's children.
std::vector<uint8_t> SceneOfSmallSubtrees(int n) {
    B3DWriter f;
    f.OpenNode("scene");
    for (int i = 0; i < n; ++i) {
        f.OpenNode("object" + std::to_string(i), {static_cast<float>(i), 0, 0});
        f.OpenNode("arm", {1, 0, 0});
        f.OpenNode("hand", {1, 0, 0});
        f.Close();
        f.Close();
        f.OpenNode("head", {0, 1, 0});
        f.Close();
        f.Close();
    }
    f.Close();
    return f.File();
}

// ---- Scenes built in memory -------------------------------------------------------

MeshPtr MeshOfOneTriangleSurfaces(int n, bool distinct_brushes) {
    MeshPtr mesh = CreateMesh();
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<TBrush> brush;
        if (distinct_brushes) brush = CreateBrush(static_cast<float>(i % 256), static_cast<float>(i / 256), 128);
        SurfacePtr s = CreateSurface(mesh, brush);
        const auto x = static_cast<float>(i);
        AddVertex(s, x, 0, 0);
        AddVertex(s, x, 1, 0);
        AddVertex(s, x + 1, 0, 0);
        AddTriangle(s, 0, 1, 2);
    }
    return mesh;
}

EntityPtr ParentOf(int children) {
    EntityPtr parent = CreatePivot();
    for (int i = 0; i < children; ++i) CreatePivot(parent);
    return parent;
}

// Pivots and meshes by turns, each below the one before.
EntityPtr ChainOf(int depth) {
    EntityPtr root = CreatePivot();
    EntityPtr last = root;
    for (int i = 1; i < depth; ++i) {
        last = i % 2 ? EntityPtr(CreateMesh(last)) : EntityPtr(CreatePivot(last));
        PositionEntity(last, 0, 1, 0);
        TurnEntity(last, 0, 5, 0);
    }
    return root;
}

// Every run starts from a fresh engine and frees all it made; without a
// fixed malloc threshold the allocator hands large blocks back to the system
// between rounds and the next round measures page faults. The heap is
// trimmed first: the free blocks that the runs before left behind merge, and
// the new scene is laid out in order instead of over their scattered
// remains, as in a program that has just started.
void FreshEngine() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    ResetEngineState();
    malloc_trim(0);
}

// The allocator merges the small blocks freed since its last large request
// at its next one. Made here, after an untimed free, that request keeps a
// round from paying for the frees of the round before.
void SettleHeap() {
    void* block = std::malloc(1 << 20);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Times each round of a run by itself as well, and gives the run's fastest
// round as its "fastest_ms" counter when it ends. The mean of a run keeps
// the rounds that whatever else ran on the machine slowed down; the fastest
// round is the one that measured the code.
class RoundTimer {
public:
    explicit RoundTimer(benchmark::State& state) : state_(state) {}
    RoundTimer(const RoundTimer&) = delete;
    RoundTimer& operator=(const RoundTimer&) = delete;
    ~RoundTimer() { state_.counters["fastest_ms"] = fastest_ms_; }

    template <class Work>
    void Time(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        fastest_ms_ = std::min(fastest_ms_, took.count());
    }

private:
    benchmark::State& state_;
    double fastest_ms_ = std::numeric_limits<double>::infinity();
};

// Rounds that are all timed work.
template <class Work>
void TimeEachRound(benchmark::State& state, Work&& work) {
    RoundTimer rounds(state);
    for (auto _ : state) rounds.Time(work);
}

// ---- The shapes ---------------------------------------------------------------------

void ChildrenByNumber(benchmark::State& state, int n) {
    FreshEngine();
    const EntityPtr parent = ParentOf(n);
    TimeEachRound(state, [&] {
        for (int i = 1; i <= n; ++i) benchmark::DoNotOptimize(GetChild(parent, i).get());
    });
    ResetEngineState();
}

void ChildrenInListOrder(benchmark::State& state, int n) {
    FreshEngine();
    const EntityPtr parent = ParentOf(n);
    TimeEachRound(state, [&] {
        for (const auto& child : parent->child_list) benchmark::DoNotOptimize(child.get());
    });
    ResetEngineState();
}

void SurfacesByNumber(benchmark::State& state, int n) {
    FreshEngine();
    const MeshPtr mesh = MeshOfOneTriangleSurfaces(n, false);
    TimeEachRound(state, [&] {
        for (int i = 1; i <= n; ++i) benchmark::DoNotOptimize(GetSurface(mesh, i).get());
    });
    ResetEngineState();
}

void SurfacesInListOrder(benchmark::State& state, int n) {
    FreshEngine();
    const MeshPtr mesh = MeshOfOneTriangleSurfaces(n, false);
    TimeEachRound(state, [&] {
        for (const auto& s : *mesh->surf_list) benchmark::DoNotOptimize(s.get());
    });
    ResetEngineState();
}

void FirstPick(benchmark::State& state, int n) {
    FreshEngine();
    const MeshPtr mesh = MeshOfOneTriangleSurfaces(n, false);
    EntityPickMode(mesh, 2);
    RoundTimer rounds(state);
    for (auto _ : state) {
        mesh->col_tree->reset_col_tree = 1;  // as after an edit: the pick builds the collider
        rounds.Time([&] { benchmark::DoNotOptimize(LinePick(0.25f, 0.25f, 5, 0, 0, -10).get()); });
    }
    ResetEngineState();
}

// Times `copy` on a scene built before; each copy is freed outside the timing.
void TimeCopies(benchmark::State& state, const std::function<EntityPtr()>& copy) {
    FreeEntity(copy());  // untimed: the heap grows to the copy's size first
    RoundTimer rounds(state);
    for (auto _ : state) {
        EntityPtr made;
        rounds.Time([&] { made = copy(); });
        state.PauseTiming();
        FreeEntity(made);
        SettleHeap();
        state.ResumeTiming();
    }
    ResetEngineState();
}

void CopyMeshOfDistinctSurfaces(benchmark::State& state, int n) {
    FreshEngine();
    const MeshPtr mesh = MeshOfOneTriangleSurfaces(n, true);
    state.counters["surfaces"] = n;
    TimeCopies(state, [&] { return CopyMesh(mesh); });
}

// Baseline: the same new surfaces made without looking for one to join (the
// brushes are known to differ), each vertex and triangle copied as CopyMesh
// copies them.
void CopySurfacesOneByOne(benchmark::State& state, int n) {
    FreshEngine();
    const MeshPtr mesh = MeshOfOneTriangleSurfaces(n, true);
    TimeCopies(state, [&] {
        MeshPtr copy = CreateMesh();
        for (const auto& p : *mesh->surf_list) {
            const SurfacePtr q = CreateSurface(copy);
            q->brush = p->brush->Copy();
            for (int v = 0; v < p->no_verts; ++v) q->AddVertexFrom(*p, v);
            for (int t = 0; t < p->no_tris; ++t)
                q->AddTriangle(p->TriangleVertex(t, 0), p->TriangleVertex(t, 1), p->TriangleVertex(t, 2));
        }
        return copy;
    });
}

void ClearWorldTextures(benchmark::State& state, int n) {
    FreshEngine();
    SetTextureUploader(std::make_shared<test::NoGLUploader>());
    for (int i = 0; i < n; ++i) CreateTexture(4, 4);  // untimed: the heap grows first
    ClearWorld(1, 1, 1);
    RoundTimer rounds(state);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) CreateTexture(4, 4);
        state.ResumeTiming();
        rounds.Time([] { ClearWorld(1, 1, 1); });
    }
    ResetEngineState();  // the GL uploader again
}

void CopyEntityChain(benchmark::State& state, int n) {
    FreshEngine();
    const EntityPtr chain = ChainOf(n);
    TimeCopies(state, [&] { return CopyEntity(chain); });
}

// A file shape, loaded with `load`; the result is freed outside the timing.
void LoadFile(benchmark::State& state, const std::vector<uint8_t>& bytes, MeshPtr (*load)(const std::string&)) {
    FreshEngine();
    const std::string path = ScratchPath("model.b3d");
    test::SaveBytes(path, bytes);
    FreeEntity(load(path));  // untimed: the heap grows to the load's size first
    ResetEngineState();
    SettleHeap();
    RoundTimer rounds(state);
    for (auto _ : state) {
        MeshPtr mesh;
        rounds.Time([&] { mesh = load(path); });
        state.PauseTiming();
        state.counters["surfaces"] = CountSurfaces(mesh);
        FreeEntity(mesh);
        ResetEngineState();
        SettleHeap();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::remove(path.c_str());
    ResetEngineState();
}

MeshPtr LoadFlat(const std::string& path) { return LoadMesh(path); }
MeshPtr LoadAnimated(const std::string& path) { return LoadAnimMesh(path); }

// Baseline of the file shapes: the same file's bytes into memory.
void ReadBytes(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    const std::string path = ScratchPath("bytes.b3d");
    test::SaveBytes(path, bytes);
    TimeEachRound(state, [&] { benchmark::DoNotOptimize(ByteReader::FromFile(path)->Size()); });
    std::remove(path.c_str());
}

struct Shape {
    const char* name;
    int small_n;  // the large run has four times as many
    double limit;  // the most the large run may take, in small runs
    std::function<void(benchmark::State&, int)> run;
    std::function<void(benchmark::State&, int)> baseline;  // may be empty
};

// A file shape and its baseline, from a writer of n.
Shape FileShape(const char* name, int small_n, double limit, std::vector<uint8_t> (*write)(int),
                MeshPtr (*load)(const std::string&)) {
    return {name, small_n, limit, [=](benchmark::State& s, int n) { LoadFile(s, write(n), load); },
            [=](benchmark::State& s, int n) { ReadBytes(s, write(n)); }};
}

std::vector<uint8_t> OneMesh(int n) { return MeshOfDistinctSurfaces(n, false); }
std::vector<uint8_t> OneMeshWithBones(int n) { return MeshOfDistinctSurfaces(n, true); }

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"children_by_number", 5'000, 5, ChildrenByNumber, ChildrenInListOrder},
        {"surfaces_by_number", 4'000, 5, SurfacesByNumber, SurfacesInListOrder},
        {"first_pick", 4'000, 5, FirstPick, {}},
        FileShape("loadmesh_one_mesh", 16'384, 5, OneMesh, LoadFlat),
        FileShape("loadmesh_child_meshes", 16'384, 5, ChildMeshesOfDistinctBrushes, LoadFlat),
        {"copymesh", 16'384, 5, CopyMeshOfDistinctSurfaces, CopySurfacesOneByOne},
        FileShape("b3d_small_subtrees", 8'000, 5, SceneOfSmallSubtrees, LoadAnimated),
        {"clearworld_textures", 2'000, 5, ClearWorldTextures, {}},
        {"copyentity_chain", 1'000, 5, CopyEntityChain, {}},
        FileShape("b3d_bones", 2'000, 16, OneMeshWithBones, LoadAnimated),
    };
    return shapes;
}

std::string RunName(const Shape& shape, int n, bool baseline = false) {
    return std::string(baseline ? "BM_Baseline/" : "BM_Growth/") + shape.name + "/" + std::to_string(n);
}

// How many times each run is repeated, each time in a process of its own
// (see RunRepetition), the repetitions of all shapes taken in turns.
constexpr int kRepetitions = 7;

void RegisterShape(const Shape& shape) {
    for (int n : {shape.small_n, 4 * shape.small_n}) {
        benchmark::RegisterBenchmark(RunName(shape, n).c_str(), shape.run, n)->Unit(benchmark::kMillisecond);
        if (shape.baseline)
            benchmark::RegisterBenchmark(RunName(shape, n, true).c_str(), shape.baseline, n)
                ->Unit(benchmark::kMillisecond);
    }
}

// Keeps the fastest round of each run, over all its repetitions, and prints
// the ratios at the end; prints nothing while the runs go on.
class FastestRounds : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            const auto fastest = run.counters.find("fastest_ms");
            if (run.run_type == Run::RT_Iteration && fastest != run.counters.end())
                Keep(run.run_name.function_name, fastest->second);
        }
    }

    // Returns whether every shape that ran at both sizes kept within its limit.
    bool PrintRatios() const {
        bool within = true;
        std::printf("\nGrowth from n to 4n, the fastest round of %d repetitions each (in step with the work: 4):\n",
                    kRepetitions);
        std::printf("  %-24s %7s %12s %12s %8s %6s\n", "shape", "n", "time(n)", "time(4n)", "ratio", "limit");
        for (const Shape& shape : Shapes()) {
            const double small = Ms(RunName(shape, shape.small_n));
            const double large = Ms(RunName(shape, 4 * shape.small_n));
            if (small <= 0 || large <= 0) continue;
            const double ratio = large / small;
            within = within && ratio <= shape.limit;
            std::printf("  %-24s %7d %9.3f ms %9.3f ms %8.2f %6.0f%s\n", shape.name, shape.small_n, small, large, ratio,
                        shape.limit, ratio <= shape.limit ? "" : "  OVER");
            const double base_small = Ms(RunName(shape, shape.small_n, true));
            const double base_large = Ms(RunName(shape, 4 * shape.small_n, true));
            if (base_small > 0 && base_large > 0)
                std::printf("  %-24s %7s %9.3f ms %9.3f ms %8.2f   (baseline)\n", "", "", base_small, base_large,
                            base_large / base_small);
        }
        return within;
    }

    // The times kept, as "name ms" lines, for the process that prints the
    // ratios; and the other end, which keeps what such lines give.
    void WriteTimes(std::FILE* to) const {
        for (const auto& [name, ms] : ms_) std::fprintf(to, "%s %.17g\n", name.c_str(), ms);
    }
    void ReadTimes(std::FILE* from) {
        char name[256];
        double ms = 0;
        while (std::fscanf(from, "%255s %lf", name, &ms) == 2) Keep(name, ms);
    }

private:
    void Keep(const std::string& name, double ms) {
        const auto [kept, added] = ms_.emplace(name, ms);
        if (!added) kept->second = std::min(kept->second, ms);
    }
    double Ms(const std::string& name) const {
        const auto found = ms_.find(name);
        return found == ms_.end() ? 0 : found->second;
    }
    std::map<std::string, double> ms_;
};

// Whether --benchmark_filter leaves any of the shape's runs to run (a
// leading '-' asks for the runs that do not match).
bool FilterTakes(const Shape& shape) {
    std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "all") return true;
    const bool negative = filter[0] == '-';
    if (negative) filter.erase(0, 1);
    const std::regex pattern(filter);
    for (int n : {shape.small_n, 4 * shape.small_n}) {
        for (bool baseline : {false, true}) {
            if (baseline && !shape.baseline) continue;
            if (std::regex_search(RunName(shape, n, baseline), pattern) != negative) return true;
        }
    }
    return false;
}

// Runs one repetition of a shape's runs in a process of its own and keeps
// their times in `rounds`. So each repetition starts from a heap that
// nothing else has used, as a program that has just started does: in one
// process a shape's scene is built over the scattered remains of the runs
// before it, and its figures depend on which ran first. And as the
// repetitions of all shapes take turns, each shape's are spread over the
// whole run of the program: a spell in which the machine is slow (another
// program taking the shared caches, which slows the larger size more) falls
// on few of them.
bool RunRepetition(const Shape& shape, FastestRounds& rounds) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(pipe_ends[0]);
        RegisterShape(shape);
        FastestRounds own;
        benchmark::RunSpecifiedBenchmarks(&own);
        std::FILE* to = fdopen(pipe_ends[1], "w");
        own.WriteTimes(to);
        std::fclose(to);
        std::fflush(stdout);
        _exit(0);
    }
    close(pipe_ends[1]);
    std::FILE* from = fdopen(pipe_ends[0], "r");
    rounds.ReadTimes(from);
    std::fclose(from);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace
}  // namespace voxtrel

int main(int argc, char** argv) {
    // Within a repetition, the runs of a shape in random order (a flag on the
    // command line may still turn it off).
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    voxtrel::bench::PrintEnvironment(true);
    voxtrel::FastestRounds rounds;
    bool ran = true;
    for (int repetition = 1; repetition <= voxtrel::kRepetitions; ++repetition) {
        std::printf("repetition %d of %d\n", repetition, voxtrel::kRepetitions);
        for (const voxtrel::Shape& shape : voxtrel::Shapes()) {
            if (!voxtrel::FilterTakes(shape)) continue;
            if (!voxtrel::RunRepetition(shape, rounds)) {
                std::fprintf(stderr, "%s: the process of its repetition %d failed\n", shape.name, repetition);
                ran = false;
            }
        }
    }
    rounds.PrintRatios();
    benchmark::Shutdown();
    voxtrel::bench::PrintEnvironment(false);
    return ran ? 0 : 1;
}
