#pragma once
// Textures without a GL context: uploads go nowhere, only the GL names are
// handed out. The editor's document tests and the reader fuzz targets load
// textures through it.

#include "engine/material/texture_upload.h"

namespace voxtrel::test {

class NoGLUploader : public TextureUploader {
public:
    unsigned int NewName(unsigned int) override { return ++last_; }
    void Upload(unsigned int, int, const Pixmap&) override {}
    void Delete(unsigned int) override {}
    void CopyReadBuffer(unsigned int, unsigned int, unsigned int, int, int, int, int) override {}

private:
    unsigned int last_ = 0;
};

}  // namespace voxtrel::test
