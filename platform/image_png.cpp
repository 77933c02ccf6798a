// PNG through libpng. libpng reports errors by longjmp, so the decoding
// state lives in the PngReader object, never in locals of the function that
// calls setjmp.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/image.h"
#include "platform/image_decoders.h"

namespace voxtrel {

namespace {

class PngReader {
public:
    PngReader(const uint8_t* data, size_t size) : data_(data), size_(size) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    std::shared_ptr<Pixmap> Read() {
        if (!png_ || !info_) return nullptr;
        if (setjmp(png_jmpbuf(png_))) return nullptr;
        png_set_read_fn(png_, this, OnRead);
        png_set_user_limits(png_, kMaxImageSide, kMaxImageSide);
        png_read_info(png_, info_);
        if (!ImageSizeAllowed(png_get_image_width(png_, info_), png_get_image_height(png_, info_))) return nullptr;
        NormaliseToBytes();
        png_read_update_info(png_, info_);
        if (!Allocate()) return nullptr;
        png_read_image(png_, rows_.data());
        return std::move(image_);
    }

private:
    // Everything becomes 8 bits per channel: grey, RGB or RGBA.
    void NormaliseToBytes() {
        const int type = png_get_color_type(png_, info_);
        png_set_strip_16(png_);
        png_set_packing(png_);
        if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
        if (type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png_);
        if (png_get_valid(png_, info_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
        // No pixel format holds grey with alpha.
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA || (type == PNG_COLOR_TYPE_GRAY && png_get_valid(png_, info_, PNG_INFO_tRNS)))
            png_set_gray_to_rgb(png_);
        png_set_interlace_handling(png_);
    }

    bool Allocate() {
        const int channels = png_get_channels(png_, info_);
        const int format = channels == 1 ? PF_I8 : channels == 3 ? PF_RGB888 : channels == 4 ? PF_RGBA8888 : 0;
        if (format == 0) return false;
        image_ = Pixmap::Create(static_cast<int>(png_get_image_width(png_, info_)),
                                static_cast<int>(png_get_image_height(png_, info_)), format);
        if (!image_ || png_get_rowbytes(png_, info_) > static_cast<size_t>(image_->pitch)) return false;
        rows_.resize(image_->height);
        for (int y = 0; y < image_->height; ++y) rows_[y] = image_->PixelPtr(0, y);
        return true;
    }

    static void OnRead(png_structp png, png_bytep out, png_size_t count) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (count > self->size_ - self->pos_) png_error(png, "truncated");
        std::memcpy(out, self->data_ + self->pos_, count);
        self->pos_ += count;
    }
    static void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void OnWarning(png_structp, png_const_charp) {}

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::shared_ptr<Pixmap> image_;
    std::vector<png_bytep> rows_;
};

}  // namespace

bool LooksLikePng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size) {
    PngReader reader(data, size);
    return reader.Read();
}

}  // namespace voxtrel
