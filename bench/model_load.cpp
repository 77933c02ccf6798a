// Loading models: a B3D file of 100,000 triangles on one skinned mesh with
// 50 bones, four weights per vertex and 100 key frames per bone, and a 3DS
// file of 100,000 triangles in two objects. Figures: time per load and the
// file bytes parsed per second (MB/s). A load includes reading the file,
// building the mesh, smooth normals where the file has none (3DS), and
// freeing the result afterwards is outside the timing.
//
// Baseline: reading the same file's bytes into memory (the floor any parser
// sits on).
//
// Also the tiny hostile B3D files of tests/import/b3d_models.h (an animation
// of 100,000 frames over bare bones, triangle lists that each ended in a
// weld of the whole mesh, ...): each must load in a few milliseconds, against
// reading its bytes.
//
// And how a 3DS load grows with the file, for two shapes that once cost
// objects x materials: many empty materials followed by as many empty
// objects, and one object whose every face is in a face-material group of
// its own, each naming a material of its own. Each shape is loaded at two
// sizes, the second four times the first; the ratio of their times is
// printed at the end beside the ratio of the file sizes (about 4 when the
// cost is in step with the file).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/import/b3d_loader.h"
#include "engine/import/byte_reader.h"
#include "engine/import/three_ds_loader.h"
#include "engine/mesh/mesh.h"
#include "bench/environment.h"
#include "engine/render/engine_state.h"
#include "tests/import/b3d_models.h"
#include "tests/support/model_files.h"

namespace voxtrel {
namespace {

using test::B3DWriter;
using test::ThreeDSWriter;

constexpr int kSide = 224;  // 224 x 224 vertices: 2 * 223 * 223 = 99,458 triangles
constexpr int kBones = 50;
constexpr int kFrames = 100;

std::string ScratchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("voxtrel-bench-" + name)).string();
}

// A height field with normals and one (u, v) set per vertex.
std::vector<float> GridVertices() {
    std::vector<float> v;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            v.insert(v.end(), {float(c), std::sin(c * 0.1f) * std::cos(r * 0.1f), float(r), 0, 1, 0,
                               c / float(kSide), r / float(kSide)});
        }
    }
    return v;
}

std::vector<int> GridTriangles() {
    std::vector<int> t;
    for (int r = 0; r + 1 < kSide; ++r) {
        for (int c = 0; c + 1 < kSide; ++c) {
            const int a = r * kSide + c, b = a + kSide;
            t.insert(t.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return t;
}

std::string WriteB3D() {
    B3DWriter b;
    b.Brus(0, {{"skin", 1, 1, 1, 1, 0, 1, 0, {}}});
    b.OpenNode("body");
    b.OpenMesh(0);
    b.Vrts(1, 1, 2, GridVertices());
    b.Tris(0, GridTriangles());
    b.Close();
    b.Anim(kFrames);
    const int verts = kSide * kSide;
    for (int i = 0; i < kBones; ++i) {
        b.OpenNode("bone" + std::to_string(i), {0, 1, 0});
        std::vector<B3DWriter::Weight> weights;
        for (int v = 0; v < verts; ++v)
            if ((v / 7 + i) % (kBones / 4) == 0 || v % kBones == i) weights.push_back({v, 0.25f});
        b.Bone(weights);
        std::vector<B3DWriter::Key> keys;
        for (int f = 0; f <= kFrames; ++f) keys.push_back({f, {0, 1, f * 0.01f, 1, 0, 0, 0}});
        b.Keys(5, keys);
        // A chain of five bones at a time, so the hierarchy has some depth.
        if (i % 5 == 4)
            for (int k = 0; k < 5; ++k) b.Close();
    }
    b.Close();
    const std::string path = ScratchPath("model.b3d");
    test::SaveBytes(path, b.File());
    return path;
}

std::string Write3DS() {
    const std::vector<float> grid = GridVertices();
    const std::vector<int> tris = GridTriangles();
    // Two objects of half the rows each (3DS counts are 16-bit).
    std::vector<ThreeDSWriter::Object> objects(2);
    const int half_rows = kSide / 2;
    for (int o = 0; o < 2; ++o) {
        auto& obj = objects[static_cast<size_t>(o)];
        for (int r = 0; r < half_rows + 1 && o * half_rows + r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                const float* v = &grid[static_cast<size_t>(((o * half_rows + r) * kSide + c) * 8)];
                obj.xyz.insert(obj.xyz.end(), {v[0], v[2], v[1]});
                obj.uv.insert(obj.uv.end(), {v[6], -v[7]});
            }
        }
        const int rows = static_cast<int>(obj.xyz.size() / 3) / kSide;
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < kSide; ++c) {
                const int a = r * kSide + c, b = a + kSide;
                obj.faces.insert(obj.faces.end(), {a + 1, b, a, b + 1, b, a + 1});
            }
        }
    }
    const std::string path = ScratchPath("model.3ds");
    test::SaveBytes(path, test::ExporterStyle3ds(objects));
    return path;
}

// Standard output goes to /dev/null while one lives (the report needs it back).
class Quiet {
public:
    Quiet() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int saved_ = -1;
};

void SetRate(benchmark::State& state, const std::string& path) {
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["MB"] = bytes / 1e6;
    state.counters["MB/s"] = benchmark::Counter(bytes * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_LoadB3D(benchmark::State& state) {
    ResetEngineState();
    const std::string path = WriteB3D();
    for (auto _ : state) {
        auto mesh = TModel::LoadAnimB3D(path, nullptr);
        state.PauseTiming();
        state.counters["triangles"] = mesh->CountTriangles();
        mesh->FreeEntity();
        mesh.reset();
        state.ResumeTiming();
    }
    SetRate(state, path);
    std::remove(path.c_str());
    ResetEngineState();
}
BENCHMARK(BM_LoadB3D)->Unit(benchmark::kMillisecond);

void BM_Load3DS(benchmark::State& state) {
    ResetEngineState();
    const std::string path = Write3DS();
    for (auto _ : state) {
        const Quiet quiet;  // the loader prints its counts
        auto mesh = T3DSLoader::Load(path);
        state.PauseTiming();
        state.counters["triangles"] = mesh->CountTriangles();
        mesh->FreeEntity();
        mesh.reset();
        state.ResumeTiming();
    }
    SetRate(state, path);
    std::remove(path.c_str());
    ResetEngineState();
}
BENCHMARK(BM_Load3DS)->Unit(benchmark::kMillisecond);

// Baseline: the file's bytes into memory, nothing else.
void BM_ReadFileBytes(benchmark::State& state) {
    const std::string path = WriteB3D();
    for (auto _ : state) {
        auto bytes = ByteReader::FromFile(path);
        benchmark::DoNotOptimize(bytes->Size());
    }
    SetRate(state, path);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void LoadCostly(benchmark::State& state, const test::NamedFile& file) {
    ResetEngineState();
    const std::string path = ScratchPath("costly.b3d");
    test::SaveBytes(path, file.bytes);
    for (auto _ : state) {
        auto mesh = TModel::LoadAnimB3D(path, nullptr);
        state.PauseTiming();
        mesh->FreeEntity();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(file.bytes.size());
    std::remove(path.c_str());
    ResetEngineState();
}

void ReadCostly(benchmark::State& state, const test::NamedFile& file) {
    const std::string path = ScratchPath("costly.b3d");
    test::SaveBytes(path, file.bytes);
    for (auto _ : state) {
        auto bytes = ByteReader::FromFile(path);
        benchmark::DoNotOptimize(bytes->Size());
    }
    std::remove(path.c_str());
}

const int costly_registered = [] {
    static const std::vector<test::NamedFile> files = test::CostlyB3dFiles();
    for (const test::NamedFile& file : files) {
        benchmark::RegisterBenchmark((std::string("BM_LoadCostlyB3D/") + file.name).c_str(), LoadCostly, file)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_ReadCostlyB3DBytes/") + file.name).c_str(), ReadCostly, file)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

// ---- 3DS growth ---------------------------------------------------------------

// n material chunks with nothing in them, then n triangle-mesh chunks with
// nothing in them: 12 bytes per n.
std::vector<uint8_t> EmptyMaterialsThenEmptyObjects(int n) {
    ThreeDSWriter f;
    f.Open(0x4D4D);
    f.Open(0x3D3D);
    for (int i = 0; i < n; ++i) f.Empty(0xAFFF);
    for (int i = 0; i < n; ++i) f.Empty(0x4100);
    f.Close();
    f.Close();
    return f.Bytes();
}

// n named materials, then one object of one triangle's vertices and n faces
// over them, face i in a group of its own that names material i (n at most
// 65,535, the format's count).
std::vector<uint8_t> EachFaceInAMaterialOfItsOwn(int n) {
    ThreeDSWriter f;
    f.Open(0x4D4D);
    f.Open(0x3D3D);
    for (int i = 0; i < n; ++i) {
        f.Open(0xAFFF);
        f.StringChunk(0xA000, "m" + std::to_string(i));
        f.Close();
    }
    ThreeDSWriter::Object object;
    object.xyz = {0, 0, 0, 0, 1, 0, 1, 1, 0};
    for (int i = 0; i < n; ++i) {
        object.faces.insert(object.faces.end(), {0, 1, 2});
        object.groups.push_back({"m" + std::to_string(i), {i}});
    }
    f.WriteObject("object", object);
    f.Close();
    f.Close();
    return f.Bytes();
}

struct GrowthShape {
    const char* name;
    std::vector<uint8_t> (*write)(int n);
    int small_n;  // the large file has four times as many
    int large_n;
};

const GrowthShape kGrowthShapes[] = {
    {"empty_materials_then_empty_objects", EmptyMaterialsThenEmptyObjects, 85'000, 340'000},
    {"each_face_in_a_material_of_its_own", EachFaceInAMaterialOfItsOwn, 16'383, 65'535},
};

std::string GrowthName(const GrowthShape& shape, int n) {
    return std::string("BM_Load3DSGrowth/") + shape.name + "/" + std::to_string(n);
}

void LoadGrowth(benchmark::State& state, const GrowthShape& shape, int n) {
    ResetEngineState();
    const std::string path = ScratchPath("growth.3ds");
    test::SaveBytes(path, shape.write(n));
    {
        // One load first, untimed, so that every timed load finds the heap
        // grown to its size, whatever ran before it.
        const Quiet quiet;
        T3DSLoader::Load(path)->FreeEntity();
        ResetEngineState();
    }
    for (auto _ : state) {
        const Quiet quiet;  // the loader prints every group's material name
        auto mesh = T3DSLoader::Load(path);
        state.PauseTiming();
        state.counters["surfaces"] = mesh->CountSurfaces();
        mesh->FreeEntity();
        mesh.reset();
        ResetEngineState();
        state.ResumeTiming();
    }
    SetRate(state, path);
    std::remove(path.c_str());
}

const int growth_registered = [] {
    for (const GrowthShape& shape : kGrowthShapes) {
        for (int n : {shape.small_n, shape.large_n}) {
            // The same number of loads at both sizes, so that neither is
            // timed mostly on memory that the loads before it left warm.
            benchmark::RegisterBenchmark(GrowthName(shape, n).c_str(), LoadGrowth, shape, n)
                ->Iterations(4)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}();

// Keeps each benchmark's time per iteration and file size for the growth
// ratios at the end.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto mb = run.counters.find("MB");
            times_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                 mb == run.counters.end() ? 0 : mb->second.value};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintGrowth() const {
        std::printf("\n3DS load growth (large file against small; in step with the file when the ratios agree):\n");
        for (const GrowthShape& shape : kGrowthShapes) {
            const auto small = times_.find(GrowthName(shape, shape.small_n));
            const auto large = times_.find(GrowthName(shape, shape.large_n));
            if (small == times_.end() || large == times_.end() || small->second.ms <= 0 || small->second.mb <= 0)
                continue;
            std::printf("  %-36s %8.1f ms -> %8.1f ms: time x%.2f, file x%.2f\n", shape.name, small->second.ms,
                        large->second.ms, large->second.ms / small->second.ms, large->second.mb / small->second.mb);
        }
    }

private:
    struct Figures {
        double ms = 0;
        double mb = 0;
    };
    std::map<std::string, Figures> times_;
};

}  // namespace
}  // namespace voxtrel

int main(int argc, char** argv) {
    voxtrel::GrowthReporter reporter;
    return voxtrel::bench::RunBenchmarks(argc, argv, reporter, [&] { reporter.PrintGrowth(); });
}
