// The B3D chunk bodies: one function per chunk tag. Each reads its fixed
// part, then entries until the next known tag or the end of the file.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/import/b3d_reader.h"
#include "engine/import/bone_weights.h"
#include "engine/import/byte_reader.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/math/quaternion.h"
#include "engine/math/utility.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/normals.h"
#include "engine/mesh/surface.h"

namespace voxtrel {

namespace {

constexpr int kTexCoordsInSet = 3;  // u, v, w: further components are read and dropped
constexpr int kUsedTexCoordSets = 2;
constexpr int kNormalsFlag = 1;
constexpr int kColoursFlag = 2;
constexpr int kSecondCoordSetFlag = 0x10000;  // a TEXS flag: the texture uses coordinate set 1

template <class T>
T At(const std::vector<T>& table, int id) {
    return (id >= 0 && static_cast<size_t>(id) < table.size()) ? table[static_cast<size_t>(id)] : T{};
}

// Copies vertices first..first + count - 1 of a vertex list into a surface
// that has none yet.
void CopyVertexRange(const TSurface& from, int first, int count, TSurface& to) {
    const auto take = [&](const std::vector<float>& a, std::vector<float>& b, int per) {
        const auto begin = a.begin() + static_cast<std::ptrdiff_t>(first) * per;
        b.assign(begin, begin + static_cast<std::ptrdiff_t>(count) * per);
        b.resize(static_cast<size_t>(std::max(count, 1)) * static_cast<size_t>(per), 0.0f);
    };
    take(from.vert_coords, to.vert_coords, 3);
    take(from.vert_norm, to.vert_norm, 3);
    take(from.vert_col, to.vert_col, 4);
    take(from.vert_tex_coords0, to.vert_tex_coords0, 2);
    take(from.vert_tex_coords1, to.vert_tex_coords1, 2);
    to.no_verts = count;
    to.vert_array_size = std::max(count, 1);
    to.reset_vbo = TSurface::VBO_ALL;
}

// A run of triangles whose corners all lie in one span of at most
// kMaxIndexedVerts vertices, so that 16-bit indices can number them.
struct Slice {
    int vmin = 0;
    int vmax = -1;
    std::vector<int> corners;
};

std::vector<Slice> SplitIntoSlices(const std::vector<int>& corners) {
    std::vector<Slice> slices;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const int lo = std::min({corners[t], corners[t + 1], corners[t + 2]});
        const int hi = std::max({corners[t], corners[t + 1], corners[t + 2]});
        if (hi - lo >= TSurface::kMaxIndexedVerts) continue;  // no surface can hold it
        if (slices.empty() || std::max(hi, slices.back().vmax) - std::min(lo, slices.back().vmin) >=
                                  TSurface::kMaxIndexedVerts) {
            slices.push_back({lo, hi, {}});
        }
        Slice& p = slices.back();
        p.vmin = std::min(p.vmin, lo);
        p.vmax = std::max(p.vmax, hi);
        p.corners.insert(p.corners.end(), corners.begin() + static_cast<std::ptrdiff_t>(t),
                         corners.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    return slices;
}

void FillSlice(const TSurface& vertices, const Slice& slice, TSurface& s) {
    CopyVertexRange(vertices, slice.vmin, slice.vmax - slice.vmin + 1, s);
    for (size_t t = 0; t + 2 < slice.corners.size(); t += 3)
        s.AddTriangle(slice.corners[t] - slice.vmin, slice.corners[t + 1] - slice.vmin,
                      slice.corners[t + 2] - slice.vmin);
    s.vmin = slice.vmin;
    s.vmax = slice.vmax;
}

}  // namespace

std::shared_ptr<TBrush> B3DReader::BrushAt(int id) const { return At(brushes_, id); }

void B3DReader::ReadTexs() {
    while (!AtEntryEnd()) {
        const std::string name = file_.ReadCString(false);
        int flags = file_.ReadInt();
        const int blend = file_.ReadInt();
        auto placed = std::make_shared<TTexture>();
        placed->blend = blend;
        placed->u_pos = file_.ReadFloat();
        placed->v_pos = file_.ReadFloat();
        placed->u_scale = file_.ReadFloat();
        placed->v_scale = file_.ReadFloat();
        placed->angle = static_cast<float>(file_.ReadFloat() * kRadToDeg);
        placed->coords = (flags & kSecondCoordSetFlag) ? 1 : 0;
        flags &= ~kSecondCoordSetFlag;
        // An entry whose file cannot be loaded keeps its place in the table.
        textures_.push_back(TTexture::LoadAnimTexture(name, flags, 0, 0, 0, 1, placed));
    }
}

void B3DReader::ReadBrus() {
    const int slots = file_.ReadInt();
    while (!AtEntryEnd()) {
        auto brush = std::make_shared<TBrush>();
        brush->name = file_.ReadCString(false);
        brush->red = file_.ReadFloat();
        brush->green = file_.ReadFloat();
        brush->blue = file_.ReadFloat();
        brush->alpha = file_.ReadFloat();
        brush->shine = file_.ReadFloat();
        brush->blend = file_.ReadInt();
        brush->fx = file_.ReadInt();
        brush->no_texs = std::clamp(slots, 0, TBrush::kMaxTextures);
        for (int j = 0; j < slots; ++j) {
            const int id = file_.ReadInt();
            if (j < TBrush::kMaxTextures) brush->tex[static_cast<size_t>(j)] = At(textures_, id);
        }
        brushes_.push_back(brush);
    }
}

void B3DReader::ReadNode() {
    node_.name = file_.ReadCString(false);
    node_.px = file_.ReadFloat(), node_.py = file_.ReadFloat(), node_.pz = -file_.ReadFloat();
    node_.sx = file_.ReadFloat(), node_.sy = file_.ReadFloat(), node_.sz = file_.ReadFloat();
    node_.qw = file_.ReadFloat(), node_.qx = file_.ReadFloat();
    node_.qy = file_.ReadFloat(), node_.qz = file_.ReadFloat();
    // The angles of the very rotation the node's matrix is built from, so
    // that rebuilding the matrix from them (any later move) keeps it.
    float pitch = 0, yaw = 0, roll = 0;
    TQuaternion::QuatToEuler(-node_.qw, node_.qx, node_.qy, -node_.qz, pitch, yaw, roll);
    node_.rx = -pitch, node_.ry = yaw, node_.rz = roll;
    // Keys that follow belong to this node, never to a bone read before it
    // (which its BONE or last KEYS chunk has registered).
    bone_ = nullptr;
    // What the node becomes depends on the chunk that follows it, looked
    // for as the chunk loop finds it: past chunks of other tags, which some
    // exporters write right after a node's header.
    const std::string_view next = NextKnownTag();
    // A node that holds only further nodes or an animation still takes its
    // place in the hierarchy, as an empty mesh.
    if (next == "NODE" || next == "ANIM") MeshFromNode();
    // A node with keys of its own below a mesh (an exporter's keyed armature
    // root) is posed from them as a bone that weights no vertex, so that
    // what hangs below it follows.
    if (next == "KEYS" && mesh_) {
        NewBone();
        PlaceBone();
    }
}

void B3DReader::ReadMesh() {
    mesh_brush_id_ = file_.ReadInt();
    mesh_ = MeshFromNode();
    unwelded_.clear();
    split_groups_.clear();
}

void B3DReader::ReadVrts() {
    vrts_flags_ = file_.ReadInt();
    const int sets = file_.ReadInt();
    const int components = file_.ReadInt();
    // Sets past the used ones are only read through; without components
    // there is nothing to read, and their count must not cost time.
    const int walked_sets = components > 0 ? sets : std::min(sets, kUsedTexCoordSets);
    vertices_ = std::make_shared<TSurface>();
    TSurface& list = *vertices_;
    while (!AtEntryEnd()) {
        const float x = file_.ReadFloat(), y = file_.ReadFloat(), z = file_.ReadFloat();
        if (vrts_flags_ & kNormalsFlag)
            for (float& n : normal_) n = file_.ReadFloat();
        if (vrts_flags_ & kColoursFlag)
            for (float& c : colour_) c = file_.ReadFloat();
        const int v = list.AddVertex(x, y, z, 0, 0, 0);
        list.VertexColor(v, colour_[0] * 255.0f, colour_[1] * 255.0f, colour_[2] * 255.0f, colour_[3]);
        list.VertexNormal(v, normal_[0], normal_[1], normal_[2]);
        for (int set = 0; set < walked_sets; ++set) {
            for (int c = 0; c < components; ++c) {
                const float value = file_.ReadFloat();
                if (c < kTexCoordsInSet) uvw_[c] = value;
            }
            if (set < kUsedTexCoordSets) list.VertexTexCoords(v, uvw_[0], uvw_[1], uvw_[2], set);
        }
    }
}

void B3DReader::ReadTris() {
    const int brush_id = file_.ReadInt();
    const bool continues = previous_tag_ == "TRIS" && brush_id == previous_tris_brush_ && building_.surface;
    if (!continues) {
        if (previous_tag_ == "TRIS") FinishSurface();
        building_ = {};
        if (mesh_ && vertices_) {
            building_ = {mesh_->CreateSurface(), vertices_, {}};
            unwelded_.push_back(building_.surface);
        }
    }
    const int count = building_.vertices ? building_.vertices->no_verts : 0;
    while (!AtEntryEnd()) {
        const int a = file_.ReadInt(), b = file_.ReadInt(), c = file_.ReadInt();
        const bool valid = a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count;
        if (valid && building_.surface) building_.corners.insert(building_.corners.end(), {a, b, c});
    }
    if (building_.surface) {
        if (auto brush = mesh_brush_id_ != -1 ? BrushAt(mesh_brush_id_) : nullptr) mesh_->PaintEntity(*brush);
        if (auto brush = BrushAt(brush_id)) building_.surface->PaintSurface(brush);
    }
    previous_tris_brush_ = brush_id;
    if (NextChunkIs("TRIS")) return;
    FinishSurface();
    if (!(vrts_flags_ & kNormalsFlag)) SmoothNormals();
}

// The surface takes the part of the vertex list that its triangles use
// (vertices inside that span that no triangle uses included), numbered from
// its lowest vertex. A surface that 16-bit indices cannot number is split
// into several, each over its own span. A surface without triangles uses no
// vertex and holds none: a copy of the whole list per empty triangle list
// would let a file of such chunks cost its vertex count once per chunk.
void B3DReader::FinishSurface() {
    SurfaceInProgress done = std::move(building_);
    building_ = {};
    if (!done.surface || !done.vertices || done.corners.empty()) return;
    const TSurface& list = *done.vertices;
    std::vector<Slice> slices = SplitIntoSlices(done.corners);
    if (slices.empty()) return;
    std::vector<std::shared_ptr<TSurface>> group{done.surface};
    FillSlice(list, slices[0], *done.surface);
    for (size_t i = 1; i < slices.size(); ++i) {
        auto more = mesh_->CreateSurface();
        if (done.surface->brush) more->brush = done.surface->brush->Copy();
        FillSlice(list, slices[i], *more);
        unwelded_.push_back(more);
        group.push_back(more);
    }
    if (group.size() > 1) split_groups_.push_back(std::move(group));
}

// Smooth normals for the current mesh once a triangle list of vertices
// without normals ends: every surface of the mesh gets them, each split
// surface's group welded as one. A surface's weld depends only on its own
// positions and triangles, which never change once it is finished, so each
// is welded once, by the first weld after it was made: the normals of a
// whole-mesh weld at every such end, at a cost linear in the file.
void B3DReader::SmoothNormals() {
    for (const auto& s : unwelded_) {
        WeldedSmoothNormals(s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data());
        s->reset_vbo |= TSurface::VBO_NORMALS;
    }
    unwelded_.clear();
    for (const auto& group : split_groups_) {
        std::vector<WeldPart> parts;
        for (const auto& s : group)
            parts.push_back({s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data()});
        WeldedSmoothNormals(parts);
    }
    split_groups_.clear();
}

void B3DReader::ReadAnim() {
    file_.ReadInt();  // flags: unused
    const int frames = file_.ReadInt();
    file_.ReadFloat();  // frames per second: playback speed is the program's
    if (frames < 0 || frames > TModel::kMaxFrames) return;
    if (!KeyFramesFit(frames)) return;
    anim_frames_ = frames;
    if (!mesh_) return;
    mesh_->anim = 1;
    mesh_->anim_seqs_first[0] = 0;
    mesh_->anim_seqs_last[0] = frames;
    // One deformed copy per surface: the skinning and the drawing pair them
    // in order, so copies a repeated ANIM would add are never used.
    if (mesh_->anim_surf_list.IsEmpty()) TAnimation::AddDeformedSurfaces(*mesh_);
}

// Whether every bone after the read position could hold keys for frames 0
// to last_frame within the load's key-frame budget.
bool B3DReader::KeyFramesFit(int last_frame) {
    const int64_t room = KeyFrameBudget() - key_frames_kept_;
    const int64_t per_bone = int64_t{last_frame} + 1;
    // A BONE chunk takes 8 bytes at least: that bound settles most files
    // without counting their bones.
    if (per_bone * static_cast<int64_t>(file_.Remaining() / 8) <= room) return true;
    return per_bone * BonesAhead() <= room;
}

// Occurrences of "BONE" from the read position on: every BONE chunk still to
// come, and perhaps a few bytes of other data that spell it.
int64_t B3DReader::BonesAhead() {
    if (!bone_tags_found_) {
        const std::string_view bytes = file_.View();
        for (size_t at = bytes.find("BONE"); at != std::string_view::npos; at = bytes.find("BONE", at + 1))
            bone_tags_.push_back(at);
        bone_tags_found_ = true;
    }
    return bone_tags_.end() - std::lower_bound(bone_tags_.begin(), bone_tags_.end(), file_.Pos());
}

int64_t B3DReader::KeyFrameBudget() const {
    return int64_t{TModel::kKeyFramesPerFileByte} * static_cast<int64_t>(file_.Size());
}

// The current bone's key arrays, made to span the animation when its first
// keys arrive. Null when there is no bone, or when they would take the load
// past its key-frame budget: the ANIM check leaves room for every bone after
// it, so only a bone whose keys come after a later ANIM can meet this.
TAnimationKeys* B3DReader::BoneTracks() {
    if (!bone_ || !bone_->keys) return nullptr;
    if (bone_tracks_made_) return bone_->keys.get();
    const int last_frame = bone_->keys->frames;
    const int64_t entries = int64_t{last_frame} + 1;
    if (key_frames_kept_ + entries > KeyFrameBudget()) return nullptr;
    bone_->keys = std::make_shared<TAnimationKeys>(last_frame);
    key_frames_kept_ += entries;
    bone_tracks_made_ = true;
    return bone_->keys.get();
}

void B3DReader::ReadBone() {
    NewBone();
    // One index of the mesh's deformed surfaces serves all its bones.
    if (!bone_weights_ || !bone_weights_->IsFor(mesh_.get())) bone_weights_ = std::make_unique<BoneWeights>(mesh_);
    while (!AtEntryEnd()) {
        const int id = file_.ReadInt();
        const float weight = file_.ReadFloat();
        bone_weights_->Insert(id, bone_number_, weight);
    }
    PlaceBone();
}

void B3DReader::NewBone() {
    bone_ = std::make_shared<TBone>();
    bone_registered_ = false;
    bone_number_ = ++bones_so_far_;
}

// The current bone takes the node's values as its bind pose and stands in
// it; it is registered now unless its keys follow.
void B3DReader::PlaceBone() {
    TBone& b = *bone_;
    b.class_name = "Bone";
    ApplyNodeFields(b);
    b.n_px = node_.px, b.n_py = node_.py, b.n_pz = node_.pz;
    b.n_sx = node_.sx, b.n_sy = node_.sy, b.n_sz = node_.sz;
    b.n_rx = node_.rx, b.n_ry = node_.ry, b.n_rz = node_.rz;
    b.n_qw = node_.qw, b.n_qx = node_.qx, b.n_qy = node_.qy, b.n_qz = node_.qz;
    // Keyless until its keys arrive: one frame, whatever the animation's length.
    auto keyless = std::make_shared<TAnimationKeys>(0);
    keyless->frames = anim_frames_;
    b.keys = std::move(keyless);
    bone_tracks_made_ = false;
    Attach(bone_, false);
    // The bind pose in the space of the mesh gives the skinning its inverse;
    // the bone's global matrix takes every ancestor, so whatever hangs below
    // it stands in the right place before the first pose.
    TAnimation::SetBindPose(b, mesh_.get());
    if (!NextChunkIs("KEYS")) RegisterBone();
}

void B3DReader::ReadKeys() {
    const int flags = file_.ReadInt();
    TAnimationKeys* keys = BoneTracks();
    const int held = keys ? keys->HeldFrames() : 0;
    while (!AtEntryEnd()) {
        const int frame = file_.ReadInt();
        float p[3] = {0, 0, 0}, s[3] = {0, 0, 0}, q[4] = {0, 0, 0, 0};
        if (flags & TAnimationKeys::KEY_POSITION)
            for (float& v : p) v = file_.ReadFloat();
        if (flags & TAnimationKeys::KEY_SCALE)
            for (float& v : s) v = file_.ReadFloat();
        if (flags & TAnimationKeys::KEY_ROTATION)
            for (float& v : q) v = file_.ReadFloat();
        if (!keys || frame < 0 || frame >= held) continue;
        const auto f = static_cast<size_t>(frame);
        // Bits, so a frame named twice keeps meaning what its keys are.
        keys->flags[f] |= flags;
        if (flags & TAnimationKeys::KEY_POSITION) keys->px[f] = p[0], keys->py[f] = p[1], keys->pz[f] = -p[2];
        if (flags & TAnimationKeys::KEY_SCALE) keys->sx[f] = s[0], keys->sy[f] = s[1], keys->sz[f] = s[2];
        if (flags & TAnimationKeys::KEY_ROTATION)
            keys->qw[f] = -q[0], keys->qx[f] = q[1], keys->qy[f] = q[2], keys->qz[f] = -q[3];
    }
    if (!NextChunkIs("KEYS")) RegisterBone();
}

}  // namespace voxtrel
