#include "engine/import/three_ds_loader.h"

#include <algorithm>

#include "engine/import/byte_reader.h"
#include "engine/import/working_dir.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "platform/filesystem.h"
#include "platform/print.h"

namespace voxtrel {

namespace {

constexpr int kHeaderSize = 6;

enum ChunkId : int {
    MAIN = 0x4D4D,
    EDITOR = 0x3D3D,
    OBJECT = 0x4000,
    TRIANGLE_MESH = 0x4100,
    VERTEX_LIST = 0x4110,
    FACE_LIST = 0x4120,
    FACE_MATERIAL = 0x4130,
    TEX_COORDS = 0x4140,
    MATERIAL = 0xAFFF,
    MATERIAL_NAME = 0xA000,
    AMBIENT = 0xA010,
    DIFFUSE = 0xA020,
    SPECULAR = 0xA030,
    SHININESS = 0xA040,
    TEXTURE_MAP = 0xA200,
    SECOND_TEXTURE_MAP = 0xA33A,
    MAP_FILE = 0xA300,
    MAP_U_SCALE = 0xA354,
    MAP_V_SCALE = 0xA356,
    MAP_U_OFFSET = 0xA358,
    MAP_V_OFFSET = 0xA35A,
    MAP_ANGLE = 0xA35C,
};

constexpr int kMapTextureFlags = 4;  // masked

}  // namespace

std::shared_ptr<TMesh> T3DSLoader::Load(const std::string& file) {
    std::optional<ByteReader> bytes = ByteReader::FromFile(file);
    if (!bytes) return nullptr;
    T3DSLoader loader;
    loader.stream_ = &*bytes;
    if (!loader.ReadChunk() || loader.chunk_id_ != MAIN || static_cast<size_t>(loader.chunk_size_) != bytes->Size()) {
        Print("No 3DS File");
        return nullptr;
    }
    // The editor chunk's sub-chunks start the walk.
    while (loader.ReadChunk() && loader.chunk_id_ != EDITOR) loader.ScipChunk();
    {
        const WorkingDirGuard folder(file.empty() ? std::string() : ExtractDir(file));
        // Maps named in any letter case, or missing: the model's folder is
        // listed once for the whole load, not once per map.
        const FolderListingScope listings;
        loader.mesh_ = TMesh::CreateMesh();
        while (loader.ReadChunk() && loader.Dispatch()) {
        }
        loader.FinishObject();
    }
    loader.mesh_->UpdateNormals();
    loader.PrintCounts();
    return loader.mesh_;
}

// Reads the next header; false at the end of the file, or for a length
// shorter than a header, which no walk can step over.
bool T3DSLoader::ReadChunk() {
    if (!stream_->Has(kHeaderSize)) {
        stream_->Seek(stream_->Size());
        return false;
    }
    chunk_id_ = stream_->ReadShort();
    chunk_size_ = stream_->ReadInt();
    if (chunk_size_ >= kHeaderSize) return true;
    stream_->Seek(stream_->Size());  // nothing after it can be found
    return false;
}

bool T3DSLoader::WithSurface(bool (T3DSLoader::*read)()) {
    if (surface_) return (this->*read)();
    ScipChunk();
    return true;
}

void T3DSLoader::ScipChunk() { stream_->Skip(static_cast<uint64_t>(chunk_size_ - kHeaderSize)); }

std::string T3DSLoader::ReadCString() { return stream_->ReadCString(true); }

// Acts on one chunk: a chunk that is entered leaves the stream at its first
// sub-chunk; data a chunk needs an owner for is skipped without one.
bool T3DSLoader::Dispatch() {
    switch (chunk_id_) {
        case OBJECT: ReadCString(); return true;
        case TRIANGLE_MESH: ReadTriMesh(); return true;
        case VERTEX_LIST: return WithSurface(&T3DSLoader::ReadVertexList);
        case FACE_LIST: return WithSurface(&T3DSLoader::ReadFaceList);
        case FACE_MATERIAL: return WithSurface(&T3DSLoader::ReadFaceMatList);
        case TEX_COORDS: return WithSurface(&T3DSLoader::ReadTexCoords);
        case MATERIAL: ReadBrushBlock(); return true;
        case MATERIAL_NAME:
            if (brush_) NameBrush(ReadCString());
            else ScipChunk();
            return true;
        case AMBIENT:
        case DIFFUSE:
        case SPECULAR:
        case SHININESS: return true;
        case TEXTURE_MAP:
        case SECOND_TEXTURE_MAP:
            if (brush_) ReadMap(chunk_id_);
            else ScipChunk();
            return true;
        case MAP_FILE:
            if (brush_ && texture_) LoadMap();
            else ScipChunk();
            return true;
        default: break;
    }
    float* placement = nullptr;
    if (texture_) {
        switch (chunk_id_) {
            case MAP_U_SCALE: placement = &texture_->u_scale; break;
            case MAP_V_SCALE: placement = &texture_->v_scale; break;
            case MAP_U_OFFSET: placement = &texture_->u_pos; break;
            case MAP_V_OFFSET: placement = &texture_->v_pos; break;
            case MAP_ANGLE: placement = &texture_->angle; break;
            default: break;
        }
    }
    if (placement && stream_->Has(4)) {
        *placement = stream_->ReadFloat();
        return true;
    }
    if (placement) return false;  // the value runs past the end
    ScipChunk();
    return true;
}

bool T3DSLoader::ReadVertexList() {
    if (!stream_->Has(2)) return false;
    const int n = stream_->ReadShort();
    if (!stream_->Has(static_cast<uint64_t>(n) * 12)) return false;
    vertex_count_ = n;
    for (int i = 0; i < n; ++i) {
        const float x = stream_->ReadFloat(), y = stream_->ReadFloat(), z = stream_->ReadFloat();
        surface_->AddVertex(x, y, z, 0, 0, 0);
    }
    return true;
}

bool T3DSLoader::ReadFaceList() {
    if (!stream_->Has(2)) return false;
    const int n = stream_->ReadShort();
    if (!stream_->Has(static_cast<uint64_t>(n) * 8)) return false;
    triangle_count_ = n;
    const int verts = surface_->no_verts;
    face_triangle_.assign(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const int a = stream_->ReadShort(), b = stream_->ReadShort(), c = stream_->ReadShort();
        stream_->ReadShort();  // edge flags
        if (a < verts && b < verts && c < verts) face_triangle_[static_cast<size_t>(i)] = surface_->AddTriangle(a, b, c) - 1;
    }
    triangle_material_.resize(static_cast<size_t>(surface_->no_tris), -1);
    return true;
}

// A face-material group gives the faces it lists its material (the first
// of that name; none when no material has it). Faces are numbered in the
// object's last face list; numbers past it are dropped, and a list that
// runs past the end of the file gives the faces that are there.
bool T3DSLoader::ReadFaceMatList() {
    const std::string name = ReadCString();
    Print(name);
    const auto named = first_brush_named_.find(name);
    const int material = named == first_brush_named_.end() ? -1 : named->second;
    if (!stream_->Has(2)) return false;
    const int n = stream_->ReadShort();
    for (int i = 0; i < n; ++i) {
        if (!stream_->Has(2)) {
            stream_->Seek(stream_->Size());
            break;
        }
        const auto face = static_cast<size_t>(stream_->ReadShort());
        if (face >= face_triangle_.size()) continue;
        const int t = face_triangle_[face];
        if (t >= 0 && static_cast<size_t>(t) < triangle_material_.size()) triangle_material_[static_cast<size_t>(t)] = material;
    }
    return true;
}

bool T3DSLoader::ReadTexCoords() {
    if (!stream_->Has(2)) return false;
    const int n = stream_->ReadShort();
    if (!stream_->Has(static_cast<uint64_t>(n) * 8)) return false;
    for (int i = 0; i < n; ++i) {
        const float u = stream_->ReadFloat(), v = stream_->ReadFloat();
        surface_->VertexTexCoords(i, u, -v, 0, 0);
        surface_->VertexTexCoords(i, u, -v, 0, 1);
    }
    return true;
}

void T3DSLoader::LoadMap() {
    const std::string name = ReadCString();
    // The name as written, else in another letter case (files named on case-blind systems).
    const std::string found = FindIgnoringCase(name);
    Print(name);
    if (found.empty()) {
        TTexture::DebugLogMissing(name);
        return;
    }
    auto loaded = TTexture::LoadAnimTexture(found, kMapTextureFlags, 0, 0, 0, 1);
    if (!loaded) return;  // unreadable: the brush keeps its slot as it was
    texture_ = loaded;
    brush_->BrushTexture(texture_, 0, texture_layer_ == TEXTURE_MAP ? 0 : 1);
}

void T3DSLoader::ReadMap(int layer) {
    texture_ = std::make_shared<TTexture>();
    texture_layer_ = layer;
}

void T3DSLoader::ReadTriMesh() {
    FinishObject();
    surface_ = mesh_->CreateSurface();
}

namespace {

// Puts the triangles `tris` of `from` into `to`, which has none, with the
// vertices they use, in the order of their numbers. `renumber` has -1 for
// every vertex of `from`, before and after.
void CopyTriangles(const TSurface& from, const std::vector<int>& tris, TSurface& to, std::vector<int>& renumber) {
    std::vector<int> used;
    used.reserve(tris.size() * 3);
    for (int t : tris)
        for (int corner = 0; corner < 3; ++corner) used.push_back(from.TriangleVertex(t, corner));
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (int v : used) renumber[static_cast<size_t>(v)] = to.AddVertexFrom(from, v);
    for (int t : tris) {
        const auto corner = [&](int c) { return renumber[static_cast<size_t>(from.TriangleVertex(t, c))]; };
        to.AddTriangle(corner(0), corner(1), corner(2));
    }
    for (int v : used) renumber[static_cast<size_t>(v)] = -1;
}

}  // namespace

// At the end of an object: its surface takes the material of its faces. When
// they have several, the faces of each material go to a surface of their
// own, after the object's, in the order of each material's first face; the
// object's surface keeps those of the first face's.
void T3DSLoader::FinishObject() {
    if (!surface_) return;
    std::vector<int> materials;  // in the order of their first faces
    std::vector<std::vector<int>> faces;
    int part_of_none = -1;
    for (size_t t = 0; t < triangle_material_.size(); ++t) {
        const int m = triangle_material_[t];
        int& part = m < 0 ? part_of_none : material_part_[static_cast<size_t>(m)];
        if (part < 0) part = static_cast<int>(materials.size()), materials.push_back(m), faces.emplace_back();
        faces[static_cast<size_t>(part)].push_back(static_cast<int>(t));
    }
    for (int m : materials)
        if (m >= 0) material_part_[static_cast<size_t>(m)] = -1;
    face_triangle_.clear();
    triangle_material_.clear();
    const auto paint = [&](TSurface& s, int m) {
        if (m >= 0) s.PaintSurface(brushes_[static_cast<size_t>(m)]);
    };
    if (materials.size() <= 1) {
        if (!materials.empty()) paint(*surface_, materials[0]);
        return;
    }
    const std::shared_ptr<TSurface> whole = surface_->Copy();
    std::vector<int> renumber(static_cast<size_t>(whole->no_verts), -1);
    surface_->ClearSurface(1, 1);
    for (size_t i = 0; i < materials.size(); ++i) {
        if (i > 0) surface_ = mesh_->CreateSurface();
        CopyTriangles(*whole, faces[i], *surface_, renumber);
        paint(*surface_, materials[i]);
    }
}

void T3DSLoader::ReadBrushBlock() {
    brush_ = std::make_shared<TBrush>();
    brush_->red = brush_->green = brush_->blue = 1.0f;
    brushes_.push_back(brush_);
    material_part_.push_back(-1);
    first_brush_named_.try_emplace(brush_->name, static_cast<int>(brushes_.size()) - 1);
}

// Only the material read last is ever named, so it is the last of its old
// name and of its new one: losing the old name can only leave that name to
// an earlier material, which the index already holds.
void T3DSLoader::NameBrush(const std::string& name) {
    const int last = static_cast<int>(brushes_.size()) - 1;
    const auto old = first_brush_named_.find(brush_->name);
    if (old != first_brush_named_.end() && old->second == last) first_brush_named_.erase(old);
    brush_->name = name;
    first_brush_named_.try_emplace(name, last);
}

// The last surface's index-array entries (three per triangle of capacity)
// and vertex count; 0 and 0 without a surface.
void T3DSLoader::PrintCounts() const {
    Print(std::to_string(surface_ ? surface_->tris.size() : 0));
    Print(std::to_string(surface_ ? surface_->no_verts : 0));
}

}  // namespace voxtrel
