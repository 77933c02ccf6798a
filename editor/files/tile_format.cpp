/*
 * Writes a tile document as records and reads them back, checking the bytes left before each group
 * of numbers. WriteTile emits "MESH" and then each surface through WriteSurface and WriteTriangle.
 * TileReader scans for "SURF" lines and collects the surfaces and a count of skipped damage into
 * one TileReadResult. That result is complete only when the scan reaches the stream's end.
 */
#include "editor/files/tile_format.h"

#include "editor/model/surface.h"
#include "platform/stream.h"

namespace voxtrel::editor {

namespace {

constexpr int kCornerFloats = 5;
constexpr int kPlacementFloats = 5;

void WriteTriangle(Stream& out, const TileTriangle& t) {
    out.WriteLine("TRIS");
    for (const TileCorner& c : t.corners) {
        for (const float f : {c.x, c.y, c.z, c.u, c.v}) out.WriteFloat(f);
    }
}

void WriteSurface(Stream& out, const TileSurface& s) {
    out.WriteLine("SURF");
    out.WriteLine(s.name);
    out.WriteLine(s.texture);
    for (const float f : {s.texx, s.texy, s.texsx, s.texsy, s.texr}) out.WriteFloat(f);
    out.WriteInt(static_cast<int32_t>(s.triangles.size()));
    for (const TileTriangle& t : s.triangles) WriteTriangle(out, t);
}

// Reads records and checks, before every group of numbers, that the stream
// still holds them: a truncated file is reported, not thrown.
class TileReader {
public:
    explicit TileReader(Stream& in) : in_(in) {}

    TileReadResult Read() {
        while (!in_.Eof()) {
            if (in_.ReadLine() != "SURF") continue;
            TileSurface s;
            if (!ReadSurface(s)) return std::move(result_);
            result_.document.surfaces.push_back(std::move(s));
        }
        result_.complete = true;
        return std::move(result_);
    }

private:
    // Size minus Pos is the number of bytes left: with 8 bytes left, Holds(8) is true and
    // Holds(12) is false.
    bool Holds(int64_t bytes) const { return in_.Size() - in_.Pos() >= bytes; }

    bool ReadFloats(float* out, int count) {
        if (!Holds(4 * static_cast<int64_t>(count))) return false;
        for (int i = 0; i < count; ++i) out[i] = in_.ReadFloat();
        return true;
    }

    bool ReadSurface(TileSurface& s) {
        s.name = in_.ReadLine();
        s.texture = in_.ReadLine();
        float p[kPlacementFloats];
        // The 4 bytes of the triangle count are checked here too, so ReadInt never starts past the
        // end: 5 floats and the count need 24 bytes.
        if (!ReadFloats(p, kPlacementFloats) || !Holds(4)) return false;
        s.texx = p[0];
        s.texy = p[1];
        s.texsx = p[2];
        s.texsy = p[3];
        s.texr = p[4];
        const int32_t count = in_.ReadInt();
        for (int32_t i = 0; i < count; ++i) {
            // Counts one problem and stops, keeping the triangles read so far; the outer loop then
            // ends at Eof.
            if (in_.Eof()) {   // the count promised more than the file holds
                ++result_.problems;
                break;
            }
            // A wrong line still uses up one slot of the count, so a count of 3 with one bad slot
            // gives 2 triangles.
            if (in_.ReadLine() != "TRIS") {   // a damaged slot is skipped, as a slot
                ++result_.problems;
                continue;
            }
            TileTriangle t;
            // A cut-off triangle, or one beyond kMaxTriangles, returns early, so complete stays
            // false.
            if (!ReadTriangle(t) || static_cast<int>(s.triangles.size()) >= T3dsurface::kMaxTriangles) return false;
            s.triangles.push_back(t);
        }
        return true;
    }

    bool ReadTriangle(TileTriangle& t) {
        float f[3 * kCornerFloats];
        // All 15 floats (60 bytes) are checked before any is read.
        if (!ReadFloats(f, 3 * kCornerFloats)) return false;
        for (int i = 0; i < 3; ++i) {
            const float* c = f + i * kCornerFloats;
            t.corners[i] = {c[0], c[1], c[2], c[3], c[4]};
        }
        return true;
    }

    Stream& in_;
    TileReadResult result_;
};

}  // namespace

void WriteTile(Stream& out, const TileDocument& doc) {
    out.WriteLine("MESH");
    for (const TileSurface& s : doc.surfaces) WriteSurface(out, s);
}

TileReadResult ReadTileBody(Stream& in) { return TileReader(in).Read(); }

}  // namespace voxtrel::editor
