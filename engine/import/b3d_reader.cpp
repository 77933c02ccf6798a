// The B3D loader's entry, its chunk loop, node nesting and the attaching of
// new entities; the chunk bodies are in b3d_chunks.cpp.
#include "engine/import/b3d_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/import/bone_weights.h"
#include "engine/import/byte_reader.h"
#include "engine/import/working_dir.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "platform/filesystem.h"
#include "platform/runtime_error.h"

namespace voxtrel {

namespace {

constexpr std::array<std::string_view, 9> kTags = {"TEXS", "BRUS", "NODE", "ANIM", "MESH",
                                                   "VRTS", "TRIS", "BONE", "KEYS"};
constexpr int kMaxVersion = 99;

// The folder texture names are relative to: the path's directory part when
// the path has a separator, else none (the current directory stays).
std::string ModelFolder(std::string path) {
    constexpr std::string_view prefix = "littleendian::";
    if (path.starts_with(prefix)) path.erase(0, prefix.size());
    path = NormalizePath(path);
    return path.find('/') == std::string::npos ? std::string() : ExtractDir(path);
}

}  // namespace

// ---- TModel -------------------------------------------------------------------

std::shared_ptr<TMesh> TModel::LoadAnimB3D(const std::string& path, const std::shared_ptr<TEntity>& parent) {
    std::optional<ByteReader> file = ByteReader::FromFile(path);
    if (!file) throw RuntimeError("File not found");
    const WorkingDirGuard folder(ModelFolder(path));
    // A file may name many textures that are missing: their search lists
    // the model's folder once for the whole load.
    const FolderListingScope listings;
    if (file->Peek(4) != "BB3D") throw RuntimeError("Invalid b3d file");
    file->Skip(4);
    file->ReadInt();  // length of the rest: the chunks are found by their tags
    if (file->ReadInt() > kMaxVersion) throw RuntimeError("Invalid b3d file version");
    B3DReader reader(*file, parent);
    try {
        reader.ReadChunks();
    } catch (...) {
        reader.FreeAll();
        throw;
    }
    return reader.Finish();
}

std::string TModel::ReadTag(const ByteReader& file) { return std::string(file.Peek(4)); }

int TModel::NewTag(std::string_view tag) {
    // Asked before every entry of every chunk: one 32-bit compare per tag.
    static const std::array<uint32_t, kTags.size()> codes = [] {
        std::array<uint32_t, kTags.size()> c{};
        for (size_t i = 0; i < kTags.size(); ++i) std::memcpy(&c[i], kTags[i].data(), 4);
        return c;
    }();
    if (tag.size() != 4) return 0;
    uint32_t code;
    std::memcpy(&code, tag.data(), 4);
    return std::find(codes.begin(), codes.end(), code) != codes.end() ? 1 : 0;
}

int TModel::TrimVerts(TSurface& s) {
    if (s.no_tris <= 0 || s.vmin > s.vmax || s.vmin < 0 || s.vmax >= s.no_verts) return 0;
    const int first = s.vmin;
    const int count = s.vmax - s.vmin + 1;
    const auto drop = [&](std::vector<float>& a, int per) {
        a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(first) * per);
    };
    drop(s.vert_coords, 3);
    drop(s.vert_norm, 3);
    drop(s.vert_col, 4);
    drop(s.vert_tex_coords0, 2);
    drop(s.vert_tex_coords1, 2);
    for (int i = 0; i < s.no_tris * 3; ++i) s.tris[static_cast<size_t>(i)] = static_cast<uint16_t>(s.tris[static_cast<size_t>(i)] - first);
    s.no_verts = count;
    s.vert_array_size = std::max(s.vert_array_size - first, 1);
    s.reset_vbo = TSurface::VBO_ALL;
    return 0;
}

std::string TModel::b3dReadString(ByteReader& file) { return file.ReadCString(false); }

// ---- The chunk loop -------------------------------------------------------------

B3DReader::B3DReader(ByteReader& file, std::shared_ptr<TEntity> parent)
    : file_(file), loader_parent_(std::move(parent)) {}

B3DReader::~B3DReader() = default;

bool B3DReader::AtEntryEnd() const { return file_.Eof() || TModel::NewTag(file_.Peek(4)); }

bool B3DReader::NextChunkIs(const char* tag) const { return file_.Peek(4) == tag; }

// The tag of the chunk the loop reads next: the first four bytes from here
// that spell a known tag, past whatever the loop skips on its way (an
// exporter's chunks of its own); empty when none follows.
std::string_view B3DReader::NextKnownTag() const {
    const std::string_view bytes = file_.View();
    for (size_t at = file_.Pos(); at + 4 <= bytes.size(); ++at)
        if (TModel::NewTag(bytes.substr(at, 4))) return bytes.substr(at, 4);
    return {};
}

void B3DReader::ReadChunks() {
    while (!file_.Eof()) {
        if (!TModel::NewTag(file_.Peek(4))) {
            tag_.clear();
            file_.Skip(1);
            continue;
        }
        const std::string tag = TModel::ReadTag(file_);
        file_.Skip(4);
        const int32_t length = file_.ReadInt();
        if (tag == "NODE" && !PlaceNode(static_cast<int64_t>(file_.Pos()), length)) continue;
        previous_tag_ = tag_;
        tag_ = tag;
        if (tag == "TEXS") ReadTexs();
        else if (tag == "BRUS") ReadBrus();
        else if (tag == "NODE") ReadNode();
        else if (tag == "MESH") ReadMesh();
        else if (tag == "VRTS") ReadVrts();
        else if (tag == "TRIS") ReadTris();
        else if (tag == "ANIM") ReadAnim();
        else if (tag == "BONE") ReadBone();
        else if (tag == "KEYS") ReadKeys();
    }
}

// ---- Node nesting -----------------------------------------------------------------

// A node lies inside the node one level up unless it starts at or after that
// node's end. Returns false for a node that is skipped whole: a second
// top-level node, or one nested deeper than the level table reaches.
bool B3DReader::PlaceNode(int64_t header_end, int32_t length) {
    int level = node_level_ + 1;
    if (node_level_ >= 0) {
        while (level > 0 && header_end - node_end_[static_cast<size_t>(level - 1)] > 7) --level;
        if (level == 0) {
            SkipNode(header_end, length);
            return false;
        }
    }
    if (level >= TModel::kMaxNodeLevels) {
        SkipNode(header_end, length);
        return false;
    }
    node_end_[static_cast<size_t>(level)] = header_end + length;
    if (level > node_level_) {
        parent_ = last_entity_;
    } else if (level < node_level_) {
        parent_ = level == 0 ? nullptr : LastChildChain(level - 1);
    }
    node_level_ = level;
    return true;
}

void B3DReader::SkipNode(int64_t header_end, int32_t length) {
    file_.Seek(static_cast<uint64_t>(header_end + std::max<int32_t>(length, 0)));
}

// From the root, `steps` times to the last child.
B3DReader::EntityPtr B3DReader::LastChildChain(int steps) const {
    EntityPtr e = root_;
    for (int i = 0; i < steps && e; ++i) e = e->GetChild(e->CountChildren());
    return e;
}

// ---- New entities -----------------------------------------------------------------

void B3DReader::Attach(const EntityPtr& entity, bool is_mesh) {
    made_.push_back(entity);
    if (is_mesh) {
        entity->EntityListAdd(TEntity::entity_list);
        last_entity_ = entity;
    }
    if (!root_) {
        // The root hangs below the caller's parent, and only there.
        root_ = entity;
        if (is_mesh) entity->AddParent(loader_parent_);
        return;
    }
    if (node_level_ > 0) entity->AddParent(parent_);
}

void B3DReader::ApplyNodeFields(TEntity& e) const {
    e.name = node_.name;
    e.px = node_.px, e.py = node_.py, e.pz = node_.pz;
    e.sx = node_.sx, e.sy = node_.sy, e.sz = node_.sz;
    e.rx = node_.rx, e.ry = node_.ry, e.rz = node_.rz;
    e.qw = node_.qw, e.qx = node_.qx, e.qy = node_.qy, e.qz = node_.qz;
}

std::shared_ptr<TMesh> B3DReader::MeshFromNode() {
    auto mesh = std::make_shared<TMesh>();
    mesh->class_name = "Mesh";
    ApplyNodeFields(*mesh);
    Attach(mesh, true);
    TMatrix local;
    TQuaternion::QuatToMat(-node_.qw, node_.qx, node_.qy, -node_.qz, local);
    local.grid[3][0] = node_.px, local.grid[3][1] = node_.py, local.grid[3][2] = node_.pz;
    local.Scale(node_.sx, node_.sy, node_.sz);
    mesh->mat = local;
    if (mesh->parent) {
        mesh->mat = mesh->parent->mat;
        mesh->mat.Multiply(local);
    }
    return mesh;
}

// A bone joins the entity list and its mesh's bone array once its keys are read.
void B3DReader::RegisterBone() {
    if (!bone_ || bone_registered_) return;
    bone_registered_ = true;
    bone_->EntityListAdd(TEntity::entity_list);
    if (mesh_) {
        auto& bones = mesh_->bones;
        if (bones.size() < static_cast<size_t>(bone_number_)) bones.resize(static_cast<size_t>(bone_number_));
        bones[static_cast<size_t>(bone_number_ - 1)] = bone_;
    }
    last_entity_ = bone_;
}

// ---- The end of a load ------------------------------------------------------------

std::shared_ptr<TMesh> B3DReader::Finish() {
    auto root = std::dynamic_pointer_cast<TMesh>(root_);
    if (!root) {
        FreeAll();
        return nullptr;
    }
    // Entities that found no parent (a broken nesting) are out of the model.
    for (const auto& e : made_)
        if (e != root_ && !e->parent) e->FreeEntity();
    // Exporters write weights that do not add up to 1; every vertex is
    // skinned by weights that do, once all the bones are read.
    for (const auto& e : made_)
        if (TMesh* mesh = e->AsMesh(); mesh && !e->IsFreed() && !mesh->anim_surf_list.IsEmpty())
            TAnimation::WeightsToOne(*mesh);
    return root;
}

void B3DReader::FreeAll() {
    for (const auto& e : made_) e->FreeEntity();
}

}  // namespace voxtrel
