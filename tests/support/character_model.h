#pragma once
// A skinned character written as a B3D file, for the pose tests and the
// animation benchmarks: one mesh node with a tree of bones below it. Each
// bone owns a tube of vertex rings along its length; a vertex is weighted to
// one to four bones (its own, its parent, its first child, one more), and the
// tracks hold position and rotation keys every so many frames.
//
// The counts a model takes are its shape: bones, vertices, triangles and key
// frames. Weights per vertex cycle 1, 2, 2, 1, 3, 2, 4, 1 (2 on average), as
// a character's joints blend and its limbs do not; a model may keep fewer
// (one for rigid skinning, as many exporters write).

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/mesh.h"
#include "tests/support/model_files.h"

namespace voxtrel::test {

struct CharacterBone {
    int parent = -1;        // an earlier bone, or -1 for a bone right below the mesh
    int sides = 8;          // vertices per ring of its tube
    int rings = 3;          // rings of its tube (2 or more)
    int position_step = 1;  // a position key every n frames (0: none)
    int rotation_step = 1;  // a rotation key every n frames (0: none)
    bool scale_keys = false;  // a scale key every frame, swelling and shrinking
    Xyz scale = {1, 1, 1};    // its node's scale: the bind scale
    bool node_above = false;  // an empty node between the bone and its parent, moved, turned and scaled
};

struct CharacterShape {
    std::vector<CharacterBone> bones;
    int frames = 30;
    bool two_surfaces = false;    // the second half of the bones' tubes on a second surface
    bool unweighted_some = false;  // every 29th vertex names no bone
    int max_weights = 4;           // the first n weights of each vertex's share, scaled to sum to 1
    // A node that is not a bone between the mesh and its root bones, as
    // exporters write their armature: moved, turned and scaled.
    bool armature = false;
};

namespace character_detail {

inline Quat AxisAngle(float ax, float ay, float az, float radians) {
    const float n = std::sqrt(ax * ax + ay * ay + az * az);
    const float s = std::sin(radians / 2) / n;
    return {std::cos(radians / 2), ax * s, ay * s, az * s};
}

// Bind position of bone i relative to its parent (file frame).
inline Xyz BindOffset(const CharacterShape& shape, int i) {
    if (shape.bones[static_cast<size_t>(i)].parent < 0) return {0.1f * i, 0.9f, 0.05f * i};
    return {0.05f * static_cast<float>(i % 3) - 0.05f, 0.3f, 0.02f * static_cast<float>(i % 2)};
}

inline Quat BindTurn(int i) { return AxisAngle(0.3f, 1.0f, 0.2f * (i % 3), 0.1f * static_cast<float>(i % 5)); }

struct Layout {
    std::vector<Xyz> origin;        // bone origins in mesh space, rotations left out
    std::vector<int> first_vertex;  // of each bone's tube
    int vertices = 0;
};

inline Layout LayOut(const CharacterShape& shape) {
    Layout l;
    for (size_t i = 0; i < shape.bones.size(); ++i) {
        const Xyz o = BindOffset(shape, static_cast<int>(i));
        const int p = shape.bones[i].parent;
        const Xyz base = p < 0 ? Xyz{} : l.origin[static_cast<size_t>(p)];
        l.origin.push_back({base.x + o.x, base.y + o.y, base.z + o.z});
        l.first_vertex.push_back(l.vertices);
        l.vertices += shape.bones[i].sides * shape.bones[i].rings;
    }
    return l;
}

// Up to four distinct bones for a vertex of bone i's tube: itself, its
// parent, its first child, and one more.
inline std::vector<int> Candidates(const CharacterShape& shape, int i) {
    std::vector<int> c{i};
    const int n = static_cast<int>(shape.bones.size());
    auto add = [&](int b) {
        if (b >= 0 && b < n && std::find(c.begin(), c.end(), b) == c.end()) c.push_back(b);
    };
    add(shape.bones[static_cast<size_t>(i)].parent);
    for (int j = i + 1; j < n; ++j) {
        if (shape.bones[static_cast<size_t>(j)].parent == i) {
            add(j);
            break;
        }
    }
    for (int k = 1; c.size() < 4 && k < n; ++k) add((i + 7 * k) % n);
    return c;
}

inline std::vector<float> WeightsFor(int v, int max_weights) {
    static const int counts[8] = {1, 2, 2, 1, 3, 2, 4, 1};
    std::vector<float> w;
    switch (counts[v % 8]) {
        case 1: w = {1.0f}; break;
        case 2: w = {0.7f, 0.3f}; break;
        case 3: w = {0.6f, 0.3f, 0.1f}; break;
        default: w = {0.4f, 0.3f, 0.2f, 0.1f}; break;
    }
    if (static_cast<int>(w.size()) > max_weights) {
        w.resize(static_cast<size_t>(std::max(max_weights, 1)));
        float sum = 0;
        for (float x : w) sum += x;
        for (float& x : w) x /= sum;
    }
    return w;
}

inline void WriteKeys(B3DWriter& b, const CharacterShape& shape, int i) {
    const CharacterBone& bone = shape.bones[static_cast<size_t>(i)];
    const Xyz o = BindOffset(shape, i);
    std::vector<B3DWriter::Key> positions, rotations, scales;
    for (int f = 0; f <= shape.frames; ++f) {
        const float t = static_cast<float>(f) / static_cast<float>(std::max(shape.frames, 1));
        const float wave = std::sin(6.2831853f * t + 0.7f * static_cast<float>(i));
        if (bone.position_step > 0 && f % bone.position_step == 0)
            positions.push_back({f, {o.x + 0.05f * wave, o.y + 0.02f * wave, o.z - 0.03f * wave}});
        if (bone.rotation_step > 0 && f % bone.rotation_step == 0) {
            const Quat q = AxisAngle(1.0f, 0.4f * static_cast<float>(i % 4) - 0.6f, 0.5f, 0.9f * wave + 0.2f);
            rotations.push_back({f, {q.w, q.x, q.y, q.z}});
        }
        if (bone.scale_keys) scales.push_back({f, {1 + 0.2f * wave, 1 - 0.1f * wave, 1}});
    }
    if (!positions.empty()) b.Keys(1, positions);
    if (!scales.empty()) b.Keys(2, scales);
    if (!rotations.empty()) b.Keys(4, rotations);
}

inline void WriteBone(B3DWriter& b, const CharacterShape& shape, const std::vector<std::vector<B3DWriter::Weight>>& weights,
                      int i) {
    const CharacterBone& bone = shape.bones[static_cast<size_t>(i)];
    if (bone.node_above) b.OpenNode("joint" + std::to_string(i), {0, 0.1f, 0}, {1.2f, 0.8f, 1}, AxisAngle(0, 0, 1, 0.3f));
    b.OpenNode("bone" + std::to_string(i), BindOffset(shape, i), bone.scale, BindTurn(i));
    b.Bone(weights[static_cast<size_t>(i)]);
    WriteKeys(b, shape, i);
    for (size_t j = 0; j < shape.bones.size(); ++j)
        if (shape.bones[j].parent == i) WriteBone(b, shape, weights, static_cast<int>(j));
    b.Close();
    if (bone.node_above) b.Close();
}

}  // namespace character_detail

inline std::vector<uint8_t> CharacterFile(const CharacterShape& shape) {
    using namespace character_detail;
    const Layout l = LayOut(shape);
    std::vector<float> vrts;
    std::vector<std::vector<B3DWriter::Weight>> weights(shape.bones.size());
    std::vector<int> tris[2];
    const size_t split = shape.two_surfaces ? shape.bones.size() / 2 : shape.bones.size();
    for (size_t i = 0; i < shape.bones.size(); ++i) {
        const CharacterBone& bone = shape.bones[i];
        const std::vector<int> candidates = Candidates(shape, static_cast<int>(i));
        for (int r = 0; r < bone.rings; ++r) {
            for (int s = 0; s < bone.sides; ++s) {
                const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(bone.sides);
                const float nx = std::cos(a), nz = std::sin(a);
                const Xyz& o = l.origin[i];
                vrts.insert(vrts.end(), {o.x + 0.08f * nx, o.y + 0.3f * static_cast<float>(r) / static_cast<float>(bone.rings - 1),
                                         o.z + 0.08f * nz, nx, 0.0f, nz});
                const int v = l.first_vertex[i] + r * bone.sides + s;
                if (shape.unweighted_some && v % 29 == 5) continue;
                const std::vector<float> w = WeightsFor(v, shape.max_weights);
                for (size_t k = 0; k < w.size() && k < candidates.size(); ++k)
                    weights[static_cast<size_t>(candidates[k])].push_back({v, w[k]});
            }
        }
        for (int r = 0; r + 1 < bone.rings; ++r) {
            for (int s = 0; s < bone.sides; ++s) {
                const int a = l.first_vertex[i] + r * bone.sides + s;
                const int b = l.first_vertex[i] + r * bone.sides + (s + 1) % bone.sides;
                tris[i < split ? 0 : 1].insert(tris[i < split ? 0 : 1].end(),
                                               {a, a + bone.sides, b, b, a + bone.sides, b + bone.sides});
            }
        }
    }
    B3DWriter b;
    b.Brus(0, {{"skin", 1, 0.8f, 0.7f, 1, 0, 1, 0, {}}, {"cloth", 0.2f, 0.3f, 0.8f, 1, 0, 1, 0, {}}});
    b.OpenNode("character");
    b.OpenMesh(-1);
    b.Vrts(1, 0, 0, vrts);
    b.Tris(0, tris[0]);
    if (!tris[1].empty()) b.Tris(1, tris[1]);
    b.Close();
    b.Anim(shape.frames);
    if (shape.armature) b.OpenNode("armature", {0.1f, -0.2f, 0.05f}, {0.5f, 0.5f, 0.5f}, AxisAngle(1, 0, 0, -1.5707964f));
    for (size_t i = 0; i < shape.bones.size(); ++i)
        if (shape.bones[i].parent < 0) WriteBone(b, shape, weights, static_cast<int>(i));
    if (shape.armature) b.Close();
    b.Close();
    return b.File();
}

// A humanoid tree of n bones (n >= 8): hips, a spine of three, neck and head,
// then arms and legs of equal chains taking the rest. Its tubes have three
// rings (3 vertices and 4 triangles per side) or, for the last bones listed,
// two (2 and 2), sized so that the model has `vertices` vertices and
// `triangles` triangles where the two counts allow it (4V - 3T even, T
// between V and 4V/3).
inline CharacterShape Humanoid(int n, int frames, int vertices, int triangles) {
    CharacterShape shape;
    shape.frames = frames;
    auto add = [&](int parent) {
        shape.bones.push_back({});
        shape.bones.back().parent = parent;
        return static_cast<int>(shape.bones.size()) - 1;
    };
    const int hips = add(-1);
    int top = hips;
    for (int i = 0; i < 3; ++i) top = add(top);
    add(add(top));  // neck, head
    const int limbs[4] = {top, top, hips, hips};  // two arms, two legs
    int left = n - static_cast<int>(shape.bones.size());
    for (int l = 0; l < 4; ++l) {
        const int chain = left / (4 - l);
        left -= chain;
        int at = limbs[l];
        for (int i = 0; i < chain; ++i) at = add(at);
    }
    // Sides on three-ring tubes (a) and on two-ring tubes (b).
    const int a = std::max(triangles - vertices, 3);
    const int b = std::max((vertices - 3 * a) / 2, 0);
    int two_ring = static_cast<int>(std::lround(n * double(b) / double(a + b)));
    two_ring = std::clamp(two_ring, b > 0 ? 1 : 0, n - 1);
    std::vector<bool> short_tube(static_cast<size_t>(n), false);
    for (int k = 0, i = n - 1; k < two_ring; ++k, --i) short_tube[static_cast<size_t>(i)] = true;
    const int groups[2] = {n - two_ring, two_ring};
    const int sides[2] = {a, b};
    int seen[2] = {0, 0};
    for (size_t i = 0; i < shape.bones.size(); ++i) {
        const int g = short_tube[i] ? 1 : 0;
        const int m = groups[g];
        shape.bones[i].rings = g == 0 ? 3 : 2;
        shape.bones[i].sides = std::max(3, sides[g] / m + (seen[g] < sides[g] % m ? 1 : 0));
        ++seen[g];
    }
    return shape;
}

// A temporary path for a character file of this process alone: test
// programs run side by side, and two of them must never share a file.
inline std::string CharacterPath(const std::string& name) {
    const std::string file = "voxtrel-" + name + "-" + std::to_string(getpid()) + ".b3d";
    return (std::filesystem::temp_directory_path() / file).string();
}

// The character written to such a path and loaded as an animated mesh; the
// file is removed again.
inline std::shared_ptr<TMesh> LoadCharacter(const CharacterShape& shape, const std::string& name) {
    const std::string path = CharacterPath(name);
    SaveBytes(path, CharacterFile(shape));
    auto mesh = TMesh::LoadAnimMesh(path);
    std::filesystem::remove(path);
    return mesh;
}

}  // namespace voxtrel::test
