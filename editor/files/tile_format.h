#pragma once
// The tile file format, read and written without touching the document or
// the engine: 8-bit text lines (CR LF) mixed with little-endian 32-bit
// floats and ints.
//
//   "MESH"
//   per surface: "SURF", name, texture path, texx, texy, texsx, texsy, texr
//                (floats), triangle count n (int), then n times
//                "TRIS" and per corner x, y, z, u, v (floats)
//
// There is no surface count and no end marker.

#include <array>
#include <string>
#include <vector>

namespace voxtrel {
class Stream;
}

namespace voxtrel::editor {

// A triangle corner as stored: position and texture coordinates.
struct TileCorner {
    float x = 0.0f, y = 0.0f, z = 0.0f, u = 0.0f, v = 0.0f;
};

// A triangle as stored: three corners in winding order.
struct TileTriangle {
    std::array<TileCorner, 3> corners;
};

// A surface record: name, texture path, placement, triangles.
struct TileSurface {
    std::string name;
    std::string texture;   // "" for none
    float texx = 0.0f, texy = 0.0f, texsx = 1.0f, texsy = 1.0f, texr = 0.0f;
    std::vector<TileTriangle> triangles;
};

// A whole tile file: its surface records in file order.
struct TileDocument {
    std::vector<TileSurface> surfaces;
};

// The whole file, "MESH" line first. Write errors show in the stream's WriteFailed.
void WriteTile(Stream& out, const TileDocument& doc);

// What reading a tile body gave.
struct TileReadResult {
    TileDocument document;
    // False when the file ends inside a record's numbers or a surface holds
    // more triangles than a surface can: the file cannot be taken.
    bool complete = false;
    // Damage the reader stepped over: triangle slots whose line was not
    // "TRIS", and (once) a triangle count that ran past the end of the file.
    int problems = 0;
};

// Reads the rest of a file whose "MESH" line has been read. Lines between
// surface records are skipped. Never reads past the end of the stream.
TileReadResult ReadTileBody(Stream& in);

}  // namespace voxtrel::editor
