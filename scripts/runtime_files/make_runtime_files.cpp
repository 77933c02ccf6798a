// Draws the editor's runtime files into a folder (editor/runtime/): the
// surface-name list, the default surface texture and the selection marker as
// BMP files, and the textures of the texture tree as JPEG files. Everything
// is drawn here from formulas, so the files are ours and come out the same
// on every run. Run through scripts/make_runtime_files.sh.

#include <cstddef>
#include <cstdio>   // jpeglib.h needs size_t and FILE declared first
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Channels are on the 0..255 scale as doubles and may leave that range; Image clamps them when
// storing.
struct Rgb {
    double r, g, b;
};

// Linear blend: t = 0 gives a, t = 1 gives b, and mixing 0 and 100 at 0.25 gives 25.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

// Repeatable value noise on a square that wraps at `period`, so every
// texture tiles without a seam.
double Hash(int x, int y, int seed) {
    // Unsigned multiplication wraps modulo 2^32, so the same x, y and seed give the same value on
    // every run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits are divided by 65535, so the result lies in 0..1 inclusive.
    return ((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

double Noise(double x, double y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // The double modulo also wraps negative indices: for i = -1 and period 8, -1 % 8 is -1, plus 8
    // is 7, and 7 % 8 is 7. Lattice point `period` therefore equals point 0.
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    // Smoothstep weights 3t^2 - 2t^3 have zero slope at lattice points, so cell borders leave no
    // crease; fx = 0.5 gives 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Three octaves, 0..1, wrapping every `size` pixels.
double Fractal(int px, int py, int size, int cells, int seed) {
    double sum = 0, weight = 0, amp = 1;
    // Each octave doubles the cell count and halves the amplitude. Dividing by the weight sum 1 +
    // 0.5 + 0.25 = 1.75 keeps the result in 0..1.
    for (int o = 0; o < 3; ++o, cells *= 2, amp *= 0.5) {
        // Pixel `size` maps to coordinate `cells`, which equals the period and wraps to 0. seed +
        // o gives each octave its own pattern.
        sum += amp * Noise(px * cells / static_cast<double>(size), py * cells / static_cast<double>(size), cells, seed + o);
        weight += amp;
    }
    return sum / weight;
}

struct Image {
    int width, height;
    std::vector<uint8_t> rgb;   // rows top first

    // paint is called once per pixel, row by row. Its channels are rounded and clamped, so 225
    // scaled by 1.15 (258.75) is stored as 255.
    Image(int w, int h, const std::function<Rgb(int, int)>& paint) : width(w), height(h), rgb(w * h * 3) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb c = paint(x, y);
                uint8_t* p = &rgb[(y * w + x) * 3];
                p[0] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
                p[1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
                p[2] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
            }
        }
    }
};

// Little-endian, low byte first, as BMP headers store numbers.
void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// An uncompressed 24-bit BMP: rows bottom first, BGR, padded to four bytes.
void WriteBmp(const fs::path& path, const Image& img) {
    // Each row is padded to a multiple of four bytes: width 30 gives 90 bytes, padded to 92, while
    // width 64 gives 192 with no padding.
    const uint32_t row = (img.width * 3 + 3) / 4 * 4;
    const uint32_t pixels = row * img.height;
    std::string out = "BM";
    // File size is the 54-byte header (14-byte file header plus 40-byte info header) plus the
    // pixel bytes.
    Put32(out, 54 + pixels);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, img.width);
    // A positive height marks bottom-up rows, which the loop below writes.
    Put32(out, img.height);
    Put16(out, 1);
    Put16(out, 24);
    // Compression 0 means uncompressed.
    Put32(out, 0);
    Put32(out, pixels);
    // 2835 pixels per metre is about 72 dpi.
    Put32(out, 2835);
    Put32(out, 2835);
    // No palette: a 24-bit image needs none.
    Put32(out, 0);
    Put32(out, 0);
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.rgb[(y * img.width + x) * 3];
            // BMP stores each pixel as blue, green, red.
            out += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
        }
        out.append(row - img.width * 3, '\0');
    }
    std::ofstream(path, std::ios::binary) << out;
}

// libjpeg needs this order: create, set the destination, describe the input, set defaults, set
// quality, start, write scanlines, finish, destroy.
void WriteJpeg(const fs::path& path, const Image& img) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = img.width;
    info.image_height = img.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the input is described.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // next_scanline counts from the top row, matching Image's top-first rows. libjpeg takes
        // non-const rows but only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(&img.rgb[info.next_scanline * img.width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The default texture: a checker of 8 x 8 fields with a darker frame and a
// red field at the (0, 0) corner, so placement and turning show at a glance.
Image TestTexture() {
    return Image(64, 64, [](int x, int y) {
        // The frame is two pixels wide on each side: columns and rows 0, 1, 62 and 63.
        if (x < 2 || y < 2 || x > 61 || y > 61) return Rgb{70, 70, 90};
        // The red field replaces the checker's first 8 x 8 cell, inside the frame.
        if (x < 8 && y < 8) return Rgb{210, 40, 40};
        // Cell parity picks the colour: cell (0, 1) has parity 1 and is light.
        return ((x / 8 + y / 8) % 2) ? Rgb{235, 235, 235} : Rgb{150, 170, 200};
    });
}

// The selection marker: a yellow ring with a cross on black, which the
// sprite's mask makes transparent.
Image Marker() {
    return Image(32, 32, [](int x, int y) {
        // 15.5 is the middle of 32 pixels, so the marker is symmetric; the ring between radii 11
        // and 15 fits inside the image.
        const double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
        const bool ring = r > 11 && r < 15;
        // The arms are two pixels wide (x = 15 and 16) and stop at radius 9, inside the ring's
        // gap.
        const bool cross = (std::fabs(dx) < 1.5 || std::fabs(dy) < 1.5) && r < 9;
        return ring || cross ? Rgb{255, 220, 40} : Rgb{0, 0, 0};
    });
}

Image Bricks() {
    return Image(128, 128, [](int x, int y) {
        // Bricks are 32 x 16; odd rows shift by half a brick.
        const int row = y / 16, shift = (row % 2) * 16;
        const int bx = (x + shift) % 32, by = y % 16;
        const double n = Fractal(x, y, 128, 8, 1);
        // The mortar lines are two pixels wide, along each brick's left and top edges.
        if (bx < 2 || by < 2) return Scale(Rgb{180, 175, 165}, 0.8 + 0.3 * n);
        // The shade is hashed from the brick's column and row, so it is the same across each
        // brick.
        const double tint = Hash((x + shift) / 32, row, 7);
        return Scale(Mix(Rgb{150, 60, 40}, Rgb{120, 45, 35}, tint), 0.75 + 0.4 * n);
    });
}

Image Planks() {
    return Image(128, 128, [](int x, int y) {
        // The texture holds four planks, each 32 pixels wide.
        const int plank = x / 32, px = x % 32;
        // Stripes run across y and are offset by 37 rows per plank, then bent by noise; the sine
        // is mapped to 0..1.
        const double grain = std::sin((y + 37 * plank) * 0.35 + 6 * Fractal(x, y, 128, 4, 3)) * 0.5 + 0.5;
        const Rgb wood = Mix(Rgb{160, 110, 60}, Rgb{120, 78, 40}, grain * 0.7 + 0.3 * Hash(plank, 0, 5));
        // The first and last column of each plank are darkened as a seam.
        return px < 1 || px > 30 ? Scale(wood, 0.55) : wood;
    });
}

Image FloorTiles() {
    return Image(128, 128, [](int x, int y) {
        const double n = Fractal(x, y, 128, 8, 11);
        // Each 64-pixel tile begins with a three-pixel grout line.
        if (x % 64 < 3 || y % 64 < 3) return Scale(Rgb{90, 90, 90}, 0.9 + 0.2 * n);
        // Tile parity gives a 2 x 2 checker of light and blue tiles.
        return ((x / 64 + y / 64) % 2) ? Scale(Rgb{225, 220, 205}, 0.9 + 0.15 * n)
                                        : Scale(Rgb{60, 85, 110}, 0.9 + 0.2 * n);
    });
}

// Round stones: the distance to the nearest of a jittered grid of centres.
Image Cobbles() {
    return Image(128, 128, [](int x, int y) {
        double best = 1e9, second = 1e9;
        int best_id = 0;
        // The 4 x 4 grid of 32-pixel cells is scanned with a ring of neighbours. Wrapped indices
        // make cell -1 reuse cell 3's jitter, so stones across the edge match and the texture
        // tiles.
        for (int cy = -1; cy <= 4; ++cy) {
            for (int cx = -1; cx <= 4; ++cx) {
                const int wx = (cx + 4) % 4, wy = (cy + 4) % 4;
                // Each centre lies between 6 and 26 pixels into its cell.
                const double sx = cx * 32 + 6 + 20 * Hash(wx, wy, 21), sy = cy * 32 + 6 + 20 * Hash(wx, wy, 22);
                const double d = std::hypot(x - sx, y - sy);
                // The nearest and second-nearest distances are both kept; their gap gives the
                // stone edges.
                if (d < best) {
                    second = best;
                    best = d;
                    best_id = wy * 4 + wx;
                } else {
                    second = std::min(second, d);
                }
            }
        }
        // The edge is 0 on the border between two stones and reaches 1 six pixels inside: best 10
        // and second 13 give 0.5.
        const double edge = std::clamp((second - best) / 6.0, 0.0, 1.0);
        // The stone shade comes from the cell id 0..15, which wrapped copies share.
        const Rgb stone = Mix(Rgb{130, 125, 115}, Rgb{105, 100, 95}, Hash(best_id, 0, 23));
        return Scale(Mix(Rgb{45, 40, 35}, stone, edge), 0.85 + 0.3 * Fractal(x, y, 128, 16, 24));
    });
}

Image Slate() {
    return Image(128, 128, [](int x, int y) {
        // Coarse noise (4 cells) sets the colour and fine noise (32 cells) the brightness.
        const double n = Fractal(x, y, 128, 4, 31), fine = Fractal(x, y, 128, 32, 35);
        return Scale(Mix(Rgb{70, 78, 88}, Rgb{95, 102, 110}, n), 0.85 + 0.25 * fine);
    });
}

// Written one per line with CR LF.
const char* const kSurfaceNames[] = {"Wall",   "Floor",  "Ceiling", "Roof",   "Door",
                                     "Window", "Stairs", "Trim",    "Ground", "Water"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_runtime_files OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    // create_directories makes missing parents too ("tex/stone" also makes "tex") and succeeds on
    // folders that already exist.
    for (const char* dir : {"config", "gfx", "tex/stone"}) fs::create_directories(root / dir);

    std::string names;
    for (const char* n : kSurfaceNames) names += std::string(n) + "\r\n";
    // Binary mode writes the CR LF line ends unchanged.
    std::ofstream(root / "config/surfacenames.txt", std::ios::binary) << names;

    WriteBmp(root / "gfx/testtexture.bmp", TestTexture());
    WriteBmp(root / "gfx/selected.bmp", Marker());
    WriteJpeg(root / "tex/bricks.jpg", Bricks());
    WriteJpeg(root / "tex/planks.jpg", Planks());
    WriteJpeg(root / "tex/floortiles.jpg", FloorTiles());
    WriteJpeg(root / "tex/stone/cobbles.jpg", Cobbles());
    WriteJpeg(root / "tex/stone/slate.jpg", Slate());
    return 0;
}
