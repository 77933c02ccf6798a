#pragma once
// B3D models the loader tests and the cross-checks with another reader share.

#include <cstdint>
#include <vector>

#include "tests/support/model_files.h"

namespace voxtrel::test {

inline constexpr float kH = 0.70710678f;  // cos 45 = sin 45

// Four vertices with normals, colours and one set of (u, v); two triangle
// lists with different brushes.
inline B3DWriter StaticMesh() {
    B3DWriter b;
    b.Texs({{"wall.bmp", 9 | 0x10000, 3, 0.5f, 0.25f, 2, 4, 1.5707964f}});
    b.Brus(1, {{"red", 1, 0, 0, 0.5f, 0.2f, 1, 4, {0}}, {"green", 0, 1, 0, 1, 0, 1, 0, {-1}}});
    b.OpenNode("box", {1, 2, 3});
    b.OpenMesh(-1);
    b.Vrts(3, 1, 2,
           {0, 0, 1, 0, 0, -1, 1, 0.5f, 0.25f, 1, 0, 1,  //
            0, 1, 1, 0, 0, -1, 1, 0.5f, 0.25f, 1, 0, 0,  //
            1, 1, 1, 0, 0, -1, 1, 0.5f, 0.25f, 1, 1, 0,  //
            1, 0, 1, 0, 0, -1, 0, 0, 0, 0.5f, 1, 1});
    b.Tris(0, {0, 1, 2});
    b.Tris(1, {1, 2, 3});
    b.Close();
    b.Close();
    return b;
}

// A mesh with an animation of 10 frames and three bones: "arm" (keys for
// position, scale and rotation) with a child "hand", and "leg" without keys.
inline B3DWriter Rig() {
    B3DWriter b;
    OpenAnimatedTriangle(b, "body", 10);
    b.OpenNode("arm", {0, 1, 0});
    b.Bone({{0, 1}});
    b.Keys(1, {{0, {0, 1, 0}}, {10, {4, 1, 0}}});
    b.Keys(2, {{0, {2, 2, 2}}});
    b.Keys(4, {{0, {1, 0, 0, 0}}, {10, {kH, 0, kH, 0}}});
    b.OpenNode("hand", {0, 0, 2});
    b.Bone({});
    b.Keys(1, {{0, {0, 0, 2}}});
    b.Close();
    b.Close();
    b.OpenNode("leg", {0, -1, 0});
    b.Bone({});
    b.Close();
    b.Close();
    return b;
}

// Four vertices over two bones, "lower" and its child "upper".
inline B3DWriter Skinned() {
    B3DWriter b;
    b.OpenNode("skin");
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 1, 0, 2, 1, 1, 0, 0, 1, 2, 1});
    b.Tris(-1, {0, 1, 2, 2, 1, 3});
    b.Close();
    b.Anim(10);
    b.OpenNode("lower");
    b.Bone({{0, 1}, {1, 0.5f}, {2, 1}});
    b.Keys(1, {{0, {0, 0, 0}}, {10, {2, 0, 0}}});
    b.OpenNode("upper", {0, 2, 0});
    b.Bone({{1, 0.5f}, {3, 1}});
    b.Keys(5, {{0, {0, 2, 0, 1, 0, 0, 0}}, {10, {0, 2, 0, kH, 0, kH, 0}}});
    b.Close();
    b.Close();
    b.Close();
    return b;
}

// ---- Files that once cost far more than they hold ------------------------------

struct NamedFile {
    const char* name;
    std::vector<uint8_t> bytes;
};

// A mesh of `vertices` vertices on a line, without normals (so its normals
// are welded), and its first triangle, for the costly patterns to follow.
inline void SmallMesh(B3DWriter& b, int vertices) {
    std::vector<float> xyz;
    for (int v = 0; v < vertices; ++v) xyz.insert(xyz.end(), {float(v % 7), float(v / 7), float(v % 3)});
    b.Vrts(0, 0, 0, xyz);
}

// A node "m" with a one-triangle mesh, then an ANIM of the most frames
// allowed, left open for the bones that follow.
inline void OneTriangleAnimatedOver100000Frames(B3DWriter& b) {
    b.OpenNode("m");
    b.OpenMesh();
    SmallMesh(b, 3);
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Anim(100000);
}

// An animation of the most frames allowed followed by bare BONE chunks (8
// bytes each) up to `size` bytes: each bone once got key arrays for every
// frame, 4.4 MB apiece.
inline std::vector<uint8_t> LongAnimationOfEmptyBones(size_t size) {
    B3DWriter b;
    OneTriangleAnimatedOver100000Frames(b);
    while (b.w.Size() + 12 + 8 <= size) b.Bone({});
    b.Close();
    return b.File();
}

// The same animation over bones that each hold one key.
inline std::vector<uint8_t> LongAnimationOfKeyedBones(int bones) {
    B3DWriter b;
    OneTriangleAnimatedOver100000Frames(b);
    for (int i = 0; i < bones; ++i) {
        b.Bone({{0, 1}});
        b.Keys(1, {{0, {0, 1, 0}}});
    }
    b.Close();
    return b.File();
}

// Triangle lists over vertices without normals, each followed by another
// chunk (an empty BRUS), up to `size` bytes: each list's end once welded the
// whole mesh again, and an empty list copied the whole vertex list.
inline std::vector<uint8_t> ManyTriangleLists(size_t size, bool empty) {
    B3DWriter b;
    b.OpenNode("m");
    b.OpenMesh();
    SmallMesh(b, 100);
    for (int i = 0; b.w.Size() + 12 + 36 <= size; ++i) {
        b.Tris(-1, empty ? std::vector<int>{} : std::vector<int>{i % 98, i % 98 + 1, i % 98 + 2});
        b.Brus(0, {});
    }
    b.Close();
    b.Close();
    return b.File();
}

// One mesh and an ANIM chunk after another (20 bytes each): each once added
// a deformed copy of every surface.
inline std::vector<uint8_t> RepeatedAnimations(int count) {
    B3DWriter b;
    b.OpenNode("m");
    b.OpenMesh();
    SmallMesh(b, 400);
    std::vector<int> corners;
    for (int t = 0; t + 2 < 400; t += 3) corners.insert(corners.end(), {t, t + 1, t + 2});
    b.Tris(-1, corners);
    b.Close();
    for (int i = 0; i < count; ++i) b.Anim(10);
    b.Close();
    return b.File();
}

// Every costly pattern, small (as the loader tests and the fuzz corpus take
// them) and, where the cost grew with the square of the size, larger.
inline std::vector<NamedFile> CostlyB3dFiles() {
    return {
        {"long-animation-empty-bones-1k", LongAnimationOfEmptyBones(998)},
        {"long-animation-empty-bones-4k", LongAnimationOfEmptyBones(4096)},
        {"long-animation-keyed-bones", LongAnimationOfKeyedBones(40)},
        {"empty-triangle-lists-10k", ManyTriangleLists(10 * 1024, true)},
        {"triangle-lists-10k", ManyTriangleLists(10 * 1024, false)},
        {"empty-triangle-lists-100k", ManyTriangleLists(100 * 1024, true)},
        {"repeated-animations", RepeatedAnimations(200)},
    };
}

}  // namespace voxtrel::test
