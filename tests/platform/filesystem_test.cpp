#include "platform/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/print.h"
#include "tests/platform/scratch_files.h"

namespace voxtrel::test {
namespace {

class FilesystemTest : public ScratchDirTest {};

TEST(PathTest, DirectoryPartAndBareName) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    const Case cases[] = {
        {"a/b/c.txt", "a/b", "c.txt"}, {"a\\b\\c.txt", "a/b", "c.txt"}, {"tex\\sub/a.png", "tex/sub", "a.png"},
        {"c.txt", "", "c.txt"},        {"/c.txt", "/", "c.txt"},         {"a/", "a", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractDir(c.path), c.dir) << c.path;
        EXPECT_EQ(StripDir(c.path), c.name) << c.path;
    }
}

TEST_F(FilesystemTest, FileTypeTellsNoneFileAndDirectory) {
    WriteFileBytes("f.txt", {1});
    std::filesystem::create_directory(Path("d"));
    EXPECT_EQ(FileType(Path("f.txt")), FILETYPE_FILE);
    EXPECT_EQ(FileType(Path("d")), FILETYPE_DIR);
    EXPECT_EQ(FileType(Path("missing")), FILETYPE_NONE);
    EXPECT_EQ(FileType(""), FILETYPE_NONE);
    EXPECT_EQ(FileType(dir_ + "\\f.txt"), FILETYPE_FILE);
}

TEST_F(FilesystemTest, ChangeDirMovesCurrentDirOnlyOnSuccess) {
    std::filesystem::create_directory(Path("sub"));
    const std::string real = std::filesystem::canonical(dir_).string();
    ASSERT_TRUE(ChangeDir(dir_));
    EXPECT_EQ(CurrentDir(), real);
    EXPECT_FALSE(ChangeDir("missing"));
    EXPECT_FALSE(ChangeDir(""));
    EXPECT_EQ(CurrentDir(), real);
    ASSERT_TRUE(ChangeDir("sub\\..\\sub"));
    EXPECT_EQ(CurrentDir(), real + "/sub");
    EXPECT_EQ(AbsolutePath("tex\\a.png"), real + "/sub/tex/a.png");
    EXPECT_EQ(AbsolutePath("/x/y.png"), "/x/y.png");
}

TEST_F(FilesystemTest, ListingGivesEveryNameThenEmpty) {
    WriteFileBytes("a.jpg", {});
    WriteFileBytes("B.JPG", {});
    std::filesystem::create_directory(Path("sub"));

    const DirPtr dir = ReadDir(dir_);
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    for (std::string name = NextFile(dir); !name.empty(); name = NextFile(dir)) names.push_back(name);
    EXPECT_EQ(NextFile(dir), "");
    CloseDir(dir);
    CloseDir(dir);
    EXPECT_EQ(NextFile(dir), "");

    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "B.JPG", "a.jpg", "sub"}));
    auto listed = ListDir(dir_);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"B.JPG", "a.jpg", "sub"}));
}

TEST_F(FilesystemTest, ListingAMissingOrPlainFileFails) {
    WriteFileBytes("f.txt", {});
    EXPECT_EQ(ReadDir(Path("missing")), nullptr);
    EXPECT_EQ(ReadDir(Path("f.txt")), nullptr);
    EXPECT_EQ(ReadDir(""), nullptr);
    EXPECT_EQ(NextFile(nullptr), "");
    EXPECT_TRUE(ListDir(Path("missing")).empty());
}

TEST(PathTest, ExtensionsCompareWithoutRegardToCase) {
    struct Case {
        const char* path;
        const char* extension;
        bool has;
    };
    const Case cases[] = {
        {"Granate.3DS", ".3ds", true}, {"a/b.3ds", ".3ds", true},  {"c.3Ds", ".3ds", true},
        {"x.jpg", ".JPG", true},       {"x.3dsx", ".3ds", false}, {"3ds", ".3ds", false},
        {"", ".3ds", false},           {"x.b3d", ".3ds", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasExtension(c.path, c.extension), c.has) << c.path << " " << c.extension;
}

// Names written on case-blind file systems: a component that exists as
// written is taken, else the byte-wise smallest match in its folder.
TEST_F(FilesystemTest, FindIgnoringCaseMatchesComponentByComponent) {
    std::filesystem::create_directories(Path("Models/skins"));
    WriteFileBytes("Models/skins/mp5sil.bmp", {});
    WriteFileBytes("Models/skins/IMAGE1.jpg", {});
    WriteFileBytes("Models/skins/Twice.png", {});
    WriteFileBytes("Models/skins/twice.PNG", {});
    WriteFileBytes("Models/skins/TWICE.png", {});
    WriteFileBytes("exact.BMP", {});
    WriteFileBytes("EXACT.bmp", {});
    ASSERT_TRUE(ChangeDir(dir_));
    struct Case {
        std::string asked;
        std::string found;
    };
    const Case cases[] = {
        {"Models\\skins\\mp5sil.bmp", "Models\\skins\\mp5sil.bmp"},  // exists as written: unchanged
        {"Models/skins/MP5SIL.BMP", "Models/skins/mp5sil.bmp"},
        {"MODELS\\SKINS\\image1.JPG", "Models/skins/IMAGE1.jpg"},
        {"models/./Skins/../skins/twice.png", "Models/./skins/../skins/TWICE.png"},  // "TWICE" < "Twice" < "twice"
        {"exact.BMP", "exact.BMP"},
        {"Exact.Bmp", "EXACT.bmp"},
        {Path("MODELS/Skins/Mp5Sil.bmp"), Path("Models/skins/mp5sil.bmp")},
        {"models/skins/missing.bmp", ""},
        {"nowhere/mp5sil.bmp", ""},
        {"C:\\models\\mp5sil.bmp", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindIgnoringCase(c.asked), c.found) << c.asked;
}

TEST(PrintTest, WritesOneCrLfLineToStandardOutput) {
    ::testing::internal::CaptureStdout();
    Print("hello");
    Print("");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hello\r\n\r\n");
}

}  // namespace
}  // namespace voxtrel::test
