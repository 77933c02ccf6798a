#include "tests/platform/image_writers.h"

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace voxtrel::test {

namespace {

void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void PutTgaPixel(Bytes& out, const Rgba& c, TgaKind kind, int bpp) {
    if (kind == TgaKind::kGrey) {
        out.push_back(c[0]);
        return;
    }
    out.insert(out.end(), {c[2], c[1], c[0]});
    if (bpp == 32) out.push_back(c[3]);
}

// The writer is only fed well-formed data; a failure is a broken test.
[[noreturn]] void OnPngError(png_structp, png_const_charp message) {
    std::fprintf(stderr, "png writer: %s\n", message);
    std::abort();
}
void OnPngWarning(png_structp, png_const_charp) {}
void OnPngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void OnPngFlush(png_structp) {}

// Packs one row of samples of `bits` bits each, most significant first.
std::vector<uint8_t> PackRow(const std::vector<unsigned>& samples, int bits) {
    std::vector<uint8_t> row((samples.size() * bits + 7) / 8);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (bits == 16) {
            row[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(samples[i]);
            continue;
        }
        const size_t bit = i * bits;
        row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - bits - bit % 8));
    }
    return row;
}

std::vector<unsigned> PngSamples(int w, int y, const PngOptions& o, const PixelSource& pixel) {
    std::vector<unsigned> samples;
    const unsigned max = (1u << o.bit_depth) - 1;
    for (int x = 0; x < w; ++x) {
        const Rgba c = pixel(x, y);
        const auto scale = [&](uint8_t v) { return o.bit_depth == 16 ? v * 257u : v * max / 255u; };
        switch (o.color_type) {
            case PNG_COLOR_TYPE_GRAY: samples.push_back(scale(c[0])); break;
            case PNG_COLOR_TYPE_GRAY_ALPHA: samples.insert(samples.end(), {scale(c[0]), scale(c[3])}); break;
            case PNG_COLOR_TYPE_PALETTE: samples.push_back(static_cast<unsigned>((x + y) % 4)); break;
            case PNG_COLOR_TYPE_RGB: samples.insert(samples.end(), {scale(c[0]), scale(c[1]), scale(c[2])}); break;
            default: samples.insert(samples.end(), {scale(c[0]), scale(c[1]), scale(c[2]), scale(c[3])}); break;
        }
    }
    return samples;
}

void WritePngPalette(png_structp png, png_infop info, const PngOptions& o, const PixelSource& pixel) {
    png_color colours[4];
    for (int i = 0; i < 4; ++i) {
        const Rgba c = pixel(i, 0);
        colours[i] = {c[0], c[1], c[2]};
    }
    png_set_PLTE(png, info, colours, 4);
    if (o.transparent_palette) {
        png_byte alpha[1] = {0};
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
}

}  // namespace

Bytes MakeBmp(int w, int h, int bpp, const PixelSource& pixel, bool top_down) {
    const int row = (w * bpp / 8 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    Put32(out, 54 + row * h);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, static_cast<uint32_t>(top_down ? -h : h));
    Put16(out, 1);
    Put16(out, bpp);
    for (int i = 0; i < 6; ++i) Put32(out, i == 1 ? row * h : 0);
    for (int r = 0; r < h; ++r) {
        const int y = top_down ? r : h - 1 - r;
        const size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            out.insert(out.end(), {c[2], c[1], c[0]});
            if (bpp == 32) out.push_back(c[3]);
        }
        out.resize(start + row, 0);
    }
    return out;
}

Bytes MakeTga(int w, int h, TgaKind kind, int bpp, const PixelSource& pixel, bool top_down) {
    const uint8_t type = kind == TgaKind::kGrey ? 3 : kind == TgaKind::kColour ? 2 : 10;
    const uint8_t alpha_bits = bpp == 32 ? 8 : 0;
    Bytes out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, w);
    Put16(out, h);
    out.push_back(static_cast<uint8_t>(bpp));
    out.push_back(static_cast<uint8_t>(alpha_bits | (top_down ? 0x20 : 0)));
    std::vector<Rgba> pixels;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) pixels.push_back(pixel(x, top_down ? r : h - 1 - r));
    if (kind != TgaKind::kColourRle) {
        for (const Rgba& c : pixels) PutTgaPixel(out, c, kind, bpp);
        return out;
    }
    // Runs of equal pixels as run packets, everything else as one-pixel raw packets.
    for (size_t i = 0; i < pixels.size();) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        out.push_back(static_cast<uint8_t>(run > 1 ? 0x80 | (run - 1) : 0));
        PutTgaPixel(out, pixels[i], kind, bpp);
        i += run;
    }
    return out;
}

Bytes MakePng(int w, int h, const PngOptions& o, const PixelSource& pixel) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, w, h, o.bit_depth, o.color_type,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (o.color_type == PNG_COLOR_TYPE_PALETTE) WritePngPalette(png, info, o, pixel);
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> row_ptrs;
    for (int y = 0; y < h; ++y) rows.push_back(PackRow(PngSamples(w, y, o, pixel), o.bit_depth));
    for (auto& r : rows) row_ptrs.push_back(r.data());
    png_set_rows(png, info, row_ptrs.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeJpeg(int w, int h, bool grey, const PixelSource& pixel) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * cinfo.input_components);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            for (int k = 0; k < cinfo.input_components; ++k) row[x * cinfo.input_components + k] = c[k];
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void PatchPngSize(Bytes& png, uint32_t w, uint32_t h) {
    PutBe32(&png[16], w);
    PutBe32(&png[20], h);
    PutBe32(&png[29], static_cast<uint32_t>(crc32(0, &png[12], 17)));
}

void PatchJpegSize(Bytes& jpeg, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(h >> 8), jpeg[i + 6] = static_cast<uint8_t>(h);
            jpeg[i + 7] = static_cast<uint8_t>(w >> 8), jpeg[i + 8] = static_cast<uint8_t>(w);
            return;
        }
    }
    throw std::runtime_error("no baseline frame header");
}

}  // namespace voxtrel::test
