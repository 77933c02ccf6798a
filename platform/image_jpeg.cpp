// JPEG through libjpeg. Its errors arrive by longjmp from the error manager,
// so the decoding state lives in the JpegReader object.
//
// Damaged data is decoded as libjpeg decodes it, as image viewers show it:
// a file or a segment that ends early, a bad code or a lost restart marker
// only draw a warning from libjpeg, which pads or guesses the pixels (a
// missing tail comes out grey). The first such warning is handed back to the
// caller. Only what libjpeg cannot decode at all is refused: a fatal error,
// or a file with no scan data. The size check made before decoding bounds
// what a damaged file can cost, as it does for a whole one.

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/image_decoders.h"
#include "platform/image_rows.h"

namespace voxtrel {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is ours too
    std::jmp_buf jump;
    std::string first_warning;  // libjpeg's text of the first corrupt-data warning
    bool ran_dry = false;       // the data ended early: libjpeg read on from a made-up end marker
    std::string error;          // why decoding stopped: libjpeg's text of its error, or ours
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
        if (jpeg_read_header(&cinfo_, TRUE) != JPEG_HEADER_OK) return Fail("tables only, no image");
        if (!ImageSizeAllowed(cinfo_.image_width, cinfo_.image_height)) {
            return Fail(ImageSizeProblem(cinfo_.image_width, cinfo_.image_height));
        }
        if (!DataCanHoldImage()) return Fail("the file is too short for its image size");
        if (!HasScanData()) return Fail("no scan data");
        ChooseOutput();
        jpeg_start_decompress(&cinfo_);
        if (!Start()) return Fail("unsupported colour layout");
        while (cinfo_.output_scanline < cinfo_.output_height) ReadRow();
        return rows_.Finish();
    }

    // "" when the file decoded without a corrupt-data warning.
    const std::string& FirstWarning() const { return errors_.first_warning; }
    // Why Read gave null.
    const std::string& Error() const { return errors_.error; }

private:
    std::nullptr_t Fail(std::string reason) {
        errors_.error = std::move(reason);
        return nullptr;
    }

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

    // At least one byte of the first scan's coded data before the next
    // marker: a file that stops inside its headers or right after its scan
    // header, or follows that with another marker, holds not one pixel, only
    // libjpeg's grey. (Once the data runs dry libjpeg reads a made-up end
    // marker of its own, which the header fields may have taken in.)
    bool HasScanData() const {
        const jpeg_source_mgr& source = *cinfo_.src;
        const JOCTET* next = source.next_input_byte;
        const size_t left = source.bytes_in_buffer;
        if (errors_.ran_dry || left == 0 || next < data_ || next + left != data_ + size_) return false;
        return next[0] != 0xFF || (left > 1 && next[1] == 0x00);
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
        if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1) Abandon("a row did not decode");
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

    // Back to Read's setjmp, as libjpeg's errors go, with a reason of our own.
    [[noreturn]] void Abandon(const char* reason) {
        errors_.error = reason;
        std::longjmp(errors_.jump, 1);
    }
    [[noreturn]] static void OnError(j_common_ptr cinfo) {
        auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
        char text[JMSG_LENGTH_MAX] = {};
        cinfo->err->format_message(cinfo, text);
        errors->error = text;
        std::longjmp(errors->jump, 1);
    }
    // Warnings on damaged data let decoding go on; the first one is kept.
    // Notes on header fields that libjpeg reads past with every pixel intact
    // (JFIF revision, Adobe transform, sequential scan parameters) are no
    // damage.
    static void OnMessage(j_common_ptr cinfo, int level) {
        if (level >= 0) return;  // trace output
        const int code = cinfo->err->msg_code;
        if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_NOT_SEQUENTIAL) return;
        auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
        if (code == JWRN_JPEG_EOF) errors->ran_dry = true;
        if (!errors->first_warning.empty()) return;
        char text[JMSG_LENGTH_MAX] = {};
        cinfo->err->format_message(cinfo, text);
        errors->first_warning = text[0] ? text : "Corrupt JPEG data";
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

std::shared_ptr<Pixmap> DecodeJpeg(const uint8_t* data, size_t size, std::string* warning, std::string* error) {
    JpegReader reader(data, size);
    auto image = reader.Read();
    if (!image) {
        return Refuse(error, "JPEG: " + (reader.Error().empty() ? std::string("cannot decode") : reader.Error()));
    }
    if (warning) *warning = reader.FirstWarning();
    return image;
}

}  // namespace voxtrel
