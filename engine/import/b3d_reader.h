#pragma once
// The state and steps of one B3D load (see b3d_loader.h for the format and
// the rules). Engine-internal: TModel::LoadAnimB3D runs it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/import/b3d_loader.h"

namespace voxtrel {

class BoneWeights;
class ByteReader;
class TAnimationKeys;
class TBone;
class TBrush;
class TEntity;
class TMesh;
class TSurface;
class TTexture;

class B3DReader {
public:
    B3DReader(ByteReader& file, std::shared_ptr<TEntity> parent);
    ~B3DReader();

    // The chunk loop, to the end of the file. May throw a read error; the
    // caller then calls FreeAll.
    void ReadChunks();
    // After a normal end: frees what the hierarchy cannot reach and returns
    // the root if it is a mesh (else frees everything and returns null).
    std::shared_ptr<TMesh> Finish();
    // Frees every entity this load made.
    void FreeAll();

private:
    using EntityPtr = std::shared_ptr<TEntity>;

    // The values of the last NODE, in the internal frame.
    struct Node {
        std::string name;
        float px = 0, py = 0, pz = 0;
        float sx = 1, sy = 1, sz = 1;
        float qw = 1, qx = 0, qy = 0, qz = 0;  // as read
        float rx = 0, ry = 0, rz = 0;          // held angles of the matrix's rotation
    };

    // Triangles of the surface being filled, with indices into the vertex
    // list of the last VRTS, kept wide until the surface is trimmed.
    struct SurfaceInProgress {
        std::shared_ptr<TSurface> surface;
        std::shared_ptr<TSurface> vertices;  // the vertex list the corners index
        std::vector<int> corners;            // 3 per triangle, file order
    };

    // ---- Main loop and nesting (b3d_reader.cpp) ----
    bool AtEntryEnd() const;       // end of file, or the next four bytes spell a known tag
    bool NextChunkIs(const char* tag) const;
    std::string_view NextKnownTag() const;
    bool PlaceNode(int64_t header_end, int32_t length);
    void SkipNode(int64_t header_end, int32_t length);
    EntityPtr LastChildChain(int steps) const;
    void Attach(const EntityPtr& entity, bool is_mesh);
    void ApplyNodeFields(TEntity& entity) const;
    std::shared_ptr<TMesh> MeshFromNode();
    void RegisterBone();

    // ---- Chunk bodies (b3d_chunks.cpp) ----
    void ReadTexs();
    void ReadBrus();
    void ReadNode();
    void ReadMesh();
    void ReadVrts();
    void ReadTris();
    void ReadAnim();
    void ReadBone();
    void NewBone();
    void PlaceBone();
    void ReadKeys();
    void FinishSurface();
    void SmoothNormals();
    std::shared_ptr<TBrush> BrushAt(int id) const;
    TAnimationKeys* BoneTracks();
    bool KeyFramesFit(int last_frame);
    int64_t BonesAhead();
    int64_t KeyFrameBudget() const;

    ByteReader& file_;
    EntityPtr loader_parent_;
    std::vector<EntityPtr> made_;  // every entity this load created

    std::vector<std::shared_ptr<TTexture>> textures_;
    std::vector<std::shared_ptr<TBrush>> brushes_;
    Node node_;
    int node_level_ = -1;
    std::array<int64_t, TModel::kMaxNodeLevels> node_end_{};
    EntityPtr parent_;       // parent for new entities
    EntityPtr last_entity_;  // last entity created
    EntityPtr root_;
    std::shared_ptr<TMesh> mesh_;  // of the last MESH
    int mesh_brush_id_ = -1;
    std::shared_ptr<TBone> bone_;  // of the last BONE
    std::unique_ptr<BoneWeights> bone_weights_;  // where the weights of mesh_'s bones go
    int bone_number_ = 0;
    bool bone_registered_ = false;
    bool bone_tracks_made_ = false;  // the bone's key arrays span the animation
    int64_t key_frames_kept_ = 0;    // frames of key arrays made so far
    std::vector<size_t> bone_tags_;  // positions of every "BONE" in the file, once an ANIM asks
    bool bone_tags_found_ = false;
    int bones_so_far_ = 0;
    int anim_frames_ = 0;
    int vrts_flags_ = 0;
    std::shared_ptr<TSurface> vertices_;  // the vertex list of the last VRTS
    SurfaceInProgress building_;
    // Surfaces of the current mesh whose normals the next weld makes, and
    // the groups among them that one oversized surface was split into
    // (their normals are welded together).
    std::vector<std::shared_ptr<TSurface>> unwelded_;
    std::vector<std::vector<std::shared_ptr<TSurface>>> split_groups_;
    std::string tag_;
    std::string previous_tag_;
    int previous_tris_brush_ = -1;
    // Values that vertices without their own take (the last ones read).
    float normal_[3] = {0, 0, 0};
    float colour_[4] = {0, 0, 0, 0};
    float uvw_[3] = {0, 0, 0};
};

}  // namespace voxtrel
