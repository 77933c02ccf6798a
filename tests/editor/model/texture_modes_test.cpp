// The six texture-coordinate projections on the cases that tell them apart.
#include "editor/model/texture_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "editor/model/document.h"
#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {
namespace {

// One table row: a label for SCOPED_TRACE, the mode as a plain int so that values outside the
// known modes (6, -1) can be passed, three corner positions, and the expected coordinates.
struct ModeCase {
    const char* what;
    int mode;
    TrianglePositions corners;
    std::optional<TriangleUVs> expected;   // nothing: the stored coordinates stay
};

// Corners on the +z axis rotated by an angle (degrees) around y.
CornerPosition AtAngle(double degrees, float y = 0.0f) {
    // Degrees to radians, then sine for x and cosine for z. For example, 90 degrees gives (1, y,
    // 0) and 0 degrees gives (0, y, 1).
    const double r = degrees * 3.14159265358979323846 / 180.0;
    return {static_cast<float>(std::sin(r)), y, static_cast<float>(std::cos(r))};
}

// The expected u for a corner at this angle is degrees / 90, so 90 gives 1 and 45 gives 0.5. The
// sphere wrap case passes 190 for the corner placed at -170, which is -170 + 360.
float U(double degrees) { return static_cast<float>(degrees) * (1.0f / 90.0f); }
// The expected sphere v for a corner's y. For y = 0 it is 0, which is why the sphere cases with
// every corner at y 0 expect v 0.
float SphereV(float y) { return static_cast<float>(std::sin(y * 0.05483113556160755)); }

// The fixed result for MTRIS, whatever the positions. The first case uses three identical corners
// to show that the positions play no part.
const TriangleUVs kTris{CornerUV{0, 0}, CornerUV{1, 0}, CornerUV{1, 1}};

// The rows read as patterns in the expected values. On a level cube or cube2 top, u = x - 0.5 and
// v = z - 0.5: for example, (0.5, 0.5, 0.5) gives (0, 0). On a vertical side, v = y + 0.5, so y =
// 1 gives 1.5. For sphere and cylinder, u follows the angle around y. For the planar mode, rows
// whose extents tie expect nothing, and so do modes 6 and -1.
const ModeCase kCases[] = {
    {"tris, any triangle", MTRIS, {{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}}, kTris},
    {"cube, level top", MCUBE, {{{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
     TriangleUVs{CornerUV{-1, -1}, CornerUV{0, -1}, CornerUV{0, 0}}},
    {"cube, side", MCUBE, {{{0.5f, 0, 0.25f}, {0.5f, 1, 0.25f}, {0.5f, 1, -0.5f}}},
     TriangleUVs{CornerUV{0.75f, 0.5f}, CornerUV{0.75f, 1.5f}, CornerUV{0, 1.5f}}},
    // 0.4, 0.5 and 0.6 share floor 0 at scale 100; 4, 5, 6 differ at 1000.
    {"cube, y 0.004..0.006 is level", MCUBE, {{{0, 0.004f, 0}, {1, 0.006f, 0}, {1, 0.005f, 1}}},
     TriangleUVs{CornerUV{-0.5f, -0.5f}, CornerUV{0.5f, -0.5f}, CornerUV{0.5f, 0.5f}}},
    {"cylinder, y 0.004..0.006 is level", MZYLINDER, {{{0, 0.004f, 0}, {1, 0.006f, 0}, {1, 0.005f, 1}}},
     TriangleUVs{CornerUV{-0.5f, -0.5f}, CornerUV{0.5f, -0.5f}, CornerUV{0.5f, 0.5f}}},
    {"cube2, y 0.004..0.006 is not level; z is", MCUBE2, {{{0, 0.004f, 0}, {1, 0.006f, 0}, {1, 0.005f, 0}}},
     TriangleUVs{CornerUV{0.5f, 0.504f}, CornerUV{1.5f, 0.506f}, CornerUV{1.5f, 0.505f}}},
    {"cube2, y 0.004..0.006, nothing level", MCUBE2, {{{0, 0.004f, 0}, {1, 0.006f, 0}, {1, 0.005f, 1}}},
     TriangleUVs{CornerUV{0, 0.504f}, CornerUV{1, 0.506f}, CornerUV{2, 0.505f}}},
    {"cube2, plane x = 0.5", MCUBE2, {{{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, -0.5f}}},
     TriangleUVs{CornerUV{0.5f, 0.5f}, CornerUV{0.5f, 1.5f}, CornerUV{0, 1.5f}}},
    {"cube2, plane z = -0.5", MCUBE2, {{{0, 0, -0.5f}, {0, 1, -0.5f}, {0.5f, 1, -0.5f}}},
     TriangleUVs{CornerUV{0.5f, 0.5f}, CornerUV{0.5f, 1.5f}, CornerUV{1, 1.5f}}},
    {"cube2, level top", MCUBE2, {{{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
     TriangleUVs{CornerUV{-1, -1}, CornerUV{0, -1}, CornerUV{0, 0}}},
    {"sphere, 170 -170 175 wraps", MSPHERE, {{AtAngle(170, 0.5f), AtAngle(-170), AtAngle(175, -1)}},
     TriangleUVs{CornerUV{U(170), SphereV(0.5f)}, CornerUV{U(190), 0}, CornerUV{U(175), SphereV(-1)}}},
    {"sphere, 100 120 140: minimum starts at 0", MSPHERE, {{AtAngle(100), AtAngle(120), AtAngle(140)}},
     TriangleUVs{CornerUV{U(100), 0}, CornerUV{U(120), 0}, CornerUV{U(140), 0}}},
    {"sphere, 90 100 -95 spans 195", MSPHERE, {{AtAngle(90), AtAngle(100), AtAngle(-95)}},
     TriangleUVs{CornerUV{U(90), 0}, CornerUV{U(100), 0}, CornerUV{U(265), 0}}},
    {"sphere, the axis itself", MSPHERE, {{{0, 0, 0}, AtAngle(10), AtAngle(20)}},
     TriangleUVs{CornerUV{0, 0}, CornerUV{U(10), 0}, CornerUV{U(20), 0}}},
    {"cylinder, side", MZYLINDER, {{AtAngle(0, 0), AtAngle(45, 1), AtAngle(-30, 0)}},
     TriangleUVs{CornerUV{0, 0.5f}, CornerUV{U(45), 1.5f}, CornerUV{U(-30), 0.5f}}},
    {"planar, tie e_x = e_y", MPLANE, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, std::nullopt},
    {"planar, x and y", MPLANE, {{{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}}},
     TriangleUVs{CornerUV{0, 0}, CornerUV{1, 0}, CornerUV{1, 1}}},
    {"planar, x and z", MPLANE, {{{0, 0, 0}, {1, 0, 0.5f}, {1, 0.25f, 0.5f}}},
     TriangleUVs{CornerUV{0, 0}, CornerUV{1, 1}, CornerUV{1, 1}}},
    {"planar, y and z", MPLANE, {{{0, 0, 0}, {0.5f, 0, 1}, {0.5f, 0.75f, 1}}},
     TriangleUVs{CornerUV{0, 0}, CornerUV{0, 1}, CornerUV{1, 1}}},
    // All at y = 2: the running bounds start at -1..1, so e_y is 1, not 0.
    {"planar, y = 2 throughout", MPLANE, {{{0, 2, 0}, {0.8f, 2, 0.5f}, {0.4f, 2, 0.5f}}},
     TriangleUVs{CornerUV{0, 2}, CornerUV{1, 2}, CornerUV{0.5f, 2}}},
    {"mode 6", 6, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, std::nullopt},
    {"mode -1", -1, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, std::nullopt},
};

// ASSERT_EQ on presence stops the whole test at the first row whose result is present when it
// should be absent, or the reverse. The 2e-6 tolerance absorbs single-precision rounding in sin,
// cos and the division by 90.
TEST(TextureModes, EachModeOnItsCases) {
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto got = TextureModeUV(c.mode, c.corners);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        // Both results are empty here, so there are no coordinates to compare.
        if (!got) continue;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((*got)[i].u, (*c.expected)[i].u, 2e-6f) << "corner " << i;
            EXPECT_NEAR((*got)[i].v, (*c.expected)[i].v, 2e-6f) << "corner " << i;
        }
    }
}

// In single precision 0.29f * 100 rounds up to 29 and would join 0.2901f and
// 0.2902f on one level; the exact product lies just below 29.
TEST(TextureModes, LevelTestsFloorTheExactProduct) {
    const float y = 0.29f;   // 28.999999165534973 in double, 29.0f in float
    // Checks the premise: if the double product floored to 29, the first corner would share a
    // level with the other two and the test would not tell the two ways of rounding apart.
    ASSERT_EQ(std::floor(static_cast<double>(y) * 100.0), 28.0);
    const TrianglePositions p{{{0, y, 0}, {1, 0.2901f, 0}, {1, 0.2902f, 1}}};
    // A non-level cube triangle takes the side projection, where v = y + 0.5, as in the "cube,
    // side" row.
    const auto uv = TextureModeUV(MCUBE, p);
    ASSERT_TRUE(uv);
    // 29.01 and 29.02 floor to 29, the first corner to 28: not level.
    EXPECT_FLOAT_EQ((*uv)[0].v, y + 0.5f);
}

// Adds nothing to EditorTest; it exists only to give TEST_F a fixture name.
class TextureModeUpdate : public EditorTest {};

TEST_F(TextureModeUpdate, UnknownModeWritesTheStoredCoordinates) {
    StartDocument({"a"});
    const TrisPtr t = Tri({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    Surface(0)->addtris(t, 0);
    // Stored coordinates are set on vertex 1 before any mode is applied, so each pass can check
    // that they survived.
    t->V[1]->uv(0.25f, 0.75f);
    for (const int mode : {6, -1, int{MPLANE}}) {   // the planar tie keeps them too
        SCOPED_TRACE(mode);
        // The mode is set on the static before setpickmode, which is the call that applies it
        // here.
        T3dmesh::UVMODE = mode;
        T3dmesh::setpickmode();
        EXPECT_EQ(t->V[1]->u, 0.25f);
        // Checks the surface's own copy as well as the vertex object, so both places must keep the
        // stored values.
        EXPECT_EQ(VertexU(Surface(0)->surface, 1), 0.25f);
        EXPECT_EQ(VertexV(Surface(0)->surface, 1), 0.75f);
    }
}

}  // namespace
}  // namespace voxtrel::editor::test
