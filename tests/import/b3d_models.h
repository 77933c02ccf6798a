#pragma once
// B3D models the loader tests and the cross-checks with another reader share.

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
    b.OpenNode("body");
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Anim(10);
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

}  // namespace voxtrel::test
