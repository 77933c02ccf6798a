/*
 * Implements TSurface's flat vertex and index storage, with frame conversion in the accessors and
 * GL buffer upkeep. Vertex arrays grow by doubling. Setters convert from the interface frame to
 * the stored one (z negated, colour scaled), and getters convert back. Setters and AddTriangle set
 * reset_vbo dirty bits. UpdateVBO, reached through PrepareBuffersForDraw or RefreshBuffers,
 * uploads only the stale groups, or every vertex group when the vertex count changed or the
 * buffers are new. ForgetStaleBuffers runs first in each buffer entry point, so names from an
 * earlier object space are dropped rather than deleted. RemoveTri and RemoveVerts rebuild a
 * surface by reading through the accessors, clearing it, and re-adding what they kept.
 */
#include "engine/mesh/surface.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "engine/material/brush.h"

namespace voxtrel {

namespace {

SharedInts NewInts() { return std::make_shared<std::vector<int>>(); }
SharedFloats NewFloats() { return std::make_shared<std::vector<float>>(); }
// Always builds a fresh vector, so the copy's bone data is no longer shared with the source; a
// null source gives an empty vector, never null.
SharedInts CopyInts(const SharedInts& a) { return std::make_shared<std::vector<int>>(a ? *a : std::vector<int>{}); }
SharedFloats CopyFloats(const SharedFloats& a) {
    return std::make_shared<std::vector<float>>(a ? *a : std::vector<float>{});
}

// Triangle corners in the order AddTriangle received them, so re-adding them restores the same
// stored order.
struct Corners {
    int a = 0, b = 0, c = 0;
};

}  // namespace

// Bone arrays start as empty non-null vectors; geometry starts empty with capacity 1, so the first
// AddVertex grows capacity to 2.
TSurface::TSurface()
    : vert_bone1_no(NewInts()),
      vert_bone2_no(NewInts()),
      vert_bone3_no(NewInts()),
      vert_bone4_no(NewInts()),
      vert_weight1(NewFloats()),
      vert_weight2(NewFloats()),
      vert_weight3(NewFloats()),
      vert_weight4(NewFloats()),
      brush(std::make_shared<TBrush>()) {}

TSurface::~TSurface() { FreeVBO(); }

// Geometry vectors are copied by value and bone arrays deep-copied; skin_layout, alpha_enable,
// reset_vbo and vbo_id keep the new surface's defaults, so it has no buffers and everything is
// marked stale.
std::shared_ptr<TSurface> TSurface::Copy() const {
    auto s = std::make_shared<TSurface>();
    s->no_verts = no_verts;
    s->no_tris = no_tris;
    s->tris = tris;
    s->vert_coords = vert_coords;
    s->vert_tex_coords0 = vert_tex_coords0;
    s->vert_tex_coords1 = vert_tex_coords1;
    s->vert_norm = vert_norm;
    s->vert_col = vert_col;
    s->vert_bone1_no = CopyInts(vert_bone1_no);
    s->vert_bone2_no = CopyInts(vert_bone2_no);
    s->vert_bone3_no = CopyInts(vert_bone3_no);
    s->vert_bone4_no = CopyInts(vert_bone4_no);
    s->vert_weight1 = CopyFloats(vert_weight1);
    s->vert_weight2 = CopyFloats(vert_weight2);
    s->vert_weight3 = CopyFloats(vert_weight3);
    s->vert_weight4 = CopyFloats(vert_weight4);
    // A source without a brush leaves the copy with the fresh TBrush its constructor made.
    if (brush) s->brush = brush->Copy();
    s->vert_array_size = vert_array_size;
    s->tri_array_size = tri_array_size;
    s->vmin = vmin;
    s->vmax = vmax;
    return s;
}

int TSurface::PaintSurface(const std::shared_ptr<TBrush>& paint) {
    if (!paint) return 0;
    if (!brush) brush = std::make_shared<TBrush>();
    brush->PaintFrom(*paint);
    return 0;
}

// Capacity returns to 1 while the vectors are emptied; since the next add needs at least 1, growth
// always runs and refills the vectors. Bone arrays are left as they are, and every buffer is
// marked stale even when neither flag is set.
int TSurface::ClearSurface(int clear_verts, int clear_tris) {
    if (clear_verts != 0) {
        no_verts = 0;
        vert_coords.clear();
        vert_tex_coords0.clear();
        vert_tex_coords1.clear();
        vert_norm.clear();
        vert_col.clear();
        vert_array_size = 1;
    }
    if (clear_tris != 0) {
        no_tris = 0;
        tris.clear();
        tri_array_size = 1;
    }
    reset_vbo = VBO_ALL;
    return 0;
}

// needed is the count after the add; capacity doubles until it is strictly greater. Example:
// capacity 4, needed 4 gives 8; needed 3 returns at once. resize keeps existing values and
// zero-fills only the new tail.
void TSurface::GrowVertices(int needed) {
    if (needed < vert_array_size) return;
    while (vert_array_size <= needed) vert_array_size *= 2;
    const auto n = static_cast<size_t>(vert_array_size);
    vert_coords.resize(n * 3, 0.0f);
    vert_tex_coords0.resize(n * 2, 0.0f);
    vert_tex_coords1.resize(n * 2, 0.0f);
    vert_norm.resize(n * 3, 0.0f);
    vert_col.resize(n * 4, 0.0f);
}

void TSurface::GrowTriangles(int needed) {
    if (needed < tri_array_size) return;
    while (tri_array_size <= needed) tri_array_size *= 2;
    tris.resize(static_cast<size_t>(tri_array_size) * 3, 0);
}

// Colour starts as opaque white in the stored 0-1 form; normal and second coordinate set keep
// whatever the slot holds. No dirty bit is set here: UpdateVBO sees the changed vertex count
// instead.
int TSurface::AddVertex(float x, float y, float z, float u, float v, float /*w*/) {
    GrowVertices(no_verts + 1);
    const int i = no_verts++;
    float* p = &vert_coords[i * 3];
    p[0] = x;
    p[1] = y;
    p[2] = -z;
    vert_tex_coords0[i * 2] = u;
    vert_tex_coords0[i * 2 + 1] = v;
    std::fill_n(&vert_col[i * 4], 4, 1.0f);
    return i;
}

// Goes through the getters and setters, so each conversion is undone and redone: z is negated on
// read and again on write, and colour is read on the 0-255 scale that VertexColor takes. Bone data
// is not copied.
int TSurface::AddVertexFrom(const TSurface& p, int i) {
    const int v = AddVertex(p.VertexX(i), p.VertexY(i), p.VertexZ(i));
    VertexColor(v, p.VertexRed(i), p.VertexGreen(i), p.VertexBlue(i), p.VertexAlpha(i));
    VertexNormal(v, p.VertexNX(i), p.VertexNY(i), p.VertexNZ(i));
    for (int set = 0; set < 2; ++set) VertexTexCoords(v, p.VertexU(i, set), p.VertexV(i, set), p.VertexW(i, set), set);
    return v;
}

// The cast keeps the low 16 bits, so 65537 is stored as 1. Returns the new count, not the
// triangle's number. Normals and colours are not marked.
int TSurface::AddTriangle(int a, int b, int c) {
    GrowTriangles(no_tris + 1);
    const int t = no_tris++;
    tris[t * 3] = static_cast<uint16_t>(c);
    tris[t * 3 + 1] = static_cast<uint16_t>(b);
    tris[t * 3 + 2] = static_cast<uint16_t>(a);
    reset_vbo |= VBO_COORDS | VBO_TEX_COORDS | VBO_TRIS;
    return no_tris;
}

int TSurface::VertexCoords(int v, float x, float y, float z) {
    if (!HasVertex(v)) return 0;
    vert_coords[v * 3] = x;
    vert_coords[v * 3 + 1] = y;
    vert_coords[v * 3 + 2] = -z;
    reset_vbo |= VBO_COORDS;
    return 0;
}

// Red, green and blue are scaled by TBrush::kColorScale into stored form; alpha is stored
// unscaled, matching the getters, which multiply only the first three by 255.
int TSurface::VertexColor(int v, float r, float g, float b, float a) {
    if (!HasVertex(v)) return 0;
    float* c = &vert_col[v * 4];
    c[0] = r * TBrush::kColorScale;
    c[1] = g * TBrush::kColorScale;
    c[2] = b * TBrush::kColorScale;
    c[3] = a;
    reset_vbo |= VBO_COLORS;
    return 0;
}

int TSurface::VertexNormal(int v, float nx, float ny, float nz) {
    if (!HasVertex(v)) return 0;
    vert_norm[v * 3] = nx;
    vert_norm[v * 3 + 1] = ny;
    vert_norm[v * 3 + 2] = -nz;
    reset_vbo |= VBO_NORMALS;
    return 0;
}

// A set other than 0 or 1 writes nothing but still marks the coordinate buffers stale.
int TSurface::VertexTexCoords(int v, float u, float tv, float /*w*/, int set) {
    if (!HasVertex(v)) return 0;
    std::vector<float>* uv = set == 0 ? &vert_tex_coords0 : set == 1 ? &vert_tex_coords1 : nullptr;
    if (uv) {
        (*uv)[v * 2] = u;
        (*uv)[v * 2 + 1] = tv;
    }
    reset_vbo |= VBO_TEX_COORDS;
    return 0;
}

float TSurface::VertexX(int v) const { return HasVertex(v) ? vert_coords[v * 3] : 0.0f; }
float TSurface::VertexY(int v) const { return HasVertex(v) ? vert_coords[v * 3 + 1] : 0.0f; }
float TSurface::VertexZ(int v) const { return HasVertex(v) ? -vert_coords[v * 3 + 2] : 0.0f; }
float TSurface::VertexRed(int v) const { return HasVertex(v) ? vert_col[v * 4] * 255.0f : 0.0f; }
float TSurface::VertexGreen(int v) const { return HasVertex(v) ? vert_col[v * 4 + 1] * 255.0f : 0.0f; }
float TSurface::VertexBlue(int v) const { return HasVertex(v) ? vert_col[v * 4 + 2] * 255.0f : 0.0f; }
float TSurface::VertexAlpha(int v) const { return HasVertex(v) ? vert_col[v * 4 + 3] : 0.0f; }
float TSurface::VertexNX(int v) const { return HasVertex(v) ? vert_norm[v * 3] : 0.0f; }
float TSurface::VertexNY(int v) const { return HasVertex(v) ? vert_norm[v * 3 + 1] : 0.0f; }
float TSurface::VertexNZ(int v) const { return HasVertex(v) ? -vert_norm[v * 3 + 2] : 0.0f; }

float TSurface::VertexU(int v, int set) const {
    if (!HasVertex(v)) return 0.0f;
    if (set == 0) return vert_tex_coords0[v * 2];
    if (set == 1) return vert_tex_coords1[v * 2];
    return 0.0f;
}

float TSurface::VertexV(int v, int set) const {
    if (!HasVertex(v)) return 0.0f;
    if (set == 0) return vert_tex_coords0[v * 2 + 1];
    if (set == 1) return vert_tex_coords1[v * 2 + 1];
    return 0.0f;
}

// No third coordinate is stored, so this is always 0.
float TSurface::VertexW(int /*v*/, int /*set*/) const { return 0.0f; }

// Reading slot 2 - corner undoes the reversal: corner 0 reads slot 2, which holds a. The stored
// number is not checked against no_verts.
int TSurface::TriangleVertex(int t, int corner) const {
    if (t < 0 || t >= no_tris || corner < 0 || corner > 2) return 0;
    return tris[t * 3 + 2 - corner];
}

// One pass finds the index range. Because indices are unsigned, highest < no_verts proves every
// triangle valid and tris is returned uncopied. Otherwise whole valid triangles are copied into
// scratch, and the result points into scratch, which must outlive it. Example: no_verts 3,
// triangles (0,1,2) and (1,2,5): 5 >= 3, so only 0,1,2 is kept, with range 0-2.
DrawIndices TSurface::DrawableTriangles(std::vector<uint16_t>& scratch) const {
    const auto count = static_cast<size_t>(std::max(no_tris, 0)) * 3;
    const std::span<const uint16_t> all(tris.data(), std::min(count, tris.size()));
    if (all.empty()) return {};
    uint16_t lowest = 0xFFFF, highest = 0;
    for (const uint16_t index : all) {
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    if (highest < no_verts) return {all, lowest, highest};
    scratch.clear();
    lowest = 0xFFFF, highest = 0;
    // t + 2 < size skips a trailing partial triple when tris holds fewer entries than no_tris * 3.
    for (size_t t = 0; t + 2 < all.size(); t += 3) {
        const uint16_t* corner = &all[t];
        if (corner[0] >= no_verts || corner[1] >= no_verts || corner[2] >= no_verts) continue;
        scratch.insert(scratch.end(), corner, corner + 3);
        lowest = std::min({lowest, corner[0], corner[1], corner[2]});
        highest = std::max({highest, corner[0], corner[1], corner[2]});
    }
    if (scratch.empty()) return {};
    return {scratch, lowest, highest};
}

bool TSurface::ValidTriangle(int t) const {
    if (t < 0 || t >= no_tris) return false;
    const uint16_t* c = &tris[t * 3];
    return c[0] < no_verts && c[1] < no_verts && c[2] < no_verts;
}

namespace {

// (p1 - p0) x (p2 - p1) in the interface frame, or zero for a triangle that
// names a missing vertex.
std::array<float, 3> FaceNormal(const TSurface& s, int t) {
    // Positions come through the getters, so the normal is in the interface frame with corners in
    // AddTriangle order. Example: p0 (0,0,0), p1 (1,0,0), p2 (1,1,0) give a = (1,0,0), b =
    // (0,1,0), normal (0,0,1).
    if (!s.ValidTriangle(t)) return {0.0f, 0.0f, 0.0f};
    float p[3][3];
    for (int i = 0; i < 3; ++i) {
        const int v = s.TriangleVertex(t, i);
        p[i][0] = s.VertexX(v);
        p[i][1] = s.VertexY(v);
        p[i][2] = s.VertexZ(v);
    }
    const float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const float b[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

// Each of the three calls recomputes the whole cross product.
float TSurface::TriangleNX(int t) const { return FaceNormal(*this, t)[0]; }
float TSurface::TriangleNY(int t) const { return FaceNormal(*this, t)[1]; }
float TSurface::TriangleNZ(int t) const { return FaceNormal(*this, t)[2]; }

// ---- Vertex buffers -----------------------------------------------------

namespace {

// Uploads the first `count` elements of an array, never more than it holds
// (a deformed copy of a surface keeps only its positions).
template <class T>
void Upload(GLenum target, GLuint id, const std::vector<T>& data, size_t count) {
    // A zero count passes nullptr, leaving a zero-size buffer. glBufferData replaces the whole
    // store and copies the data.
    count = std::min(count, data.size());
    glBindBufferARB(target, id);
    glBufferDataARB(target, static_cast<GLsizeiptrARB>(count * sizeof(T)), count ? data.data() : nullptr,
                    GL_STATIC_DRAW_ARB);
}

}  // namespace

// Buffer slots: 0 positions, 1 and 2 the coordinate sets, 3 normals, 4 colours; 5 holds indices.
// Sizes follow no_verts, not capacity, so the zeroed tail is never sent.
void TSurface::UploadVertexBuffers(int bits) {
    const auto n = static_cast<size_t>(no_verts);
    if (bits & VBO_COORDS) Upload(GL_ARRAY_BUFFER_ARB, vbo_id[0], vert_coords, n * 3);
    if (bits & VBO_TEX_COORDS) {
        Upload(GL_ARRAY_BUFFER_ARB, vbo_id[1], vert_tex_coords0, n * 2);
        Upload(GL_ARRAY_BUFFER_ARB, vbo_id[2], vert_tex_coords1, n * 2);
    }
    if (bits & VBO_NORMALS) Upload(GL_ARRAY_BUFFER_ARB, vbo_id[3], vert_norm, n * 3);
    if (bits & VBO_COLORS) Upload(GL_ARRAY_BUFFER_ARB, vbo_id[4], vert_col, n * 4);
    vbo_verts_ = no_verts;
}

// The scratch vector can be local because glBufferData copies the indices before it goes away;
// vbo_indices_ keeps the index count and range for buffered draws.
void TSurface::UploadIndices() {
    std::vector<uint16_t> scratch;
    const DrawIndices draw = DrawableTriangles(scratch);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, vbo_id[5]);
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(draw.tris.size_bytes()),
                    draw.tris.empty() ? nullptr : draw.tris.data(), GL_STATIC_DRAW_ARB);
    vbo_indices_ = {static_cast<int>(draw.tris.size()), draw.lowest, draw.highest};
}

// buffer_space_ is a static counter bumped by ForgetAllBuffers. Names made under an older value
// are zeroed without glDeleteBuffersARB, since in the new context they may name another surface's
// buffers.
void TSurface::ForgetStaleBuffers() {
    if (vbo_id[0] == 0 || vbo_space_ == buffer_space_) return;
    std::fill(vbo_id.begin(), vbo_id.end(), 0u);
    vbo_verts_ = 0;
    vbo_indices_ = {};
}

// Forgetting stale names first makes a surface from an old context generate fresh buffers instead
// of uploading into foreign names.
int TSurface::UpdateVBO() {
    ForgetStaleBuffers();
    if (vbo_id[0] == 0) {
        glGenBuffersARB(6, vbo_id.data());
        vbo_space_ = buffer_space_;
        // New buffers are empty, whatever the bits say: fill every one.
        reset_vbo = VBO_ALL;
    }
    // VBO_ALL is -1; 31 is the five group bits 1+2+4+8+16, so the masks below work on exact bits.
    if (reset_vbo == VBO_ALL) reset_vbo = 31;
    int vertex_bits = reset_vbo & (VBO_COORDS | VBO_TEX_COORDS | VBO_NORMALS | VBO_COLORS);
    // A buffer sized for another vertex count would be read past its end,
    // and which triangles can be drawn depends on the count too.
    const bool count_changed = vbo_verts_ != no_verts;
    if (count_changed) vertex_bits = VBO_COORDS | VBO_TEX_COORDS | VBO_NORMALS | VBO_COLORS;
    UploadVertexBuffers(vertex_bits);
    // A new vertex count changes which triangles DrawableTriangles keeps, so indices are re-sent
    // too.
    if ((reset_vbo & VBO_TRIS) || count_changed) UploadIndices();
    reset_vbo = 0;
    return 0;
}

// Forgetting first means names from a previous object space are never deleted in the current one;
// glDeleteBuffersARB is a GLEW function pointer, hence the null check.
int TSurface::FreeVBO() {
    ForgetStaleBuffers();
    if (vbo_id[0] == 0) return 0;
    // The entry point exists whenever buffers were made; a surface that
    // outlives GLEW's set-up simply forgets its names.
    if (glDeleteBuffersARB) glDeleteBuffersARB(6, vbo_id.data());
    std::fill(vbo_id.begin(), vbo_id.end(), 0u);
    vbo_verts_ = 0;
    vbo_indices_ = {};
    return 0;
}

// Unlike PrepareBuffersForDraw this ignores the triangle count, so a deformed copy with no
// triangles still gets buffers.
void TSurface::RefreshBuffers() {
    ForgetStaleBuffers();
    if (vbo_id[0] == 0) reset_vbo = VBO_ALL;
    if (reset_vbo != 0) UpdateVBO();
}

// Example: 249 triangles frees any buffers and returns false even when buffers are disabled; 250
// with buffers enabled refreshes and returns true. With buffers disabled, a large surface keeps
// old buffers untouched.
bool TSurface::PrepareBuffersForDraw(bool buffers_enabled) {
    if (no_tris < kBufferedMinTris) {
        FreeVBO();
        return false;
    }
    if (!buffers_enabled) return false;
    RefreshBuffers();
    return true;
}

// ---- Editing --------------------------------------------------------------

int TSurface::RemoveTri(const std::shared_ptr<TSurface>& surf, int t) {
    // Corners are read in received order and re-added, so the storage reversal is applied again
    // correctly. An out-of-range t matches no i, so every triangle returns. Clearing marks every
    // buffer stale.
    if (!surf) return 0;
    std::vector<Corners> kept;
    kept.reserve(static_cast<size_t>(surf->no_tris));
    for (int i = 0; i < surf->no_tris; ++i) {
        if (i == t) continue;
        kept.push_back({surf->TriangleVertex(i, 0), surf->TriangleVertex(i, 1), surf->TriangleVertex(i, 2)});
    }
    surf->ClearSurface(0, 1);
    for (const Corners& c : kept) surf->AddTriangle(c.a, c.b, c.c);
    return 0;
}

namespace {

// Everything a kept vertex carries through RemoveVerts.
struct VertexRecord {
    // Held in the interface frame with colour on the 0-255 scale, so the setters in WriteVertex
    // convert it back.
    float x, y, z, nx, ny, nz, r, g, b, a, u0, v0, u1, v1;
    int bone[4];
    float weight[4];
};

// A null array or an index past its end reads as a zero value.
template <class T>
T At(const std::shared_ptr<std::vector<T>>& a, int i) {
    return a && i < static_cast<int>(a->size()) ? (*a)[i] : T{};
}

// Writes past the end are ignored, so bone arrays are never grown here.
template <class T>
void Put(const std::shared_ptr<std::vector<T>>& a, int i, T value) {
    if (a && i < static_cast<int>(a->size())) (*a)[i] = value;
}

VertexRecord ReadVertex(const TSurface& s, int v) {
    return {s.VertexX(v),     s.VertexY(v),     s.VertexZ(v),     s.VertexNX(v),    s.VertexNY(v),
            s.VertexNZ(v),    s.VertexRed(v),   s.VertexGreen(v), s.VertexBlue(v),  s.VertexAlpha(v),
            s.VertexU(v, 0),  s.VertexV(v, 0),  s.VertexU(v, 1),  s.VertexV(v, 1),
            {At(s.vert_bone1_no, v), At(s.vert_bone2_no, v), At(s.vert_bone3_no, v), At(s.vert_bone4_no, v)},
            {At(s.vert_weight1, v), At(s.vert_weight2, v), At(s.vert_weight3, v), At(s.vert_weight4, v)}};
}

// AddVertex runs first to get the new number v. Bone values land at v, which is never above the
// vertex's old number, so they stay inside arrays that held the old one.
void WriteVertex(TSurface& s, const VertexRecord& r) {
    const int v = s.AddVertex(r.x, r.y, r.z);
    s.VertexNormal(v, r.nx, r.ny, r.nz);
    s.VertexColor(v, r.r, r.g, r.b, r.a);
    s.VertexTexCoords(v, r.u0, r.v0, 0.0f, 0);
    s.VertexTexCoords(v, r.u1, r.v1, 0.0f, 1);
    Put(s.vert_bone1_no, v, r.bone[0]);
    Put(s.vert_bone2_no, v, r.bone[1]);
    Put(s.vert_bone3_no, v, r.bone[2]);
    Put(s.vert_bone4_no, v, r.bone[3]);
    Put(s.vert_weight1, v, r.weight[0]);
    Put(s.vert_weight2, v, r.weight[1]);
    Put(s.vert_weight3, v, r.weight[2]);
    Put(s.vert_weight4, v, r.weight[3]);
}

}  // namespace

// new_number holds -1 for unused vertices and 0 for used ones, then each used vertex's new number.
// Invalid triangles are skipped before marking, so no index goes past new_number. Example: 4
// vertices, one triangle (0,2,3): vertex 1 is dropped, and 0, 2, 3 become 0, 1, 2.
int TSurface::RemoveVerts(const std::shared_ptr<TSurface>& surf) {
    if (!surf) return 0;
    TSurface& s = *surf;
    // Triangles that name a missing vertex cannot be drawn; they go too.
    std::vector<Corners> kept;
    std::vector<int> new_number(static_cast<size_t>(s.no_verts), -1);
    for (int t = 0; t < s.no_tris; ++t) {
        if (!s.ValidTriangle(t)) continue;
        const Corners c{s.TriangleVertex(t, 0), s.TriangleVertex(t, 1), s.TriangleVertex(t, 2)};
        new_number[c.a] = new_number[c.b] = new_number[c.c] = 0;
        kept.push_back(c);
    }
    std::vector<std::pair<int, VertexRecord>> used;
    for (int v = 0; v < s.no_verts; ++v) {
        // Every record is read before ClearSurface empties the arrays; the reads happen in
        // ascending order, so kept vertices keep their relative order.
        if (new_number[v] == 0) used.emplace_back(v, ReadVertex(s, v));
    }
    s.ClearSurface(1, 1);
    // Bone data lives in arrays the surface does not resize: the kept
    // vertices move down within them.
    for (const auto& [old_number, record] : used) {
        // The new number is the count before WriteVertex adds the vertex.
        new_number[old_number] = s.no_verts;
        WriteVertex(s, record);
    }
    for (const Corners& c : kept) s.AddTriangle(new_number[c.a], new_number[c.b], new_number[c.c]);
    return 0;
}

// Only alpha_enable is compared; any other difference counts as equal.
int TSurface::Compare(const TSurface* other) const {
    if (!other) return 0;
    if (other->alpha_enable < alpha_enable) return 1;
    if (other->alpha_enable > alpha_enable) return -1;
    return 0;
}

}  // namespace voxtrel
