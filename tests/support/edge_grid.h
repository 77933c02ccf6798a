#pragma once
// Grids of triangles and rays that run exactly along their shared edges and
// through their shared corners, for the watertight ray rule: every such ray
// hits at least one of the triangles that share the edge or corner.
//
// A grid covers cells x cells squares of side `step` from (x0, z0), each
// split along a diagonal into two triangles; its corners stand at a height
// that is constant (planar) or follows gentle hills (a sine). Coordinates are
// chosen so that they are not exact in binary: points on edges then round
// to either side of them.

#include <array>
#include <cmath>
#include <vector>

#include "engine/collision/sweep_records.h"

namespace voxtrel::test {

struct EdgeGrid {
    const char* name = "";
    int cells = 8;
    float step = 0.37f;
    float x0 = -2.9f, z0 = 1.1f;
    bool hilly = false;
    bool faces_up = true;        // false: the front faces down, rays come from below
    bool other_diagonal = false;  // split each square along its other diagonal

    float X(int i) const { return x0 + float(i) * step; }
    float Z(int j) const { return z0 + float(j) * step; }
    float Height(int i, int j) const {
        if (!hilly) return 0.3f;
        return 0.3f + 0.4f * std::sin(0.7f * float(i)) * std::cos(0.45f * float(j)) +
               0.1f * std::sin(0.3f * float(i + 2 * j));
    }
    Vector3 Corner(int i, int j) const { return {X(i), Height(i, j), Z(j)}; }
    int VertexIndex(int i, int j) const { return j * (cells + 1) + i; }

    // Every corner, row by row (index VertexIndex(i, j)).
    std::vector<Vector3> Vertices() const {
        std::vector<Vector3> out;
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i <= cells; ++i) out.push_back(Corner(i, j));
        }
        return out;
    }

    // Corner indices of every triangle, in the order AddTriangle takes them:
    // clockwise seen from the front (left-handed frame).
    std::vector<std::array<int, 3>> Triangles() const {
        std::vector<std::array<int, 3>> out;
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                const int a = VertexIndex(i, j), b = VertexIndex(i + 1, j);
                const int c = VertexIndex(i, j + 1), d = VertexIndex(i + 1, j + 1);
                std::array<int, 3> t1{a, c, d}, t2{a, d, b};  // split along a-d
                if (other_diagonal) t1 = {a, c, b}, t2 = {b, c, d};  // along b-c
                if (!faces_up) std::swap(t1[1], t1[2]), std::swap(t2[1], t2[2]);
                out.push_back(t1);
                out.push_back(t2);
            }
        }
        return out;
    }

    // Rays from the front side that pass through shared corners and through
    // points of shared edges (the cut diagonals included), straight and
    // slanted, and rays that lie in the vertical plane of an inner grid
    // line. Every one of them must hit the grid.
    std::vector<Line3> SharedEdgeRays() const {
        const float side = faces_up ? 1.0f : -1.0f;
        const Vector3 slants[] = {{0, -1, 0}, {0.3f, -1, 0.7f}, {-0.55f, -1, 0.2f}, {0.1f, -1, -0.9f}};
        std::vector<Line3> out;
        const auto through = [&](Vector3 p, Vector3 d) {
            d = {d.x, d.y * side, d.z};
            out.push_back({p - d * 3.0f, d * 6.0f});
        };
        for (int j = 1; j < cells; ++j) {
            for (int i = 1; i < cells; ++i) {
                for (const Vector3& d : slants) through(Corner(i, j), d);
            }
        }
        const float fractions[] = {0.5f, 0.3183f, 0.9f};
        const auto along = [&](Vector3 a, Vector3 b) {
            for (const float f : fractions) {
                for (const Vector3& d : slants) through(a + (b - a) * f, d);
            }
        };
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                // Edges along x inside the grid, edges along z, diagonals.
                if (j > 0 && j < cells) along(Corner(i, j), Corner(i + 1, j));
                if (j < cells && i > 0) along(Corner(i, j), Corner(i, j + 1));
                if (j < cells) {
                    if (other_diagonal) along(Corner(i + 1, j), Corner(i, j + 1));
                    else along(Corner(i, j), Corner(i + 1, j + 1));
                }
            }
        }
        // In the plane x = X(i) or z = Z(j): the ray keeps that coordinate
        // exactly, all along.
        // They cross the height 0.3 at `at` across the line, slanted up to
        // 0.8 across per unit of height.
        const float top = 3.0f * side;
        for (int k = 1; k < cells; ++k) {
            for (int m = 0; m < 24; ++m) {
                const float f = float(m) / 23.0f;
                const float slope = 0.8f * float(m % 5 - 2) / 2.0f;
                const float at_z = Z(2) + (Z(cells - 2) - Z(2)) * f;
                const float at_x = X(2) + (X(cells - 2) - X(2)) * f;
                out.push_back({{X(k), 0.3f + top, at_z - slope * 3.0f}, {0, -2 * top, 6.0f * slope}});
                out.push_back({{at_x - slope * 3.0f, 0.3f + top, Z(k)}, {6.0f * slope, -2 * top, 0}});
            }
        }
        return out;
    }
};

// The grids every watertightness test runs on: planar and hilly, facing up
// and down, split along either diagonal.
inline std::vector<EdgeGrid> EdgeGrids(int cells) {
    std::vector<EdgeGrid> out;
    for (const bool hilly : {false, true}) {
        for (const bool up : {true, false}) {
            for (const bool other : {false, true}) {
                EdgeGrid g;
                g.name = hilly ? (up ? (other ? "hilly, up, b-c" : "hilly, up, a-d")
                                     : (other ? "hilly, down, b-c" : "hilly, down, a-d"))
                               : (up ? (other ? "planar, up, b-c" : "planar, up, a-d")
                                     : (other ? "planar, down, b-c" : "planar, down, a-d"));
                g.cells = cells;
                g.hilly = hilly;
                g.faces_up = up;
                g.other_diagonal = other;
                out.push_back(g);
            }
        }
    }
    return out;
}

}  // namespace voxtrel::test
