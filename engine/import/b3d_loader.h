#pragma once
// TModel: the B3D model loader. A B3D file is a 12-byte header ("BB3D", a
// length, a version of at most 99) and chunks, each a 4-byte tag, an int
// length and a body. Chunks are found by their tags: bodies are read entry by
// entry until the next four bytes spell a known tag, and bytes outside known
// chunks are skipped one at a time; only a NODE's length is used, to nest
// nodes. Nodes become meshes (with surfaces, brushes and textures) and bones
// (with vertex weights and key tracks) in the engine's hierarchy.
//
// The file is in the interface frame; the loader converts to the internal
// one (positions z negated, quaternions (w, x, y, z) to (-w, x, y, -z)).
// Texture names are looked up relative to the model's folder: the working
// directory is that folder during a load and is always restored.
//
// Failures: a file that cannot be opened, one that does not start with
// "BB3D", a version above 99 and a number cut off by the end of the file are
// RuntimeErrors ("File not found", "Invalid b3d file", "Invalid b3d file
// version", StreamReadError), which end the program unless the host catches
// them; every entity the load had made is freed first. Bad items (ids and
// indices that name nothing, frames outside the animation, an animation
// longer than the file can stand for, chunks that need a mesh, bone or
// vertex list when there is none, nesting past kMaxNodeLevels, a second
// top-level node) are skipped.
//
// Cost: memory and time follow what the file holds. A bone gets key arrays
// for every frame only once keys for it arrive (a bone without keys holds
// one keyless frame), the animation's length is bounded by the file's size
// (kKeyFramesPerFileByte), a surface without triangles holds no vertices,
// each surface's smooth normals are welded once, and the textures' search
// lists a folder once per load, however many names it misses there.

#include <memory>
#include <string>
#include <string_view>

namespace voxtrel {

class ByteReader;
class TEntity;
class TMesh;
class TSurface;

class TModel {
public:
    // Node nesting levels 0 .. kMaxNodeLevels - 1; deeper nodes are skipped.
    static constexpr int kMaxNodeLevels = 100;
    // An ANIM with more frames than this is skipped: a bone with keys holds
    // dense key arrays of frames + 1 entries, so the count bounds the memory
    // one bone can ask for (at 60 frames a second this is over 27 minutes).
    static constexpr int kMaxFrames = 100000;
    // What the whole file may ask for: an ANIM is skipped when its frames + 1
    // times the bones that may follow it would pass this many key frames per
    // byte of the file. A key frame costs 44 bytes, so a file can ask for
    // under 3 KB per byte it holds; real files, whose bones carry nodes,
    // weights and keys, stay far below.
    static constexpr int kKeyFramesPerFileByte = 64;

    // The model's root entity when it is a mesh, attached to parent; null
    // (with nothing left behind) when the root is not a mesh.
    static std::shared_ptr<TMesh> LoadAnimB3D(const std::string& path, const std::shared_ptr<TEntity>& parent);

    // The next four bytes (fewer at the end) without moving.
    static std::string ReadTag(const ByteReader& file);
    // 1 for the nine known tags: TEXS BRUS NODE ANIM MESH VRTS TRIS BONE KEYS.
    static int NewTag(std::string_view tag);
    // Keeps only the vertices vmin..vmax of a surface that has triangles and
    // renumbers the triangles from vmin. Returns 0.
    static int TrimVerts(TSurface& surface);
    // Bytes up to a 0 byte; running into the end of the file is a read error.
    static std::string b3dReadString(ByteReader& file);
};

}  // namespace voxtrel
