/*
 * Writes a mesh hierarchy as a 3DS file. export3ds gathers every surface of the walk nextmesh
 * makes from the given mesh, refuses before any writing when a surface has more than 65535
 * vertices or triangles, and adds up each object's chunk length; ReplaceFile then hands a stream
 * to WriteScene, which writes the header chunks, one material and one object per surface. Every
 * chunk starts with a 2-byte id and a 4-byte length that counts those 6 bytes too. All lengths are
 * computed before the data is written, so ObjectLength, MaterialLength and the literal lengths
 * must change with any write they describe.
 */
#include "editor/files/export_3ds.h"

#include <cstdint>
#include <vector>

#include "editor/files/file_replace.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/pivot.h"
#include "platform/stream.h"

namespace voxtrel::editor {

namespace {

// Counts go out as 2-byte shorts, so no surface may have more vertices or triangles than this.
constexpr int kMax3dsCount = 65535;
// The one material's name; every face list refers to it by this name.
constexpr const char* kMaterialName = "Material";

// Chunk ids.
enum : int {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kEditor = 0x3D3D,
    kMeshVersion = 0x3D3E,
    kMaterial = 0xAFFF,
    kMaterialNameChunk = 0xA000,
    kAmbient = 0xA010,
    kDiffuse = 0xA020,
    kSpecular = 0xA030,
    kShininess = 0xA040,
    kShininessStrength = 0xA041,
    kTransparency = 0xA050,
    kTransparencyFalloff = 0xA052,
    kReflectionBlur = 0xA053,
    kSelfIllumination = 0xA084,
    kWireSize = 0xA087,
    kTextureMap = 0xA200,
    kTextureName = 0xA300,
    kColour24 = 0x0011,
    kPercent = 0x0030,
    kMasterScale = 0x0100,
    kObject = 0x4000,
    kTriMesh = 0x4100,
    kVertices = 0x4110,
    kTexCoords = 0x4140,
    kVertexFlags = 0x4111,
    kLocalAxes = 0x4160,
    kFaces = 0x4120,
    kFaceMaterial = 0x4130,
    kSmoothing = 0x4150,
};

constexpr int kVertexFlag = 0x0700;
constexpr int kFaceFlag = 0x0407;

// The k-th object (from 1): mesh01 ... mesh09, then mesh10, mesh11, ...
std::string ObjectName(int k) { return (k <= 9 ? "mesh0" : "mesh") + std::to_string(k); }

// Example: mesh01 with 4 vertices and 2 triangles gives 6 + 88 + 28 + 122 = 244, where 122 is the
// 6-byte object header, the name's 0 byte and the trimesh chunk's fixed 115.
int ObjectLength(int name_length, int verts, int tris) { return name_length + 22 * verts + 14 * tris + 122; }
// 160 bytes without a texture: header 6, name chunk 15, three colour chunks of 15, six percent
// chunks of 14 and the wire size of 10. A texture adds a map chunk of t + 13 bytes, hence 173 + t.
int MaterialLength(int texture_length) { return texture_length == 0 ? 160 : 173 + texture_length; }

void Header(Stream& out, int id, int length) {
    out.WriteShort(id);
    out.WriteInt(length);
}

// A name takes its length plus one byte.
void WriteString(Stream& out, const std::string& text) {
    writestringbytes(out, text);
    out.WriteByte(0);
}

// 6 + 6 + 3 = 15 bytes.
void ColourChunk(Stream& out, int id, int value) {
    Header(out, id, 15);
    Header(out, kColour24, 9);
    writergb(out, value);
}

// 6 + 6 + 2 = 14 bytes.
void PercentChunk(Stream& out, int id, int value) {
    Header(out, id, 14);
    Header(out, kPercent, 8);
    out.WriteShort(value);
}

void WriteMaterial(Stream& out, const std::string& texture, int colour) {
    const int t = static_cast<int>(texture.size());
    Header(out, kMaterial, MaterialLength(t));
    Header(out, kMaterialNameChunk, 15);
    WriteString(out, kMaterialName);
    ColourChunk(out, kAmbient, 1);
    ColourChunk(out, kDiffuse, colour);
    ColourChunk(out, kSpecular, 1);
    PercentChunk(out, kShininess, 75);
    PercentChunk(out, kShininessStrength, 20);
    PercentChunk(out, kTransparency, 0);
    PercentChunk(out, kTransparencyFalloff, 0);
    PercentChunk(out, kReflectionBlur, 0);
    PercentChunk(out, kSelfIllumination, 0);
    Header(out, kWireSize, 10);
    out.WriteFloat(1.0f);
    // An empty texture name writes no map chunk, which MaterialLength's 160 accounts for.
    if (t > 0) {
        Header(out, kTextureMap, t + 13);
        Header(out, kTextureName, t + 7);
        WriteString(out, texture);
    }
}

// The positions go through a pivot with the mesh's world position and
// rotation (not its scale) and are written x, z, y: 3DS has z up.
void WriteVertices(Stream& out, const SurfacePtr& s, const EntityPtr& pivot) {
    const int v = CountVertices(s);
    // 12 bytes per vertex for three floats, plus the 6-byte header and the 2-byte count.
    Header(out, kVertices, 12 * v + 8);
    out.WriteShort(v);
    for (int i = 0; i < v; ++i) {
        TFormPoint(VertexX(s, i), VertexY(s, i), VertexZ(s, i), pivot, nullptr);
        out.WriteFloat(TFormedX());
        out.WriteFloat(TFormedZ());
        out.WriteFloat(TFormedY());
    }
    Header(out, kTexCoords, 8 * v + 8);
    out.WriteShort(v);
    for (int i = 0; i < v; ++i) {
        out.WriteFloat(VertexU(s, i, 0));
        // V is written negated.
        out.WriteFloat(-VertexV(s, i, 0));
    }
    Header(out, kVertexFlags, 2 * v + 8);
    out.WriteShort(v);
    for (int i = 0; i < v; ++i) out.WriteShort(kVertexFlag);
    Header(out, kLocalAxes, 54);
    // Twelve floats: an identity 3 x 3 matrix and a zero origin, 48 bytes plus the header.
    for (const float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}) out.WriteFloat(f);
}

void WriteFaces(Stream& out, const SurfacePtr& s) {
    const int t = CountTriangles(s);
    // 8 bytes per face (three indices and a flag) plus header and count, then the material list
    // (2t + 17) and smoothing (4t + 6) subchunks inside it, giving 14t + 31.
    Header(out, kFaces, 14 * t + 31);
    out.WriteShort(t);
    for (int i = 0; i < t; ++i) {
        // Corners are written in reverse order, 2, 1, 0.
        out.WriteShort(TriangleVertex(s, i, 2));
        out.WriteShort(TriangleVertex(s, i, 1));
        out.WriteShort(TriangleVertex(s, i, 0));
        out.WriteShort(kFaceFlag);
    }
    Header(out, kFaceMaterial, 2 * t + 17);
    WriteString(out, kMaterialName);
    out.WriteShort(t);
    // Every face uses the one material.
    for (int i = 0; i < t; ++i) out.WriteShort(i);
    Header(out, kSmoothing, 4 * t + 6);
    for (int i = 0; i < t; ++i) out.WriteInt(1);
}

void WriteObject(Stream& out, const SurfacePtr& s, const std::string& name, const EntityPtr& pivot) {
    const int v = CountVertices(s), t = CountTriangles(s);
    Header(out, kObject, ObjectLength(static_cast<int>(name.size()), v, t));
    WriteString(out, name);
    // The vertex chunks' 22v + 78 bytes and the faces' 14t + 31, plus this header.
    Header(out, kTriMesh, 22 * v + 14 * t + 115);
    WriteVertices(out, s, pivot);
    WriteFaces(out, s);
}

// Every surface of the walk, in writing order.
std::vector<std::pair<MeshPtr, SurfacePtr>> ExportedSurfaces(const MeshPtr& first) {
    // Surfaces of one mesh stay together, counted from 1, which lets WriteScene place the pivot
    // once per mesh.
    std::vector<std::pair<MeshPtr, SurfacePtr>> all;
    for (MeshPtr m = first; m; m = nextmesh(m)) {
        for (int i = 1; i <= CountSurfaces(m); ++i) all.emplace_back(m, GetSurface(m, i));
    }
    return all;
}

void PlaceLike(const EntityPtr& pivot, const MeshPtr& mesh) {
    // Global position and rotation only; the mesh's scale is not copied.
    PositionEntity(pivot, EntityX(mesh, 1), EntityY(mesh, 1), EntityZ(mesh, 1), 1);
    RotateEntity(pivot, EntityPitch(mesh, 1), EntityYaw(mesh, 1), EntityRoll(mesh, 1), 1);
}

// Null when the entity is not a TMesh.
MeshPtr AsMesh(const EntityPtr& e) { return std::dynamic_pointer_cast<TMesh>(e); }

// The whole file: its header chunks, the one material, then one object per
// surface. `objects` is the objects' chunk lengths added up.
void WriteScene(Stream& out, const std::vector<std::pair<MeshPtr, SurfacePtr>>& surfaces, int objects,
                const std::string& texture, int colour) {
    const int material = MaterialLength(static_cast<int>(texture.size()));
    // Main is 6 + version chunk 10 + editor chunk; editor is 6 + mesh version 10 + material +
    // master scale 10 + objects, hence 42 and 26.
    Header(out, kMain, material + objects + 42);
    Header(out, kVersion, 10);
    out.WriteInt(3);
    Header(out, kEditor, material + objects + 26);
    Header(out, kMeshVersion, 10);
    out.WriteInt(3);
    WriteMaterial(out, texture, colour);
    Header(out, kMasterScale, 10);
    out.WriteFloat(1.0f);

    // One pivot serves every object and is freed after the last one.
    const EntityPtr pivot = CreatePivot();
    MeshPtr placed;
    for (size_t k = 0; k < surfaces.size(); ++k) {
        if (surfaces[k].first != placed) {
            placed = surfaces[k].first;
            PlaceLike(pivot, placed);
        }
        // Names count surfaces, not meshes: a mesh with two surfaces gives mesh01 and mesh02.
        WriteObject(out, surfaces[k].second, ObjectName(static_cast<int>(k) + 1), pivot);
    }
    FreeEntity(pivot);
}

}  // namespace

void writestringbytes(Stream& out, const std::string& text) {
    for (const char c : text) out.WriteByte(static_cast<unsigned char>(c));
}

void writergb(Stream& out, int value) {
    out.WriteByte(0);
    out.WriteByte(0);
    // Two zero bytes, then 1 for any nonzero value and 0 for zero.
    out.WriteByte(value != 0 ? 1 : 0);
}

// Depth-first step: the first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one. Landing on a non-mesh, or climbing to a parent that is no mesh or to
// none, ends the walk with null. The walk is not bounded by the start mesh: it may go on to later
// siblings of it and of its mesh ancestors.
MeshPtr nextmesh(const MeshPtr& mesh) {
    if (!mesh) return nullptr;
    if (CountChildren(mesh) > 0) return AsMesh(GetChild(mesh, 1));
    EntityPtr c = mesh;
    for (;;) {
        const EntityPtr p = GetParent(c);
        if (!p || !AsMesh(p)) return nullptr;
        const int n = CountChildren(p);
        // Children are counted from 1; a child in the last place has no next sibling, so the walk
        // climbs one level.
        for (int i = 1; i < n; ++i) {
            if (GetChild(p, i) == c) return AsMesh(GetChild(p, i + 1));
        }
        c = p;
    }
}

int export3ds(const MeshPtr& mesh, const std::string& path, const std::string& texture, int colour) {
    const auto surfaces = ExportedSurfaces(mesh);
    int total = 0;
    for (size_t k = 0; k < surfaces.size(); ++k) {
        const SurfacePtr& s = surfaces[k].second;
        // Checked before ReplaceFile is called, so an oversized surface leaves the file at path as
        // it was and returns 0.
        if (CountVertices(s) > kMax3dsCount || CountTriangles(s) > kMax3dsCount) return 0;
        // Uses the same names WriteScene gives, so the summed lengths match what it writes.
        total += ObjectLength(static_cast<int>(ObjectName(static_cast<int>(k) + 1).size()), CountVertices(s),
                              CountTriangles(s));
    }
    const bool written = ReplaceFile(path, [&](Stream& out) { WriteScene(out, surfaces, total, texture, colour); });
    // 1 when ReplaceFile reports the file written, else 0.
    return written ? 1 : 0;
}

}  // namespace voxtrel::editor
