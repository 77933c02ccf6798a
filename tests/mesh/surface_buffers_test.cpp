// Vertex buffers of a surface on a real GL context.

#include <GL/glew.h>

#include <memory>
#include <vector>

#include "engine/mesh/surface.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel {
namespace {

// Runs on a live GL context so buffer ids, sizes and contents can be queried directly.
class SurfaceBuffers : public test::GLTest {
protected:
    // A strip of n triangles over n + 2 vertices.
    static std::shared_ptr<TSurface> Strip(int n) {
        auto s = std::make_shared<TSurface>();
        // Vertex i sits at (i, i % 2, 1), a zigzag that gives each strip triangle area.
        for (int i = 0; i < n + 2; ++i) s->AddVertex(static_cast<float>(i), static_cast<float>(i % 2), 1.0f);
        for (int i = 0; i < n; ++i) s->AddTriangle(i, i + 1, i + 2);
        return s;
    }

    static GLint BufferSize(GLenum target, GLuint id) {
        GLint size = -1;
        // Binds the buffer to read its size and leaves it bound; the result stays -1 if the query
        // writes nothing.
        glBindBufferARB(target, id);
        glGetBufferParameterivARB(target, GL_BUFFER_SIZE_ARB, &size);
        return size;
    }

    static bool AnyBufferAlive(const std::array<unsigned int, 7>& ids) {
        // Only the first six slots are checked; the seventh stays 0 in these tests.
        for (int i = 0; i < 6; ++i) {
            if (ids[i] != 0 && glIsBufferARB(ids[i])) return true;
        }
        return false;
    }
};

TEST_F(SurfaceBuffers, ThresholdOf250TrianglesDecidesBuffers) {
    auto small = Strip(249);
    // 249 triangles fall below the 250 threshold, so no buffers are made.
    EXPECT_FALSE(small->PrepareBuffersForDraw(true));
    EXPECT_EQ(small->vbo_id[0], 0u);

    auto large = Strip(250);
    EXPECT_TRUE(large->PrepareBuffersForDraw(true));
    for (int i = 0; i < 6; ++i) EXPECT_NE(large->vbo_id[i], 0u) << i;
    EXPECT_EQ(large->vbo_id[6], 0u);
    EXPECT_EQ(large->reset_vbo, 0);
    // 252 vertices times 12 bytes (three floats) for slot 0, 8 for slot 2 and 16 for slot 4;
    // indices take 6 bytes per triangle, three 16-bit values.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, large->vbo_id[0]), 252 * 12);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, large->vbo_id[2]), 252 * 8);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, large->vbo_id[4]), 252 * 16);
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER_ARB, large->vbo_id[5]), 250 * 6);

    auto unbuffered = Strip(300);
    // With false, no buffers are made whatever the triangle count.
    EXPECT_FALSE(unbuffered->PrepareBuffersForDraw(false));
    EXPECT_EQ(unbuffered->vbo_id[0], 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfaceBuffers, CuttingBelowThresholdDeletesAndGrowingMakesNew) {
    auto s = Strip(300);
    ASSERT_TRUE(s->PrepareBuffersForDraw(true));
    const auto old_ids = s->vbo_id;
    // Removing 100 triangles from the end leaves 200, below the threshold, so the next prepare
    // must delete the buffers.
    for (int i = 0; i < 100; ++i) TSurface::RemoveTri(s, s->no_tris - 1);
    ASSERT_EQ(s->no_tris, 200);
    EXPECT_FALSE(s->PrepareBuffersForDraw(true));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s->vbo_id[i], 0u);
    EXPECT_FALSE(AnyBufferAlive(old_ids));

    for (int i = 0; i < 60; ++i) s->AddTriangle(i, i + 1, i + 2);
    s->reset_vbo = 0;  // a fresh buffer set is filled whatever the bits say
    ASSERT_TRUE(s->PrepareBuffersForDraw(true));
    EXPECT_NE(s->vbo_id[0], 0u);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, s->vbo_id[3]), s->no_verts * 12);
    // 200 plus the 60 added triangles gives 260, over the threshold again.
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER_ARB, s->vbo_id[5]), 260 * 6);
}

TEST_F(SurfaceBuffers, UploadsPositionsAndClearsBits) {
    auto s = Strip(250);
    s->UpdateVBO();
    EXPECT_EQ(s->reset_vbo, 0);
    s->VertexCoords(3, 7, 8, 9);
    // Moving a vertex sets only bit 0, the position buffer.
    EXPECT_EQ(s->reset_vbo, 1);
    s->UpdateVBO();
    float p[3] = {};
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, s->vbo_id[0]);
    // Reads vertex 3's 12 bytes back; z is stored negated, so 9 comes back as -9.
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 3 * 12, 12, p);
    EXPECT_FLOAT_EQ(p[0], 7.0f);
    EXPECT_FLOAT_EQ(p[2], -9.0f);
    s->AddTriangle(0, 1, 2);
    // Adding a triangle sets bits 0, 1 and 4, giving 0x13.
    EXPECT_EQ(s->reset_vbo, 0x13);
}

// A buffered surface that gains vertices must not leave its normal and
// colour buffers at the old size: drawing would read past their end.
TEST_F(SurfaceBuffers, GrowingVertexCountResizesEveryVertexBuffer) {
    auto s = Strip(250);
    s->UpdateVBO();
    const int v = s->AddVertex(0, 0, 0);
    s->AddTriangle(v, 0, 1);  // marks positions, coordinates and triangles only
    s->UpdateVBO();
    const GLint verts = s->no_verts;
    // Slots 3 and 4 must match the new vertex count even though the triangle did not mark them.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, s->vbo_id[3]), verts * 12);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, s->vbo_id[4]), verts * 16);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfaceBuffers, FreeVBOAndDestructionDeleteBuffers) {
    auto s = Strip(250);
    s->UpdateVBO();
    auto ids = s->vbo_id;
    s->FreeVBO();
    EXPECT_EQ(s->vbo_id[0], 0u);
    EXPECT_FALSE(AnyBufferAlive(ids));
    // FreeVBO zeroes the ids, so a second call has nothing left to delete.
    s->FreeVBO();  // twice is harmless

    s->UpdateVBO();
    ids = s->vbo_id;
    ASSERT_TRUE(AnyBufferAlive(ids));
    s.reset();
    // Dropping the last shared_ptr destroys the surface, which must delete its buffers.
    EXPECT_FALSE(AnyBufferAlive(ids));
}

// A deformed copy holds positions only: its buffers never read past the
// arrays it has.
TEST_F(SurfaceBuffers, PositionsOnlySurfaceUploadsWhatItHas) {
    auto source = Strip(250);
    TSurface copy;
    copy.no_verts = source->no_verts;
    copy.vert_coords = source->vert_coords;
    copy.RefreshBuffers();
    EXPECT_NE(copy.vbo_id[0], 0u);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, copy.vbo_id[0]), copy.no_verts * 12);
    // The copy has no data for slot 3, so that buffer is left at size 0.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER_ARB, copy.vbo_id[3]), 0);
    EXPECT_EQ(copy.reset_vbo, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace voxtrel
