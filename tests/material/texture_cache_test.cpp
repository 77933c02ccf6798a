// The texture cache, the file search and the filters.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/render/engine_state.h"
#include "platform/filesystem.h"
#include "tests/material/material_fixture.h"

namespace voxtrel::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the cache tests: after the MaterialTest set-up it writes a.png, a 4 x 4
// three-channel image of one colour, which most tests here load.
class TextureCacheTest : public MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        WriteSolid(Path("a.png"), 4, 4, 3, {10, 20, 30, 255});
    }
};

// The cache key covers the file name and the requested flags: the same pair gives back the same
// shared pointer, while another flag value makes a second entry.
TEST_F(TextureCacheTest, SameFileAndFlagsShareOneTexture) {
    auto first = TTexture::LoadTexture("a.png", 1);
    auto second = TTexture::LoadTexture("a.png", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(TTexture::tex_list.Count(), 1);
    // The single recorded bind comes from the first load's upload, so the second load did no GL
    // work.
    EXPECT_EQ(gl->bind_targets.size(), 1u) << "a cache hit uploads nothing";

    auto masked = TTexture::LoadTexture("a.png", 1 | 4);
    EXPECT_NE(masked, first);
    EXPECT_EQ(TTexture::tex_list.Count(), 2);
}

// Table of setters that change a cached texture, each marked with whether a later default load
// still returns that same object.
TEST_F(TextureCacheTest, ChangedPlacementOrBlendNoLongerMatches) {
    struct Case {
        const char* what;
        void (*change)(TTexture&);
        bool still_shared;
    };
    const Case cases[] = {
        {"scale", [](TTexture& t) { t.ScaleTexture(2, 2); }, false},
        {"position", [](TTexture& t) { t.PositionTexture(0.25f, 0); }, false},
        {"rotation", [](TTexture& t) { t.RotateTexture(30); }, false},
        {"blend", [](TTexture& t) { t.TextureBlend(3); }, false},
        {"coordinate set", [](TTexture& t) { t.TextureCoords(1); }, true},
        {"cube mode", [](TTexture& t) { t.SetCubeMode(2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty cache, and gl is installed again as the uploader that the
        // following loads record into.
        ResetEngineState();
        SetTextureUploader(gl);
        auto changed = TTexture::LoadTexture("a.png", 1);
        c.change(*changed);
        auto again = TTexture::LoadTexture("a.png", 1);
        EXPECT_EQ(again == changed, c.still_shared);
        if (!c.still_shared) {
            // The new entry has the default placement: u_scale 1 and blend 2.
            EXPECT_EQ(again->u_scale, 1.0f);
            EXPECT_EQ(again->blend, 2);
            // ...and the fresh texture is what later loads share.
            EXPECT_EQ(TTexture::LoadTexture("a.png", 1), again);
        }
    }
}

// Scale is stored as its reciprocal and position as its negation: ScaleTexture(2, 4) gives 0.5 and
// 0.25, and PositionTexture(0.25, -0.5) gives -0.25 and 0.5. The angle is kept as given.
TEST_F(TextureCacheTest, PlacementIsStoredAsReciprocalAndNegated) {
    auto t = TTexture::LoadTexture("a.png", 1);
    t->ScaleTexture(2, 4);
    t->PositionTexture(0.25f, -0.5f);
    t->RotateTexture(45);
    EXPECT_FLOAT_EQ(t->u_scale, 0.5f);
    EXPECT_FLOAT_EQ(t->v_scale, 0.25f);
    EXPECT_FLOAT_EQ(t->u_pos, -0.25f);
    EXPECT_FLOAT_EQ(t->v_pos, 0.5f);
    EXPECT_FLOAT_EQ(t->angle, 45.0f);
}

// A missing file returns null and adds no cache entry. The one log line names only the bare file,
// so both the '\\' and the '/' parts of the path are stripped.
TEST_F(TextureCacheTest, MissingFileReturnsNullLogsBareNameAndLeavesCacheAlone) {
    auto cached = TTexture::LoadTexture("a.png", 1);
    EXPECT_EQ(TTexture::LoadTexture("models\\skins/nope.png", 1), nullptr);
    EXPECT_EQ(TTexture::tex_list.Count(), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "ERROR: Cannot find texture: nope.png");
}

// broken.png exists but holds text. Loading it fails the same way with or without a texture to
// fill: nothing is cached, nothing is bound, one log line is written per call, and the fill
// texture's fields are unchanged.
TEST_F(TextureCacheTest, FileThatDoesNotDecodeStaysOutOfTheCache) {
    std::ofstream(Path("broken.png")) << "not an image at all";
    auto fill = std::make_shared<TTexture>();
    fill->file = "keep.png";
    fill->flags = 5;
    EXPECT_EQ(TTexture::LoadTexture("broken.png", 1), nullptr);
    EXPECT_EQ(TTexture::LoadTexture("broken.png", 1, fill), nullptr);
    EXPECT_TRUE(TTexture::tex_list.IsEmpty());
    EXPECT_TRUE(gl->bind_targets.empty());
    EXPECT_EQ(log, (std::vector<std::string>(
                       2, "ERROR: Cannot read texture: broken.png: not a BMP, PNG, JPEG or TGA image")));
    EXPECT_EQ(fill->file, "keep.png") << "a texture passed in is left as it was";
    EXPECT_EQ(fill->flags, 5);
}

// A person reading the log learns whether the file is missing or is there
// but no image the decoders read, and then why.
TEST_F(TextureCacheTest, TheLogTellsAMissingFileFromOneThatDoesNotRead) {
    // A file that exists but is not an image.
    std::ofstream(Path("notes.png")) << "not an image at all";
    WriteSolid(Path("cut.png"), 16, 16, 3, {1, 2, 3, 255});
    // A PNG cut to half its size, so its decoder reports that the file ends early.
    fs::resize_file(Path("cut.png"), fs::file_size(Path("cut.png")) / 2);
    WriteSolid(Path("cut.jpg"), 16, 16, 3, {1, 2, 3, 255});
    // A JPEG cut to its first 3 bytes.
    fs::resize_file(Path("cut.jpg"), 3);
    const std::string not_an_image = "not a BMP, PNG, JPEG or TGA image";
    struct Case {
        const char* name;
        int flags;
        std::string line;
    };
    // The log names the file as found on disk: "NOTES.PNG" is logged as notes.png. With
    // TEX_CUBE_MAP set, the decode error is still the line that is logged.
    const Case cases[] = {
        {"gone.png", 1, "ERROR: Cannot find texture: gone.png"},
        {"tex\\gone.png", 1, "ERROR: Cannot find texture: gone.png"},
        {"notes.png", 1, "ERROR: Cannot read texture: notes.png: " + not_an_image},
        {"NOTES.PNG", 1, "ERROR: Cannot read texture: notes.png: " + not_an_image},   // found in another case
        {"tex\\notes.png", TEX_CUBE_MAP, "ERROR: Cannot read texture: notes.png: " + not_an_image},
        {"cut.png", 1, "ERROR: Cannot read texture: cut.png: PNG: the file ends early"},
        {"cut.jpg", 1, "ERROR: Cannot read texture: cut.jpg: JPEG: JPEG datastream contains no image"},
    };
    for (const Case& c : cases) {
        // The log is cleared before each case, so each load must write exactly one line.
        log.clear();
        EXPECT_EQ(TTexture::LoadTexture(c.name, c.flags), nullptr) << c.name;
        EXPECT_EQ(log, std::vector<std::string>{c.line}) << c.name;
    }
}

// Names written on case-blind systems: a folder that matches the name of a
// texture, or a file that matches the name of its folder, is passed over.
TEST_F(TextureCacheTest, TheSearchInAnotherCaseTakesFilesForTexturesAndFoldersForFolders) {
    // c1 holds both a folder TEX.PNG and a file tex.png. Asking for "c1/Tex.png" must pick the
    // file.
    fs::create_directories(dir() / "c1" / "TEX.PNG");
    WriteSolid(Path("c1/tex.png"), 2, 2, 3, {1, 2, 3, 255});
    fs::create_directories(dir() / "c5" / "Textures");
    WriteSolid(Path("c5/Textures/wall.png"), 2, 2, 3, {1, 2, 3, 255});
    // c5 holds both a folder Textures and a plain file TEXTURES. The search for "textures" must go
    // through the folder.
    std::ofstream(Path("c5/TEXTURES")) << "a plain file";
    const std::pair<const char*, const char*> cases[] = {
        {"c1/Tex.png", "c1/tex.png"},
        {"c5/textures/wall.png", "c5/Textures/wall.png"},
    };
    for (const auto& [asked, found] : cases) {
        const auto t = TTexture::LoadTexture(asked, 1);
        ASSERT_NE(t, nullptr) << asked;
        EXPECT_EQ(t->file, found);
    }
    // Both lookups succeed, so nothing is logged.
    EXPECT_TRUE(log.empty());
}

// What a texture that cannot be found costs: each folder its search looks
// in is listed once, not once for the name as given and again for its bare
// name.
TEST_F(TextureCacheTest, AMissingTextureListsEachFolderItSearchesOnce) {
    fs::create_directories(dir() / "sub");
    // Expected folder listings per name. With "missing.png", only the working folder is listed.
    // With "sub/missing.png", the working folder and sub are listed, and the bare-name retry adds
    // nothing.
    const std::pair<const char*, uint64_t> cases[] = {
        {"missing.png", 1},
        {"models\\skins/missing.png", 1},   // "models" is looked for here, then the bare name
        {"sub/missing.png", 2},
    };
    for (const auto& [name, listings] : cases) {
        // CaseSearchListingCount is cumulative, so each case measures its own difference.
        const uint64_t before = CaseSearchListingCount();
        EXPECT_EQ(TTexture::LoadTexture(name, 1), nullptr);
        EXPECT_EQ(CaseSearchListingCount() - before, listings) << name;
    }
}

// tex\\sub\\a.png does not exist, so the bare name a.png is found in the working folder. file
// records that bare name, and TextureName gives its absolute path.
TEST_F(TextureCacheTest, PathThatDoesNotExistFallsBackToTheBareName) {
    auto t = TTexture::LoadTexture("tex\\sub\\a.png", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->file, "a.png");
    EXPECT_EQ(t->TextureName(), dir().string() + "/a.png");
    EXPECT_TRUE(log.empty());
}

// When the given path exists, file keeps the name as written, backslashes included. TextureName
// turns it into a slash-separated absolute path.
TEST_F(TextureCacheTest, PathThatExistsIsKeptAsGiven) {
    fs::create_directories(dir() / "tex" / "sub");
    WriteSolid(Path("tex/sub/b.png"), 2, 2, 3, {1, 2, 3, 255});
    auto t = TTexture::LoadTexture("tex\\sub\\b.png", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->file, "tex\\sub\\b.png");
    EXPECT_EQ(t->TextureName(), dir().string() + "/tex/sub/b.png");
}

TEST_F(TextureCacheTest, SameNameInTwoFoldersGivesTwoTextures) {
    // Model loaders change into the model's folder and load "skin.png" there.
    fs::create_directories(dir() / "one");
    // Both folders hold a skin.png of a different colour. Each is loaded from its own working
    // folder.
    fs::create_directories(dir() / "two");
    WriteSolid(Path("one/skin.png"), 2, 2, 3, {255, 0, 0, 255});
    WriteSolid(Path("two/skin.png"), 2, 2, 3, {0, 0, 255, 255});
    fs::current_path(dir() / "one");
    auto red = TTexture::LoadTexture("skin.png", 1);
    fs::current_path(dir() / "two");
    auto blue = TTexture::LoadTexture("skin.png", 1);
    // Restores the working folder, since the other paths in the fixture are built from dir().
    fs::current_path(dir());
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(red, blue);
    // The first upload of the second texture is blue, so the second load read two/skin.png rather
    // than reusing the red one.
    EXPECT_EQ(gl->UploadsOf(blue->gltex[0]).front().At(0, 0), (Pixel{0, 0, 255, 255}));
}

// FileAbs turns every '\\' into '/' and prefixes the working folder only to relative names. A
// leading slash or backslash, or a drive letter, counts as absolute.
TEST_F(TextureCacheTest, FileAbsPrefixesOnlyRelativeNames) {
    const std::string cwd = dir().string();
    EXPECT_EQ(TTexture::FileAbs("a.png"), cwd + "/a.png");
    EXPECT_EQ(TTexture::FileAbs("gfx\\sub\\a.png"), cwd + "/gfx/sub/a.png");
    EXPECT_EQ(TTexture::FileAbs("/data/a.png"), "/data/a.png");
    EXPECT_EQ(TTexture::FileAbs("\\data\\a.png"), "/data/a.png");
    EXPECT_EQ(TTexture::FileAbs("C:\\tex\\a.png"), "C:/tex/a.png");
}

// Filters match part of the file name, case-sensitively, and OR their flags into loads made after
// they are added: grass_alpha.png gets 2 from "_alpha" and 256 from "grass", but not 16 from
// "_ALPHA".
TEST_F(TextureCacheTest, FiltersAddFlagsByNameOnLaterLoads) {
    WriteSolid(Path("grass_alpha.png"), 2, 2, 3, {1, 2, 3, 255});
    auto before = TTexture::LoadTexture("grass_alpha.png", 1);
    TTexture::TextureFilter("_alpha", 2);
    TTexture::TextureFilter("_ALPHA", 16);   // case-sensitive: no match
    TTexture::TextureFilter("grass", 256);
    auto after = TTexture::LoadTexture("grass_alpha.png", 1);
    EXPECT_EQ(before->flags, 1) << "filters act on later loads only";
    EXPECT_EQ(after->flags, 1 | 2 | 256);
    // a.png matches no filter and keeps the flags it asked for.
    EXPECT_EQ(TTexture::LoadTexture("a.png", 1)->flags, 1);
}

// Adding the default filter twice acts like adding it once. The load gets flags 9 (1 | 8), and
// no_mipmaps is 2 because 4 x 4 halves to 2 x 2 and then 1 x 1.
TEST_F(TextureCacheTest, DefaultFilterGivesColourAndMipmaps) {
    TTextureFilter::AddDefaultFilter();
    TTextureFilter::AddDefaultFilter();   // a second GL set-up changes nothing
    auto t = TTexture::LoadTexture("a.png", 1);
    EXPECT_EQ(t->flags, 9);
    EXPECT_EQ(t->no_mipmaps, 2);

    // With the filters cleared, the stored flags differ, so the load is a new entry with no
    // mip-maps and exactly one upload.
    TTexture::ClearTextureFilters();
    auto plain = TTexture::LoadTexture("a.png", 1);
    EXPECT_NE(plain, t);
    EXPECT_EQ(plain->flags, 1);
    EXPECT_EQ(plain->no_mipmaps, 0);
    EXPECT_EQ(gl->UploadsOf(plain->gltex[0]).size(), 1u);
}

// A given texture keeps its placement (blend 3, u_scale 0.5) and is itself entered in the cache. A
// default-placement load therefore misses it.
TEST_F(TextureCacheTest, LoadIntoAGivenTextureKeepsItsPlacement) {
    auto fill = std::make_shared<TTexture>();
    fill->TextureBlend(3);
    fill->ScaleTexture(2, 2);
    auto t = TTexture::LoadTexture("a.png", 1, fill);
    EXPECT_EQ(t, fill);
    EXPECT_EQ(t->blend, 3);
    EXPECT_FLOAT_EQ(t->u_scale, 0.5f);
    EXPECT_TRUE(TTexture::tex_list.Contains(fill.get()));
    EXPECT_NE(TTexture::LoadTexture("a.png", 1), fill) << "default placement is another key";
}

// Reloading a cached texture into itself keeps a single cache entry. It deletes only the old GL
// name and generates a new one.
TEST_F(TextureCacheTest, ReloadIntoItselfReplacesItsGLNames) {
    auto t = TTexture::LoadTexture("a.png", 1);
    const unsigned int old_name = t->gltex[0];
    EXPECT_EQ(TTexture::LoadTexture("a.png", 1, t), t);
    EXPECT_EQ(TTexture::tex_list.Count(), 1);
    EXPECT_EQ(gl->deleted, std::vector<unsigned int>{old_name});
    EXPECT_NE(t->gltex[0], old_name);
}

// A 64 x 16 strip of four 16 x 16 frames, held by a brush.
TEST_F(TextureCacheTest, FreeTextureLeavesCacheAndDeletesEveryName) {
    WriteSolid(Path("strip.png"), 64, 16, 3, {9, 9, 9, 255});
    auto t = TTexture::LoadAnimTexture("strip.png", 1, 16, 16, 0, 4);
    auto brush = TBrush::CreateBrush();
    brush->BrushTexture(t, 2, 0);
    const auto names = t->gltex;

    // Freeing removes the entry from the cache, deletes all four names in gltex order, and drops
    // the pixmap. Any frame then maps to name 0, and copying into it does nothing.
    t->FreeTexture();
    EXPECT_TRUE(TTexture::tex_list.IsEmpty());
    EXPECT_EQ(gl->deleted, names);
    EXPECT_TRUE(t->gltex.empty());
    EXPECT_EQ(t->pixmap, nullptr);
    EXPECT_EQ(t->FrameName(brush->tex_frame), 0u) << "drawn as no texture";
    t->BackBufferToTex(0, 0);
    EXPECT_TRUE(gl->copies.empty());

    t->FreeTexture();   // twice is harmless
    EXPECT_EQ(gl->deleted, names);
    // The freed object is no longer returned, so the strip load makes a new texture.
    EXPECT_NE(TTexture::LoadAnimTexture("strip.png", 1, 16, 16, 0, 4), t);
}

// A reset clears the cache without deleting GL names. The held texture from before the reset has
// the same key as the fresh one, yet freeing it must leave the fresh entry in place.
TEST_F(TextureCacheTest, ResetDropsTheCacheButAHeldTextureCanStillBeFreed) {
    auto held = TTexture::LoadTexture("a.png", 1);
    auto other = TTexture::LoadTexture("a.png", 1 | 4);
    ResetEngineState();
    SetTextureUploader(gl);
    EXPECT_TRUE(TTexture::tex_list.IsEmpty());
    EXPECT_TRUE(gl->deleted.empty()) << "names die with their context";
    auto fresh = TTexture::LoadTexture("a.png", 1);
    EXPECT_NE(fresh, held);
    held->FreeTexture();
    EXPECT_EQ(TTexture::tex_list.Count(), 1);
    EXPECT_TRUE(TTexture::tex_list.Contains(fresh.get()));
}

// A context that does not share the old one's objects: every cached texture
// is uploaded again, image for image, under new names, and no stale name is
// deleted (on the new context it may already belong to another texture).
TEST_F(TextureCacheTest, UploadingAgainRepeatsEveryUploadUnderNewNames) {
    // Pixel values vary by position within each frame, and blue differs per 32 x 32 block, so
    // every frame's image is different.
    WriteImage(Path("strip.png"), 128, 64, 3, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x / 32 + 4 * (y / 32)),
                     255};
    });
    // 48 x 8 with four channels: six 8 x 8 faces.
    WriteSolid(Path("sky.png"), 48, 8, 4, {1, 2, 3, 4});
    const std::shared_ptr<TTexture> textures[] = {
        TTexture::LoadAnimTexture("strip.png", 1 | 8, 32, 32, 5, 3),  // frames 5 to 7, mip-mapped
        TTexture::LoadTexture("sky.png", 128),                        // a cube map
        TTexture::CreateTexture(16, 8, 1 | 8, 2),                     // two created frames
        TTexture::LoadTexture("a.png", 1 | 4),
    };
    // Gathers every upload of a texture, frame by frame in gltex order, as target, level, size and
    // pixels, so that two runs can be compared record for record.
    auto uploads_of = [this](const TTexture& t) {
        std::vector<std::tuple<unsigned, int, int, int, std::vector<Pixel>>> out;
        for (unsigned int name : t.gltex) {
            for (const UploadRecord& r : gl->UploadsOf(name)) {
                out.emplace_back(r.target, r.level, r.width, r.height, r.pixels);
            }
        }
        return out;
    };
    // Snapshot of the uploads and names of each texture before the re-upload.
    std::vector<decltype(uploads_of(*textures[0]))> before;
    std::vector<std::vector<unsigned int>> old_names;
    for (const auto& t : textures) {
        ASSERT_NE(t, nullptr);
        before.push_back(uploads_of(*t));
        old_names.push_back(t->gltex);
    }

    TTexture::UploadAllAgain();
    EXPECT_TRUE(gl->deleted.empty());
    for (size_t i = 0; i < std::size(textures); ++i) {
        const TTexture& t = *textures[i];
        // The frame count must not change.
        ASSERT_EQ(t.gltex.size(), old_names[i].size()) << i;
        for (size_t f = 0; f < t.gltex.size(); ++f) {
            // No new name may reuse one of that texture's old names.
            EXPECT_EQ(std::count(old_names[i].begin(), old_names[i].end(), t.gltex[f]), 0) << i << " frame " << f;
        }
        // Each texture's upload sequence is repeated exactly, levels and faces included.
        EXPECT_EQ(uploads_of(t), before[i]) << "texture " << i;
    }
    // The re-upload keeps the cache entries, so the same object is still returned.
    EXPECT_EQ(TTexture::LoadAnimTexture("strip.png", 1 | 8, 32, 32, 5, 3), textures[0]) << "still cached";
}

}  // namespace
}  // namespace voxtrel::test
