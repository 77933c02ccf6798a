// One world update of a skinned mesh: 50 bones with position and rotation
// keys at every frame, every vertex weighted to four bones. The step poses
// the bones and deforms every vertex; it should grow linearly with the
// vertex count (4x the vertices, about 4x the deformation time), with the
// bone posing a fixed cost on top.
//
// Baseline: the plainest correct deformation loop over the same arrays and
// skinning matrices (each vertex's weighted sum, nothing else), so the gap
// to BM_VertexDeform is what the engine's checks and layout cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "engine/render/global.h"

namespace voxtrel {
namespace {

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
