#include "engine/material/texture_upload.h"

#include <GL/glew.h>

#include <utility>

#include "platform/image.h"

namespace voxtrel {

namespace {
std::shared_ptr<TextureUploader>& Current() {
    static std::shared_ptr<TextureUploader> current = std::make_shared<GLTextureUploader>();
    return current;
}
}  // namespace

TextureUploader& CurrentTextureUploader() { return *Current(); }

void SetTextureUploader(std::shared_ptr<TextureUploader> uploader) {
    Current() = uploader ? std::move(uploader) : std::make_shared<GLTextureUploader>();
}

unsigned int GLTextureUploader::NewName(unsigned int bind_target) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(bind_target, name);
    return name;
}

void GLTextureUploader::Upload(unsigned int target, int level, const Pixmap& image) {
    // A frame is usually a window into the whole strip: the row length lets
    // GL step over the neighbouring frames. It goes back to 0 afterwards so
    // the 2D layer's own uploads are not skewed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.pitch / BytesPerPixel(image.format));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(target, level, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.PixelPtr(0, 0));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GLTextureUploader::Delete(unsigned int name) {
    GLuint n = name;
    glDeleteTextures(1, &n);
}

void GLTextureUploader::CopyReadBuffer(unsigned int name, unsigned int bind_target, unsigned int target, int level,
                                       int y, int width, int height) {
    glBindTexture(bind_target, name);
    glCopyTexImage2D(target, level, GL_RGBA8, 0, y, width, height, 0);
}

}  // namespace voxtrel
