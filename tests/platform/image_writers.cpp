/*
 * Builds the image files the loader tests read, entirely in memory. BMP and TGA files are laid out
 * byte by byte from a pixel function in file row order, with palettes made from the distinct
 * colours and optional run-length packing. PNG and JPEG go through libpng and libjpeg writing to
 * memory. Further helpers patch the size fields of a finished PNG or JPEG, find where JPEG scan
 * data begins and cut that data short. Inputs are produced by the tests themselves, so a writer
 * failure aborts or throws rather than being reported.
 */
#include "tests/platform/image_writers.h"

#include <algorithm>
#include <bit>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace voxtrel::test {

namespace {

// Little-endian, low byte first, as BMP and TGA store their fields; only the low 16 bits of v are
// written.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Big-endian, as PNG stores its integers.
void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The writer is only fed well-formed data; a failure is a broken test.
[[noreturn]] void OnPngError(png_structp, png_const_charp message) {
    std::fprintf(stderr, "png writer: %s\n", message);
    // libpng must not get control back from its error handler, and MakePng sets up no recovery
    // point.
    std::abort();
}
void OnPngWarning(png_structp, png_const_charp) {}
void OnPngWrite(png_structp png, png_bytep data, png_size_t n) {
    // The io pointer is the Bytes that MakePng passed to png_set_write_fn.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void OnPngFlush(png_structp) {}

// Packs one row of samples of `bits` bits each, most significant first.
std::vector<uint8_t> PackRow(const std::vector<unsigned>& samples, int bits) {
    // The row size rounds up to whole bytes; for example 5 one-bit samples take 1 byte.
    std::vector<uint8_t> row((samples.size() * bits + 7) / 8);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (bits == 16) {
            // 16-bit samples are stored big-endian, as PNG requires.
            row[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(samples[i]);
            continue;
        }
        const size_t bit = i * bits;
        // A sample lands left-aligned within its byte: bits 2 at i = 1 starts at bit 2 and shifts
        // left by 8 − 2 − 2 = 4.
        row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - bits - bit % 8));
    }
    return row;
}

std::vector<unsigned> PngSamples(int w, int y, const PngOptions& o, const PixelSource& pixel) {
    std::vector<unsigned> samples;
    // The largest sample value at this depth: 1 for 1-bit, 255 for 8-bit.
    const unsigned max = (1u << o.bit_depth) - 1;
    for (int x = 0; x < w; ++x) {
        const Rgba c = pixel(x, y);
        // 16-bit output multiplies by 257 so 255 becomes 65535. Lower depths truncate, so at 1 bit
        // only 255 gives 1 and 254 gives 0.
        const auto scale = [&](uint8_t v) { return o.bit_depth == 16 ? v * 257u : v * max / 255u; };
        switch (o.color_type) {
            case PNG_COLOR_TYPE_GRAY: samples.push_back(scale(c[0])); break;
            case PNG_COLOR_TYPE_GRAY_ALPHA: samples.insert(samples.end(), {scale(c[0]), scale(c[3])}); break;
            // A palette image stores index (x+y)%4 and ignores the pixel's colour; the palette
            // itself comes from pixel(i, 0).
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
        // A one-entry tRNS makes palette entry 0 fully transparent and leaves the other entries
        // opaque.
        png_byte alpha[1] = {0};
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
}

// --- BMP and TGA ---

// Every pixel in file order: rows from the bottom unless top_down, columns
// from the right when right_to_left.
std::vector<Rgba> FileOrder(int w, int h, bool top_down, bool right_to_left, const PixelSource& pixel) {
    std::vector<Rgba> out;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) out.push_back(pixel(right_to_left ? w - 1 - c : c, top_down ? r : h - 1 - r));
    return out;
}

// Colours are kept in first-seen order, which fixes each palette index; the search is quadratic,
// which is fine for test-sized images.
std::vector<Rgba> DistinctColours(const std::vector<Rgba>& pixels) {
    std::vector<Rgba> colours;
    for (const Rgba& c : pixels)
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    return colours;
}

uint32_t IndexOf(const std::vector<Rgba>& colours, const Rgba& c) {
    // Returns colours.size() when c is absent.
    return static_cast<uint32_t>(std::find(colours.begin(), colours.end(), c) - colours.begin());
}

// Each channel rounded to its mask's width and shifted into place.
uint32_t PackMasked(const Rgba& c, const std::array<uint32_t, 4>& masks) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        if (masks[k] == 0) continue;
        // The shift is the mask's lowest set bit, and max is the field's largest value. For 0x7C00
        // that is a shift of 10 and max 31, so 200 becomes (6200 + 127) / 255 = 24.
        const int shift = std::countr_zero(masks[k]);
        const uint64_t max = masks[k] >> shift;
        v |= static_cast<uint32_t>((c[k] * max + 127) / 255) << shift;
    }
    return v;
}

void PutLe(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Runs of two or more equal indices as runs; the rest as absolute spans (3
// or more) or single runs. RLE4 absolute spans hold nibbles.
void PutRleRow(Bytes& out, const std::vector<uint32_t>& row, bool nibbles) {
    // A run is capped at 255 because its count goes in one byte.
    const auto run_at = [&](size_t i) {
        size_t n = 1;
        while (i + n < row.size() && n < 255 && row[i + n] == row[i]) ++n;
        return n;
    };
    for (size_t i = 0; i < row.size();) {
        size_t run = run_at(i);
        if (run >= 2) {
            // Encoded run: a count, then the index. For RLE4, × 17 puts the index in both nibbles
            // (3 becomes 0x33), so alternate pixels match.
            out.insert(out.end(), {static_cast<uint8_t>(run), static_cast<uint8_t>(nibbles ? row[i] * 17 : row[i])});
            i += run;
            continue;
        }
        size_t span = 1;
        while (i + span < row.size() && span < 255 && run_at(i + span) < 2) ++span;
        // Absolute mode needs a count of 3 or more, because 0 followed by 0, 1 or 2 are the
        // end-of-line, end-of-bitmap and delta escapes.
        if (span < 3) {
            // A lone pixel as an encoded run of 1; for RLE4 the index goes in the high nibble.
            out.insert(out.end(), {1, static_cast<uint8_t>(nibbles ? row[i] << 4 : row[i])});
            ++i;
            continue;
        }
        out.insert(out.end(), {0, static_cast<uint8_t>(span)});
        const size_t start = out.size();
        for (size_t k = 0; k < span; ++k) {
            if (!nibbles) out.push_back(static_cast<uint8_t>(row[i + k]));
            else if (k % 2 == 0) out.push_back(static_cast<uint8_t>(row[i + k] << 4));
            else out.back() |= static_cast<uint8_t>(row[i + k]);
        }
        // Absolute data is padded to an even byte count; for RLE4 a span of 5 pixels is 3 bytes,
        // so one 0 byte follows.
        if ((out.size() - start) % 2) out.push_back(0);
        i += span;
    }
}

Bytes BmpRle(int w, int h, bool nibbles, const std::vector<uint32_t>& indices) {
    Bytes out;
    for (int r = 0; r < h; ++r) {
        PutRleRow(out, std::vector<uint32_t>(indices.begin() + r * w, indices.begin() + (r + 1) * w), nibbles);
        // Every row ends with the end-of-line escape 0,0, and 0,1 ends the bitmap.
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

Bytes BmpRows(int w, int h, const BmpOptions& o, const std::vector<Rgba>& pixels, const std::vector<Rgba>& palette) {
    const bool plain16 = o.bpp == 16 && o.compression == 0;
    // Uncompressed 16-bit BMP uses fixed 5-5-5 masks; other masked layouts take the caller's
    // masks.
    const std::array<uint32_t, 4> masks = plain16 ? std::array<uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0} : o.masks;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits take (72 + 31) / 32 · 4 = 12 bytes.
    const int row = (w * o.bpp + 31) / 32 * 4;
    Bytes out;
    for (int r = 0; r < h; ++r) {
        Bytes line(row, 0);
        for (int x = 0; x < w; ++x) {
            const Rgba& c = pixels[r * w + x];
            if (o.bpp <= 8) {
                const int bit = x * o.bpp;
                line[bit / 8] |= static_cast<uint8_t>(IndexOf(palette, c) << (8 - o.bpp - bit % 8));
            } else if (o.bpp == 24 || (o.bpp == 32 && o.compression == 0)) {
                // BMP stores blue, green, red; 32-bit copies the fourth byte, alpha, as well.
                const uint8_t bgra[4] = {c[2], c[1], c[0], c[3]};
                std::copy(bgra, bgra + o.bpp / 8, &line[x * o.bpp / 8]);
            } else {
                const uint32_t v = PackMasked(c, masks);
                for (int i = 0; i < o.bpp / 8; ++i) line[x * o.bpp / 8 + i] = static_cast<uint8_t>(v >> (8 * i));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace

Bytes MakeBmp(int w, int h, const BmpOptions& o, const PixelSource& pixel) {
    const std::vector<Rgba> pixels = FileOrder(w, h, o.top_down, false, pixel);
    const std::vector<Rgba> palette = o.bpp <= 8 ? DistinctColours(pixels) : std::vector<Rgba>{};
    // An index must fit in bpp bits, so a 1-bit BMP allows at most 2 colours.
    if (o.bpp <= 8 && palette.size() > (1u << o.bpp)) throw std::runtime_error("too many colours for the BMP depth");
    // Compression 1 and 2 are the 8-bit and 4-bit run-length forms; everything else goes through
    // BmpRows.
    if (o.compression != 1 && o.compression != 2) return MakeBmpAround(w, h, o, palette, BmpRows(w, h, o, pixels, palette));
    std::vector<uint32_t> indices;
    for (const Rgba& c : pixels) indices.push_back(IndexOf(palette, c));
    return MakeBmpAround(w, h, o, palette, BmpRle(w, h, o.compression == 2, indices));
}

Bytes MakeBmpAround(int w, int h, const BmpOptions& o, const std::vector<Rgba>& palette, const Bytes& pixels) {
    const bool fields = o.compression == 3 || o.compression == 6;
    // With a 40-byte header, bitfield masks follow it: 3 masks for compression 3, 4 for
    // compression 6. Larger headers hold the masks inside.
    const int masks_after = o.header == 40 && fields ? (o.compression == 6 ? 4 : 3) : 0;
    // The 12-byte core header uses 3-byte palette entries; the others use 4.
    const int entry = o.header == 12 ? 3 : 4;
    // With the 40-byte header, no palette and no gap, pixels start at 14 + 40 = 54.
    const uint32_t offset = 14 + o.header + 4 * masks_after + entry * static_cast<uint32_t>(palette.size()) + o.gap;
    Bytes out = {'B', 'M'};
    Put32(out, offset + static_cast<uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, o.header);
    if (o.header == 12) {
        Put16(out, w), Put16(out, h), Put16(out, 1), Put16(out, o.bpp);
    } else {
        Put32(out, w);
        // A negative height marks rows stored top-down.
        Put32(out, static_cast<uint32_t>(o.top_down ? -h : h));
        Put16(out, 1), Put16(out, o.bpp);
        Put32(out, o.compression);
        Put32(out, static_cast<uint32_t>(pixels.size()));
        Put32(out, 2835), Put32(out, 2835);   // 72 dpi
        Put32(out, static_cast<uint32_t>(palette.size()));
        Put32(out, 0);
        // 52-byte headers carry the R, G and B masks; 56 bytes and up add the alpha mask.
        const int in_header = o.header == 52 ? 3 : o.header >= 56 ? 4 : 0;
        for (int i = 0; i < in_header; ++i) Put32(out, o.masks[i]);
        out.resize(14 + o.header, 0);   // colour space, gamma, profile fields: unused
        for (int i = 0; i < masks_after; ++i) Put32(out, o.masks[i]);
    }
    for (const Rgba& c : palette) {
        out.insert(out.end(), {c[2], c[1], c[0]});
        if (entry == 4) out.push_back(0);
    }
    // The gap is filled with 0xEE so a reader that ignores the pixel-data offset reads visibly
    // wrong bytes.
    out.resize(offset, 0xEE);   // the gap holds something that is not pixels
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes MakeTga(int w, int h, const TgaOptions& o, const PixelSource& pixel) {
    // The low 3 bits give the kind: 1 colour-mapped, 2 true colour, 3 grey. Types 9–11 are the
    // same kinds run-length packed.
    const int kind = o.type & 7;
    const std::vector<Rgba> pixels = FileOrder(w, h, o.top_down, o.right_to_left, pixel);
    const std::vector<Rgba> palette = kind == 1 ? DistinctColours(pixels) : std::vector<Rgba>{};
    // A negative alpha_bits means the default: 8 for 32-bit true colour or 16-bit grey, else 0.
    const int alpha_bits = o.alpha_bits >= 0 ? o.alpha_bits : (kind == 2 && o.bpp == 32) || (kind == 3 && o.bpp == 16) ? 8 : 0;
    Bytes out = {static_cast<uint8_t>(o.id_length), static_cast<uint8_t>(kind == 1), static_cast<uint8_t>(o.type)};
    Put16(out, kind == 1 ? o.map_first : 0);
    Put16(out, static_cast<uint32_t>(palette.size()));
    out.push_back(static_cast<uint8_t>(kind == 1 ? o.map_bpp : 0));
    Put32(out, 0);   // x and y origin on screen
    Put16(out, w);
    Put16(out, h);
    out.push_back(static_cast<uint8_t>(o.bpp));
    // Descriptor byte: alpha bits in the low nibble, bit 4 for right-to-left, bit 5 for top-down.
    out.push_back(static_cast<uint8_t>(alpha_bits | (o.right_to_left ? 0x10 : 0) | (o.top_down ? 0x20 : 0)));
    for (int i = 0; i < o.id_length; ++i) out.push_back(static_cast<uint8_t>('a' + i % 26));
    const auto put_colour = [&](Bytes& to, const Rgba& c, int bpp) {
        // Up to 16 bits, colours pack as 5-5-5 plus one attribute bit; otherwise as blue, green,
        // red, then alpha at 32 bits.
        if (bpp <= 16) PutLe(to, PackMasked(c, {0x7C00, 0x03E0, 0x001F, 0x8000}), 2);
        else to.insert(to.end(), {c[2], c[1], c[0]});
        if (bpp == 32) to.push_back(c[3]);
    };
    for (const Rgba& c : palette) put_colour(out, c, o.map_bpp);
    std::vector<Bytes> stored;
    for (const Rgba& c : pixels) {
        Bytes p;
        // Stored indices are offset by map_first, the first colour-map entry.
        if (kind == 1) PutLe(p, o.map_first + IndexOf(palette, c), o.bpp / 8);
        else if (kind == 3) p = o.bpp == 8 ? Bytes{c[0]} : Bytes{c[0], c[3]};
        else put_colour(p, c, o.bpp);
        stored.push_back(p);
    }
    // Types below 9 are uncompressed, so the pixels go out back to back.
    if (o.type < 9) {
        for (const Bytes& p : stored) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // Runs of equal pixels as run packets, the rest as raw packets.
    for (size_t i = 0; i < stored.size();) {
        size_t run = 1;
        while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i]) ++run;
        if (run >= 2) {
            // Run packet: high bit set, count − 1 in the low 7 bits, then one pixel value; at most
            // 128 pixels.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), stored[i].begin(), stored[i].end());
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < stored.size() && raw < 128 && !(i + raw + 1 < stored.size() && stored[i + raw + 1] == stored[i + raw])) ++raw;
        out.push_back(static_cast<uint8_t>(raw - 1));
        for (size_t k = 0; k < raw; ++k) out.insert(out.end(), stored[i + k].begin(), stored[i + k].end());
        i += raw;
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
    // The row pointers point into `rows`, which stays alive until png_write_png has run.
    png_set_rows(png, info, row_ptrs.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeJpeg(int w, int h, bool grey, const PixelSource& pixel) { return MakeJpeg(w, h, JpegOptions{.grey = grey}, pixel); }

Bytes MakeJpeg(int w, int h, const JpegOptions& o, const PixelSource& pixel) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates `buffer` and sets `size`; the bytes are copied out and the buffer freed
    // with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = o.grey ? 1 : o.cmyk ? 4 : 3;
    cinfo.in_color_space = o.grey ? JCS_GRAYSCALE : o.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, o.quality, TRUE);
    if (o.progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = o.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = o.restart_rows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * cinfo.input_components);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            // The first components of each RGBA pixel are used: grey takes red only, and CMYK
            // takes all four channels as C, M, Y, K.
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
    // Width and height sit at 16 and 20: after the 8-byte signature come IHDR's 4-byte length and
    // 4-byte type.
    PutBe32(&png[16], w);
    PutBe32(&png[20], h);
    // The CRC covers IHDR's type and 13 data bytes (17 bytes from offset 12) and goes right after
    // them at 29.
    PutBe32(&png[29], static_cast<uint32_t>(crc32(0, &png[12], 17)));
}

void PatchJpegSize(Bytes& jpeg, uint16_t w, uint16_t h) {
    // Only a baseline frame header (FF C0) is matched. After the marker come the length (2),
    // precision (1), height (2) and width (2), hence offsets 5–8; the loop bound keeps i + 8 in
    // range.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(h >> 8), jpeg[i + 6] = static_cast<uint8_t>(h);
            jpeg[i + 7] = static_cast<uint8_t>(w >> 8), jpeg[i + 8] = static_cast<uint8_t>(w);
            return;
        }
    }
    throw std::runtime_error("no baseline frame header");
}

size_t JpegScanDataStart(const Bytes& jpeg) {
    // Marker segments from the start-of-image on: FF, a code, a 16-bit
    // big-endian length that counts itself.
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        if (jpeg[at] != 0xFF) return 0;
        const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        // FF DA is the scan header; its data begins after the header's counted length.
        if (jpeg[at + 1] == 0xDA) return at + 2 + length;
        at += 2 + length;
    }
    return 0;
}

Bytes CutScanData(const Bytes& jpeg, size_t kept) {
    const size_t start = JpegScanDataStart(jpeg);
    if (start == 0) throw std::runtime_error("no scan header");
    // Keeps the first `kept` bytes of scan data, clamped to the file. It then appends the
    // end-of-image marker FF D9, so the file ends properly but with short scan data.
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(start + kept, jpeg.size())));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

}  // namespace voxtrel::test
