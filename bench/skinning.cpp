// Skinned animation: the world update of a crowd of characters, copying a
// character, and the deformation of large skinned meshes.
//
// Crowd: one world update of 1 or 50 characters (a loaded 40-bone model of
// 1,479 vertices and 1,896 triangles, position and rotation keys at every
// one of 100 frames, 2 weights per vertex on average, and its copies, each
// playing at its own time and speed), and of 50 rigidly skinned ones (one
// weight per vertex). Figure: time per character.
// Baseline: PoseReference (tests/animation/pose_reference.h), the plainest
// correct code for the same work: every bone posed from its keys (key
// search, interpolation, slerp, angles, global, mesh-space and skinning
// matrices) and every vertex deformed by its weights, for every character.
// The two also run in turn in one benchmark, whose "to plain" is their
// ratio measured side by side.
//
// Copies: CopyEntity of a 28-bone character with 300 frames of keys (1,479
// vertices), with the bytes and allocations each copy asks of operator new.
// Baseline: a plain deep copy of the same hierarchy (a new mesh and bones
// with the fields a copy carries, every key array and deformed surface
// copied), as a copy that owns all of its data must be made.
//
// Large meshes: 50 bones with position and rotation keys at every frame,
// every vertex weighted to four bones; the step should grow linearly with
// the vertex count, with the bone posing a fixed cost on top. Baseline: the
// plainest deformation loop over the same arrays and skinning matrices.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "engine/render/global.h"
#include "tests/animation/pose_reference.h"
#include "tests/support/character_model.h"

// Counting operator new: the bytes and allocations a copy asks for.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_bytes{0}, g_allocations{0};

void* Allocate(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_bytes.fetch_add(static_cast<long long>(n), std::memory_order_relaxed);
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace voxtrel {
namespace {

// ---- Large skinned meshes -------------------------------------------------------

constexpr int kBones = 50;
constexpr int kFrames = 30;

// A mesh in the entity list with a tree of bones (bone i hangs below bone
// (i - 1) / 2, so the tree is six levels deep) and one row of n vertices.
std::shared_ptr<TMesh> SkinnedMesh(int n) {
    auto mesh = TMesh::CreateMesh();
    mesh->anim = 1;
    mesh->anim_seqs_last[0] = kFrames;
    auto s = mesh->CreateSurface();
    for (int v = 0; v < n; ++v) s->AddVertex(std::sin(v * 0.01f), v * 0.001f, std::cos(v * 0.01f));
    TAnimation::AddDeformedSurfaces(*mesh);
    auto d = mesh->anim_surf_list.First();
    SharedInts* numbers[4] = {&d->vert_bone1_no, &d->vert_bone2_no, &d->vert_bone3_no, &d->vert_bone4_no};
    SharedFloats* weights[4] = {&d->vert_weight1, &d->vert_weight2, &d->vert_weight3, &d->vert_weight4};
    const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
    for (int v = 0; v < n; ++v) {
        for (int k = 0; k < 4; ++k) {
            (**numbers[k])[static_cast<size_t>(v)] = 1 + (v / 7 + k * 13) % kBones;
            (**weights[k])[static_cast<size_t>(v)] = w[k];
        }
    }
    for (int i = 0; i < kBones; ++i) {
        auto bone = std::make_shared<TBone>();
        bone->class_name = "Bone";
        bone->keys = std::make_shared<TAnimationKeys>(kFrames);
        const auto parent = i == 0 ? std::static_pointer_cast<TEntity>(mesh) : mesh->bones[static_cast<size_t>((i - 1) / 2)];
        bone->AddParent(parent);
        bone->EntityListAdd(TEntity::entity_list);
        auto& k = *bone->keys;
        for (int f = 0; f <= kFrames; ++f) {
            const auto fi = static_cast<size_t>(f);
            k.flags[fi] = TAnimationKeys::KEY_POSITION | TAnimationKeys::KEY_ROTATION;
            k.px[fi] = 0.1f * f, k.py[fi] = 1.0f, k.pz[fi] = 0.0f;
            const TQuaternion q = TQuaternion::EulerToQuat(3.0f * f, 5.0f * i, 2.0f * f);
            k.qw[fi] = q.w, k.qx[fi] = q.x, k.qy[fi] = q.y, k.qz[fi] = q.z;
        }
        mesh->bones.push_back(bone);
    }
    mesh->Animate(1, 0.37f);
    return mesh;
}

// ---- Crowds and copies of a loaded character ------------------------------------

constexpr int kCharacterFrames = 100;

// The character and n - 1 copies, each looping at its own time and speed;
// at most `weights` weights per vertex.
std::vector<std::shared_ptr<TMesh>> Crowd(int n, int weights) {
    test::CharacterShape shape = test::Humanoid(40, kCharacterFrames, 1479, 1896);
    shape.max_weights = weights;
    std::vector<std::shared_ptr<TMesh>> crowd{test::LoadCharacter(shape, "crowd")};
    for (int i = 1; i < n; ++i) crowd.push_back(std::dynamic_pointer_cast<TMesh>(crowd[0]->CopyEntity(nullptr)));
    for (int i = 0; i < n; ++i) {
        crowd[static_cast<size_t>(i)]->Animate(1, 0.5f + 0.01f * static_cast<float>(i));
        crowd[static_cast<size_t>(i)]->anim_time = std::fmod(1.7f * static_cast<float>(i), kCharacterFrames);
    }
    return crowd;
}

void SetPerCopy(benchmark::State& state, int copies) {
    state.counters["per copy"] = benchmark::Counter(static_cast<double>(copies) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// UpdateWorld: the (empty) collision pass, then every character posed and
// deformed.
void BM_CrowdUpdateWorld(benchmark::State& state) {
    ResetEngineState();
    const int n = static_cast<int>(state.range(0));
    auto crowd = Crowd(n, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        TvoxtrelGlobal::UpdateWorld(1.0f);
        benchmark::DoNotOptimize(crowd.back()->anim_surf_list.First()->vert_coords.data());
    }
    SetPerCopy(state, n);
    crowd.clear();
    ResetEngineState();
}
// Arguments: characters, most weights per vertex (4: 2 on average; 1: rigid).
BENCHMARK(BM_CrowdUpdateWorld)->Args({1, 4})->Args({50, 4})->Args({50, 1})->Unit(benchmark::kMicrosecond);

// The plain reference for each character of a crowd, at the time and speed
// the world update gives that character.
struct PlainCrowd {
    std::vector<test::PoseReference> refs;
    std::vector<float> times, speeds;

    explicit PlainCrowd(const std::vector<std::shared_ptr<TMesh>>& crowd) {
        for (const auto& m : crowd) refs.emplace_back(*m), times.push_back(m->anim_time), speeds.push_back(m->anim_speed);
    }
    // One step: every character posed and deformed, its time advanced as the
    // world update advances a looping animation.
    void Step() {
        for (size_t i = 0; i < refs.size(); ++i) {
            refs[i].Animate(times[i], 0, kCharacterFrames);
            float next = times[i] + speeds[i];
            if (next > kCharacterFrames) next -= kCharacterFrames;
            times[i] = next;
        }
    }
};

// Baseline: the plain reference posing and deforming every character at
// the times the world update would, its times advanced the same way.
void BM_CrowdPlainPoseAndSkin(benchmark::State& state) {
    ResetEngineState();
    const int n = static_cast<int>(state.range(0));
    auto crowd = Crowd(n, static_cast<int>(state.range(1)));
    PlainCrowd plain_crowd(crowd);
    for (auto _ : state) {
        plain_crowd.Step();
        benchmark::DoNotOptimize(plain_crowd.refs.back().positions.data());
    }
    SetPerCopy(state, n);
    plain_crowd.refs.clear();
    crowd.clear();
    ResetEngineState();
}
BENCHMARK(BM_CrowdPlainPoseAndSkin)->Args({1, 4})->Args({50, 4})->Args({50, 1})->Unit(benchmark::kMicrosecond);

double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The two above in turn, each timed in thread CPU time: the engine's world
// update, then the plain reference's step of the same crowd (for a small
// crowd several steps a turn, so that reading the clock costs next to
// nothing). On a shared machine whose speed drifts between runs, the ratio
// of the two sums ("to plain") holds where the figures of two runs do not.
// The time reported is the engine's, per turn.
void BM_CrowdInterleaved(benchmark::State& state) {
    ResetEngineState();
    const int n = static_cast<int>(state.range(0));
    auto crowd = Crowd(n, static_cast<int>(state.range(1)));
    PlainCrowd plain_crowd(crowd);
    const int turn = std::max(1, 50 / n);
    double engine = 0.0, plain = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadMicroseconds();
        for (int k = 0; k < turn; ++k) TvoxtrelGlobal::UpdateWorld(1.0f);
        const double t1 = ThreadMicroseconds();
        for (int k = 0; k < turn; ++k) plain_crowd.Step();
        const double t2 = ThreadMicroseconds();
        engine += t1 - t0, plain += t2 - t1;
        state.SetIterationTime((t1 - t0) * 1e-6);
        benchmark::DoNotOptimize(plain_crowd.refs.back().positions.data());
    }
    const double steps = static_cast<double>(state.iterations()) * turn * n;
    state.counters["engine us/copy"] = engine / steps;
    state.counters["plain us/copy"] = plain / steps;
    state.counters["to plain"] = engine / plain;
    plain_crowd.refs.clear();
    crowd.clear();
    ResetEngineState();
}
BENCHMARK(BM_CrowdInterleaved)->Args({1, 4})->Args({50, 4})->Args({50, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);

std::shared_ptr<TMesh> CopySource() {
    return test::LoadCharacter(test::Humanoid(28, 300, 1479, 1896), "copy");
}

// Copies a character `copy` way, timing only the copies; reports time,
// bytes and allocations per copy. The copies are freed between timings.
template <class CopyFn>
void TimeCopies(benchmark::State& state, CopyFn copy) {
    ResetEngineState();
    auto source = CopySource();
    long long bytes = 0, allocations = 0;
    std::vector<std::shared_ptr<TEntity>> made;
    for (auto _ : state) {
        g_bytes = 0, g_allocations = 0;
        g_counting = true;
        const auto start = std::chrono::steady_clock::now();
        made.push_back(copy(source));
        const auto end = std::chrono::steady_clock::now();
        g_counting = false;
        bytes += g_bytes, allocations += g_allocations;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (made.size() == 64) {
            for (const auto& m : made) m->FreeEntity();
            made.clear();
        }
    }
    const auto per = [&](long long v) { return static_cast<double>(v) / static_cast<double>(state.iterations()); };
    state.counters["bytes/copy"] = per(bytes);
    state.counters["allocs/copy"] = per(allocations);
    for (const auto& m : made) m->FreeEntity();
    made.clear();
    source = nullptr;
    ResetEngineState();
}

void BM_CopyEntity(benchmark::State& state) {
    TimeCopies(state, [](const std::shared_ptr<TMesh>& source) { return source->CopyEntity(nullptr); });
}
BENCHMARK(BM_CopyEntity)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Baseline: the plain deep copy.
std::shared_ptr<TAnimationKeys> DeepCopy(const TAnimationKeys& k) {
    auto c = std::make_shared<TAnimationKeys>(k.frames);
    const auto copy = [](const auto& from, auto& to) {
        for (size_t i = 0; i < from.size() && i < to.size(); ++i) to[i] = from[i];
    };
    copy(k.flags, c->flags);
    copy(k.px, c->px), copy(k.py, c->py), copy(k.pz, c->pz);
    copy(k.sx, c->sx), copy(k.sy, c->sy), copy(k.sz, c->sz);
    copy(k.qw, c->qw), copy(k.qx, c->qx), copy(k.qy, c->qy), copy(k.qz, c->qz);
    return c;
}

std::shared_ptr<TBone> PlainBoneCopy(const TBone& b, const std::shared_ptr<TEntity>& parent, TMesh& mesh) {
    auto c = std::make_shared<TBone>();
    c->AddParent(parent);
    c->EntityListAdd(TEntity::entity_list);
    c->mat = b.mat;
    c->px = b.px, c->py = b.py, c->pz = b.pz, c->sx = b.sx, c->sy = b.sy, c->sz = b.sz;
    c->rx = b.rx, c->ry = b.ry, c->rz = b.rz, c->qw = b.qw, c->qx = b.qx, c->qy = b.qy, c->qz = b.qz;
    c->name = b.name, c->class_name = b.class_name;
    c->n_px = b.n_px, c->n_py = b.n_py, c->n_pz = b.n_pz, c->n_sx = b.n_sx, c->n_sy = b.n_sy, c->n_sz = b.n_sz;
    c->n_rx = b.n_rx, c->n_ry = b.n_ry, c->n_rz = b.n_rz;
    c->n_qw = b.n_qw, c->n_qx = b.n_qx, c->n_qy = b.n_qy, c->n_qz = b.n_qz;
    c->kx = b.kx, c->ky = b.ky, c->kz = b.kz, c->kqw = b.kqw, c->kqx = b.kqx, c->kqy = b.kqy, c->kqz = b.kqz;
    if (b.keys) c->keys = DeepCopy(*b.keys);
    c->mat2 = b.mat2, c->inv_mat = b.inv_mat, c->tform_mat = b.tform_mat;
    mesh.bones.push_back(c);
    for (const auto& child : b.child_list)
        if (const auto* bone = dynamic_cast<const TBone*>(child.get())) PlainBoneCopy(*bone, c, mesh);
    return c;
}

void BM_CopyPlainDeep(benchmark::State& state) {
    TimeCopies(state, [](const std::shared_ptr<TMesh>& source) {
        auto c = TMesh::CreateMesh();
        const TMesh& s = *source;
        c->mat = s.mat;
        c->name = s.name, c->class_name = s.class_name;
        c->anim = s.anim, c->anim_seqs_first = s.anim_seqs_first, c->anim_seqs_last = s.anim_seqs_last;
        c->brush = s.brush->Copy();
        c->surf_list = s.surf_list, c->col_tree = s.col_tree, c->no_surfs = s.no_surfs;
        for (const auto& a : s.anim_surf_list) {
            auto d = std::make_shared<TSurface>();
            d->no_verts = a->no_verts, d->vert_coords = a->vert_coords;
            d->vert_bone1_no = a->vert_bone1_no, d->vert_bone2_no = a->vert_bone2_no;
            d->vert_bone3_no = a->vert_bone3_no, d->vert_bone4_no = a->vert_bone4_no;
            d->vert_weight1 = a->vert_weight1, d->vert_weight2 = a->vert_weight2;
            d->vert_weight3 = a->vert_weight3, d->vert_weight4 = a->vert_weight4;
            c->anim_surf_list.AddLast(d);
        }
        for (const auto& child : s.child_list)
            if (const auto* bone = dynamic_cast<const TBone*>(child.get())) PlainBoneCopy(*bone, c, *c);
        return std::static_pointer_cast<TEntity>(c);
    });
}
BENCHMARK(BM_CopyPlainDeep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void SetVertexRate(benchmark::State& state, int64_t n) {
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(n * state.iterations()), benchmark::Counter::kIsRate);
}

// UpdateWorld: the (empty) collision pass, the pose of 50 bones at a time
// between two keys, and the deformation of every vertex.
void BM_UpdateWorld(benchmark::State& state) {
    ResetEngineState();
    const int n = static_cast<int>(state.range(0));
    auto mesh = SkinnedMesh(n);
    for (auto _ : state) {
        TvoxtrelGlobal::UpdateWorld(1.0f);
        benchmark::DoNotOptimize(mesh->anim_surf_list.First()->vert_coords.data());
    }
    SetVertexRate(state, n);
    ResetEngineState();
}
BENCHMARK(BM_UpdateWorld)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// The deformation alone.
void BM_VertexDeform(benchmark::State& state) {
    ResetEngineState();
    const int n = static_cast<int>(state.range(0));
    auto mesh = SkinnedMesh(n);
    TvoxtrelGlobal::UpdateWorld(1.0f);
    for (auto _ : state) {
        TAnimation::VertexDeform(*mesh);
        benchmark::DoNotOptimize(mesh->anim_surf_list.First()->vert_coords.data());
    }
    SetVertexRate(state, n);
    ResetEngineState();
}
BENCHMARK(BM_VertexDeform)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// Baseline: the bare weighted sum over the same arrays and matrices.
void BM_PlainSkinningLoop(benchmark::State& state) {
    ResetEngineState();
    const int n = static_cast<int>(state.range(0));
    auto mesh = SkinnedMesh(n);
    TvoxtrelGlobal::UpdateWorld(1.0f);
    const TSurface& s = *mesh->GetSurface(1);
    TSurface& d = *mesh->anim_surf_list.First();
    const int* bones[4] = {d.vert_bone1_no->data(), d.vert_bone2_no->data(), d.vert_bone3_no->data(),
                           d.vert_bone4_no->data()};
    const float* weights[4] = {d.vert_weight1->data(), d.vert_weight2->data(), d.vert_weight3->data(),
                               d.vert_weight4->data()};
    for (auto _ : state) {
        for (int v = 0; v < n; ++v) {
            const float* p = &s.vert_coords[static_cast<size_t>(v) * 3];
            float sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const TMatrix& m = mesh->bones[static_cast<size_t>(bones[k][v] - 1)]->tform_mat;
                for (int a = 0; a < 3; ++a)
                    sum[a] += weights[k][v] * (p[0] * m.grid[0][a] + p[1] * m.grid[1][a] + p[2] * m.grid[2][a] + m.grid[3][a]);
            }
            float* out = &d.vert_coords[static_cast<size_t>(v) * 3];
            out[0] = sum[0], out[1] = sum[1], out[2] = sum[2];
        }
        benchmark::DoNotOptimize(d.vert_coords.data());
    }
    SetVertexRate(state, n);
    ResetEngineState();
}
BENCHMARK(BM_PlainSkinningLoop)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace voxtrel

BENCHMARK_MAIN();
