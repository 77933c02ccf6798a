#pragma once
// T3DSLoader: reads a 3DS file into one new mesh, one surface per triangle
// object and material (an object whose faces are in several materials'
// groups gives one surface per material, in the order of their first faces;
// faces in no group, or in one that names no material, share a surface
// without one) and one brush per material, textures loaded from the maps the
// materials name (relative to the model's folder, which is the working
// directory during the load; it is listed once per load, however many maps
// are missing or named in another letter case). Every map's name is printed
// on standard output; one that is not there in any letter case is also
// named on the debug log, as a texture load names a missing file. No
// hierarchy, names, key frames or material colours are kept.
//
// The file is a tree of chunks (16-bit id, 32-bit length counting the 6
// header bytes), walked in file order: the chunks the loader knows are
// entered or read, all others skipped by their length. Coordinates are taken
// as (x, y, z) as stored, so a file from the editor's exporter, which writes
// (x, z, y), reads back with y and z exchanged.
//
// Damaged files never stop the load with an error: a file whose first chunk
// is not a main chunk as long as the file ("No 3DS File" on standard output,
// no mesh); a chunk shorter than its header, or a list that runs past the end
// of the file, ends the walk there; data that arrives before the object or
// material it belongs to, and faces or texture coordinates past the vertex
// count, are skipped.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace voxtrel {

class ByteReader;
class TBrush;
class TMesh;
class TSurface;
class TTexture;

class T3DSLoader {
public:
    // The new mesh (in the entity list, no parent), or null.
    static std::shared_ptr<TMesh> Load(const std::string& file);

private:
    // One walk step; false ends the walk.
    bool ReadChunk();
    bool Dispatch();
    // Runs a list reader when there is an object to read into, else skips the chunk.
    bool WithSurface(bool (T3DSLoader::*read)());
    void ScipChunk();
    std::string ReadCString();
    bool ReadVertexList();
    bool ReadFaceList();
    bool ReadFaceMatList();
    bool ReadTexCoords();
    void LoadMap();
    void ReadMap(int layer);
    void ReadTriMesh();
    void FinishObject();
    void ReadBrushBlock();
    void NameBrush(const std::string& name);
    void PrintCounts() const;

    ByteReader* stream_ = nullptr;
    int chunk_id_ = 0;
    int chunk_size_ = 0;
    std::shared_ptr<TSurface> surface_;
    // Of the current object: the surface's triangle for each face of the
    // last face list (-1 for a face that names no vertex), and each
    // triangle's material, an index into brushes_ (-1 none).
    std::vector<int> face_triangle_;
    std::vector<int> triangle_material_;
    int vertex_count_ = 0;
    int triangle_count_ = 0;
    std::shared_ptr<TMesh> mesh_;
    std::shared_ptr<TBrush> brush_;
    std::vector<std::shared_ptr<TBrush>> brushes_;
    // The first of brushes_ that bears each name, so that a face-material
    // group finds its material without walking the list.
    std::unordered_map<std::string, int> first_brush_named_;
    // By material: its part of the object being finished, -1 outside
    // FinishObject. Only the entries of the object's materials are touched,
    // so an object's end costs what the object holds.
    std::vector<int> material_part_;
    int texture_layer_ = 0;
    std::shared_ptr<TTexture> texture_;
};

}  // namespace voxtrel
