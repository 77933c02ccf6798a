#pragma once
// One named surface of the tile document: its triangles, its brush (the
// texture), the texture placement the user gave it, and the engine surface
// of the current document mesh that shows it.

#include <memory>
#include <string>
#include <vector>

#include "editor/model/triangle.h"

namespace voxtrel {
class TBrush;
class TMesh;
class TSurface;
}  // namespace voxtrel

namespace voxtrel::editor {

class T3dsurface;
using DocSurfacePtr = std::shared_ptr<T3dsurface>;

// T3dsurface: one named surface of the document.
class T3dsurface : public std::enable_shared_from_this<T3dsurface> {
public:
    // 16-bit engine indices address 65,536 vertices, and every triangle has
    // three vertices of its own.
    static constexpr int kMaxTriangles = 21845;

    float texx = 0.0f;    // texture position u (PositionTexture)
    float texy = 0.0f;    // texture position v
    float texsx = 1.0f;   // texture scale u (ScaleTexture)
    float texsy = 1.0f;   // texture scale v
    float texr = 0.0f;    // texture rotation, degrees (RotateTexture)
    std::vector<TrisPtr> trislist;
    std::shared_ptr<TBrush> brush;     // the master brush; the engine surface has a copy
    // The texture path this surface was made with when that texture would not
    // load (a tile opened where its texture is missing): saved in its place,
    // so that the file does not lose it. Empty once a texture is set.
    std::string missing_texture;
    std::string name;
    std::shared_ptr<TSurface> surface;

    // The triangle the last three-click creation made, for "turn last tris".
    static int lasttrisid;
    static DocSurfacePtr lastsurface;
    static TrisPtr lasttris;

    // A surface with its own engine surface on mesh; an empty texture path
    // gives a plain white brush. The caller appends it to the document.
    static DocSurfacePtr neu(const std::string& name, const std::shared_ptr<TMesh>& mesh,
                             const std::string& texture_path);
    // Renews every triangle, in order, into the engine surface.
    int renew();
    // Appends t and renews it at once; flag 1 remembers it as the last
    // triangle. A full surface refuses it with a message and returns false.
    bool addtris(const TrisPtr& t, int flag);
    // Turns the last triangle and moves it to the end of its surface. Found
    // by identity, not by its number, which an earlier deletion makes stale;
    // a last triangle that is no longer in its surface is left alone.
    static int turnlast();
    // Removes the engine triangle with this 0-based index and every document
    // triangle numbered index + 1; the caller rebuilds.
    int removetris(int index);
    int updateuv(int mode);

    // Forgets the last triangle, as when its document goes away.
    static void ForgetLast();
    // Back to start-up values (tests).
    static void Reset() { ForgetLast(); }

private:
    // Takes t out of the list by identity; false when it is not there.
    bool Unlist(const T3dtris* t);
};

}  // namespace voxtrel::editor
