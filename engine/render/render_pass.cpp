#include "engine/render/render_pass.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/math/utility.h"
#include "engine/mesh/mesh.h"
#include "engine/render/draw_state.h"
#include "engine/render/global.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/render_prefetch.h"
#include "engine/scene/camera.h"
#include "engine/scene/camera_list.h"
#include "engine/scene/light.h"
#include "engine/scene/sprite.h"

namespace voxtrel {

// ---- The render list ------------------------------------------------------------

float RenderList::Depth(int order, float alpha_order) {
    if (order < 0) return -kInfinity;
    // alpha_order 0 (opaque) or NaN is nearer than no newcomer.
    if (alpha_order == 0.0f || std::isnan(alpha_order)) return kInfinity;
    return alpha_order;
}

int RenderList::NewNode(TMesh& mesh, int order) {
    nodes_.push_back({&mesh, order});
    return static_cast<int>(nodes_.size()) - 1;
}

void RenderList::InsertBefore(int at, int n) {
    const int prev = at < 0 ? last_ : nodes_[at].prev;
    nodes_[n].prev = prev;
    nodes_[n].next = at;
    (prev < 0 ? first_ : nodes_[prev].next) = n;
    (at < 0 ? last_ : nodes_[at].prev) = n;
}

void RenderList::InsertAfter(int at, int n) { InsertBefore(at < 0 ? first_ : nodes_[at].next, n); }

int RenderList::FromFrontPast(int order, int& stops_before) const {
    int at = first_;
    for (; at >= 0 && nodes_[at].order > order; at = nodes_[at].next) stops_before += nodes_[at].stop ? 1 : 0;
    return at;
}

template <bool kStrictly>
int RenderList::StopsDeeper(int count, float depth) const {
    const Stop* first = stops_.data();
    const auto deeper = [depth](const Stop& s) { return kStrictly ? s.depth > depth : s.depth >= depth; };
    int length = count;
    while (length > 1) {
        const int half = length / 2;
        first += deeper(first[half - 1]) ? half : 0;
        length -= half;
    }
    return static_cast<int>(first - stops_.data()) + (length == 1 && deeper(*first) ? 1 : 0);
}

void RenderList::Restack(int n, float depth, int stops_before) {
    const auto before = stops_.begin() + stops_before;
    // The first stop after n is the deepest entry after it. When that is as
    // deep as n, it hides n, and every stop before n is deeper still.
    const float deepest_after = before == stops_.end() ? -std::numeric_limits<float>::infinity() : before->depth;
    if (!(depth > deepest_after)) return;
    // The stops before n that are no deeper than n end the list of stops
    // (mostly there are none).
    auto hidden = before;
    if (hidden != stops_.begin() && !((hidden - 1)->depth > depth)) {
        hidden = stops_.begin() + StopsDeeper<true>(stops_before, depth);
    }
    for (auto it = hidden; it != before; ++it) nodes_[it->node].stop = false;
    nodes_[n].stop = true;
    if (hidden == before) {
        stops_.insert(before, {depth, n});
    } else {
        *hidden = {depth, n};
        stops_.erase(hidden + 1, before);
    }
}

void RenderList::Add(TMesh& mesh) {
    const int o = mesh.order;
    const float a = mesh.alpha_order;
    if (gathering_) {
        if (o == 0 && (a == 0.0f || std::isnan(a))) {
            opaque_.push_back(&mesh);
            return;
        }
        if (o == 0 && a > 0.0f) {
            uint32_t bits = 0;
            std::memcpy(&bits, &a, sizeof bits);  // a > 0: the bits order as the values do
            transparent_.push_back({~bits, &mesh});
            return;
        }
        Spread();
    }
    const int n = NewNode(mesh, o);
    if (o < 0) {
        int at = last_;
        while (at >= 0 && nodes_[at].order < o) at = nodes_[at].prev;
        InsertAfter(at, n);
        return;  // the lowest depth: it hides no stop and is none
    }
    int stops_before = 0;
    if (o > 0 || !(a > 0.0f)) {
        InsertBefore(FromFrontPast(o, stops_before), n);
    } else {
        // The walk from the back passes every entry after the last stop at
        // least as deep as the newcomer.
        stops_before = StopsDeeper<false>(static_cast<int>(stops_.size()), a);
        InsertAfter(stops_before > 0 ? stops_[stops_before - 1].node : -1, n);
    }
    Restack(n, Depth(o, a), stops_before);
}

void RenderList::SortFarToNear() {
    // Least significant byte first; a byte all keys share needs no pass.
    const size_t n = transparent_.size();
    sort_scratch_.resize(n);
    for (int shift = 0; shift < 32; shift += 8) {
        size_t count[257] = {};
        for (const Gathered& g : transparent_) ++count[((g.key >> shift) & 0xFF) + 1];
        if (count[((transparent_.front().key >> shift) & 0xFF) + 1] == n) continue;
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const Gathered& g : transparent_) sort_scratch_[count[(g.key >> shift) & 0xFF]++] = g;
        transparent_.swap(sort_scratch_);
    }
}

void RenderList::Spread() {
    gathering_ = false;
    if (!transparent_.empty()) SortFarToNear();
    for (auto it = opaque_.rbegin(); it != opaque_.rend(); ++it) InsertBefore(-1, NewNode(**it, 0));
    for (const Gathered& g : transparent_) InsertBefore(-1, NewNode(*g.mesh, 0));
    // The stops: from the back, each entry deeper than all after it.
    float deepest = -std::numeric_limits<float>::infinity();
    for (int at = last_; at >= 0; at = nodes_[at].prev) {
        const float depth = Depth(0, nodes_[at].mesh->alpha_order);
        if (!(depth > deepest)) continue;
        deepest = depth;
        nodes_[at].stop = true;
        stops_.push_back({depth, at});
    }
    std::reverse(stops_.begin(), stops_.end());
    opaque_.clear();
    transparent_.clear();
}

void RenderList::Clear() {
    gathering_ = true;
    opaque_.clear();
    transparent_.clear();
    nodes_.clear();
    stops_.clear();
    first_ = last_ = -1;
    ordered_.clear();
}

int RenderList::Count() const {
    return static_cast<int>(gathering_ ? opaque_.size() + transparent_.size() : nodes_.size());
}

std::span<TMesh* const> RenderList::Ordered() {
    ordered_.clear();
    if (gathering_) {
        ordered_.assign(opaque_.rbegin(), opaque_.rend());
        if (!transparent_.empty()) SortFarToNear();
        for (const Gathered& g : transparent_) ordered_.push_back(g.mesh);
        return ordered_;
    }
    for (int at = first_; at >= 0; at = nodes_[at].next) ordered_.push_back(nodes_[at].mesh);
    return ordered_;
}

int TRenderPass::RenderListAdd(TMesh& mesh, RenderList& list) {
    list.Add(mesh);
    return 0;
}

// ---- Selecting meshes ---------------------------------------------------------------

namespace {

bool BrushTransparent(const TBrush& b) {
    if (b.alpha < 1.0f || b.blend == BLEND_MULTIPLY || b.blend == BLEND_ADD || (b.fx & FX_FORCE_ALPHA)) return true;
    const auto& first = b.tex[0];
    return first && (first->flags & TEX_ALPHA);
}

}  // namespace

int MeshAlpha(TMesh& mesh) {
    int flag = mesh.brush && BrushTransparent(*mesh.brush) ? 1 : 0;
    if (!mesh.surf_list) return flag;
    for (const auto& s : *mesh.surf_list) {
        s->alpha_enable = 0;
        const bool transparent =
            (s->brush && BrushTransparent(*s->brush)) || mesh.fade_alpha != 0.0f || flag == 1;
        if (transparent) {
            s->alpha_enable = 1;
            flag = 1;
        }
    }
    return flag;
}

int TRenderPass::AutoFade(const TCamera& camera, TMesh& mesh) {
    const float d = camera.EntityDistance(mesh);
    if (d <= mesh.fade_near) {
        mesh.fade_alpha = 0.0f;
    } else if (d < mesh.fade_far) {
        mesh.fade_alpha = (d - mesh.fade_near) / (mesh.fade_far - mesh.fade_near);
    } else {
        mesh.fade_alpha = 1.0f;
    }
    return 0;
}

bool TRenderPass::CollectMesh(const TCamera& camera, TMesh& mesh, RenderList& list) {
    if (mesh.Hidden() == 1) return false;
    if (!mesh.brush || mesh.brush->alpha == 0.0f) return false;
    mesh.GetBounds();
    // Listed only when the sphere reaches at least one whole unit in front
    // of the near plane (the truncated reach is not 0).
    const float reach = camera.EntityInFrustum(mesh);
    if (!(reach >= 1.0f)) return false;
    if (mesh.auto_fade == 1) AutoFade(camera, mesh);
    mesh.alpha_order = MeshAlpha(mesh) != 0 ? camera.EntityDistanceSquared(mesh) : 0.0f;
    list.Add(mesh);
    return true;
}

// ---- Passes -------------------------------------------------------------------------

namespace {

// One list, refilled for every camera pass; it holds entries only during a pass.
RenderList& PassList() {
    static RenderList list;
    return list;
}

void UpdateLights() {
    for (const auto& light : TLight::light_list) {
        if (light) light->Update();
    }
}

void DrawList(std::span<TMesh* const> meshes) {
    DrawState& state = DrawState::Current();
    state.Begin();
    for (size_t i = 0; i < meshes.size(); ++i) {
        PrefetchAhead(meshes, i);
        TMesh* mesh = meshes[i];
        // Copies share their surfaces: mark them for this mesh's own brush
        // again, whichever sharer was selected last.
        if (mesh->surf_list.use_count() > 1) MeshAlpha(*mesh);
        DrawMeshInPass(*mesh);
    }
    EndMeshPass();
    state.End();
}

bool Renders(const TEntity& entity) {
    const auto* camera = dynamic_cast<const TCamera*>(&entity);
    return camera && camera->Hidden() != 1 && camera->CanRender();
}

void RenderVisibleCameras() {
    for (const auto& entity : cam_list) {
        if (entity && Renders(*entity)) TRenderPass::RenderCamera(static_cast<TCamera&>(*entity));
    }
}

bool HasAccumulationBuffer() {
    GLint bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    return bits > 0;
}

// Accumulation operations are clipped by the scissor box, which the last
// camera left on its own viewport: averaging works on the whole window.
template <class Op>
void OnWholeWindow(Op op) {
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) glDisable(GL_SCISSOR_TEST);
    op();
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

int TRenderPass::RenderCamera(TCamera& camera) {
    camera.Update();
    UpdateLights();
    RenderList& list = PassList();
    list.Clear();
    for (const auto& entity : TEntity::entity_list) {
        if (TMesh* mesh = entity ? entity->AsMesh() : nullptr) CollectMesh(camera, *mesh, list);
    }
    const std::span<TMesh* const> ordered = list.Ordered();
    UpdateSprites(camera, ordered);
    DrawList(ordered);
    list.Clear();
    return 0;
}

int TRenderPass::RenderWorld() {
    if (TvoxtrelGlobal::aa != 0) return RenderWorldAA();
    RenderVisibleCameras();
    return 0;
}

int TRenderPass::RenderWorldAA() {
    // Without an accumulation buffer there is nothing to average into.
    if (!HasAccumulationBuffer()) {
        RenderVisibleCameras();
        return 0;
    }
    OnWholeWindow([] { glClear(GL_ACCUM_BUFFER_BIT); });
    const int passes = TvoxtrelGlobal::ACSIZE;
    TvoxtrelGlobal::jitter = 0;
    if (passes > 0) {
        const float weight = 1.0f / static_cast<float>(passes);
        for (; TvoxtrelGlobal::jitter < passes; ++TvoxtrelGlobal::jitter) {
            RenderVisibleCameras();
            OnWholeWindow([weight] { glAccum(GL_ACCUM, weight); });
        }
    }
    TvoxtrelGlobal::jitter = 0;
    OnWholeWindow([] { glAccum(GL_RETURN, 1.0f); });
    glFlush();
    return 0;
}

}  // namespace voxtrel
