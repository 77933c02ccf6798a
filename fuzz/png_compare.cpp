// Valid PNG files built from the fuzz bytes (raw mutation of PNG rarely gets
// past the checksums): every colour type and bit depth, interlacing, palettes
// with and without transparency, a transparent colour, the filters and
// compression levels, IDAT split into many chunks, chunks a reader must
// skip. Our decode must succeed, give the format its colour type calls for,
// and agree pixel for pixel with stb_image's.

#include <fuzzer/FuzzedDataProvider.h>
#include <png.h>
#include <stb_image.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/image.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "png_compare: %s\n", what);
    std::abort();
}

struct Plan {
    int width = 1, height = 1;
    int color_type = PNG_COLOR_TYPE_RGB;
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> palette_alpha;   // tRNS of a palette image
    bool transparent_colour = false;       // tRNS of a grey or RGB image
    png_color_16 trans{};
    int filters = PNG_ALL_FILTERS;
    int level = 6;
    size_t buffer_size = 8192;             // small buffers give many IDAT chunks
    bool gamma = false, text = false, private_chunk = false;
    std::vector<Bytes> rows;               // packed as the file stores them
};

int Channels(int color_type) {
    switch (color_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;   // grey, palette
    }
}

int PickDepth(FuzzedDataProvider& in, int color_type) {
    static constexpr std::array<int, 5> grey{1, 2, 4, 8, 16};
    static constexpr std::array<int, 4> palette{1, 2, 4, 8};
    static constexpr std::array<int, 2> other{8, 16};
    if (color_type == PNG_COLOR_TYPE_GRAY) return in.PickValueInArray(grey);
    if (color_type == PNG_COLOR_TYPE_PALETTE) return in.PickValueInArray(palette);
    return in.PickValueInArray(other);
}

// Samples come from the fuzz bytes while they last, then from a generator
// seeded by them, so large images are not all zero.
class Samples {
public:
    Samples(FuzzedDataProvider& in, uint32_t seed) : in_(in), state_(seed | 1) {}
    unsigned Next(unsigned max) {
        if (in_.remaining_bytes() > 0) return in_.ConsumeIntegral<uint16_t>() % (max + 1);
        state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
        return state_ % (max + 1);
    }

private:
    FuzzedDataProvider& in_;
    uint32_t state_;
};

Bytes PackRow(const std::vector<unsigned>& samples, int bits) {
    Bytes row((samples.size() * bits + 7) / 8);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (bits == 16) {
            row[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(samples[i]);
        } else {
            const size_t bit = i * bits;
            row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - bits - bit % 8));
        }
    }
    return row;
}

void PlanPalette(FuzzedDataProvider& in, Plan& p) {
    const int entries = in.ConsumeIntegralInRange(1, 1 << p.bit_depth);
    for (int i = 0; i < entries; ++i)
        p.palette.push_back({in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>()});
    const size_t alphas = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(1, p.palette.size()) : 0;
    for (size_t i = 0; i < alphas; ++i) p.palette_alpha.push_back(in.ConsumeIntegral<uint8_t>());
}

// A transparent colour for grey or RGB (types with alpha take none): given
// by the fuzz bytes, or the first pixel's so that the transparency shows.
// True for the latter, which is filled in once the pixels are made.
bool PlanTransparentColour(FuzzedDataProvider& in, Plan& p) {
    if ((p.color_type != PNG_COLOR_TYPE_GRAY && p.color_type != PNG_COLOR_TYPE_RGB) || !in.ConsumeBool()) return false;
    p.transparent_colour = true;
    if (in.ConsumeBool()) return true;
    const unsigned max = (1u << p.bit_depth) - 1;
    p.trans.gray = p.trans.red = static_cast<png_uint_16>(in.ConsumeIntegral<uint16_t>() & max);
    p.trans.green = static_cast<png_uint_16>(in.ConsumeIntegral<uint16_t>() & max);
    p.trans.blue = static_cast<png_uint_16>(in.ConsumeIntegral<uint16_t>() & max);
    return false;
}

void TransparentFirstPixel(Plan& p) {
    const Bytes& row = p.rows[0];
    const auto sample = [&](int c) {
        if (p.bit_depth == 16) return static_cast<png_uint_16>(row[2 * c] << 8 | row[2 * c + 1]);
        return static_cast<png_uint_16>(row[0] >> (8 - p.bit_depth));   // grey: one sample, the top bits
    };
    if (p.color_type == PNG_COLOR_TYPE_GRAY) {
        p.trans.gray = sample(0);
    } else {
        p.trans.red = p.bit_depth == 16 ? sample(0) : row[0];
        p.trans.green = p.bit_depth == 16 ? sample(1) : row[1];
        p.trans.blue = p.bit_depth == 16 ? sample(2) : row[2];
    }
}

Plan MakePlan(FuzzedDataProvider& in) {
    static constexpr std::array<int, 5> types{PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                              PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_PALETTE};
    Plan p;
    p.width = in.ConsumeIntegralInRange(1, 64);
    p.height = in.ConsumeIntegralInRange(1, 64);
    p.color_type = in.PickValueInArray(types);
    p.bit_depth = PickDepth(in, p.color_type);
    p.interlaced = in.ConsumeBool();
    p.filters = in.ConsumeIntegralInRange(1, 31) << 3;   // any non-empty set of PNG_FILTER_*
    p.level = in.ConsumeIntegralInRange(0, 9);
    p.buffer_size = in.ConsumeIntegralInRange<size_t>(64, 8192);
    p.gamma = in.ConsumeBool(), p.text = in.ConsumeBool(), p.private_chunk = in.ConsumeBool();
    if (p.color_type == PNG_COLOR_TYPE_PALETTE) PlanPalette(in, p);
    const bool transparent_first_pixel = PlanTransparentColour(in, p);
    // Palette indices stay inside the palette.
    const unsigned max = p.palette.empty() ? (1u << p.bit_depth) - 1 : static_cast<unsigned>(p.palette.size() - 1);
    Samples samples(in, in.ConsumeIntegral<uint32_t>());
    std::vector<unsigned> row(static_cast<size_t>(p.width) * Channels(p.color_type));
    for (int y = 0; y < p.height; ++y) {
        for (unsigned& s : row) s = samples.Next(max);
        p.rows.push_back(PackRow(row, p.bit_depth));
    }
    if (transparent_first_pixel) TransparentFirstPixel(p);
    return p;
}

// The writer is given only valid plans: any error is a bug of this target.
[[noreturn]] void OnWriteError(png_structp, png_const_charp message) { Fail(message); }
void OnWriteWarning(png_structp, png_const_charp) {}
void OnWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void OnFlush(png_structp) {}

void SetChunks(png_structp png, png_infop info, Plan& p) {
    png_set_IHDR(png, info, p.width, p.height, p.bit_depth, p.color_type,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    if (!p.palette_alpha.empty())
        png_set_tRNS(png, info, p.palette_alpha.data(), static_cast<int>(p.palette_alpha.size()), nullptr);
    if (p.transparent_colour) png_set_tRNS(png, info, nullptr, 0, &p.trans);
    if (p.gamma) png_set_gAMA_fixed(png, info, 45455);
    if (p.text) {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<png_charp>("Comment");
        text.text = const_cast<png_charp>("fuzz");
        png_set_text(png, info, &text, 1);
    }
    if (p.private_chunk) {
        static png_byte data[] = {1, 2, 3};
        png_unknown_chunk chunk{};
        std::copy_n("prVt", 5, chunk.name);
        chunk.data = data;
        chunk.size = sizeof data;
        chunk.location = PNG_HAVE_IHDR;
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, &chunk, 1);
    }
}

Bytes WritePng(Plan& p) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, OnWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) Fail("out of memory");
    png_set_write_fn(png, &out, OnWrite, OnFlush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, p.filters);
    png_set_compression_level(png, p.level);
    png_set_compression_buffer_size(png, p.buffer_size);
    SetChunks(png, info, p);
    std::vector<png_bytep> rows;
    for (Bytes& r : p.rows) rows.push_back(r.data());
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// stb's channel count for the file, and the format ours must give it.
int ExpectedFormat(int stb_channels) {
    switch (stb_channels) {
        case 1: return voxtrel::PF_I8;
        case 3: return voxtrel::PF_RGB888;
        default: return voxtrel::PF_RGBA8888;   // grey with alpha has no format of its own
    }
}

std::array<uint8_t, 4> Rgba(const voxtrel::Pixmap& image, int x, int y) {
    const uint8_t* p = image.PixelPtr(x, y);
    switch (image.format) {
        case voxtrel::PF_I8: return {p[0], p[0], p[0], 255};
        case voxtrel::PF_RGB888: return {p[0], p[1], p[2], 255};
        default: return {p[0], p[1], p[2], p[3]};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Plan plan = MakePlan(in);
    const Bytes file = WritePng(plan);

    const auto ours = voxtrel::Pixmap::Decode(file.data(), file.size());
    if (!ours) Fail("a valid PNG did not decode");
    int w = 0, h = 0, channels = 0;
    uint8_t* theirs = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (!theirs) Fail("stb_image refused a valid PNG");
    if (ours->width != w || ours->height != h) Fail("sizes differ");
    if (ours->format != ExpectedFormat(channels)) Fail("pixel format does not fit the colour type");
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* t = theirs + (static_cast<size_t>(y) * w + x) * 4;
            if (Rgba(*ours, x, y) != std::array<uint8_t, 4>{t[0], t[1], t[2], t[3]}) Fail("pixels differ");
        }
    }
    stbi_image_free(theirs);
    return 0;
}
