#include "engine/material/texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "engine/material/brush.h"
#include "engine/material/texture_image.h"
#include "engine/material/texture_upload.h"
#include "engine/render/global.h"
#include "platform/image.h"

namespace voxtrel {

List<TTexture> TTexture::tex_list;

// The key fields a load writes before it knows whether the image decodes;
// put back when it does not, so a texture passed in is left as it was.
struct LoadKey {
    std::string file;
    std::string file_abs;
    int flags = 0;
};

namespace {

// Strip order of a loaded cube map: 0 -X, 1 -Z, 2 +X, 3 +Z, 4 +Y, 5 -Y.
constexpr GLenum kLoadFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
};

LoadKey SaveKey(const TTexture& t) { return {t.file, t.file_abs, t.flags}; }

void RestoreKey(TTexture& t, const LoadKey& key) {
    t.file = key.file;
    t.file_abs = key.file_abs;
    t.flags = key.flags;
}

// Finds the file and gives the loading texture its key: the name as found,
// its absolute path and the flags with the filters' added. Null when the
// file cannot be found (a texture passed in is then left untouched).
std::shared_ptr<TTexture> BeginLoad(const std::string& file, int flags, std::shared_ptr<TTexture> fill,
                                    LoadKey& before) {
    std::string name = file;
    if (!TTexture::FileFind(name)) return nullptr;
    auto tex = fill ? std::move(fill) : std::make_shared<TTexture>();
    before = SaveKey(*tex);
    tex->file = name;
    tex->file_abs = TTexture::FileAbs(name);
    tex->flags = flags;
    tex->FilterFlags();
    return tex;
}

}  // namespace

// A load that found its file but cannot use it: a file that does not decode
// is told on the debug log with the decoder's reason (a person looking for
// the file would otherwise look in vain); the texture gets its key back.
std::shared_ptr<TTexture> TTexture::AbandonLoad(TTexture& tex, const LoadKey& before, bool undecodable,
                                                const std::string& reason) {
    if (undecodable) DebugLogUnreadable(tex.file, reason);
    RestoreKey(tex, before);
    return nullptr;
}

// ---- Cache ---------------------------------------------------------------

void TTexture::AddToCache(const std::shared_ptr<TTexture>& self) {
    if (!InCache()) cache_link_ = tex_list.AddLast(self);
}

void TTexture::RemoveFromCache() {
    if (!InCache()) return;
    auto link = *cache_link_;
    cache_link_.reset();
    tex_list.RemoveLink(link);   // may release the last reference to this texture
}

std::shared_ptr<TTexture> TTexture::TexInList() const {
    for (const auto& t : tex_list) {
        // The absolute path, not the name as given: loaders change the
        // working directory, and two "skin.png" in two folders are two files.
        if (t->file_abs == file_abs && t->flags == flags && t->blend == blend && t->u_scale == u_scale &&
            t->v_scale == v_scale && t->u_pos == u_pos && t->v_pos == v_pos && t->angle == angle) {
            return t;
        }
    }
    return nullptr;
}

void TTexture::ResetState() {
    for (const auto& t : tex_list) t->cache_link_.reset();
    tex_list.Clear();
    SetTextureUploader(nullptr);
}

// ---- Loading -------------------------------------------------------------

std::shared_ptr<TTexture> TTexture::LoadTexture(const std::string& file, int flags, std::shared_ptr<TTexture> fill) {
    return LoadAnimTexture(file, flags, 0, 0, 0, 1, std::move(fill));
}

std::shared_ptr<TTexture> TTexture::LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                                    int frame_height, int first_frame, int frame_count,
                                                    std::shared_ptr<TTexture> fill) {
    if (flags & TEX_CUBE_MAP) return LoadCubeMapTexture(file, flags, std::move(fill));
    LoadKey before;
    auto tex = BeginLoad(file, flags, std::move(fill), before);
    if (!tex) return nullptr;
    if (auto cached = tex->TexInList(); cached && cached != tex) return cached;

    // Decode and check the frames before the texture enters the cache, so a
    // broken file or an impossible strip leaves no half-made entry behind.
    std::string reason;
    auto image = DecodeTextureImage(tex->file, tex->flags, &reason);
    std::vector<FrameRect> frames;
    if (image) frames = LayOutFrames(image->width, image->height, frame_width, frame_height, first_frame, frame_count);
    if (frames.empty()) return AbandonLoad(*tex, before, image == nullptr, reason);
    tex->AddToCache(tex);
    tex->pixmap = image;
    tex->first_frame_ = first_frame;
    tex->UploadFrames(frames, frame_width, frame_height);
    return tex;
}

std::shared_ptr<TTexture> TTexture::LoadCubeMapTexture(const std::string& file, int flags,
                                                       std::shared_ptr<TTexture> fill) {
    LoadKey before;
    auto tex = BeginLoad(file, flags, std::move(fill), before);
    if (!tex) return nullptr;
    if (auto cached = tex->TexInList(); cached && cached != tex) return cached;

    std::string reason;
    auto image = DecodeTextureImage(tex->file, tex->flags, &reason);
    // A face needs a column.
    if (!image || image->width < 6) return AbandonLoad(*tex, before, image == nullptr, reason);
    tex->AddToCache(tex);
    tex->pixmap = image;
    tex->UploadCubeFaces(image->width / 6, image->height);
    return tex;
}

// ---- Creating ------------------------------------------------------------

std::shared_ptr<TTexture> TTexture::CreateTexture(int width, int height, int flags, int frame_count,
                                                  std::shared_ptr<TTexture> fill) {
    if (flags & TEX_CUBE_MAP) return CreateCubeMapTexture(width, height, flags, std::move(fill));
    if (width < 1 || height < 1 || frame_count < 1) return nullptr;
    // The frames lie side by side; their strip must fit the image limits
    // before its width is taken as an int.
    if (int64_t{frame_count} * width > kMaxImageSide) return nullptr;
    auto image = Pixmap::Create(frame_count * width, height, PF_RGBA8888);
    if (!image) return nullptr;
    const bool fresh = !fill;   // a texture passed in is not added to the cache
    auto tex = fill ? std::move(fill) : std::make_shared<TTexture>();
    if (fresh) tex->AddToCache(tex);
    tex->pixmap = image;
    tex->flags = flags;
    tex->first_frame_ = 0;
    std::vector<FrameRect> frames;
    for (int i = 0; i < frame_count; ++i) frames.push_back({i * width, 0});
    tex->UploadFrames(frames, width, height);
    return tex;
}

std::shared_ptr<TTexture> TTexture::CreateCubeMapTexture(int width, int height, int flags,
                                                         std::shared_ptr<TTexture> fill) {
    if (width < 1 || height < 1 || int64_t{6} * width > kMaxImageSide) return nullptr;
    auto image = Pixmap::Create(6 * width, height, PF_RGBA8888);
    if (!image) return nullptr;
    const bool fresh = !fill;
    auto tex = fill ? std::move(fill) : std::make_shared<TTexture>();
    if (fresh) tex->AddToCache(tex);
    tex->pixmap = image;
    tex->flags = flags;
    tex->UploadCubeFaces(width, height);
    return tex;
}

// ---- Upload --------------------------------------------------------------

void TTexture::UploadFrames(const std::vector<FrameRect>& frames, int frame_width, int frame_height) {
    DeleteGLNames();   // a texture reloaded into itself drops its old names
    auto& uploader = CurrentTextureUploader();
    no_frames = static_cast<int>(frames.size());
    gltex.assign(frames.size(), 0);
    frame_width_ = frame_width;
    frame_height_ = frame_height;
    for (size_t i = 0; i < frames.size(); ++i) {
        auto rect = pixmap->Window(frames[i].x, frames[i].y, frame_width, frame_height);
        const unsigned int name = uploader.NewName(GL_TEXTURE_2D);
        const UploadedFrame up = UploadFrame(uploader, GL_TEXTURE_2D, rect, (flags & TEX_MIPMAPPED) != 0);
        width = up.width;
        height = up.height;
        no_mipmaps = up.last_level;
        gltex[i] = name;
    }
}

void TTexture::UploadCubeFaces(int face_width, int face_height) {
    DeleteGLNames();
    auto& uploader = CurrentTextureUploader();
    no_frames = 1;
    no_mipmaps = 0;
    const unsigned int name = uploader.NewName(GL_TEXTURE_CUBE_MAP);
    for (int i = 0; i < 6; ++i) {
        auto rect = pixmap->Window(i * face_width, 0, face_width, face_height);
        const UploadedFrame up = UploadFrame(uploader, kLoadFaces[i], rect, false);
        width = up.width;
        height = up.height;
    }
    gltex.assign(1, name);
}

void TTexture::UploadAgain() {
    if (!pixmap) return;
    if (flags & TEX_CUBE_MAP) {
        UploadCubeFaces(pixmap->width / 6, pixmap->height);
        return;
    }
    int frame_width = frame_width_, frame_height = frame_height_;
    const auto frames =
        LayOutFrames(pixmap->width, pixmap->height, frame_width, frame_height, first_frame_, no_frames);
    if (!frames.empty()) UploadFrames(frames, frame_width, frame_height);
}

void TTexture::UploadAllAgain() {
    // Every stale name is dropped before the first new one is made: a
    // texture's upload deletes the names it holds.
    for (const auto& t : tex_list) t->gltex.assign(t->gltex.size(), 0u);
    for (const auto& t : tex_list) t->UploadAgain();
}

void TTexture::DeleteGLNames() {
    auto& uploader = CurrentTextureUploader();
    for (unsigned int name : gltex) {
        if (name != 0) uploader.Delete(name);
    }
    gltex.clear();
}

// ---- Release -------------------------------------------------------------

void TTexture::FreeTexture() {
    pixmap.reset();
    for (auto& face : cube_pixmap) face.reset();
    DeleteGLNames();
    RemoveFromCache();   // last: the list may hold the only reference to this
}

// ---- Settings and queries ------------------------------------------------

void TTexture::ScaleTexture(float u, float v) {
    u_scale = 1.0f / u;
    v_scale = 1.0f / v;
}

void TTexture::PositionTexture(float u, float v) {
    u_pos = -u;
    v_pos = -v;
}

namespace {
int MipmapSize(int size, int level, int last_level) {
    if (level < 0 || level > last_level) return 0;
    return std::max(1, size >> std::min(level, 30));
}
}  // namespace

int TTexture::MipmapWidth(int level) const { return MipmapSize(width, level, no_mipmaps); }

int TTexture::MipmapHeight(int level) const { return MipmapSize(height, level, no_mipmaps); }

std::shared_ptr<TTexture> TTexture::GetBrushTexture(const std::shared_ptr<TBrush>& brush, int slot) {
    if (!brush || slot < 0 || slot >= TBrush::kMaxTextures) return nullptr;
    return brush->tex[slot];
}

// ---- Back buffer ---------------------------------------------------------

void TTexture::BackBufferToTex(int mipmap_level, int frame) {
    // Copy faces: 0 -X, 1 -Z, 2 +X, 3 +Z, 4 -Y, 5 +Y (the Y faces swapped
    // against the load strip).
    static constexpr GLenum kCopyFaces[6] = {
        GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    };
    if (gltex.empty()) return;   // freed: nothing to copy into
    const int y = TvoxtrelGlobal::height - height;
    auto& uploader = CurrentTextureUploader();
    if (flags & TEX_CUBE_MAP) {
        if (cube_face < 0 || cube_face > 5) return;
        uploader.CopyReadBuffer(gltex[0], GL_TEXTURE_CUBE_MAP, kCopyFaces[cube_face], mipmap_level, y, width,
                                height);
        return;
    }
    if (frame < 0 || frame >= static_cast<int>(gltex.size())) return;
    uploader.CopyReadBuffer(gltex[frame], GL_TEXTURE_2D, GL_TEXTURE_2D, mipmap_level, y, width, height);
}

}  // namespace voxtrel
