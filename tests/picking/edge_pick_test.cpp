// Picks along the shared edges and through the shared corners of a mesh:
// the mouse or a probe often sits exactly over a grid line of a tile, and
// such a pick must hit one of the triangles there, never slip between them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "tests/support/edge_grid.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class EdgePickTest : public EngineTest {
protected:
    static MeshPtr GridMesh(const EdgeGrid& grid) {
        MeshPtr mesh = CreateMesh();
        const SurfacePtr surface = CreateSurface(mesh);
        for (const Vector3& v : grid.Vertices()) AddVertex(surface, v.x, v.y, v.z);
        for (const auto& t : grid.Triangles()) AddTriangle(surface, t[0], t[1], t[2]);
        EntityPickMode(mesh, 2);
        return mesh;
    }

    // The matrices a render of an 800 x 600 view would have stored: 90
    // degrees across, near 0.1, far 1000.
    static CameraPtr View(float x, float y, float z, float pitch) {
        TvoxtrelGlobal::width = 800;
        TvoxtrelGlobal::height = 600;
        CameraPtr camera = CreateCamera();
        PositionEntity(camera, x, y, z);
        RotateEntity(camera, pitch, 0, 0);
        const TMatrix view = camera->mat.Inverse();
        for (int i = 0; i < 16; ++i) camera->mod_mat[i] = view.grid[i / 4][i % 4];
        camera->mod_mat[15] = 1.0;
        const double n = 0.1, f = 1000.0;
        const double projection[16] = {1, 0, 0, 0, 0, 800.0 / 600.0, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                       0, 0, -2 * f * n / (f - n), 0};
        for (int i = 0; i < 16; ++i) camera->proj_mat[i] = projection[i];
        camera->viewport[2] = 800;
        camera->viewport[3] = 600;
        return camera;
    }
};

// Line picks through the grid's shared edges and corners, also in the
// vertical plane of a grid line; the mesh at the origin, and moved by an
// amount that is not exact in binary (the rays move with it).
TEST_F(EdgePickTest, LinePicksAlongSharedEdgesAndThroughCornersHit) {
    for (const EdgeGrid& grid : EdgeGrids(24)) {
        for (const Vector3 shift : {Vector3{}, Vector3{0.1f, -0.7f, 0.3f}}) {
            SCOPED_TRACE(testing::Message() << grid.name << ", moved by " << shift.x);
            ResetEngineState();
            const MeshPtr mesh = GridMesh(grid);
            PositionEntity(mesh, shift.x, shift.y, shift.z);
            int misses = 0, rays = 0;
            for (const Line3& ray : grid.SharedEdgeRays()) {
                const Vector3 o = ray.origin + shift;
                ++rays;
                if (LinePick(o.x, o.y, o.z, ray.dir.x, ray.dir.y, ray.dir.z) == mesh) continue;
                if (++misses <= 3) ADD_FAILURE() << "missed: " << o.x << ", " << o.y << ", " << o.z;
            }
            EXPECT_EQ(misses, 0) << "of " << rays;
        }
    }
}

// A camera right over a grid line of a 128 x 128 hilly grid: every pixel
// of the view's centre column looks along the vertical plane of that line.
TEST_F(EdgePickTest, CameraPicksDownTheCentreColumnOverAGridLineHit) {
    EdgeGrid grid;
    grid.cells = 128;
    grid.hilly = true;
    struct Case {
        const char* name;
        float z, pitch;
    } cases[] = {{"looking ahead and down", grid.Z(10), 50}, {"looking straight down", grid.Z(64), 90}};
    const MeshPtr mesh = GridMesh(grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraPtr camera = View(grid.X(64), 8, c.z, c.pitch);
        EXPECT_EQ(CameraPick(camera, 400, 300), mesh);
        int misses = 0;
        for (int row = 0; row < 600; ++row) misses += CameraPick(camera, 400, float(row)) != mesh;
        EXPECT_EQ(misses, 0);
        FreeEntity(camera);
    }
}

}  // namespace
}  // namespace voxtrel::test
