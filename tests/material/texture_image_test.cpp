// What a texture uploads: conversion, alpha, mask, power-of-two sizes,
// mip-map chains, animation frames, created textures and cube maps.
#include <GL/glew.h>

#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/render/global.h"
#include "platform/image.h"
#include "tests/material/material_fixture.h"

namespace voxtrel::test {
namespace {

using TextureImageTest = MaterialTest;

// Inputs of 1 or less give 1, powers of two are kept, and anything else rounds up: 60 gives 64 and
// 100 gives 128.
TEST(TexturePow2Size, SmallestPowerOfTwoAtLeastN) {
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {60, 64}, {100, 128}, {128, 128}};
    for (auto [n, expected] : cases) EXPECT_EQ(TTexture::Pow2Size(n), expected) << n;
}

// A pixmap whose sides are both powers of two is returned as is. Otherwise a new one is made with
// each side rounded up, so 100 x 60 becomes 128 x 64.
TEST(TextureAdjustPixmap, ResizesOnlyWhatIsNotAPowerOfTwo) {
    auto square = Pixmap::Create(64, 32);
    EXPECT_EQ(TTexture::AdjustPixmap(square), square);
    auto odd = TTexture::AdjustPixmap(Pixmap::Create(100, 60));
    EXPECT_EQ(odd->width, 128);
    EXPECT_EQ(odd->height, 64);
}

// With the default filter, no_mipmaps counts the levels below the base: 128 halves seven times to
// 1. That gives eight uploads, levels 0 to 7, and the height stays at 1 from level 6 on.
TEST_F(TextureImageTest, MipmappedLoadUploadsEveryLevelDownToOnePixel) {
    TTextureFilter::AddDefaultFilter();
    WriteSolid(Path("wall.png"), 100, 60, 3, {200, 100, 50, 255});
    auto t = TTexture::LoadTexture("wall.png", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, 9);
    EXPECT_EQ(t->width, 128);
    EXPECT_EQ(t->height, 64);
    EXPECT_EQ(t->no_mipmaps, 7);
    const auto levels = gl->UploadsOf(t->gltex[0]);
    const std::pair<int, int> sizes[] = {{128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    ASSERT_EQ(levels.size(), std::size(sizes));
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].level, static_cast<int>(i));
        EXPECT_EQ(std::make_pair(levels[i].width, levels[i].height), sizes[i]) << "level " << i;
        EXPECT_EQ(levels[i].At(0, 0), (Pixel{200, 100, 50, 255})) << "level " << i;
    }
    for (int level = 0; level <= 7; ++level) {
        EXPECT_EQ(t->MipmapWidth(level), sizes[level].first);
        EXPECT_EQ(t->MipmapHeight(level), sizes[level].second);
    }
    // Levels past no_mipmaps, or below 0, report size 0.
    EXPECT_EQ(t->MipmapWidth(8), 0);
    EXPECT_EQ(t->MipmapHeight(-1), 0);
}

// Flag 8 alone gives a 2 x 2 image two levels and a 4 x 1 image three. Each texel of a new level
// is the mean of its block, rounded half up.
TEST_F(TextureImageTest, EachMipLevelIsTheRoundedMeanOfItsBlock) {
    const Pixel corners[2][2] = {{{0, 10, 255, 255}, {100, 11, 255, 0}}, {{50, 12, 0, 255}, {51, 13, 0, 0}}};
    WriteImage(Path("quad.png"), 2, 2, 4, [&](int x, int y) { return corners[y][x]; });
    WriteImage(Path("row.png"), 4, 1, 4, [](int x, int) { return Pixel{static_cast<uint8_t>(x * 3), 0, 0, 255}; });
    auto quad = TTexture::LoadTexture("quad.png", 8);
    auto row = TTexture::LoadTexture("row.png", 8);
    const auto q = gl->UploadsOf(quad->gltex[0]);
    ASSERT_EQ(q.size(), 2u);
    // Green: (10 + 11 + 12 + 13 + 2) / 4 = 12.
    EXPECT_EQ(q[1].At(0, 0), (Pixel{50, 12, 128, 128}));   // (201 + 2) / 4 = 50; (510 + 2) / 4 = 128
    const auto r = gl->UploadsOf(row->gltex[0]);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].width, 2);
    EXPECT_EQ(r[1].height, 1);
    EXPECT_EQ(r[1].At(0, 0)[0], 2);   // (0 + 3 + 1) / 2
    EXPECT_EQ(r[1].At(1, 0)[0], 8);   // (6 + 9 + 1) / 2
    EXPECT_EQ(r[2].At(0, 0)[0], 5);   // (2 + 8 + 1) / 2
}

// Sizes come from the stored fields alone: 256 >> 2 = 64, and 4 >> 3 = 0, which is clamped to 1.
// Level 9 is past no_mipmaps = 8 and gives 0.
TEST_F(TextureImageTest, MipmapSizeQueriesFollowTheStoredCounts) {
    TTexture t;
    t.width = 256;
    t.height = 4;
    t.no_mipmaps = 8;
    EXPECT_EQ(t.MipmapWidth(2), 64);
    EXPECT_EQ(t.MipmapWidth(8), 1);
    EXPECT_EQ(t.MipmapWidth(9), 0);
    EXPECT_EQ(t.MipmapHeight(3), 1) << "never below 1";
    EXPECT_EQ(t.CountMipmaps(), 8);
}

// Flag 2 derives alpha from the colour only when the image has none. RGB (30, 60, 90) gets alpha
// 60, and grey 99 gets 99. An RGBA image keeps its own 77, and without flag 2 alpha stays 255.
// Every case ends as an RGBA8888 pixmap.
TEST_F(TextureImageTest, AlphaComesFromColourOnlyForImagesWithoutAlpha) {
    struct Case {
        const char* file;
        int channels;
        int flags;
        Pixel colour;
        uint8_t alpha;
    };
    const Case cases[] = {
        {"rgb.png", 3, 1 | 2, {30, 60, 90, 255}, 60},
        {"rgb.bmp", 3, 1 | 2, {30, 60, 90, 255}, 60},
        {"grey.png", 1, 1 | 2, {99, 99, 99, 255}, 99},
        {"rgba.png", 4, 1 | 2, {30, 60, 90, 77}, 77},
        {"plain.png", 3, 1, {30, 60, 90, 255}, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteSolid(Path(c.file), 2, 2, c.channels, c.colour);
        auto t = TTexture::LoadTexture(c.file, c.flags);
        ASSERT_NE(t, nullptr);
        const Pixel got = gl->UploadsOf(t->gltex[0]).front().At(1, 1);
        EXPECT_EQ(got[0], c.colour[0]);
        EXPECT_EQ(got[3], c.alpha);
        EXPECT_EQ(t->pixmap->format, PF_RGBA8888);
    }
}

// ApplyAlpha returns a new RGBA pixmap, with alpha 60 for (30, 60, 90). A null input gives null.
TEST_F(TextureImageTest, ApplyAlphaAloneGivesANewRgbaImage) {
    auto rgb = Pixmap::Create(1, 1, PF_RGB888);
    uint8_t* p = rgb->PixelPtr(0, 0);
    p[0] = 30, p[1] = 60, p[2] = 90;
    auto out = TTexture::ApplyAlpha(rgb);
    ASSERT_NE(out, rgb);
    EXPECT_EQ(out->format, PF_RGBA8888);
    EXPECT_EQ(out->PixelPtr(0, 0)[3], 60);
    EXPECT_EQ(TTexture::ApplyAlpha(nullptr), nullptr);
}

// Flag 4 ignores the image's own alpha: the black pixel becomes 0, and any other colour becomes
// 255.
TEST_F(TextureImageTest, MaskMakesBlackTransparentAndTheRestOpaque) {
    WriteImage(Path("mask.png"), 2, 1, 4, [](int x, int) { return x == 0 ? Pixel{0, 0, 0, 200} : Pixel{5, 0, 0, 10}; });
    auto t = TTexture::LoadTexture("mask.png", 1 | 4);
    const UploadRecord up = gl->UploadsOf(t->gltex[0]).front();
    EXPECT_EQ(up.At(0, 0)[3], 0);
    EXPECT_EQ(up.At(1, 0)[3], 255);
}

// A 128 x 64 strip of 32 x 32 frames, each filled with its frame number.
void WriteStrip(const std::string& path) {
    WriteImage(path, 128, 64, 3, [](int x, int y) {
        // Frame number: four frames per row and two rows, eight frames counted row by row.
        const auto n = static_cast<uint8_t>(x / 32 + 4 * (y / 32));
        return Pixel{n, static_cast<uint8_t>(x % 32), static_cast<uint8_t>(y % 32), 255};
    });
}

// Frames 5 to 7 are row 1, columns 1 to 3. Each gets its own name, and the texture size is the
// frame's 32 x 32.
TEST_F(TextureImageTest, AnimationFramesAreCutRowByRowFromTheFirstFrame) {
    WriteStrip(Path("strip.png"));
    auto t = TTexture::LoadAnimTexture("strip.png", 1, 32, 32, 5, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->no_frames, 3);
    ASSERT_EQ(t->gltex.size(), 3u);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 32);
    for (int i = 0; i < 3; ++i) {
        const auto up = gl->UploadsOf(t->gltex[i]);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].width, 32);
        EXPECT_EQ(up[0].At(0, 0), (Pixel{static_cast<uint8_t>(5 + i), 0, 0, 255})) << "frame " << i;
        EXPECT_EQ(up[0].At(31, 31), (Pixel{static_cast<uint8_t>(5 + i), 31, 31, 255})) << "frame " << i;
    }
    // Frames share the cache key of the file: a second strip load is a hit.
    EXPECT_EQ(TTexture::LoadAnimTexture("strip.png", 1, 32, 32, 5, 3), t);
}

// Frame 1 is the right 24 x 24 half of the 48 x 24 image, and each side is rounded up to 32.
TEST_F(TextureImageTest, FramesThatAreNotPowersOfTwoAreResized) {
    WriteSolid(Path("odd.png"), 48, 24, 3, {7, 7, 7, 255});
    auto t = TTexture::LoadAnimTexture("odd.png", 1, 24, 24, 1, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 32);
}

// Every case is rejected before any upload: zero or negative sizes, a frame larger than the image,
// a range reaching frame 8 or beyond (7 + 2 = 9), a negative first frame, or a count of 0.
TEST_F(TextureImageTest, FramesOutsideTheImageGiveNullAndNoCacheEntry) {
    WriteStrip(Path("strip.png"));
    struct Case {
        int fw, fh, first, count;
    };
    const Case cases[] = {
        {0, 32, 0, 1},    // one frame size 0 divides by zero
        {32, 0, 0, 1},
        {256, 32, 0, 1},  // wider than the image
        {32, 128, 0, 1},  // taller
        {32, 32, 7, 2},   // past the eighth frame
        {32, 32, 8, 1},
        {32, 32, -1, 1},
        {32, 32, 0, 0},
        {-32, -32, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TTexture::LoadAnimTexture("strip.png", 1, c.fw, c.fh, c.first, c.count), nullptr)
            << c.fw << " x " << c.fh << " from " << c.first << " count " << c.count;
    }
    EXPECT_TRUE(TTexture::tex_list.IsEmpty());
    EXPECT_TRUE(gl->uploads.empty());
    // Frame 7 is the last of the eight, so a count of 1 from 7 fits.
    EXPECT_NE(TTexture::LoadAnimTexture("strip.png", 1, 32, 32, 7, 1), nullptr) << "the last frame fits";
}

// The empty filter matches every name, but CreateTexture ignores filters. Three 16 x 8 frames lie
// side by side in a 48-wide pixmap, and 16 halves four times to 1.
TEST_F(TextureImageTest, CreateTextureMakesZeroedFramesOutsideTheFilters) {
    TTexture::TextureFilter("", 2 | 8);
    auto t = TTexture::CreateTexture(16, 8, 1 | 8, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, 1 | 8) << "filters are not consulted";
    EXPECT_EQ(t->no_frames, 3);
    EXPECT_EQ(t->gltex.size(), 3u);
    EXPECT_EQ(t->width, 16);
    EXPECT_EQ(t->height, 8);
    EXPECT_EQ(t->no_mipmaps, 4);
    EXPECT_EQ(t->pixmap->width, 48);
    EXPECT_TRUE(TTexture::tex_list.Contains(t.get()));
    EXPECT_EQ(gl->UploadsOf(t->gltex[2]).front().At(15, 7), (Pixel{0, 0, 0, 0}));

    // A given texture is filled and returned but left out of the cache.
    auto fill = std::make_shared<TTexture>();
    EXPECT_EQ(TTexture::CreateTexture(4, 4, 1, 1, fill), fill);
    EXPECT_FALSE(TTexture::tex_list.Contains(fill.get())) << "a given texture is not cached";

    // A zero width or a zero frame count gives null and adds no entry.
    EXPECT_EQ(TTexture::CreateTexture(0, 8, 1, 1), nullptr);
    EXPECT_EQ(TTexture::CreateTexture(8, 8, 1, 0), nullptr);
    EXPECT_EQ(TTexture::tex_list.Count(), 1);
}

// A 48 x 8 strip is six 8 x 8 faces. Even with flag 8, the cube map gets one name, one bind and no
// mip-maps.
TEST_F(TextureImageTest, CubeMapLoadUploadsSixFacesInStripOrder) {
    WriteImage(Path("sky.png"), 6 * 8, 8, 3, [](int x, int) { return Pixel{static_cast<uint8_t>(x / 8), 0, 0, 255}; });
    auto t = TTexture::LoadTexture("sky.png", 128 | 8);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(gl->bind_targets, std::vector<unsigned int>{GL_TEXTURE_CUBE_MAP});
    ASSERT_EQ(t->gltex.size(), 1u);
    EXPECT_EQ(t->no_mipmaps, 0) << "cube maps have no mip-maps";
    EXPECT_EQ(t->width, 8);
    const unsigned int order[] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    // Each face goes to its target in this order, and face i carries red i.
    const auto faces = gl->UploadsOf(t->gltex[0]);
    ASSERT_EQ(faces.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(faces[i].target, order[i]) << "face " << i;
        EXPECT_EQ(faces[i].At(7, 7)[0], i) << "face " << i;
    }
    EXPECT_EQ(TTexture::LoadCubeMapTexture("sky.png", 128 | 8), t) << "cached like any load";

    // A 5-pixel-wide image is narrower than six faces, so the cube load fails.
    WriteSolid(Path("thin.png"), 5, 8, 3, {1, 1, 1, 255});
    EXPECT_EQ(TTexture::LoadTexture("thin.png", 128), nullptr) << "narrower than six faces";
}

// With flag 128, the frame count of 5 becomes 1, the pixmap is 6 x 8 = 48 wide, and all six faces
// are uploaded under one name.
TEST_F(TextureImageTest, CreatedCubeMapHasOneNameAndSixFaces) {
    auto t = TTexture::CreateTexture(8, 4, 128, 5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->no_frames, 1);
    EXPECT_EQ(t->pixmap->width, 48);
    EXPECT_EQ(gl->UploadsOf(t->gltex[0]).size(), 6u);
    EXPECT_TRUE(TTexture::tex_list.Contains(t.get()));
}

TEST_F(TextureImageTest, BackBufferToTexCopiesTheTopLeftIntoFrameOrFace) {
    // The first argument sets the copy's level and the second picks the frame. With a window
    // height of 100, the top-left 16-high block starts at y = 100 - 16 = 84.
    TvoxtrelGlobal::height = 100;
    auto anim = TTexture::CreateTexture(16, 16, 1, 2);
    anim->BackBufferToTex(1, 1);
    ASSERT_EQ(gl->copies.size(), 1u);
    const CopyRecord c = gl->copies[0];
    EXPECT_EQ(c.name, anim->gltex[1]);
    EXPECT_EQ(c.target, static_cast<unsigned int>(GL_TEXTURE_2D));
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.y, 84);
    EXPECT_EQ(c.width, 16);
    anim->BackBufferToTex(0, 2);   // no such frame
    anim->BackBufferToTex(0, -1);
    EXPECT_EQ(gl->copies.size(), 1u);

    // The copy target follows the face set by SetCubeFace, in the table's order, while the bind
    // target stays the cube map.
    auto cube = TTexture::CreateCubeMapTexture(8, 8, 128);
    const unsigned int faces[] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};
    for (int face = 0; face < 6; ++face) {
        cube->SetCubeFace(face);
        cube->BackBufferToTex(0, 0);
        EXPECT_EQ(gl->copies.back().target, faces[face]) << "face " << face;
        EXPECT_EQ(gl->copies.back().bind_target, static_cast<unsigned int>(GL_TEXTURE_CUBE_MAP));
    }
    cube->SetCubeFace(6);
    cube->BackBufferToTex(0, 0);
    EXPECT_EQ(gl->copies.size(), 7u) << "face 6 copies nothing";
}

}  // namespace
}  // namespace voxtrel::test
