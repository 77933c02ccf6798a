#pragma once
// The one seam between textures and GL. Everything a texture does to GL goes
// through the current TextureUploader, so the cache, the conversion, the frame
// rectangles and the mip-map chain can be checked against a recording
// uploader without a GL context. The default uploader talks to GL and needs
// the engine's context to be current.

#include <memory>

namespace voxtrel {

class Pixmap;

class TextureUploader {
public:
    virtual ~TextureUploader() = default;

    // A new GL texture name, bound to bind_target (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP).
    virtual unsigned int NewName(unsigned int bind_target) = 0;
    // Uploads an RGBA image as one level of the bound texture. target is
    // GL_TEXTURE_2D or a cube-map face; the image may be a window into a
    // larger one (its pitch gives the row length).
    virtual void Upload(unsigned int target, int level, const Pixmap& image) = 0;
    virtual void Delete(unsigned int name) = 0;
    // Binds name to bind_target and copies width x height pixels of the read
    // buffer, lower-left corner (0, y), into level of target.
    virtual void CopyReadBuffer(unsigned int name, unsigned int bind_target, unsigned int target, int level,
                                int y, int width, int height) = 0;
};

// The uploader textures use now.
TextureUploader& CurrentTextureUploader();
// Replaces it (tests record uploads so); null puts the GL uploader back.
void SetTextureUploader(std::shared_ptr<TextureUploader> uploader);

// The GL implementation.
class GLTextureUploader : public TextureUploader {
public:
    unsigned int NewName(unsigned int bind_target) override;
    void Upload(unsigned int target, int level, const Pixmap& image) override;
    void Delete(unsigned int name) override;
    void CopyReadBuffer(unsigned int name, unsigned int bind_target, unsigned int target, int level, int y,
                        int width, int height) override;
};

}  // namespace voxtrel
