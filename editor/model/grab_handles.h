#pragma once
// The grab-handle grid: n x n x n small, half-transparent red cubes that the
// user clicks to place triangle corners. One grid exists for the whole
// program, so it lives in type-level globals; a handle is one cube and its
// position.
//
// The list order is the grid order: the m-th handle has the x index
// m mod anz, the y index (m div anz) mod anz and the z index m div anz^2
// (x runs fastest). The visibility ranges are inclusive index ranges per
// axis; a layout hides every handle and shows those inside them.

#include <memory>
#include <vector>

#include "editor/model/position.h"

namespace voxtrel {
class TMesh;
}

namespace voxtrel::editor {

class Tanfasspunkt;
using HandlePtr = std::shared_ptr<Tanfasspunkt>;

// Tanfasspunkt: one grab handle, a pickable cube; the type holds the grid.
class Tanfasspunkt : public T3dortsvektor {
public:
    std::shared_ptr<TMesh> mesh;   // the handle's cube; x, y, z are its position

    // Moves the cube along with the stored position.
    int position(float px, float py, float pz) override;
    virtual int Scale(float s);
    virtual int alpha(float a);

    // Every handle, in grid order (empty before the first grid).
    static std::vector<HandlePtr> list;
    static int anz;                        // handles per side
    static float lx, ly, lz;               // centre of the last layout
    static float ls;                       // edge length of the last layout; 0 until set
    static float transparenz;              // alpha of new handles and of alphaall
    static int vx, bx, vy, by, vz, bz;     // shown index ranges, inclusive

    // One red, pickable (by polygon) cube at (x, y, z), appended to the grid.
    // It keeps scale 1 until scaleall.
    static HandlePtr neu(float x, float y, float z);
    // Replaces the whole grid by n^3 handles, all shown, laid out at the
    // stored centre and size. The old cubes leave the world.
    static int createfield(int n);
    static int resetanz(int n);
    // Lays the grid out to span the cube of edge `size` around (x, y, z),
    // corners included, and shows the handles inside the ranges; handles
    // hidden by clicks come back. Remembers the centre and size.
    static int anordnen(float x, float y, float z, float size);
    static int showall();
    // Handles get scale s; the corner markers, sprite scale 2 s.
    static int scaleall(float s);
    static int alphaall(float a);
    // The handle scale for the density slider's position: with position + 2
    // handles per side, each cube fills a fifth of the spacing at any size.
    static float HandleScale(int density);

    // The handle nearest to (x, y, z), hidden ones included, if it lies
    // strictly closer than 2; of equally near handles the earlier one.
    // getpos returns a copy of its position, find the handle itself; both
    // null when there is none.
    static std::shared_ptr<T3dortsvektor> getpos(float x, float y, float z);
    static HandlePtr find(float x, float y, float z);

    // Back to start-up values (tests). Frees nothing: the engine's own reset
    // takes the cubes out of the world.
    static void Reset();
};

// A grid step in the ground plane, turned to follow the view.
class TXYInt {
public:
    int X = 0;
    int Y = 0;
};

}  // namespace voxtrel::editor
