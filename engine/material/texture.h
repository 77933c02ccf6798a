#pragma once
// Textures: an image uploaded to GL, one GL texture per animation frame (or
// one cube map), with the flags, blend mode, coordinate set and placement the
// mesh drawing applies. Loaded textures are cached in `tex_list`: a load of
// the same file with equal flags, blend and placement returns the cached
// object, so every brush that loads it shares one texture and its placement.
//
// Loading, creating, freeing and BackBufferToTex send GL commands (through
// the uploader of texture_upload.h); the engine's GL context must be current.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/list.h"

namespace voxtrel {

class Pixmap;
class TBrush;
struct FrameRect;
struct LoadKey;

// Texture flags (bits of TTexture::flags).
enum TextureFlag : int {
    TEX_COLOR = 1,       // no effect of its own
    TEX_ALPHA = 2,       // images without alpha get it from their colour; transparent in slot 0
    TEX_MASKED = 4,      // black pixels fully transparent; drawn with the alpha test
    TEX_MIPMAPPED = 8,   // the whole chain down to 1 x 1 is uploaded
    TEX_CLAMP_U = 16,
    TEX_CLAMP_V = 32,
    TEX_SPHERE_MAP = 64,
    TEX_CUBE_MAP = 128,  // one GL cube map made from six faces side by side
    TEX_NEAREST = 256,
};

class TTexture {
public:
    TTexture() = default;
    // A texture is an identity (its cache entry, its GL names): never copied.
    TTexture(const TTexture&) = delete;
    TTexture& operator=(const TTexture&) = delete;

    std::string file;        // the name as found; part of the cache key
    int flags = 0;           // after the filters have added theirs
    int blend = 2;           // 0/1 replace, 2 and others multiply, 3 add, 4 dot-3, 5 multiply x2
    int coords = 0;          // texture-coordinate set: 0 or 1
    float u_scale = 1.0f;    // reciprocal of the scale given to ScaleTexture
    float v_scale = 1.0f;
    float u_pos = 0.0f;      // negated offset given to PositionTexture
    float v_pos = 0.0f;
    float angle = 0.0f;      // degrees
    std::string file_abs;    // absolute path with "/"; the file's identity in the cache
    int width = 0;           // of the uploaded frame images, powers of two
    int height = 0;
    std::shared_ptr<Pixmap> pixmap;                    // whole image, RGBA after alpha and mask
    std::vector<unsigned int> gltex{0};                // one GL name per frame; a cube map has one
    std::array<std::shared_ptr<Pixmap>, 7> cube_pixmap;  // never filled; kept for the data model
    int no_frames = 1;
    int no_mipmaps = 0;      // number of the last mip-map level uploaded
    int cube_face = 0;       // face BackBufferToTex copies into: 0 -X, 1 -Z, 2 +X, 3 +Z, 4 -Y, 5 +Y
    int cube_mode = 1;       // 1 reflection map, 2 normal map

    // The cache: every loaded and created texture, in the order added.
    static List<TTexture> tex_list;

    // ---- Loading and creating (null when nothing could be loaded) ----
    // = LoadAnimTexture(file, flags, 0, 0, 0, 1, fill).
    static std::shared_ptr<TTexture> LoadTexture(const std::string& file, int flags = 1,
                                                 std::shared_ptr<TTexture> fill = nullptr);
    // Frames of frame_width x frame_height cut row by row from the image,
    // starting at first_frame; 0 x 0 is the whole image. `fill` is loaded
    // into instead of a new texture (a loader that set blend and placement).
    static std::shared_ptr<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                                     int frame_height, int first_frame, int frame_count,
                                                     std::shared_ptr<TTexture> fill = nullptr);
    // "ERROR: Cannot find texture: " and the bare name, on the debug log:
    // what a load says of a file it cannot find, and what a model loader
    // that looks its maps up itself says of one that is not there.
    static void DebugLogMissing(const std::string& file);
    // Six faces side by side, each a sixth of the image width.
    static std::shared_ptr<TTexture> LoadCubeMapTexture(const std::string& file, int flags,
                                                        std::shared_ptr<TTexture> fill = nullptr);
    // frame_count frames of width x height from a fresh (zeroed) image; not cached by name.
    static std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags = 1, int frame_count = 1,
                                                   std::shared_ptr<TTexture> fill = nullptr);
    static std::shared_ptr<TTexture> CreateCubeMapTexture(int width, int height, int flags,
                                                          std::shared_ptr<TTexture> fill = nullptr);

    // Leaves the cache, drops the images and deletes the GL names. Brushes
    // that still hold the texture draw it as no texture. Safe to call twice.
    void FreeTexture();

    // ---- Settings: shared by every user of a cached texture ----
    void TextureBlend(int mode) { blend = mode; }
    void TextureCoords(int set) { coords = set; }
    void ScaleTexture(float u, float v);
    void PositionTexture(float u, float v);
    void RotateTexture(float degrees) { angle = degrees; }
    void SetCubeFace(int face) { cube_face = face; }
    void SetCubeMode(int mode) { cube_mode = mode; }

    // ---- Queries ----
    int TextureWidth() const { return width; }
    int TextureHeight() const { return height; }
    std::string TextureName() const { return file_abs; }
    int CountMipmaps() const { return no_mipmaps; }
    // Size of a mip-map level (halved per level, never below 1); 0 outside 0..no_mipmaps.
    int MipmapWidth(int level) const;
    int MipmapHeight(int level) const;
    // The GL name that draws `frame` (held within the frames), or 0 when the
    // texture has none (freed): the drawing then treats the slot as empty.
    unsigned int FrameName(int frame) const {
        if (gltex.empty()) return 0;
        const int last = static_cast<int>(gltex.size()) - 1;
        return gltex[static_cast<size_t>(frame < 0 ? 0 : frame > last ? last : frame)];
    }

    // The texture in a brush slot; null for a null brush or a slot outside 0..7.
    static std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush, int slot);

    // ---- Filters (act on later loads only) ----
    static void TextureFilter(const std::string& text, int flags);
    static void ClearTextureFilters();

    // Copies the top-left width x height of the read buffer into a level of
    // a frame (or, for a cube map, into the face `cube_face` selects).
    void BackBufferToTex(int mipmap_level = 0, int frame = 0);

    // ---- Steps of a load, callable alone ----
    // True when the file can be read: the name as given, else its bare name,
    // else (names written on case-blind systems) either of them with the
    // letters in another case; the name found is stored back into `file`.
    // Otherwise `file` becomes the bare name and the miss is logged. Each
    // folder searched ignoring case is listed once per call, or once per
    // FolderListingScope (platform/filesystem.h) around many calls.
    static bool FileFind(std::string& file);
    // The absolute path of a name, with "/".
    static std::string FileAbs(const std::string& file);
    // The first cached texture with this one's key (file_abs, flags, blend, placement), or null.
    std::shared_ptr<TTexture> TexInList() const;
    // ORs the flags of every filter whose text occurs in `file` into `flags`.
    void FilterFlags();
    // A new RGBA image whose alpha is the mean of red, green and blue.
    static std::shared_ptr<Pixmap> ApplyAlpha(const std::shared_ptr<Pixmap>& image);
    // The image resized to powers of two (the same image when it already is).
    static std::shared_ptr<Pixmap> AdjustPixmap(const std::shared_ptr<Pixmap>& image);
    // The smallest power of two >= n (1 for n <= 1).
    static int Pow2Size(int n);

    // The engine moved to a GL context that does not share the old one's
    // objects: every cached texture is uploaded again from the image it
    // keeps (`pixmap`), frames and mip-maps as at its load or creation,
    // under new names; the old names are forgotten, not deleted (in the new
    // context their numbers may already stand for other textures). What
    // BackBufferToTex copied into a texture is not in its image and is lost.
    static void UploadAllAgain();

    // Back to start-up: an empty cache. GL names are left alone (they die
    // with their context); the uploader goes back to the GL one.
    static void ResetState();

private:
    bool InCache() const { return cache_link_.has_value(); }
    void AddToCache(const std::shared_ptr<TTexture>& self);
    void RemoveFromCache();
    void UploadFrames(const std::vector<FrameRect>& frames, int frame_width, int frame_height);
    void UploadAgain();
    void UploadCubeFaces(int face_width, int face_height);
    void DeleteGLNames();
    static std::shared_ptr<TTexture> AbandonLoad(TTexture& tex, const LoadKey& before, bool undecodable,
                                                 const std::string& reason);
    // "ERROR: Cannot read texture: ", the bare name, ": " and the decoder's
    // reason, on the debug log: the file is there but is no image it reads.
    static void DebugLogUnreadable(const std::string& file, const std::string& reason);

    std::optional<List<TTexture>::Link> cache_link_;
    // Where the frames lie in `pixmap`, to upload them again: the first
    // frame's number and the frame size (cube maps: six faces side by side).
    int first_frame_ = 0;
    int frame_width_ = 0;
    int frame_height_ = 0;
};

}  // namespace voxtrel
