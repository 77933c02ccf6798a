// The committed runtime folder: everything start-up reads is there, decodes,
// and gives a document whose surfaces all carry the default texture.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/files/surface_list.h"
#include "editor/model/document.h"
#include "platform/image.h"
#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {
namespace {

namespace fs = std::filesystem;

// The directory comes from a macro set when the test is built.
const fs::path kRuntime = VOXTREL_EDITOR_RUNTIME_DIR;

// n & (n - 1) clears the lowest set bit, so it is zero only for powers of two: 64 & 63 = 0, but 48
// & 47 = 32.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

void ExpectImage(const fs::path& path) {
    SCOPED_TRACE(path.string());
    const auto image = Pixmap::Load(path.string());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(IsPowerOfTwo(image->width) && IsPowerOfTwo(image->height));
}

TEST(RuntimeFiles, ImagesDecodeAndTheTextureTreeHasJpegsInAFolderAndBelow) {
    ExpectImage(kRuntime / "gfx/testtexture.bmp");
    ExpectImage(kRuntime / "gfx/selected.bmp");
    int top = 0, below = 0;
    // Every regular file below tex must be a .jpg that decodes with power-of-two sides. Each one
    // counts as top when it sits directly in tex, and as below otherwise.
    for (const auto& e : fs::recursive_directory_iterator(kRuntime / "tex")) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(e.path().extension(), ".jpg");
        ExpectImage(e.path());
        (e.path().parent_path() == kRuntime / "tex" ? top : below) += 1;
    }
    EXPECT_GE(top, 1);
    EXPECT_GE(below, 1);
}

class RuntimeStart : public EditorTest {};

TEST_F(RuntimeStart, TheListGivesNamedSurfacesWithTheDefaultTexture) {
    fs::current_path(kRuntime);   // the fixture's directory comes back at the end
    const SurfaceNames list = ReadSurfaceNames(kSurfaceNamesPath);
    ASSERT_TRUE(list.readable);
    EXPECT_GE(list.names.size(), 5u);
    for (const auto& n : list.names) EXPECT_FALSE(n.empty());

    // Builds the document from the same list, one surface per name.
    T3dmesh::loadsurfacefile(kSurfaceNamesPath);
    ASSERT_EQ(T3dmesh::surfaces->size(), list.names.size());
    const auto texture = GetBrushTexture(Surface(0)->brush, 0);
    ASSERT_NE(texture, nullptr);
    // Every surface holds the one texture object that surface 0 holds.
    for (const auto& s : *T3dmesh::surfaces) EXPECT_EQ(GetBrushTexture(s->brush, 0), texture);
    EXPECT_TRUE(gui_.notifications.empty());
}

}  // namespace
}  // namespace voxtrel::editor::test
