// Bad input through the plain-function layer: each row must give its null,
// 0 or clear result, and cost no more memory than the data it was given
// warrants, whatever sizes it claims. The suite also runs under AddressSanitizer
// and UndefinedBehaviorSanitizer, where an overflow or a stray read aborts.

#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "platform/stream.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

// The engine set up on the fixture's window.
class BadInputTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        InitEngineGraphics();
    }
};

// The process's peak resident size so far, in KiB.
long PeakResidentKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// EntityInView of a cube centred at (x, y, z) with that cull radius (0: its
// own), through a camera at the origin with that far range, as last rendered.
int CubeInView(float x, float y, float z, float cull_radius, float far_range) {
    const CameraPtr camera = CreateCamera();
    CameraRange(camera, 1, far_range);
    RenderWorld();
    const MeshPtr cube = CreateCube();
    PositionEntity(cube, x, y, z);
    if (cull_radius > 0) MeshCullRadius(cube, cull_radius);
    const int reach = EntityInView(cube, camera);
    FreeEntity(cube);
    FreeEntity(camera);
    return reach;
}

// A committed fixture file (tests/platform/fixtures/README.md tells how
// each was made).
std::string Fixture(const std::string& name) {
    return std::string(VOXTREL_TESTS_DIR) + "/platform/fixtures/" + name;
}

struct BadInput {
    const char* name;
    std::function<bool()> gives_its_result;
};

TEST_F(BadInputTest, EachGivesItsNullZeroOrClearResultCheaply) {
    const BadInput rows[] = {
        // Frame count times width, and six cube faces times width, beyond int.
        {"CreateTexture(131073, 1, 1, 32768)", [] { return CreateTexture(131073, 1, 1, 32768) == nullptr; }},
        {"CreateTexture(715827883, 1, 128, 1)", [] { return CreateTexture(715827883, 1, 128, 1) == nullptr; }},
        // How far a visible entity reaches, held within int; NaN gives 0.
        {"EntityInView, NaN position", [] { return CubeInView(std::nanf(""), 0, 5, 0, 100) == 0; }},
        {"EntityInView, MeshCullRadius(1e20)", [] { return CubeInView(0, 0, 5, 1e20f, 100) == INT_MAX; }},
        {"EntityInView, z = 2.2e9 in CameraRange(1, 1e10)", [] { return CubeInView(0, 0, 2.2e9f, 0, 1e10f) == INT_MAX; }},
        {"EntityInView, an ordinary cube", [] { return CubeInView(0, 0, 5, 0, 100) == 5; }},
        // Child numbers outside 1..count, with no arithmetic overflow.
        {"GetChild(INT_MIN), GetChild(0), GetChild(INT_MAX)", [] {
             const EntityPtr root = CreatePivot();
             const EntityPtr child = CreatePivot(root);
             return GetChild(root, INT_MIN) == nullptr && GetChild(root, 0) == nullptr &&
                    GetChild(root, INT_MAX) == nullptr && GetChild(root, 1) == child;
         }},
        // A negative pick radius is a plain ray: a unit ball 5 ahead is hit
        // on its near side.
        {"LinePick(..., -1)", [] {
             const EntityPtr ball = CreatePivot();
             PositionEntity(ball, 0, 0, 5);
             EntityPickMode(ball, 1);
             const bool hit = LinePick(0, 0, 0, 0, 0, 10, -1) == ball;
             FreeEntity(ball);
             return hit && std::fabs(PickedZ() - 4) < 1e-5f && std::fabs(PickedTime() - 0.4f) < 1e-6f;
         }},
        // A few header bytes that claim 32768 x 8192 pixels: memory and time
        // follow the data actually there.
        {"LoadTexture, 69-byte PNG claiming 32768 x 8192",
         [] { return LoadTexture(Fixture("png-claims-32768x8192.png")) == nullptr; }},
        {"LoadTexture, 69-byte interlaced PNG claiming 32768 x 8192",
         [] { return LoadTexture(Fixture("png-interlaced-claims-32768x8192.png")) == nullptr; }},
        {"LoadTexture, 777-byte JPEG claiming 32768 x 8192",
         [] { return LoadTexture(Fixture("jpeg-claims-32768x8192.jpg")) == nullptr; }},
        {"LoadTexture, 280-byte progressive JPEG claiming 32768 x 8192",
         [] { return LoadTexture(Fixture("jpeg-progressive-claims-32768x8192.jpg")) == nullptr; }},
        // A JPEG whose scan is cut short and followed by its end marker:
        // shown as other viewers show it, padded with grey.
        {"LoadTexture, JPEG scan cut short before its end marker",
         [] { return LoadTexture(Fixture("jpeg-scan-cut-then-end-marker.jpg")) != nullptr; }},
        // Streams are regular files only: a FIFO, whose open for writing
        // waits for a reader, gives null at once.
        {"WriteFile, ReadFile, OpenFile on a FIFO", [] {
             std::string dir = (std::filesystem::temp_directory_path() / "voxtrel-fifo-XXXXXX").string();
             if (!mkdtemp(dir.data())) return false;
             const std::string fifo = dir + "/pipe";
             const bool made = mkfifo(fifo.c_str(), 0600) == 0;
             const bool refused = made && WriteFile(fifo) == nullptr && ReadFile(fifo) == nullptr &&
                                  OpenFile(fifo) == nullptr;
             std::filesystem::remove_all(dir);
             return refused;
         }},
    };
    constexpr long kFewMegabytesKib = 32 * 1024;
    for (const BadInput& row : rows) {
        const long before = PeakResidentKib();
        EXPECT_TRUE(row.gives_its_result()) << row.name;
        EXPECT_LT(PeakResidentKib() - before, kFewMegabytesKib) << row.name;
    }
}

}  // namespace
}  // namespace voxtrel::test
