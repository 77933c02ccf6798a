/*
 * Checks the platform file helpers against the fixture's scratch folder (dir_, Path,
 * WriteFileBytes): splitting paths, telling files from folders, changing and reading the current
 * directory, listing folders, testing extensions, finding names whatever their case, and printing
 * lines. Several tests call ChangeDir(dir_) first, because FindIgnoringCase resolves relative
 * names against the current directory. CaseSearchListingCount is a running total across the whole
 * process, so tests read its difference over a stretch of calls rather than its value.
 */
#include "platform/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/print.h"
#include "tests/platform/scratch_files.h"

namespace voxtrel::test {
namespace {

class FilesystemTest : public ScratchDirTest {};

// Backslashes count as separators and the directory comes back with forward slashes; a file at the
// root keeps "/" as its directory, and a trailing slash leaves an empty name.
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
    // A backslash joining dir_ to the name still finds the file, so FileType accepts either
    // separator.
    EXPECT_EQ(FileType(dir_ + "\\f.txt"), FILETYPE_FILE);
}

TEST_F(FilesystemTest, ChangeDirMovesCurrentDirOnlyOnSuccess) {
    std::filesystem::create_directory(Path("sub"));
    // canonical resolves dir_ the way CurrentDir reports it, so the two strings can be compared
    // directly.
    const std::string real = std::filesystem::canonical(dir_).string();
    ASSERT_TRUE(ChangeDir(dir_));
    EXPECT_EQ(CurrentDir(), real);
    EXPECT_FALSE(ChangeDir("missing"));
    EXPECT_FALSE(ChangeDir(""));
    EXPECT_EQ(CurrentDir(), real);
    // The "sub\..\sub" detour must come out as plain "/sub", so ChangeDir leaves a normalised
    // current directory.
    ASSERT_TRUE(ChangeDir("sub\\..\\sub"));
    EXPECT_EQ(CurrentDir(), real + "/sub");
    EXPECT_EQ(AbsolutePath("tex\\a.png"), real + "/sub/tex/a.png");
    // An absolute path is returned as given, not joined to the current directory.
    EXPECT_EQ(AbsolutePath("/x/y.png"), "/x/y.png");
}

TEST_F(FilesystemTest, ListingGivesEveryNameThenEmpty) {
    WriteFileBytes("a.jpg", {});
    WriteFileBytes("B.JPG", {});
    std::filesystem::create_directory(Path("sub"));

    const DirPtr dir = ReadDir(dir_);
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    // The first empty name ends the loop, so an empty string is the end marker. The checks after
    // it require NextFile to keep returning "" once exhausted, after a double CloseDir, and on a
    // closed handle.
    for (std::string name = NextFile(dir); !name.empty(); name = NextFile(dir)) names.push_back(name);
    EXPECT_EQ(NextFile(dir), "");
    CloseDir(dir);
    CloseDir(dir);
    EXPECT_EQ(NextFile(dir), "");

    std::sort(names.begin(), names.end());
    // ReadDir reports "." and ".." while ListDir drops them; byte-wise sorting puts "B.JPG" before
    // "a.jpg".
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

// Only a whole trailing extension matches: "x.3dsx" has a different one, and "3ds" without a dot
// has none.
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
    // Relative names in the cases below resolve inside the scratch folder from here on.
    ASSERT_TRUE(ChangeDir(dir_));
    struct Case {
        std::string asked;
        std::string found;
    };
    // When a name exists exactly as asked, it is returned unchanged, backslashes included.
    // Otherwise the result uses forward slashes and keeps "." and ".." components exactly as they
    // were asked. A drive-letter path or an empty name gives "".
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

// A folder never stands in for a file nor a file for a folder: each
// component is matched among names of its own kind, the smallest winning.
// Every layout lies in a folder of its own; a name ending in "/" is a folder.
TEST_F(FilesystemTest, FindIgnoringCaseMatchesFoldersToFoldersAndTheLastNameToFiles) {
    struct Case {
        std::vector<std::string> layout;
        std::string asked;
        std::string found;
    };
    const Case cases[] = {
        {{"c1/tex.png", "c1/TEX.PNG/"}, "c1/Tex.png", "c1/tex.png"},
        {{"c2/tex.png/"}, "c2/Tex.png", ""},
        {{"c3/A.png/", "c3/a.png"}, "c3/A.png", "c3/a.png"},   // as written, but a folder
        {{"c4/sub", "c4/SUB/x.bmp"}, "c4/sub/x.bmp", "c4/SUB/x.bmp"},   // as written, but a file
        {{"c5/Textures/wall.png", "c5/TEXTURES"}, "c5/textures/wall.png", "c5/Textures/wall.png"},
        {{"c6/SKIN.png/", "c6/Skin.png", "c6/skin.PNG"}, "c6/skin.png", "c6/Skin.png"},
        {{"c7/TEX", "c7/Tex/a.bmp", "c7/tex/a.bmp"}, "c7/tEx/a.bmp", "c7/Tex/a.bmp"},
        {{"c8/Only/"}, "c8/only", ""},
        {{"c9/dir/"}, "c9/dir/", ""},
    };
    for (const Case& c : cases) {
        for (const std::string& entry : c.layout) {
            // A layout entry ending in "/" becomes a folder; any other entry gets its parent
            // folders and then an empty file.
            std::filesystem::create_directories(Path(entry.ends_with('/') ? entry : ExtractDir(entry)));
            if (!entry.ends_with('/')) WriteFileBytes(entry, {});
        }
    }
    ASSERT_TRUE(ChangeDir(dir_));
    // Each case runs both without and within a FolderListingScope, so cached listings must give
    // the same answers as fresh ones.
    for (bool scoped : {false, true}) {
        std::optional<FolderListingScope> scope;
        if (scoped) scope.emplace();
        for (const Case& c : cases) {
            EXPECT_EQ(FindIgnoringCase(c.asked), c.found) << c.asked << (scoped ? " in a scope" : "");
        }
    }
}

TEST_F(FilesystemTest, AScopeListsEachFolderOnceWhateverPathReachesIt) {
    for (int i = 0; i < 50; ++i) WriteFileBytes("file" + std::to_string(i) + ".png", {});
    WriteFileBytes("Found.PNG", {});
    ASSERT_TRUE(ChangeDir(dir_));
    const auto ask_missing = [](int n) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(FindIgnoringCase("missing" + std::to_string(i) + ".png"), "");
    };
    uint64_t before = CaseSearchListingCount();
    ask_missing(3);
    // Each of the three misses lists the folder anew.
    EXPECT_EQ(CaseSearchListingCount() - before, 3u) << "outside a scope every search lists";

    before = CaseSearchListingCount();
    {
        // Within the outer scope, twenty misses, a nested scope, an absolute path and a ".." path
        // to the same folder add only one listing between them. So nested scopes share what the
        // outer one cached, and a folder is cached once however the path reaches it.
        const FolderListingScope outer;
        ask_missing(20);
        {
            const FolderListingScope inner;
            EXPECT_EQ(FindIgnoringCase("found.png"), "Found.PNG");
        }
        // The same folder by its absolute path and through "..".
        EXPECT_EQ(FindIgnoringCase(dir_ + "/FILE7.png"), dir_ + "/file7.png");
        EXPECT_EQ(FindIgnoringCase("../" + StripDir(dir_) + "/nope.png"), "");
    }
    EXPECT_EQ(CaseSearchListingCount() - before, 1u);

    // What a scope remembered ends with it: a name made since is found.
    WriteFileBytes("Later.png", {});
    // A fresh scope lists the folder again, so it sees the file written after the outer scope
    // ended.
    const FolderListingScope scope;
    EXPECT_EQ(FindIgnoringCase("LATER.PNG"), "Later.png");
}

TEST(PrintTest, WritesOneCrLfLineToStandardOutput) {
    ::testing::internal::CaptureStdout();
    Print("hello");
    // An empty string still produces a line of its own ending in "\r\n".
    Print("");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hello\r\n\r\n");
}

}  // namespace
}  // namespace voxtrel::test
