// The 3DS exporter: chunk layout and lengths, positions and names.
#include "editor/files/export_3ds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/scene/pivot.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/files/chunks_3ds.h"
#include "tests/support/file_size_limit.h"

namespace voxtrel::editor::test {
namespace {

// The editor's own call: no texture, colour CCCCCC.
constexpr int kEditorColour = 13421772;

class Export3dsTest : public EditorTest {
protected:
    // Exports the document's mesh and parses the file into its one main chunk.
    Chunk Export(const std::string& texture = "", int colour = kEditorColour) {
        // export3ds returns 1 on success and 0 on a refusal or a failed write, as the later tests
        // check.
        EXPECT_EQ(export3ds(T3dmesh::Mesh, "out.3ds", texture, colour), 1);
        bytes = ReadAll("out.3ds");
        auto top = ChunkParser(bytes).Parse();
        EXPECT_EQ(top.size(), 1u);
        // Returns a default Chunk when nothing parsed, so the caller still gets a value after the
        // expectation fails.
        return top.empty() ? Chunk{} : top[0];
    }
    // Dereferences the 0x3D3D lookup, so it needs a main chunk that has one.
    static std::vector<const Chunk*> Objects(const Chunk& main) { return main.Find(0x3D3D)->All(0x4000); }
    // Drops the trailing NUL that DataBefore keeps in an object's data.
    static std::string ObjectName(const Chunk& object) { return object.data.substr(0, object.data.size() - 1); }

    std::string bytes;
};

TEST_F(Export3dsTest, EmptySurfacesGiveTheDocumentedSizesAndNames) {
    StartDocument({"a", "b", "c"});
    const Chunk main = Export();
    // Three empty surfaces: 160 bytes of material chunk (checked below), 128 per object, and 42
    // for the rest, 586 in all.
    EXPECT_EQ(bytes.size(), 42u + 160 + 128 * 3);
    EXPECT_EQ(main.id, 0x4D4D);
    EXPECT_EQ(main.Find(0x0002)->Int(0), 3u);
    const Chunk& editor = *main.Find(0x3D3D);
    EXPECT_EQ(editor.Find(0x3D3E)->Int(0), 3u);
    EXPECT_EQ(editor.Find(0xAFFF)->length, 160u);
    EXPECT_EQ(editor.Find(0x0100)->Float(0), 1.0f);
    const auto objects = Objects(main);
    ASSERT_EQ(objects.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(objects[k]->length, 128u);
        // Numbers start at 1 and are padded to two digits.
        EXPECT_EQ(ObjectName(*objects[k]), "mesh0" + std::to_string(k + 1));
        // An empty surface writes a vertex list whose count is zero.
        EXPECT_EQ(objects[k]->Find(0x4100)->Find(0x4110)->Short(0), 0);
    }
}

TEST_F(Export3dsTest, TheMaterialChunk) {
    StartDocument({"a"});
    const Chunk plain = Export();
    const Chunk& material = *plain.Find(0x3D3D)->Find(0xAFFF);
    // The name is stored with its NUL, 9 bytes.
    EXPECT_EQ(material.Find(0xA000)->data, std::string("Material\0", 9));
    EXPECT_EQ(material.Find(0xA010)->Find(0x0011)->data, std::string("\0\0\1", 3));
    EXPECT_EQ(material.Find(0xA020)->Find(0x0011)->data, std::string("\0\0\1", 3));
    EXPECT_EQ(material.Find(0xA040)->Find(0x0030)->Short(0), 75);
    EXPECT_EQ(material.Find(0xA041)->Find(0x0030)->Short(0), 20);
    EXPECT_EQ(material.Find(0xA087)->Float(0), 1.0f);
    EXPECT_EQ(material.Find(0xA200), nullptr);

    // The texture adds an 0xA200 chunk: 183 - 160 = 23 bytes. That is its 6-byte header plus an
    // 0xA300 of 6 + 11 bytes for the 10-character name and its NUL.
    const Chunk with_texture = Export("0123456789", 0);
    const Chunk& textured = *with_texture.Find(0x3D3D)->Find(0xAFFF);
    EXPECT_EQ(textured.length, 183u);
    // Colour 0 turns the 0xA020 bytes to zeros.
    EXPECT_EQ(textured.Find(0xA020)->Find(0x0011)->data, std::string("\0\0\0", 3));
    EXPECT_EQ(textured.Find(0xA200)->length, 23u);
    EXPECT_EQ(textured.Find(0xA200)->Find(0xA300)->length, 17u);
    EXPECT_EQ(textured.Find(0xA200)->Find(0xA300)->data, std::string("0123456789\0", 11));
}

TEST_F(Export3dsTest, OneTriangleWithYAndZExchanged) {
    StartDocument({"a"});
    const TrisPtr t = Tri({0.5f, 0.25f, -0.5f}, {1, 0, 0}, {0, 1, 0});
    Surface(0)->addtris(t, 1);
    t->V[0]->uv(1.0f, 0.25f);
    T3dmesh::UVMODE = 99;   // the rebuild keeps the stored coordinates
    T3dmesh::setpickmode();
    const Chunk main = Export();
    const Chunk& object = *Objects(main)[0];
    // The object is 6 header bytes + 7 for "mesh01\0" + 195 for the trimesh. The empty trimesh is
    // 115 bytes, and one triangle adds 22 per vertex and 14 for the face.
    EXPECT_EQ(object.length, 208u);
    const Chunk& trimesh = *object.Find(0x4100);
    EXPECT_EQ(trimesh.length, 22u * 3 + 14 + 115);

    const Chunk& verts = *trimesh.Find(0x4110);
    // After the 2-byte count, each vertex takes 12 bytes. The source (0.5, 0.25, -0.5) is written
    // as x 0.5, then the source z -0.5, then the source y 0.25.
    EXPECT_EQ(verts.Short(0), 3);
    EXPECT_EQ(verts.Float(2), 0.5f);
    EXPECT_EQ(verts.Float(6), -0.5f);
    EXPECT_EQ(verts.Float(10), 0.25f);
    const Chunk& uvs = *trimesh.Find(0x4140);
    // The stored uv (1.0, 0.25) comes out as u 1.0 and v -0.25: v is negated.
    EXPECT_EQ(uvs.Float(2), 1.0f);
    EXPECT_EQ(uvs.Float(6), -0.25f);
    EXPECT_EQ(trimesh.Find(0x4111)->Short(2), 0x0700);
    // 54 = 6 header bytes + 12 floats.
    EXPECT_EQ(trimesh.Find(0x4160)->length, 54u);
    EXPECT_EQ(trimesh.Find(0x4160)->Float(16), 1.0f);   // the y axis

    // Corners a, b, c as renewed are listed c, b, a.
    const Chunk& faces = *trimesh.Find(0x4120);
    // Count 1, then the three corner indices in reverse order, then a flags word.
    EXPECT_EQ(faces.Short(0), 1);
    EXPECT_EQ(faces.Short(2), 2);
    EXPECT_EQ(faces.Short(4), 1);
    EXPECT_EQ(faces.Short(6), 0);
    EXPECT_EQ(faces.Short(8), 0x0407);
    // The material name with its NUL, then two 16-bit values, 1 and 0.
    EXPECT_EQ(faces.Find(0x4130)->data, std::string("Material\0\1\0\0\0", 13));
    EXPECT_EQ(faces.Find(0x4150)->data, std::string("\1\0\0\0", 4));
}

TEST_F(Export3dsTest, ObjectNamesPastNineAndNinetyNine) {
    std::vector<std::string> names(100, "s");
    StartDocument(names);
    const Chunk main = Export();
    const auto objects = Objects(main);
    ASSERT_EQ(objects.size(), 100u);
    EXPECT_EQ(ObjectName(*objects[8]), "mesh09");
    EXPECT_EQ(ObjectName(*objects[9]), "mesh10");
    EXPECT_EQ(ObjectName(*objects[98]), "mesh99");
    // From mesh100 on the name has three digits, so the object is one byte longer than 128.
    EXPECT_EQ(ObjectName(*objects[99]), "mesh100");
    EXPECT_EQ(objects[99]->length, 129u);
}

TEST_F(Export3dsTest, WorldPlacementWithoutScale) {
    StartDocument({"a"});
    Surface(0)->addtris(Tri({0.5f, 0.25f, -0.5f}, {1, 0, 0}, {0, 1, 0}), 1);
    // The scale of 4 must not reach the file, while the position (1, 2, 3) does.
    PositionEntity(T3dmesh::Mesh, 1, 2, 3);
    ScaleEntity(T3dmesh::Mesh, 4, 4, 4);
    const Chunk moved = Export();
    const Chunk& verts = *Objects(moved)[0]->Find(0x4100)->Find(0x4110);
    // x 0.5 + 1 = 1.5; the next value is the source z, -0.5 + 3 = 2.5; the last is the source y,
    // 0.25 + 2 = 2.25.
    EXPECT_FLOAT_EQ(verts.Float(2), 1.5f);
    EXPECT_FLOAT_EQ(verts.Float(6), 2.5f);
    EXPECT_FLOAT_EQ(verts.Float(10), 2.25f);

    RotateEntity(T3dmesh::Mesh, 0, 90, 0);   // +z turns to -x, +x to +z: the corner to (0.5, 0.25, 0.5)
    const Chunk rotated = Export();
    const Chunk& turned = *Objects(rotated)[0]->Find(0x4100)->Find(0x4110);
    // The turned corner (0.5, 0.25, 0.5) plus (1, 2, 3) is (1.5, 2.25, 3.5), written with y and z
    // exchanged.
    EXPECT_NEAR(turned.Float(2), 1.5f, 1e-5f);
    EXPECT_NEAR(turned.Float(6), 3.5f, 1e-5f);
    EXPECT_NEAR(turned.Float(10), 2.25f, 1e-5f);
    EXPECT_EQ(CountEntities(), 1) << "the temporary pivot is gone";
}

TEST_F(Export3dsTest, TheWalkFollowsMeshChildrenAndStopsAtOtherEntities) {
    const MeshPtr root = CreateMesh(), a = CreateMesh(root), a1 = CreateMesh(a), b = CreateMesh(root);
    // The walk goes depth first: a child first, then the next sibling, then the parent's next
    // sibling.
    EXPECT_EQ(nextmesh(root), a);
    EXPECT_EQ(nextmesh(a), a1);
    EXPECT_EQ(nextmesh(a1), b);
    EXPECT_EQ(nextmesh(b), nullptr);

    CreatePivot(a);   // a non-mesh sibling after a1 ends the walk there
    EXPECT_EQ(nextmesh(a1), nullptr);
    const MeshPtr under_pivot = CreateMesh(CreatePivot());
    // A mesh whose parent is a pivot has nothing after it.
    EXPECT_EQ(nextmesh(under_pivot), nullptr);

    for (const MeshPtr& m : {root, a, a1, b}) CreateSurface(m);
    // The walk from root reaches root, a and a1. It stops at the pivot after a1, so b is not
    // exported.
    EXPECT_EQ(export3ds(root, "walk.3ds", "", 1), 1);
    const std::string walked = ReadAll("walk.3ds");
    const auto top = ChunkParser(walked).Parse();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(Objects(top[0]).size(), 3u);
}

TEST_F(Export3dsTest, RefusesWhatItsSixteenBitCountsCannotHoldBeforeTouchingTheFile) {
    StartDocument({"a"});
    // 65536 vertices is one more than a 16-bit count holds, so the export returns 0 and out.3ds
    // keeps "keep".
    for (int i = 0; i < 65536; ++i) AddVertex(Surface(0)->surface, 0, 0, 0);
    WriteText("out.3ds", "keep");
    EXPECT_EQ(export3ds(T3dmesh::Mesh, "out.3ds", "", 1), 0);
    EXPECT_EQ(ReadAll("out.3ds"), "keep");
}

TEST_F(Export3dsTest, AFileThatCannotBeWrittenGivesZeroAndLeavesTheOldExportWhole) {
    StartDocument({"a"});
    // A missing folder fails with 0.
    EXPECT_EQ(export3ds(T3dmesh::Mesh, "no/folder/out.3ds", "", 1), 0);
    WriteText("out.3ds", "an earlier export");
    {
        voxtrel::test::FileSizeLimit limit(100);
        // This one-surface export is 42 + 160 + 128 = 330 bytes, over the 100-byte limit set for
        // this scope, so it must fail.
        EXPECT_EQ(export3ds(T3dmesh::Mesh, "out.3ds", "", 1), 0);
    }
    // Failures are reported only through the return value, never as notifications.
    EXPECT_TRUE(gui_.notifications.empty());
    EXPECT_EQ(ReadAll("out.3ds"), "an earlier export");
    // Looks for a leftover file whose name starts with "out.3ds.".
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().string().find("out.3ds."), std::string::npos) << "a temporary file stays: " << entry.path();
}

}  // namespace
}  // namespace voxtrel::editor::test
