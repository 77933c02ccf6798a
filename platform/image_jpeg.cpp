// JPEG through libjpeg. Its errors arrive by longjmp from the error manager,
// so the decoding state lives in the JpegReader object.

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/image_decoders.h"
#include "platform/image_rows.h"

namespace voxtrel {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is ours too
    std::jmp_buf jump;
};

class JpegReader {
public:
    JpegReader(const uint8_t* data, size_t size) : data_(data), size_(size) {
        cinfo_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = OnError;
        errors_.base.emit_message = OnMessage;
        jpeg_create_decompress(&cinfo_);
    }
    ~JpegReader() { jpeg_destroy_decompress(&cinfo_); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    std::shared_ptr<Pixmap> Read() {
        if (setjmp(errors_.jump)) return nullptr;
        jpeg_mem_src(&cinfo_, data_, static_cast<unsigned long>(size_));
        if (jpeg_read_header(&cinfo_, TRUE) != JPEG_HEADER_OK) return nullptr;
        if (!ImageSizeAllowed(cinfo_.image_width, cinfo_.image_height)) return nullptr;
        if (!DataCanHoldImage()) return nullptr;
        ChooseOutput();
        jpeg_start_decompress(&cinfo_);
        if (!Start()) return nullptr;
        while (cinfo_.output_scanline < cinfo_.output_height) ReadRow();
        return rows_.Finish();
    }

private:
    // Grey stays grey; CMYK is left to us, every other colour space becomes RGB.
    void ChooseOutput() {
        const J_COLOR_SPACE in = cinfo_.jpeg_color_space;
        if (in == JCS_GRAYSCALE) cinfo_.out_color_space = JCS_GRAYSCALE;
        else if (in == JCS_CMYK || in == JCS_YCCK) cinfo_.out_color_space = JCS_CMYK;
        else cinfo_.out_color_space = JCS_RGB;
    }

    // Every 8 x 8 block of every component takes at least one bit of coded
    // data in a whole file (its DC code, in the first scan that reaches it).
    // A file too small for that many blocks is cut short or damaged, and is
    // refused before libjpeg sets aside whole-image buffers for it (a
    // progressive file's coefficients are all kept until its last scan).
    bool DataCanHoldImage() const {
        int64_t blocks = 0;
        for (int c = 0; c < cinfo_.num_components; ++c) {
            const jpeg_component_info& component = cinfo_.comp_info[c];
            blocks += int64_t{component.width_in_blocks} * component.height_in_blocks;
        }
        return blocks <= int64_t{8} * static_cast<int64_t>(size_);
    }

    // The image is filled as rows decode, so memory follows the data.
    bool Start() {
        const int components = cinfo_.output_components;
        cmyk_ = cinfo_.out_color_space == JCS_CMYK;
        if (components != (cinfo_.out_color_space == JCS_GRAYSCALE ? 1 : cmyk_ ? 4 : 3)) return false;
        width_ = static_cast<int>(cinfo_.output_width);
        if (!rows_.Start(width_, static_cast<int>(cinfo_.output_height), components == 1 ? PF_I8 : PF_RGB888,
                         size_)) {
            return false;
        }
        if (cmyk_) cmyk_row_.resize(static_cast<size_t>(width_) * 4);
        return true;
    }

    void ReadRow() {
        uint8_t* out = rows_.NextRow();
        JSAMPROW row = cmyk_ ? cmyk_row_.data() : out;
        if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1) ErrorExit(&cinfo_);
        if (cmyk_) CmykToRgb(out);
    }

    // CMYK JPEGs are written inverted (Adobe), so each channel already reads
    // as "amount of white".
    void CmykToRgb(uint8_t* out) const {
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = &cmyk_row_[static_cast<size_t>(x) * 4];
            for (int c = 0; c < 3; ++c) out[x * 3 + c] = static_cast<uint8_t>(p[c] * p[3] / 255);
        }
    }

    [[noreturn]] static void ErrorExit(j_decompress_ptr cinfo) { OnError(reinterpret_cast<j_common_ptr>(cinfo)); }
    [[noreturn]] static void OnError(j_common_ptr cinfo) {
        std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
    }
    // Damaged data only draws a warning from libjpeg, which then pads or
    // guesses the pixels (a file or a scan that ends early, a bad code, a
    // lost restart marker); we refuse it like any other broken file. Only
    // notes on header fields that libjpeg reads past with every pixel intact
    // are let through.
    static void OnMessage(j_common_ptr cinfo, int level) {
        if (level >= 0) return;  // trace output
        const int code = cinfo->err->msg_code;
        if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_NOT_SEQUENTIAL) return;
        OnError(cinfo);
    }

    const uint8_t* data_;
    size_t size_;
    ErrorManager errors_{};
    jpeg_decompress_struct cinfo_{};
    ImageRows rows_;
    int width_ = 0;
    bool cmyk_ = false;
    std::vector<uint8_t> cmyk_row_;
};

}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::shared_ptr<Pixmap> DecodeJpeg(const uint8_t* data, size_t size) {
    JpegReader reader(data, size);
    return reader.Read();
}

}  // namespace voxtrel
