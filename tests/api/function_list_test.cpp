// Every plain function the engine promises exists in the umbrella header:
// a missing one fails the build of this file.

#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"

namespace voxtrel {
namespace {

// Taking the address of voxtrel::name compiles only if a function of that name is declared there,
// and the cast to void discards the pointer, so nothing is called. A name with several overloads
// has no single address to take and needs VOXTREL_HAS_PLAIN below. Both macros are undefined after
// the last test.
#define VOXTREL_HAS(name) static_cast<void>(&voxtrel::name)
// For names that the engine's own helpers share (taking TEntity&): the plain
// function with its signature.
#define VOXTREL_HAS_PLAIN(name, type) static_cast<void>(static_cast<type>(&voxtrel::name))

// All checks happen at compile time: at run time the body does nothing, and the test passes once
// the file builds. No engine or window is set up, since no function is called.
TEST(PlainFunctionLayer, SceneAndRenderingFunctionsExist) {
    VOXTREL_HAS(VectorPitch); VOXTREL_HAS(VectorYaw);
    // hierarchy
    VOXTREL_HAS_PLAIN(CopyEntity, EntityPtr (*)(const EntityPtr&, const EntityPtr&));
    // CreatePivot is called elsewhere both with and without a parent, so it must remain one
    // function with a defaulted parameter: a second overload would make this address ambiguous and
    // stop the build.
    VOXTREL_HAS(CountChildren); VOXTREL_HAS(CreatePivot); VOXTREL_HAS(EntityClass);
    VOXTREL_HAS(EntityName); VOXTREL_HAS(EntityOrder); VOXTREL_HAS(EntityParent); VOXTREL_HAS(FindChild);
    VOXTREL_HAS(FreeEntity); VOXTREL_HAS(GetChild); VOXTREL_HAS(GetParent); VOXTREL_HAS(HideEntity);
    VOXTREL_HAS(NameEntity); VOXTREL_HAS(ShowEntity);
    // transforms
    VOXTREL_HAS(DeltaPitch); VOXTREL_HAS(DeltaYaw); VOXTREL_HAS(EntityDistance); VOXTREL_HAS(EntityPitch);
    VOXTREL_HAS(EntityRoll); VOXTREL_HAS(EntityScaleX); VOXTREL_HAS(EntityScaleY); VOXTREL_HAS(EntityScaleZ);
    VOXTREL_HAS(EntityX); VOXTREL_HAS(EntityY); VOXTREL_HAS(EntityYaw); VOXTREL_HAS(EntityZ);
    VOXTREL_HAS(GetMatElement); VOXTREL_HAS(MeshCullRadius); VOXTREL_HAS(MoveEntity);
    // MoveToPoint, OrientAlongVector and TurnToAngles share their names with helpers that take
    // TEntity&, so the cast picks the plain overload by its exact type: an EntityPtr reference,
    // then floats, returning int. Changing that parameter list or return type breaks the build
    // here as well.
    VOXTREL_HAS_PLAIN(MoveToPoint, int (*)(const EntityPtr&, float, float, float, float));
    VOXTREL_HAS_PLAIN(OrientAlongVector, int (*)(const EntityPtr&, float, float, float));
    VOXTREL_HAS(PointEntity); VOXTREL_HAS(PositionEntity);
    VOXTREL_HAS(RotateEntity); VOXTREL_HAS(ScaleEntity); VOXTREL_HAS(TFormNormal); VOXTREL_HAS(TFormPoint);
    VOXTREL_HAS(TFormVector); VOXTREL_HAS(TFormedX); VOXTREL_HAS(TFormedY); VOXTREL_HAS(TFormedZ);
    VOXTREL_HAS(TranslateEntity); VOXTREL_HAS(TurnEntity);
    // TurnToAngles, like MoveToPoint, takes four floats after the entity; OrientAlongVector takes
    // three.
    VOXTREL_HAS_PLAIN(TurnToAngles, int (*)(const EntityPtr&, float, float, float, float));
    // appearance
    VOXTREL_HAS(EntityAlpha); VOXTREL_HAS(EntityAutoFade); VOXTREL_HAS(EntityBlend); VOXTREL_HAS(EntityColor);
    VOXTREL_HAS(EntityFX); VOXTREL_HAS(EntityShininess); VOXTREL_HAS(EntityTexture); VOXTREL_HAS(PaintEntity);
    // meshes and primitives
    VOXTREL_HAS(AddMesh); VOXTREL_HAS(CopyMesh); VOXTREL_HAS(CountSurfaces); VOXTREL_HAS(CreateMesh);
    VOXTREL_HAS(CreateSurface); VOXTREL_HAS(FindSurface); VOXTREL_HAS(FitMesh); VOXTREL_HAS(FlipMesh);
    VOXTREL_HAS(GetSurface); VOXTREL_HAS(MeshDepth); VOXTREL_HAS(MeshHeight); VOXTREL_HAS(MeshWidth);
    VOXTREL_HAS(PaintMesh); VOXTREL_HAS(PositionMesh); VOXTREL_HAS(RotateMesh); VOXTREL_HAS(ScaleMesh);
    // CreateCube is likewise called with and without a parent, so the same rule holds: one
    // declaration with a defaulted parent.
    VOXTREL_HAS(CreateCone); VOXTREL_HAS(CreateCube); VOXTREL_HAS(CreateCylinder); VOXTREL_HAS(CreateSphere);
    VOXTREL_HAS(UpdateNormals);
    // surfaces
    VOXTREL_HAS(AddTriangle); VOXTREL_HAS(AddVertex); VOXTREL_HAS(ClearSurface); VOXTREL_HAS(CountTriangles);
    VOXTREL_HAS(CountVertices); VOXTREL_HAS(PaintSurface); VOXTREL_HAS(TriangleVertex); VOXTREL_HAS(VertexAlpha);
    VOXTREL_HAS(VertexBlue); VOXTREL_HAS(VertexColor); VOXTREL_HAS(VertexCoords); VOXTREL_HAS(VertexGreen);
    VOXTREL_HAS(VertexNX); VOXTREL_HAS(VertexNY); VOXTREL_HAS(VertexNZ); VOXTREL_HAS(VertexNormal);
    VOXTREL_HAS(VertexRed); VOXTREL_HAS(VertexTexCoords); VOXTREL_HAS(VertexU); VOXTREL_HAS(VertexV);
    VOXTREL_HAS(VertexW); VOXTREL_HAS(VertexX); VOXTREL_HAS(VertexY); VOXTREL_HAS(VertexZ);
    // brushes and textures
    VOXTREL_HAS(BrushAlpha); VOXTREL_HAS(BrushBlend); VOXTREL_HAS(BrushColor); VOXTREL_HAS(BrushFX);
    VOXTREL_HAS(BrushShininess); VOXTREL_HAS(BrushTexture); VOXTREL_HAS(CreateBrush); VOXTREL_HAS(FreeBrush);
    VOXTREL_HAS(GetEntityBrush); VOXTREL_HAS(GetSurfaceBrush); VOXTREL_HAS(LoadBrush);
    // Texture functions, including CreateTexture and LoadTexture used by the bad-input rows, are
    // checked by address only; their argument lists are not pinned here.
    VOXTREL_HAS(BackBufferToTex); VOXTREL_HAS(ClearTextureFilters); VOXTREL_HAS(CreateTexture);
    VOXTREL_HAS(FreeTexture); VOXTREL_HAS(GetBrushTexture); VOXTREL_HAS(LoadAnimTexture); VOXTREL_HAS(LoadTexture);
    VOXTREL_HAS(PositionTexture); VOXTREL_HAS(RotateTexture); VOXTREL_HAS(ScaleTexture); VOXTREL_HAS(SetCubeFace);
    VOXTREL_HAS(SetCubeMode); VOXTREL_HAS(TextureBlend); VOXTREL_HAS(TextureCoords); VOXTREL_HAS(TextureFilter);
    VOXTREL_HAS(TextureHeight); VOXTREL_HAS(TextureName); VOXTREL_HAS(TextureWidth);
    // sprites
    VOXTREL_HAS(CreateSprite); VOXTREL_HAS(HandleSprite); VOXTREL_HAS(LoadSprite); VOXTREL_HAS(RotateSprite);
    VOXTREL_HAS(ScaleSprite); VOXTREL_HAS(SpriteViewMode);
    // cameras and lights
    VOXTREL_HAS(CameraClsColor); VOXTREL_HAS(CameraClsMode); VOXTREL_HAS(CameraFogColor);
    VOXTREL_HAS(CameraFogMode); VOXTREL_HAS(CameraFogRange); VOXTREL_HAS(CameraProjMode);
    VOXTREL_HAS(CameraProject); VOXTREL_HAS(CameraRange); VOXTREL_HAS(CameraViewport); VOXTREL_HAS(CameraZoom);
    VOXTREL_HAS(CreateCamera); VOXTREL_HAS(EntityInView); VOXTREL_HAS(ProjectedX); VOXTREL_HAS(ProjectedY);
    VOXTREL_HAS(ProjectedZ);
    VOXTREL_HAS(CreateLight); VOXTREL_HAS(LightColor); VOXTREL_HAS(LightConeAngles); VOXTREL_HAS(LightRange);
    // world, rendering, 2D
    VOXTREL_HAS(AmbientLight); VOXTREL_HAS(AntiAlias); VOXTREL_HAS(ClearWorld); VOXTREL_HAS(Graphics3D);
    // UpdateWorld is checked here and again among the animation functions; the repeat changes
    // nothing.
    VOXTREL_HAS(Wireframe); VOXTREL_HAS(RenderWorld); VOXTREL_HAS(UpdateWorld);
    // the engine's window
    VOXTREL_HAS(Flip); VOXTREL_HAS(WindowClosed); VOXTREL_HAS(KeyHit); VOXTREL_HAS(KeyDown); VOXTREL_HAS(MouseX);
    VOXTREL_HAS(MouseY);
    VOXTREL_HAS(BeginQuarn2D); VOXTREL_HAS(EndQuarn2D); VOXTREL_HAS(Text);
    VOXTREL_HAS(DebugEntity); VOXTREL_HAS(DebugWorld);
    // box helpers
    VOXTREL_HAS(BoxesOverlap); VOXTREL_HAS(SortBoxCorners); VOXTREL_HAS(SphereBoxOverlap); VOXTREL_HAS(TriangleBox);
}

// Collision and pick results are read through one getter per value, such as CollisionNX or
// PickedTime; only that each name resolves is checked, not its parameters.
TEST(PlainFunctionLayer, CollisionAndPickingFunctionsExist) {
    VOXTREL_HAS(Collisions); VOXTREL_HAS(EntityType); VOXTREL_HAS(EntityRadius); VOXTREL_HAS(EntityBox);
    VOXTREL_HAS(ResetEntity); VOXTREL_HAS(GetEntityType); VOXTREL_HAS(CountCollisions);
    VOXTREL_HAS(CollisionX); VOXTREL_HAS(CollisionY); VOXTREL_HAS(CollisionZ);
    VOXTREL_HAS(CollisionNX); VOXTREL_HAS(CollisionNY); VOXTREL_HAS(CollisionNZ);
    VOXTREL_HAS(CollisionTime); VOXTREL_HAS(CollisionEntity); VOXTREL_HAS(CollisionSurface);
    VOXTREL_HAS(CollisionTriangle); VOXTREL_HAS(EntityCollided); VOXTREL_HAS(EntityPickMode);
    // LinePick is called elsewhere with six and with seven arguments, so its radius has to stay a
    // defaulted parameter for this check to compile.
    VOXTREL_HAS(EntityVisible); VOXTREL_HAS(LinePick); VOXTREL_HAS(CameraPick); VOXTREL_HAS(EntityPick);
    VOXTREL_HAS(ClearCollisions); VOXTREL_HAS(PickedX); VOXTREL_HAS(PickedY); VOXTREL_HAS(PickedZ);
    VOXTREL_HAS(PickedNX); VOXTREL_HAS(PickedNY); VOXTREL_HAS(PickedNZ); VOXTREL_HAS(PickedTime);
    VOXTREL_HAS(PickedEntity); VOXTREL_HAS(PickedSurface); VOXTREL_HAS(PickedTriangle);
}

// LoadMesh and LoadAnimMesh, then the animation controls; a rename of any of them fails this
// file's build rather than a run.
TEST(PlainFunctionLayer, AnimationAndImportFunctionsExist) {
    VOXTREL_HAS(LoadAnimMesh); VOXTREL_HAS(LoadMesh);
    VOXTREL_HAS(Animate); VOXTREL_HAS(Animating); VOXTREL_HAS(AnimLength); VOXTREL_HAS(AnimSeq);
    VOXTREL_HAS(AnimTime); VOXTREL_HAS(ExtractAnimSeq); VOXTREL_HAS(SetAnimTime); VOXTREL_HAS(UpdateWorld);
    VOXTREL_HAS(UpdateBones);
}

#undef VOXTREL_HAS
#undef VOXTREL_HAS_PLAIN

}  // namespace
}  // namespace voxtrel
