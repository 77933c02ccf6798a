#pragma once
// Writers of B3D and 3DS model files for the loader tests and benchmarks,
// made from the layouts the loaders read: nested chunks whose lengths are
// patched in when a chunk is closed. They write what they are told, valid
// or not, so a test can also build damaged files.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace voxtrel::test {

// Little-endian bytes.
class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void U8(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(int v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8(static_cast<int>((u >> (8 * i)) & 0xFF));
    }
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        I32(static_cast<int32_t>(u));
    }
    void Text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void CString(const std::string& s) {
        Text(s);
        U8(0);
    }
    void PatchI32(size_t at, int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
    }
    size_t Size() const { return bytes.size(); }
};

inline void SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- B3D ----------------------------------------------------------------------

struct Xyz {
    float x = 0, y = 0, z = 0;
};
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
};

// Chunks are a 4-character tag and an int length of the body; Open and Close
// nest them. File() adds the "BB3D" header.
class B3DWriter {
public:
    ByteWriter w;

    void Open(const char* tag) {
        w.Text(tag);
        open_.push_back(w.Size());
        w.I32(0);
    }
    void Close() {
        const size_t at = open_.back();
        open_.pop_back();
        w.PatchI32(at, static_cast<int32_t>(w.Size() - at - 4));
    }

    struct Texture {
        std::string file;
        int flags = 1;
        int blend = 2;
        float x = 0, y = 0, sx = 1, sy = 1, angle = 0;  // angle in radians
    };
    void Texs(std::initializer_list<Texture> entries) {
        Open("TEXS");
        for (const Texture& t : entries) {
            w.CString(t.file);
            w.I32(t.flags), w.I32(t.blend);
            w.F32(t.x), w.F32(t.y), w.F32(t.sx), w.F32(t.sy), w.F32(t.angle);
        }
        Close();
    }

    struct Brush {
        std::string name;
        float r = 1, g = 1, b = 1, a = 1, shine = 0;
        int blend = 1, fx = 0;
        std::vector<int> textures;  // exactly `slots` ids
    };
    void Brus(int slots, std::initializer_list<Brush> entries) {
        Open("BRUS");
        w.I32(slots);
        for (const Brush& b : entries) {
            w.CString(b.name);
            w.F32(b.r), w.F32(b.g), w.F32(b.b), w.F32(b.a), w.F32(b.shine);
            w.I32(b.blend), w.I32(b.fx);
            for (int id : b.textures) w.I32(id);
        }
        Close();
    }

    // Opens a NODE (close it after its contents).
    void OpenNode(const std::string& name, Xyz pos = {}, Xyz scale = {1, 1, 1}, Quat rot = {}) {
        Open("NODE");
        w.CString(name);
        w.F32(pos.x), w.F32(pos.y), w.F32(pos.z);
        w.F32(scale.x), w.F32(scale.y), w.F32(scale.z);
        w.F32(rot.w), w.F32(rot.x), w.F32(rot.y), w.F32(rot.z);
    }
    // Opens a MESH (close it after its VRTS and TRIS).
    void OpenMesh(int brush = -1) {
        Open("MESH");
        w.I32(brush);
    }
    // Per vertex: x, y, z, then whatever `flags`, `sets` and `size` say follows.
    void Vrts(int flags, int sets, int size, const std::vector<float>& values) {
        Open("VRTS");
        w.I32(flags), w.I32(sets), w.I32(size);
        for (float v : values) w.F32(v);
        Close();
    }
    void Tris(int brush, const std::vector<int>& corners) {
        Open("TRIS");
        w.I32(brush);
        for (int c : corners) w.I32(c);
        Close();
    }
    void Anim(int frames, float fps = 30) {
        Open("ANIM");
        w.I32(0), w.I32(frames), w.F32(fps);
        Close();
    }
    struct Weight {
        int vertex;
        float weight;
    };
    void Bone(const std::vector<Weight>& weights) {
        Open("BONE");
        for (const Weight& x : weights) w.I32(x.vertex), w.F32(x.weight);
        Close();
    }
    // Per key: frame, then the values `flags` says (position 3, scale 3, rotation 4).
    struct Key {
        int frame;
        std::vector<float> values;
    };
    void Keys(int flags, const std::vector<Key>& keys) {
        Open("KEYS");
        w.I32(flags);
        for (const Key& k : keys) {
            w.I32(k.frame);
            for (float v : k.values) w.F32(v);
        }
        Close();
    }

    std::vector<uint8_t> File(int version = 1) const {
        ByteWriter f;
        f.Text("BB3D");
        f.I32(static_cast<int32_t>(w.Size() + 4));
        f.I32(version);
        f.bytes.insert(f.bytes.end(), w.bytes.begin(), w.bytes.end());
        return f.bytes;
    }

private:
    std::vector<size_t> open_;
};

// A node with a one-triangle mesh (corners x, y, z three times) and an
// animation of `frames` frames, left open for the bones that follow.
inline void OpenAnimatedTriangle(B3DWriter& b, const std::string& name, int frames,
                                 const std::vector<float>& corners = {0, 0, 0, 0, 1, 0, 1, 0, 0}) {
    b.OpenNode(name);
    b.OpenMesh();
    b.Vrts(0, 0, 0, corners);
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Anim(frames);
}

// ---- 3DS ----------------------------------------------------------------------

// Chunks are a 16-bit id and an int length that counts the 6 header bytes.
class ThreeDSWriter {
public:
    ByteWriter w;

    void Open(int id) {
        w.U16(id);
        open_.push_back(w.Size());
        w.I32(0);
    }
    void Close() {
        const size_t at = open_.back();
        open_.pop_back();
        w.PatchI32(at, static_cast<int32_t>(w.Size() - at + 2));
    }
    // A chunk with no contents.
    void Empty(int id) {
        Open(id);
        Close();
    }
    void FloatChunk(int id, float v) {
        Open(id);
        w.F32(v);
        Close();
    }
    void StringChunk(int id, const std::string& s) {
        Open(id);
        w.CString(s);
        Close();
    }
    void Shorts(std::initializer_list<int> values) {
        for (int v : values) w.U16(v);
    }

    struct Object {
        std::vector<float> xyz;     // 3 per vertex, as stored
        std::vector<float> uv;      // 2 per vertex, as stored (v already negated), may be empty
        std::vector<int> faces;     // 3 per face, as stored
        std::string material = "Material";  // one group of every face; none when empty
        struct Group {
            std::string material;
            std::vector<int> faces;
        };
        std::vector<Group> groups = {};  // face-material groups in place of `material`'s, when given
    };
    // The vertex, texture-coordinate and face lists of one object, with its
    // face-material group, inside an object and triangle-mesh chunk.
    void WriteObject(const std::string& name, const Object& o) {
        Open(0x4000);
        w.CString(name);
        Open(0x4100);
        Open(0x4110);
        w.U16(static_cast<int>(o.xyz.size() / 3));
        for (float v : o.xyz) w.F32(v);
        Close();
        if (!o.uv.empty()) {
            Open(0x4140);
            w.U16(static_cast<int>(o.uv.size() / 2));
            for (float v : o.uv) w.F32(v);
            Close();
        }
        Open(0x4120);
        const int faces = static_cast<int>(o.faces.size() / 3);
        w.U16(faces);
        for (size_t i = 0; i + 2 < o.faces.size(); i += 3) Shorts({o.faces[i], o.faces[i + 1], o.faces[i + 2], 0x0407});
        std::vector<Object::Group> groups = o.groups;
        if (groups.empty() && !o.material.empty()) {
            groups.push_back({o.material, {}});
            for (int f = 0; f < faces; ++f) groups.back().faces.push_back(f);
        }
        for (const Object::Group& g : groups) {
            Open(0x4130);
            w.CString(g.material);
            w.U16(static_cast<int>(g.faces.size()));
            for (int f : g.faces) w.U16(f);
            Close();
        }
        Close();
        Close();
        Close();
    }
    // A material block: name and, when given, first and second texture maps.
    void WriteMaterial(const std::string& name, const std::string& map1 = "", const std::string& map2 = "") {
        Open(0xAFFF);
        StringChunk(0xA000, name);
        for (int id : {0xA010, 0xA020, 0xA030}) {
            Open(id);
            Open(0x0011);
            w.U8(0), w.U8(0), w.U8(1);
            Close();
            Close();
        }
        for (auto [id, map] : {std::pair{0xA200, map1}, {0xA33A, map2}}) {
            if (map.empty()) continue;
            Open(id);
            StringChunk(0xA300, map);
            Close();
        }
        Close();
    }

    std::vector<uint8_t> Bytes() const { return w.bytes; }

private:
    std::vector<size_t> open_;
};

// A file in the layout of the editor's exporter: version chunks, one
// material "Material" (with a texture map when given; the exporter's shading
// sub-chunks left out), the master scale, and one object per entry with its
// vertex flags, identity axes and smoothing groups.
inline std::vector<uint8_t> ExporterStyle3ds(const std::vector<ThreeDSWriter::Object>& objects,
                                             const std::string& texture = "") {
    ThreeDSWriter f;
    f.Open(0x4D4D);
    f.Open(0x0002);
    f.w.I32(3);
    f.Close();
    f.Open(0x3D3D);
    f.Open(0x3D3E);
    f.w.I32(3);
    f.Close();
    f.WriteMaterial("Material", texture);
    f.FloatChunk(0x0100, 1.0f);
    int k = 0;
    for (const auto& o : objects) {
        ++k;
        const std::string name = (k <= 9 ? "mesh0" : "mesh") + std::to_string(k);
        f.Open(0x4000);
        f.w.CString(name);
        f.Open(0x4100);
        const int verts = static_cast<int>(o.xyz.size() / 3);
        f.Open(0x4110);
        f.w.U16(verts);
        for (float v : o.xyz) f.w.F32(v);
        f.Close();
        f.Open(0x4140);
        f.w.U16(verts);
        for (float v : o.uv) f.w.F32(v);
        f.Close();
        f.Open(0x4111);
        f.w.U16(verts);
        for (int i = 0; i < verts; ++i) f.w.U16(0x0700);
        f.Close();
        f.Open(0x4160);
        for (float v : {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) f.w.F32(v);
        f.Close();
        const int faces = static_cast<int>(o.faces.size() / 3);
        f.Open(0x4120);
        f.w.U16(faces);
        for (size_t i = 0; i + 2 < o.faces.size(); i += 3) f.Shorts({o.faces[i], o.faces[i + 1], o.faces[i + 2], 0x0407});
        f.Open(0x4130);
        f.w.CString("Material");
        f.w.U16(faces);
        for (int i = 0; i < faces; ++i) f.w.U16(i);
        f.Close();
        f.Open(0x4150);
        for (int i = 0; i < faces; ++i) f.w.I32(1);
        f.Close();
        f.Close();
        f.Close();
        f.Close();
    }
    f.Close();
    f.Close();
    return f.Bytes();
}

}  // namespace voxtrel::test
