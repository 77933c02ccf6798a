// PNG through libpng. libpng reports errors by longjmp, so the decoding
// state (its error text too) lives in the PngReader object, never in locals
// of the function that calls setjmp.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/image_decoders.h"
#include "platform/image_rows.h"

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
        if (!png_ || !info_) return Fail("libpng could not be set up");
        if (setjmp(png_jmpbuf(png_))) return nullptr;
        png_set_read_fn(png_, this, OnRead);
        png_set_user_limits(png_, kMaxImageSide, kMaxImageSide);
        png_read_info(png_, info_);
        if (!ImageSizeAllowed(png_get_image_width(png_, info_), png_get_image_height(png_, info_))) {
            return Fail(ImageSizeProblem(png_get_image_width(png_, info_), png_get_image_height(png_, info_)));
        }
        NormaliseToBytes();
        png_read_update_info(png_, info_);
        if (!ChooseFormat()) return Fail("unsupported pixel layout");
        if (png_get_interlace_type(png_, info_) == PNG_INTERLACE_ADAM7) return ReadPasses();
        if (!rows_.Start(Width(), Height(), format_, size_)) return nullptr;
        for (uint8_t* row = rows_.NextRow(); row; row = rows_.NextRow()) png_read_row(png_, row, nullptr);
        return rows_.Finish();
    }

    // libpng's text of the error that ended decoding, or ours; "" when none.
    const std::string& Error() const { return error_; }

private:
    std::nullptr_t Fail(std::string reason) {
        error_ = std::move(reason);
        return nullptr;
    }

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
    }

    int Width() const { return static_cast<int>(png_get_image_width(png_, info_)); }
    int Height() const { return static_cast<int>(png_get_image_height(png_, info_)); }

    bool ChooseFormat() {
        const int channels = png_get_channels(png_, info_);
        format_ = channels == 1 ? PF_I8 : channels == 3 ? PF_RGB888 : channels == 4 ? PF_RGBA8888 : 0;
        bytes_per_pixel_ = static_cast<size_t>(channels);
        return format_ != 0 &&
               png_get_rowbytes(png_, info_) <= static_cast<size_t>(Pixmap::PitchFor(Width(), format_));
    }

    // An interlaced image arrives as seven reduced images, one per pass. They
    // are kept as they come, taking only as much memory as the data that
    // arrived, and spread over the image once every pass is there.
    std::shared_ptr<Pixmap> ReadPasses() {
        // libpng may write a whole image row's bytes into a reduced row.
        scratch_.resize(png_get_rowbytes(png_, info_));
        const size_t whole = static_cast<size_t>(Width()) * static_cast<size_t>(Height()) * bytes_per_pixel_;
        passes_.reserve(std::min(whole, size_ * kImageBytesPerFileByte));
        for (int pass = 0; pass < 7; ++pass) {
            const size_t bytes = static_cast<size_t>(PNG_PASS_COLS(Width(), pass)) * bytes_per_pixel_;
            const int rows = bytes ? static_cast<int>(PNG_PASS_ROWS(Height(), pass)) : 0;
            for (int r = 0; r < rows; ++r) {
                png_read_row(png_, scratch_.data(), nullptr);
                passes_.insert(passes_.end(), scratch_.data(), scratch_.data() + bytes);
            }
        }
        return Deinterlace();
    }

    std::shared_ptr<Pixmap> Deinterlace() const {
        auto image = Pixmap::Create(Width(), Height(), format_);
        if (!image) return nullptr;
        const uint8_t* from = passes_.data();
        for (int pass = 0; pass < 7; ++pass) {
            const int cols = static_cast<int>(PNG_PASS_COLS(Width(), pass));
            const int rows = cols ? static_cast<int>(PNG_PASS_ROWS(Height(), pass)) : 0;
            for (int r = 0; r < rows; ++r) {
                uint8_t* to = image->PixelPtr(0, static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)));
                for (int c = 0; c < cols; ++c, from += bytes_per_pixel_) {
                    const size_t x = PNG_COL_FROM_PASS_COL(c, pass);
                    std::memcpy(to + x * bytes_per_pixel_, from, bytes_per_pixel_);
                }
            }
        }
        return image;
    }

    static void OnRead(png_structp png, png_bytep out, png_size_t count) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (count > self->size_ - self->pos_) png_error(png, "the file ends early");
        std::memcpy(out, self->data_ + self->pos_, count);
        self->pos_ += count;
    }
    static void OnError(png_structp png, png_const_charp message) {
        static_cast<PngReader*>(png_get_error_ptr(png))->error_ = message ? message : "";
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    ImageRows rows_;
    int format_ = 0;
    size_t bytes_per_pixel_ = 0;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> passes_;  // the reduced images of an interlaced file, back to back
    std::string error_;
};

}  // namespace

bool LooksLikePng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size, std::string* error) {
    PngReader reader(data, size);
    auto image = reader.Read();
    if (image) return image;
    return Refuse(error, "PNG: " + (reader.Error().empty() ? std::string("cannot decode") : reader.Error()));
}

}  // namespace voxtrel
