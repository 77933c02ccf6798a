#pragma once
// TSurface: one unit of geometry and material inside a mesh. Flat, tightly
// packed vertex arrays in the layout GL client arrays and buffers take
// directly, 16-bit triangle indices, one brush, and for large surfaces six GL
// vertex buffers with dirty bits that say which of them are stale.
//
// Storage conventions:
// - Positions and normals hold z negated (the internal right-handed frame);
//   the Vertex* accessors convert to and from the interface frame.
// - A triangle added as (a, b, c) is stored back to front, (c, b, a), so
//   that the clockwise interface front face is GL's counter-clockwise one.
// - Arrays grow by doubling; each holds its per-vertex count times the
//   capacity (vert_array_size / tri_array_size), the tail zero-filled.
// - Vertex and triangle numbers are 0-based. Out-of-range numbers read as 0
//   and are ignored by setters; triangle readers skip corners that name no
//   vertex (ValidTriangle).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace voxtrel {

class TBrush;
struct SkinLayout;

// Bone data may be shared between a surface and its deformed copies.
using SharedInts = std::shared_ptr<std::vector<int>>;
using SharedFloats = std::shared_ptr<std::vector<float>>;

// The triangle indices a draw sends: all of a surface's triangles, or only
// those whose three corners name one of its vertices, with the lowest and
// highest vertex they name (0, 0 when there are none).
struct DrawIndices {
    std::span<const uint16_t> tris;
    uint16_t lowest = 0;
    uint16_t highest = 0;
};

class TSurface {
public:
    // Dirty bits of reset_vbo, one per buffer group.
    enum VboBits : int {
        VBO_COORDS = 1,
        VBO_TEX_COORDS = 2,
        VBO_NORMALS = 4,
        VBO_COLORS = 8,
        VBO_TRIS = 16,
        VBO_ALL = -1,
    };
    // The drawing uses buffers for surfaces of at least this many triangles.
    static constexpr int kBufferedMinTris = 250;
    // 16-bit indices address at most this many vertices.
    static constexpr int kMaxIndexedVerts = 65536;

    TSurface();
    ~TSurface();  // frees the vertex buffers
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    int no_verts = 0;
    int no_tris = 0;
    std::vector<uint16_t> tris;            // 3 per triangle, stored (c, b, a)
    std::vector<float> vert_coords;        // 3 per vertex, z negated
    std::vector<float> vert_tex_coords0;   // 2 per vertex
    std::vector<float> vert_tex_coords1;   // 2 per vertex
    std::vector<float> vert_norm;          // 3 per vertex, z negated
    std::vector<float> vert_col;           // 4 per vertex, 0-1
    // Sized by whoever fills them (the model loader); AddVertex leaves them.
    SharedInts vert_bone1_no, vert_bone2_no, vert_bone3_no, vert_bone4_no;
    SharedFloats vert_weight1, vert_weight2, vert_weight3, vert_weight4;
    // The animation's reading of the two above (engine/animation/skin_layout.h),
    // shared by deformed surfaces that share them.
    std::shared_ptr<SkinLayout> skin_layout;
    std::shared_ptr<TBrush> brush;         // the surface's own material
    std::array<unsigned int, 7> vbo_id{};  // GL buffer names 0-5; [0] == 0: none
    int vert_array_size = 1;               // vertex capacity
    int tri_array_size = 1;                // triangle capacity
    int vmin = 1000000;                    // vertex range the B3D loader used
    int vmax = 0;
    int reset_vbo = VBO_ALL;               // VboBits of stale buffers
    int alpha_enable = 0;                  // 1: found transparent by the render pass

    // A new surface with copies of every array and of the brush; no buffers.
    std::shared_ptr<TSurface> Copy() const;
    // Copies the brush's fields into the surface's own brush, its frame aside.
    int PaintSurface(const std::shared_ptr<TBrush>& paint);
    int ClearSurface(int clear_verts = 1, int clear_tris = 1);

    // Returns the new vertex's number; w is ignored.
    int AddVertex(float x, float y, float z, float u = 0.0f, float v = 0.0f, float w = 0.0f);
    // Appends a copy of vertex i of another surface (position, colour,
    // normal, both coordinate sets); returns the new vertex's number.
    int AddVertexFrom(const TSurface& from, int i);
    // Returns the new triangle count. Keeps the low 16 bits of each number.
    int AddTriangle(int a, int b, int c);
    // Grows the arrays for `verts` more vertices and `tris` more triangles in
    // one step, to the very sizes that adding them one by one reaches.
    void MakeRoom(int verts, int tris) {
        if (verts > 0) GrowVertices(no_verts + verts);
        if (tris > 0) GrowTriangles(no_tris + tris);
    }
    int CountVertices() const { return no_verts; }
    int CountTriangles() const { return no_tris; }

    int VertexCoords(int v, float x, float y, float z);
    // Red, green, blue 0-255; alpha 0-1.
    int VertexColor(int v, float r, float g, float b, float a = 1.0f);
    int VertexNormal(int v, float nx, float ny, float nz);
    // Sets 0 or 1; any other set writes nothing but still marks the buffer.
    int VertexTexCoords(int v, float u, float tv, float w = 0.0f, int set = 0);

    float VertexX(int v) const;
    float VertexY(int v) const;
    float VertexZ(int v) const;
    float VertexRed(int v) const;
    float VertexGreen(int v) const;
    float VertexBlue(int v) const;
    float VertexAlpha(int v) const;
    float VertexNX(int v) const;
    float VertexNY(int v) const;
    float VertexNZ(int v) const;
    float VertexU(int v, int set = 0) const;
    float VertexV(int v, int set = 0) const;
    float VertexW(int v, int set = 0) const;

    // Corner 0-2 in the order AddTriangle received them.
    int TriangleVertex(int t, int corner) const;
    // True when t is a triangle whose three corners all name vertices.
    bool ValidTriangle(int t) const;
    // Smooth normals are a mesh operation; a surface alone does nothing.
    int UpdateNormals() { return 0; }
    // Face normal (p1 - p0) x (p2 - p1) in the interface frame, not unit.
    float TriangleNX(int t) const;
    float TriangleNY(int t) const;
    float TriangleNZ(int t) const;

    // Uploads the stale buffers (making them on first use) and clears
    // reset_vbo. Needs a current GL context with the ARB buffer entry points.
    int UpdateVBO();
    // Deletes the six buffers, if any, and zeroes their names.
    int FreeVBO();
    // The buffer step of the mesh drawing: surfaces below kBufferedMinTris
    // lose their buffers; larger ones, when buffers are enabled, get them
    // made or refreshed. Returns whether the surface draws from buffers.
    bool PrepareBuffersForDraw(bool buffers_enabled);
    // Makes the buffers if there are none, else uploads what is stale. The
    // drawing calls it for a deformed copy, whose own triangle count is 0.
    void RefreshBuffers();
    // The engine moved to a GL context that does not share the old one's
    // objects: every surface's buffer names are stale. Each surface then
    // forgets its names without deleting them (the numbers may stand for
    // another surface's buffers in the new context) and makes new ones on
    // its next buffered draw.
    static void ForgetAllBuffers() { ++buffer_space_; }
    // Forgets this surface's names when they were made before the last
    // ForgetAllBuffers. A draw calls it before it looks at vbo_id; UpdateVBO,
    // FreeVBO and RefreshBuffers call it too.
    void ForgetStaleBuffers();
    // What the index buffer held at its last upload: the number of indices
    // and the vertex range they name. Only the triangles that were drawable
    // then are in it, so a buffered draw needs no look at the triangles.
    struct BufferedIndices {
        int count = 0;
        uint16_t lowest = 0;
        uint16_t highest = 0;
    };
    const BufferedIndices& BufferedRange() const { return vbo_indices_; }

    // The triangles to draw: `tris` itself when every corner names one of
    // no_verts vertices, else the valid triangles copied into `scratch`.
    DrawIndices DrawableTriangles(std::vector<uint16_t>& scratch) const;

    // Removes triangle t (vertices stay); a number out of range removes nothing.
    static int RemoveTri(const std::shared_ptr<TSurface>& surf, int t);
    // Drops every vertex no triangle uses, renumbering the rest.
    static int RemoveVerts(const std::shared_ptr<TSurface>& surf);

    // Orders opaque surfaces (alpha_enable 0) before transparent ones:
    // 1 when other has the smaller flag, -1 the larger, 0 equal or null.
    int Compare(const TSurface* other) const;

private:
    void GrowVertices(int needed);
    void GrowTriangles(int needed);
    bool HasVertex(int v) const { return v >= 0 && v < no_verts; }
    void UploadVertexBuffers(int bits);
    void UploadIndices();

    // Vertices held by the per-vertex buffers at their last upload; a
    // different count means all of them are re-sent, whatever the bits say.
    int vbo_verts_ = 0;
    BufferedIndices vbo_indices_;
    // The object space the buffers were made in; counts on across engine
    // resets, so a surface that outlived one never takes its names for new.
    uint64_t vbo_space_ = 0;
    static inline uint64_t buffer_space_ = 0;
};

}  // namespace voxtrel
