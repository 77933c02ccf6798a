#pragma once
// The selection markers: sprites that show the corners collected for the
// next triangle. Three of them take turns; the third corner hides all three.

#include <array>
#include <memory>
#include <vector>

#include "editor/model/position.h"

namespace voxtrel {
class TSprite;
}

namespace voxtrel::editor {

class Tselectionsprite;
using MarkerPtr = std::shared_ptr<Tselectionsprite>;

// Tselectionsprite: one selection marker, a sprite at a collected corner.
class Tselectionsprite : public T3dortsvektor {
public:
    // The marker image, relative to the working directory.
    static constexpr const char* kImage = "gfx/selected.bmp";

    std::shared_ptr<TSprite> mesh;

    // Moves the sprite along with the stored position.
    int position(float px, float py, float pz) override;

    static std::vector<MarkerPtr> list;     // every marker made, in order
    static std::array<MarkerPtr, 3> three;  // the markers in use
    static int nummer;                      // the marker that shows the next corner

    // A hidden marker at (x, y, z); never freed.
    static MarkerPtr neu(float x, float y, float z);
    static int makethree();
    // Shows the next marker at p; after the third, hides all three.
    static int setpos(const T3dortsvektor& p);
    static int scaleall(float s);

    // Back to start-up values (tests).
    static void Reset();
};

}  // namespace voxtrel::editor
