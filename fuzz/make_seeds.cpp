// Writes the seed corpora: small files of our own, made by the tests' image
// writers and the tile writer, one folder per target.
//
//   make_seeds <folder>     writes <folder>/<target>/seed-<name>
//
// The committed corpora started from this output; fuzzing adds to them.

#include <png.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/files/tile_format.h"
#include "platform/stream.h"
#include "tests/import/b3d_models.h"
#include "tests/platform/image_writers.h"
#include "tests/support/model_files.h"

namespace {

namespace fs = std::filesystem;
using voxtrel::test::Bytes;
using voxtrel::test::Rgba;

// Set by main before any seed is written; every Save and the tile writer build their paths from
// it.
fs::path out_root;

void Save(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = out_root / target;
    fs::create_directories(dir);
    // Each seed is written as seed-<name> in a folder per target, created on demand; a rerun
    // overwrites files of the same name.
    std::ofstream(dir / ("seed-" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Save(const std::string& target, const std::string& name, const std::string& text) {
    Save(target, name, Bytes(text.begin(), text.end()));
}

// Channels wrap modulo 256 through the byte cast. Colour(0, 0) is (10, 20, 90, 255) and Colour(1,
// 2) is (50, 120, 91, 215).
Rgba Colour(int x, int y) {
    return {static_cast<uint8_t>(10 + x * 40), static_cast<uint8_t>(20 + y * 50), static_cast<uint8_t>(90 + x * 7 - y * 3),
            static_cast<uint8_t>(255 - x * 20 - y * 10)};
}
// Few distinct colours, repeating along diagonals, so paletted and run-length seeds stay within
// small palettes and have runs to encode.
Rgba FewColours(int x, int y) { return Colour((x + y) % 3, 0); }
Rgba TwoColours(int x, int y) { return Colour((x + y) % 2, 0); }
// For formats whose pixels carry no alpha.
Rgba Opaque(int x, int y) {
    Rgba c = Colour(x, y);
    c[3] = 255;
    return c;
}

void PngSeeds() {
    using voxtrel::test::PngOptions;
    struct Seed {
        const char* name;
        PngOptions options;
        int w, h;
    };
    // Odd widths end rows part way through a byte: grey1 at 9 pixels takes two bytes a row, with
    // seven bits spare.
    const Seed seeds[] = {
        {"grey1", {.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 1}, 9, 3},
        {"grey2", {.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 2}, 5, 3},
        {"grey4", {.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 4}, 5, 3},
        {"grey8", {.color_type = PNG_COLOR_TYPE_GRAY}, 4, 3},
        {"grey16", {.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 16}, 4, 3},
        {"grey-alpha", {.color_type = PNG_COLOR_TYPE_GRAY_ALPHA}, 4, 3},
        {"grey-alpha16", {.color_type = PNG_COLOR_TYPE_GRAY_ALPHA, .bit_depth = 16}, 3, 2},
        {"rgb", {.color_type = PNG_COLOR_TYPE_RGB}, 4, 3},
        {"rgb16", {.color_type = PNG_COLOR_TYPE_RGB, .bit_depth = 16}, 3, 2},
        {"rgba", {.color_type = PNG_COLOR_TYPE_RGBA}, 4, 3},
        {"rgba16", {.color_type = PNG_COLOR_TYPE_RGBA, .bit_depth = 16}, 3, 2},
        {"interlaced", {.color_type = PNG_COLOR_TYPE_RGB, .interlaced = true}, 9, 9},
        {"interlaced-grey1", {.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 1, .interlaced = true}, 9, 5},
        {"palette2", {.color_type = PNG_COLOR_TYPE_PALETTE, .bit_depth = 2}, 5, 3},
        {"palette8", {.color_type = PNG_COLOR_TYPE_PALETTE}, 5, 3},
        {"palette-transparent", {.color_type = PNG_COLOR_TYPE_PALETTE, .transparent_palette = true}, 5, 3},
    };
    for (const Seed& s : seeds) Save("image_png", s.name, MakePng(s.w, s.h, s.options, Colour));
}

void JpegSeeds() {
    using voxtrel::test::JpegOptions;
    struct Seed {
        const char* name;
        JpegOptions options;
        int w, h;
    };
    // 13 by 7 is a multiple of 8 on neither side, so the edge blocks are partial.
    const Seed seeds[] = {
        {"grey", {.grey = true}, 8, 8},
        {"rgb", {}, 16, 8},
        {"rgb-odd-size", {.quality = 75}, 13, 7},
        {"progressive", {.progressive = true}, 16, 16},
        {"progressive-grey", {.grey = true, .progressive = true}, 9, 9},
        {"arithmetic", {.arithmetic = true}, 16, 8},
        {"restarts", {.restart_rows = 1}, 16, 32},
        {"cmyk", {.cmyk = true}, 8, 8},
    };
    for (const Seed& s : seeds) Save("image_jpeg", s.name, MakeJpeg(s.w, s.h, s.options, Colour));
}

void BmpSeeds() {
    using voxtrel::test::BmpOptions;
    constexpr std::array<uint32_t, 4> k565{0xF800, 0x07E0, 0x001F, 0};
    constexpr std::array<uint32_t, 4> k4444{0x0F00, 0x00F0, 0x000F, 0xF000};
    constexpr std::array<uint32_t, 4> kRgba32{0xFF, 0xFF00, 0xFF0000, 0xFF000000u};
    struct Seed {
        const char* name;
        BmpOptions options;
        Rgba (*pixel)(int, int);
    };
    const Seed seeds[] = {
        {"os2-24", {.header = 12}, Opaque},
        {"os2-8", {.header = 12, .bpp = 8}, FewColours},
        {"info-1", {.bpp = 1}, TwoColours},
        {"info-4", {.bpp = 4}, FewColours},
        {"info-8", {.bpp = 8}, FewColours},
        {"info-16", {.bpp = 16}, Opaque},
        {"info-24", {}, Opaque},
        {"info-24-top-down", {.top_down = true}, Opaque},
        {"info-32", {.bpp = 32}, Colour},
        {"rle8", {.bpp = 8, .compression = 1}, FewColours},
        {"rle4", {.bpp = 4, .compression = 2}, FewColours},
        {"bitfields-565", {.bpp = 16, .compression = 3, .masks = k565}, Opaque},
        {"alpha-bitfields-4444", {.bpp = 16, .compression = 6, .masks = k4444}, Colour},
        {"v3-52", {.header = 52, .bpp = 32, .compression = 3, .masks = kRgba32}, Opaque},
        {"v4-108", {.header = 108, .bpp = 32, .compression = 3, .masks = kRgba32}, Colour},
        {"v5-124-gap", {.header = 124, .bpp = 24, .gap = 16}, Opaque},
    };
    // Every BMP seed is 5 by 3, so most rows need padding to four bytes: a 24-bit row of 15 bytes
    // is padded to 16, and a 16-bit row of 10 to 12.
    for (const Seed& s : seeds) Save("image_bmp", s.name, MakeBmp(5, 3, s.options, s.pixel));
}

void TgaSeeds() {
    using voxtrel::test::TgaOptions;
    struct Seed {
        const char* name;
        TgaOptions options;
        Rgba (*pixel)(int, int);
    };
    const Seed seeds[] = {
        {"mapped8", {.type = 1, .bpp = 8}, FewColours},
        {"mapped16-map16", {.type = 1, .bpp = 16, .map_bpp = 16, .map_first = 2}, FewColours},
        {"mapped-rle", {.type = 9, .bpp = 8, .map_bpp = 32}, FewColours},
        {"true15", {.bpp = 15}, Opaque},
        {"true16-alpha", {.bpp = 16, .alpha_bits = 1}, Colour},
        {"true24", {}, Opaque},
        {"true32", {.bpp = 32}, Colour},
        {"true24-rle", {.type = 10}, FewColours},
        {"true32-rle-right-to-left", {.type = 10, .bpp = 32, .right_to_left = true}, Colour},
        {"grey8-top-down", {.type = 3, .bpp = 8, .top_down = true}, Opaque},
        {"grey16-rle", {.type = 11, .bpp = 16}, Colour},
        {"with-id", {.id_length = 7}, Opaque},
    };
    // Every TGA seed has the same 5 by 3 size.
    for (const Seed& s : seeds) Save("image_tga", s.name, MakeTga(5, 3, s.options, s.pixel));
}

// The structured PNG target reads its choices from any bytes.
void PngCompareSeeds() {
    // A fixed seed makes every run write the same bytes. The top eight bits of each linear
    // congruential state become one byte.
    uint32_t state = 12345;
    for (const size_t length : {8u, 32u, 128u, 512u, 2048u}) {
        Bytes b(length);
        for (uint8_t& byte : b) state = state * 1664525u + 1013904223u, byte = static_cast<uint8_t>(state >> 24);
        Save("png_compare", "bytes-" + std::to_string(length), b);
    }
}

// A string literal whole, NULs included.
template <size_t N>
std::string Raw(const char (&text)[N]) {
    // N - 1 drops only the terminating NUL; constructing from a plain pointer would stop at the
    // first embedded NUL.
    return std::string(text, N - 1);
}

// Stream inputs: mode, file length, file, then opcodes and arguments (see stream.cpp).
std::string StreamInput(int mode, const std::string& file, const std::string& ops) {
    std::string s;
    s.push_back(static_cast<char>(mode));
    // The file length goes in as two bytes, low first, so a file of up to 65535 bytes fits.
    s.push_back(static_cast<char>(file.size() & 0xFF));
    s.push_back(static_cast<char>(file.size() >> 8));
    return s + file + ops;
}

void StreamSeeds() {
    const std::string numbers("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12", 18);
    // The length is given so that the embedded NUL is kept: 36 bytes covers everything through the
    // last CR LF.
    const std::string text("line one\r\nline two\nthird\0after nul\r\n", 36);
    // Reads of every width, past the end too; a seek back; raw bytes.
    Save("stream", "read-numbers", StreamInput(0, numbers, Raw("\x00\x01\x02\x03\x04\x07\x02\x00\x00\x00\x00\x00\x00\x00\x04\x04\x04")));
    Save("stream", "read-lines", StreamInput(4, text, Raw("\x05\x05\x05\x05\x05\x06\x10\x00")));
    // Read and write: overwrite in the middle, grow at the end, read back.
    Save("stream", "read-write", StreamInput(1, numbers, Raw("\x07\x04\x00\x00\x00\x00\x00\x00\x00\x0A\xEF\xBE\xAD\xDE"
                                                                     "\x07\x00\x00\x00\x00\x00\x00\x00\x7F\x0D\x03" "abc\x04\x05\x00")));
    // Write only, with backslashes and the prefix; then a close and writes that go nowhere.
    Save("stream", "write-only", StreamInput(14, "old", Raw("\x0D\x04MESH\x0E\x02hi\x0C\x01\x02\x03\x04\x05\x06\x07\x08\x10\x08\x01")));
}

void TileSeeds() {
    using namespace voxtrel::editor;
    // Tile seeds go through the engine's stream and WriteTile instead of Save. The tail is written
    // after the document, so junk can follow valid records.
    const auto save = [](const std::string& name, const TileDocument& doc, const std::string& tail = "") {
        const std::string path = (out_root / "tile" / ("seed-" + name)).string();
        fs::create_directories(out_root / "tile");
        const auto out = voxtrel::WriteFile(path);
        WriteTile(*out, doc);
        out->WriteString(tail);
        out->Close();
    };
    const TileTriangle t1{{TileCorner{0, 0, 0, 0, 0}, TileCorner{0, 1, 0, 1, 0}, TileCorner{1, 1, 0, 1, 1}}};
    const TileTriangle t2{{TileCorner{2, 0, -1, 0.5f, 0.5f}, TileCorner{2, 3, 1, 0, 1}, TileCorner{-4, 1, 2, 1, 0}}};
    // A document with no surfaces at all.
    TileDocument empty;
    save("empty", empty);
    TileDocument one;
    one.surfaces.push_back({"floor", "", 0, 0, 1, 1, 0, {t1}});
    save("one-triangle", one);
    TileDocument two;
    two.surfaces.push_back({"floor", "gfx/testtexture.bmp", 0.25f, 0.5f, 2, 2, 45, {t1, t2}});
    two.surfaces.push_back({"wall", "", 0, 0, 1, 1, 0, {t2}});
    // A surface that holds no triangles.
    two.surfaces.push_back({"roof", "", 0, 0, 1, 1, 0, {}});
    save("three-surfaces", two);
    // Lines between records, a damaged triangle slot, a count past the end.
    save("junk-between", one, "junk\r\nSURF\r\nx\r\n\r\n" + std::string(20, '\0') + Raw("\x02\x00\x00\x00") + "TRIX\r\n");
}

void SurfaceListSeeds() {
    // Line-ending variants: CR LF, empty input, a lone LF, no final newline, and an embedded NUL
    // with a stray CR.
    Save("surface_list", "names", std::string("floor\r\nwall\r\nroof\r\n"));
    Save("surface_list", "empty", std::string());
    Save("surface_list", "one-empty-line", std::string("\n"));
    Save("surface_list", "no-final-newline", std::string("a\r\nb"));
    Save("surface_list", "nul-and-cr", Raw("a\0b\r\r\nc\n\n"));
}

void B3dSeeds() {
    using voxtrel::test::B3DWriter;
    Save("model_b3d", "static-mesh", voxtrel::test::StaticMesh().File());
    Save("model_b3d", "rig", voxtrel::test::Rig().File());
    Save("model_b3d", "skinned", voxtrel::test::Skinned().File());
    // Nodes nested below a mesh, a brush with two texture slots, vertices
    // with two coordinate sets of three.
    B3DWriter b;
    b.Texs({{"a.bmp"}, {"b.png", 1, 3}});
    b.Brus(2, {{"two", 1, 1, 1, 1, 0, 1, 0, {0, 1}}});
    // Each OpenNode and OpenMesh is matched by a Close, innermost first. The mesh is closed before
    // child opens, so child is a second chunk inside root.
    b.OpenNode("root", {0, 0, 0}, {2, 2, 2});
    b.OpenMesh(0);
    b.Vrts(2, 2, 3, {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0,  //
                     1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0,  //
                     0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0});
    b.Tris(0, {0, 1, 2});
    b.Close();
    b.OpenNode("child", {1, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f});
    b.Close();
    b.Close();
    Save("model_b3d", "nested", b.File());
    // An exporter's own chunk ("PIVO", empty) after each node's header: a
    // mesh, a keyed node and a bone below it.
    B3DWriter p;
    // Writes an empty chunk with that tag. It is called just after each OpenNode, before the
    // node's other content.
    const auto pivot = [&p] {
        p.Open("PIVO");
        p.Close();
    };
    p.OpenNode("scene");
    pivot();
    p.OpenMesh();
    p.Vrts(0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    p.Tris(-1, {0, 1, 2});
    p.Close();
    p.Anim(2);
    p.OpenNode("armature", {0, 0.5f, 0}, {1, 1, 1}, {0.7071068f, 0.7071068f, 0, 0});
    pivot();
    p.Keys(4, {{0, {0.7071068f, 0.7071068f, 0, 0}}, {2, {1, 0, 0, 0}}});
    p.OpenNode("bone", {0, 1, 0});
    pivot();
    p.Bone({{0, 1}, {1, 1}, {2, 1}});
    p.Keys(1, {{0, {0, 1, 0}}, {2, {0, 1, 0.5f}}});
    p.Close();
    p.Close();
    p.Close();
    Save("model_b3d", "exporter-chunks-after-nodes", p.File());
    // Files that once cost far more than they hold; the larger variants of
    // the patterns would only slow every run down.
    for (const auto& file : voxtrel::test::CostlyB3dFiles()) {
        // Only files of up to 16 KiB are kept.
        if (file.bytes.size() <= 16 * 1024) Save("model_b3d", std::string("costly-") + file.name, file.bytes);
    }
}

void ThreeDsSeeds() {
    using voxtrel::test::ThreeDSWriter;
    // Each Object gives xyz triples, uv pairs and index triples: the triangle has three vertices,
    // and the quad has four split into two faces.
    const ThreeDSWriter::Object triangle{{0, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, -1, 1, -1}, {0, 1, 2}};
    const ThreeDSWriter::Object quad{{0, 0, 2, 0, 1, 2, 1, 1, 2, 1, 0, 2}, {0, 0, 0, -1, 1, -1, 1, 0}, {0, 1, 2, 0, 2, 3}};
    Save("model_3ds", "exporter-style", voxtrel::test::ExporterStyle3ds({triangle, quad}, "wall.bmp"));
    // Two materials with both texture maps, objects painted by each.
    ThreeDSWriter f;
    // The chunks nest, and both Opens are closed in reverse order before Bytes is taken.
    f.Open(0x4D4D);
    f.Open(0x3D3D);
    f.WriteMaterial("first", "a.bmp", "b.bmp");
    f.WriteMaterial("second");
    // A copy of quad that points at the second material.
    ThreeDSWriter::Object painted = quad;
    painted.material = "second";
    f.WriteObject("tri", triangle);
    f.WriteObject("quad", painted);
    f.Close();
    f.Close();
    Save("model_3ds", "materials", f.Bytes());
    // One object whose faces are in two materials' groups, and one in none.
    ThreeDSWriter m;
    m.Open(0x4D4D);
    m.Open(0x3D3D);
    m.WriteMaterial("tex", "a.bmp");
    m.WriteMaterial("red");
    ThreeDSWriter::Object box;
    box.xyz = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 2, 0, 0};
    box.uv = {0, 0, 0, -1, 1, -1, 1, 0, 2, 0};
    box.faces = {0, 1, 2, 0, 2, 3, 3, 2, 4};
    // Face 1 goes to "red" and face 0 to "tex"; face 2 is in no group.
    box.groups = {{"red", {1}}, {"tex", {0}}};
    m.WriteObject("box", box);
    m.Close();
    m.Close();
    Save("model_3ds", "materials-in-one-object", m.Bytes());
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong arguments print the usage and exit with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    out_root = argv[1];
    // Each call writes only its own target folders, so the calls do not depend on one another.
    PngSeeds();
    JpegSeeds();
    BmpSeeds();
    TgaSeeds();
    PngCompareSeeds();
    StreamSeeds();
    TileSeeds();
    SurfaceListSeeds();
    B3dSeeds();
    ThreeDsSeeds();
    return 0;
}
