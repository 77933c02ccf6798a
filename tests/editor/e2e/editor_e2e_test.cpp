// The editor as a person uses it, end to end: the real program on the X
// display, driven by real X input (xdotool). It starts in a copy of its
// runtime folder, two triangles are clicked together from grab handles, the
// document is saved through the File menu and its file requester, cleared
// with New, opened again and saved once more: the two saves must be the
// same bytes. The tile is exported as 3DS and read back by Assimp, and
// Ctrl+F4 ends the program with exit code 0. Screenshots of the editor go
// to the "artefacts" folder for people to look at.
//
// The handles' screen places follow from the start-up scene: the camera
// 2 units in front of the 3 x 3 x 3 grid of the unit cube, zoom 1, whose
// horizontal half-width at distance d is d; so a point (x, y, z) shows at
// the canvas centre plus (x, -y) / (z + 2) times half the canvas width.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/editor/e2e/desktop.h"

namespace voxtrel::test::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr Rgb kClear{239, 228, 176};
// No window manager: no frame, so the canvas is the window's width less the
// control column.
constexpr int kCanvasWidth = 612 - 250;

const fs::path kRunScript = fs::path(VOXTREL_TESTS_DIR).parent_path() / "scripts" / "run-editor.sh";

struct Point {
    int x = 0, y = 0;
};

// A handle of the start-up grid; each coordinate one of -0.5, 0, 0.5.
struct Handle {
    float x, y, z;
};
constexpr Handle kTopLeft{-0.5f, 0.5f, -0.5f};
constexpr Handle kTopRight{0.5f, 0.5f, -0.5f};
constexpr Handle kBottomRight{0.5f, -0.5f, -0.5f};
constexpr Handle kBottomLeft{-0.5f, -0.5f, -0.5f};

bool Reddish(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }

// Started from the folder the tests run in, like the other tests' pictures.
fs::path ArtefactDir() { return fs::current_path() / "artefacts"; }

class EditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Shell("command -v xdotool > /dev/null"), 0) << "xdotool is missing: run scripts/install-deps.sh";
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under an X display (xvfb-run)";
        fs::copy(VOXTREL_EDITOR_RUNTIME_DIR, dir(), fs::copy_options::recursive);
    }

    fs::path dir() const { return temp_.path() / "runtime"; }
    fs::path File(const std::string& name) const { return temp_.path() / name; }

    // Starts the editor and waits for its window and the first frame.
    void Start() {
        editor_ = std::make_unique<Process>(VOXTREL_EDITOR_PROGRAM, dir());
        WaitForEditor();
    }
    void WaitForEditor() {
        const auto window = Xdo::WaitWindow("^quadrimel$");
        ASSERT_TRUE(window) << "no editor window came up; its errors: " << editor_->Stderr();
        main_ = *window;
        ASSERT_TRUE(WaitUntil(
            [&] {
                canvas_ = Screenshot::Take().BoundsOf(kClear);
                return canvas_.w == kCanvasWidth;
            },
            60s))
            << "the canvas never showed its clear colour over its whole width (" << canvas_.w << " px)";
    }

    // A point of the canvas that the File menu covers while it is open,
    // clear of the handles and of the requesters that open from the menu.
    Point MenuCorner() const { return {canvas_.x + 20, canvas_.y + 60}; }

    Point OnScreen(const Handle& h) const {
        const float half = static_cast<float>(canvas_.w) * 0.5f;
        const float d = h.z + 2.0f;
        return {static_cast<int>(std::floor(canvas_.x + half + h.x / d * half)),
                static_cast<int>(std::floor(canvas_.y + static_cast<float>(canvas_.h) * 0.5f - h.y / d * half))};
    }

    void ClickHandle(const Handle& h) {
        const Point p = OnScreen(h);
        ASSERT_TRUE(Reddish(Screenshot::Take().At(p.x, p.y)))
            << "no grab handle shows at " << p.x << ", " << p.y;
        ASSERT_TRUE(Xdo::Click(p.x, p.y));
    }

    // Waits until the middle of the triangle a, b, c shows neither the
    // clear colour nor a handle: the triangle is drawn there.
    bool TriangleShows(const Handle& a, const Handle& b, const Handle& c) {
        const Point pa = OnScreen(a), pb = OnScreen(b), pc = OnScreen(c);
        const Point mid{(pa.x + pb.x + pc.x) / 3, (pa.y + pb.y + pc.y) / 3};
        return WaitUntil(
            [&] {
                const Rgb colour = Screenshot::Take().At(mid.x, mid.y);
                return colour != kClear && !Reddish(colour);
            },
            60s);
    }

    // Distinct colours inside the square the two triangles make: a texture
    // shows several, a plain fill one or two.
    int ColoursInTile(const Screenshot& shot) const {
        const Point tl = OnScreen(kTopLeft), br = OnScreen(kBottomRight);
        std::vector<Rgb> seen;
        for (int y = tl.y + 12; y < br.y - 12; y += 3) {
            for (int x = tl.x + 12; x < br.x - 12; x += 3) {
                const Rgb c = shot.At(x, y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
        }
        return static_cast<int>(seen.size());
    }

    // A menu command by its keys, as a person picks it from the menu bar.
    void Menu(const std::string& menu_key, const std::string& item_key) {
        ASSERT_TRUE(Xdo::Focus(main_));
        ASSERT_TRUE(Xdo::Key(menu_key));
        ASSERT_TRUE(Xdo::Key(item_key));
    }

    // Answers "All data will be lost." with OK.
    void ConfirmLoss() {
        const auto box = Xdo::WaitWindow("^quadrimel$", {main_});
        ASSERT_TRUE(box) << "no confirm box";
        ASSERT_TRUE(Xdo::Focus(*box));
        ASSERT_TRUE(Xdo::Key("Return"));
        ASSERT_TRUE(Xdo::WaitGone(*box));
    }

    // Types a path into the file requester with this title and accepts it.
    void ChooseFile(const std::string& title, const fs::path& path) {
        const auto requester = Xdo::WaitWindow("^" + title + "$");
        ASSERT_TRUE(requester) << "no requester \"" << title << "\"";
        ASSERT_TRUE(Xdo::Focus(*requester));
        ASSERT_TRUE(Xdo::Type(path.string()));
        ASSERT_TRUE(Xdo::Key("Return"));
        // A completion list that popped up while typing may take the first
        // Return for itself.
        for (int i = 0; i < 3 && !Xdo::WaitGone(*requester, 15s); ++i) ASSERT_TRUE(Xdo::Key("Return"));
        ASSERT_TRUE(Xdo::WaitGone(*requester)) << "the requester stayed up";
    }

    // Saves through File > Save as and waits for the file.
    void SaveAs(const fs::path& path) {
        Menu("alt+f", "s");
        ChooseFile("Select tile file to save", path);
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(path); }, 60s)) << path << " was not saved";
    }

    TempDir temp_;
    std::unique_ptr<Process> editor_;
    std::string main_;
    Rect canvas_;
};

TEST_F(EditorEndToEnd, BuildsSavesReopensExportsAndEnds) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Screenshot::Take().SavePng(ArtefactDir() / "editor_e2e_start.png"));

    // Two triangles from the four front corners: one square facing the view.
    for (const Handle& h : {kTopLeft, kTopRight, kBottomRight}) ASSERT_NO_FATAL_FAILURE(ClickHandle(h));
    ASSERT_TRUE(TriangleShows(kTopLeft, kTopRight, kBottomRight)) << "the first triangle is not drawn";
    for (const Handle& h : {kTopLeft, kBottomRight, kBottomLeft}) ASSERT_NO_FATAL_FAILURE(ClickHandle(h));
    ASSERT_TRUE(TriangleShows(kTopLeft, kBottomRight, kBottomLeft)) << "the second triangle is not drawn";
    const Screenshot built = Screenshot::Take();
    ASSERT_TRUE(built.SavePng(ArtefactDir() / "editor_e2e_triangles.png"));
    EXPECT_GE(ColoursInTile(built), 4) << "the triangles show no texture";

    const fs::path saved = File("two.tile"), empty = File("empty.tile"), again = File("again.tile");
    ASSERT_NO_FATAL_FAILURE(SaveAs(saved));

    Menu("alt+f", "n");
    ASSERT_NO_FATAL_FAILURE(ConfirmLoss());
    ASSERT_NO_FATAL_FAILURE(SaveAs(empty));
    EXPECT_NE(ReadBytes(empty), ReadBytes(saved)) << "New left the triangles";
    EXPECT_LT(fs::file_size(empty), fs::file_size(saved));

    Menu("alt+f", "o");
    ASSERT_NO_FATAL_FAILURE(ConfirmLoss());
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Select tile file to open", saved));
    ASSERT_TRUE(TriangleShows(kTopLeft, kTopRight, kBottomRight)) << "the opened tile is not drawn";
    ASSERT_TRUE(Screenshot::Take().SavePng(ArtefactDir() / "editor_e2e_reopened.png"));
    ASSERT_NO_FATAL_FAILURE(SaveAs(again));
    EXPECT_EQ(ReadBytes(again), ReadBytes(saved)) << "the document changed on its way through the file";

    const fs::path exported = File("tile.3ds");
    Menu("alt+f", "e");
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Select 3DS file to export", exported));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(exported) && fs::file_size(exported) > 0; }, 60s));
    int status = -1;
    const std::string info = ShellOutput("assimp info " + Quoted(exported.string()) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\n *Faces: *2\n)"))) << info;

    ASSERT_TRUE(Xdo::Focus(main_));
    ASSERT_TRUE(Xdo::Key("ctrl+F4"));
    const std::optional<int> code = editor_->Wait(60s);
    ASSERT_TRUE(code) << "the editor did not end";
    EXPECT_EQ(*code, 0) << editor_->Stderr();
}

// scripts/run-editor.sh starts the editor in the user's working folder, here
// one whose path holds a space and that holds the user's own surface names
// already: the script adds the runtime files it lacks and replaces none,
// the requester opens in that folder, and a name typed without an
// extension is saved as a tile file there. While the requester is up, the
// canvas shows the scene where the File menu covered it.
TEST_F(EditorEndToEnd, RunScriptStartsInTheUsersFolderWhereTilesAreSaved) {
    const fs::path work = File("my tiles");
    fs::create_directories(work / "config");
    const std::string mine = "mine\r\nyours\r\n";
    std::ofstream(work / "config" / "surfacenames.txt", std::ios::binary) << mine;
    editor_ = std::make_unique<Process>(
        std::vector<std::string>{"bash", kRunScript.string(), work.string()}, temp_.path(),
        std::vector<std::string>{std::string("VOXTREL_EDITOR_PROGRAM=") + VOXTREL_EDITOR_PROGRAM}, temp_.path());
    ASSERT_NO_FATAL_FAILURE(WaitForEditor());
    EXPECT_EQ(ReadBytes(work / "config" / "surfacenames.txt"), mine) << "the user's list was replaced";
    EXPECT_TRUE(fs::exists(work / "gfx" / "selected.bmp"));
    EXPECT_TRUE(fs::exists(work / "tex" / "stone" / "slate.jpg"));

    Menu("alt+f", "s");
    const auto requester = Xdo::WaitWindow("^Select tile file to save$");
    ASSERT_TRUE(requester) << "no requester";
    const Point uncovered = MenuCorner();
    EXPECT_TRUE(WaitUntil([&] { return Screenshot::Take().At(uncovered.x, uncovered.y) == kClear; }, 30s))
        << "where the menu was, the canvas does not show the scene again";
    ASSERT_TRUE(Screenshot::Take().SavePng(ArtefactDir() / "editor_e2e_requester.png"));
    ASSERT_TRUE(Xdo::Focus(*requester));
    ASSERT_TRUE(Xdo::Type("castle"));
    ASSERT_TRUE(Xdo::Key("Return"));
    ASSERT_TRUE(Xdo::WaitGone(*requester));
    const fs::path saved = work / "castle.tile";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(saved); }, 60s)) << "castle.tile was not saved in the working folder";
    EXPECT_FALSE(fs::exists(work / "castle"));
    EXPECT_NE(ReadBytes(saved).find("SURF\r\nyours\r\n"), std::string::npos) << "the user's surface names were not read";

    ASSERT_TRUE(Xdo::Focus(main_));
    ASSERT_TRUE(Xdo::Key("ctrl+F4"));
    const std::optional<int> code = editor_->Wait(60s);
    ASSERT_TRUE(code) << "the editor did not end";
    EXPECT_EQ(*code, 0) << editor_->Stderr();
}

TEST_F(EditorEndToEnd, WithoutTheTextureFolderItEndsWithItsErrorAndMinusOne) {
    fs::remove_all(dir() / "tex");
    Process editor(VOXTREL_EDITOR_PROGRAM, dir());
    const std::optional<int> code = editor.Wait(60s);
    ASSERT_TRUE(code) << "the editor did not end";
    EXPECT_EQ(*code, 255);
    EXPECT_NE(editor.Stderr().find("failed to read current directory"), std::string::npos) << editor.Stderr();
}

// The folder the script starts the editor in, without a display: a stand-in
// editor prints its working directory.
TEST(RunEditorScript, TheWorkingFolderIsTheArgumentOrTheUsersDataFolder) {
    TempDir temp;
    const std::string script = Quoted(kRunScript.string());
    const auto folder_of = [&](const std::string& env, const std::string& args) {
        int status = -1;
        std::string out = ShellOutput("cd " + Quoted(temp.path().string()) + " && env -u XDG_DATA_HOME " + env +
                                          " VOXTREL_EDITOR_PROGRAM=/bin/pwd bash " + script + args + " 2>/dev/null",
                                      &status);
        EXPECT_EQ(status, 0) << out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    const fs::path data = temp.path() / "data home", home = temp.path() / "home dir";
    EXPECT_EQ(folder_of("XDG_DATA_HOME=" + Quoted(data.string()), ""), (data / "voxtrel-editor").string());
    EXPECT_EQ(folder_of("HOME=" + Quoted(home.string()), ""), (home / ".local" / "share" / "voxtrel-editor").string());
    EXPECT_EQ(folder_of("HOME=" + Quoted(home.string()), " " + Quoted("my tiles")), (temp.path() / "my tiles").string())
        << "a relative folder is taken from where the script was started";

    // Filled on first use; what the user changed stays at the next start.
    const fs::path work = data / "voxtrel-editor";
    for (const auto& entry : fs::recursive_directory_iterator(VOXTREL_EDITOR_RUNTIME_DIR)) {
        const fs::path copy = work / fs::relative(entry.path(), VOXTREL_EDITOR_RUNTIME_DIR);
        EXPECT_TRUE(fs::exists(copy)) << copy;
    }
    std::ofstream(work / "tex" / "bricks.jpg", std::ios::binary) << "my own bricks";
    fs::remove(work / "gfx" / "selected.bmp");
    folder_of("XDG_DATA_HOME=" + Quoted(data.string()), "");
    EXPECT_EQ(ReadBytes(work / "tex" / "bricks.jpg"), "my own bricks");
    EXPECT_EQ(ReadBytes(work / "gfx" / "selected.bmp"),
              ReadBytes(fs::path(VOXTREL_EDITOR_RUNTIME_DIR) / "gfx" / "selected.bmp"));
}

}  // namespace
}  // namespace voxtrel::test::e2e
