#pragma once
// The engine's plain-function layer: one function per engine operation,
// named after it, taking the receiver first. Queries and constructors return
// what the operation returns; setters and actions return 0.
//
// This header is all a program needs. It brings the engine's object classes
// (TEntity and its kinds, TSurface, TBrush, TTexture) complete, so that a
// camera, mesh or sprite passes wherever an entity is taken; it brings
// neither GL nor the window library. Objects live in std::shared_ptr; a null
// pointer is the null object, which every function accepts.
//
// Conventions: the interface frame is left-handed (x right, y up, z forward),
// angles are in degrees, colours are 0-255 and alphas 0-1. The numbers that
// select modes and flags are the interface; the named constants beside the
// functions only spell them out.
//
// A failure the engine cannot go on from (Graphics3D without a display, a
// broken model file) is a RuntimeError (a std::runtime_error); run main's
// body through RunMain to print its text and end with -1, or catch it around
// the call where the program wants to go on. Smaller troubles (a texture
// that cannot be found or read) go to the debug log (see Messages).
//
// A frame loop on the engine's own window: Graphics3D, then per frame
// UpdateWorld, RenderWorld and Flip until WindowClosed (README.md, "Use the
// engine in your project").

#include <concepts>
#include <memory>
#include <string>

#include "engine/collision/collision_modes.h"
#include "engine/material/brush.h"
#include "engine/material/debug_log.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"
#include "platform/key_codes.h"
#include "platform/runtime_error.h"

namespace voxtrel {

// ---- Math ---------------------------------------------------------------

// Yaw in degrees of the direction (x, y, z): 0 along +z, -90 along +x.
float VectorYaw(float x, float y, float z);
// Pitch in degrees of the direction (x, y, z): -90 up, +90 down.
float VectorPitch(float x, float y, float z);

// ---- Messages -------------------------------------------------------------

// The debug log: what a load could not do without failing, one line each
// (of a texture named by the program or by a model's material), such as
// "ERROR: Cannot find texture: <name>" or "ERROR: Cannot read texture:
// <name>: <reason>" (the load then gives no texture, and the surface draws
// untextured). The log is silent until a program installs a hook; an empty
// hook silences it again. To see the lines on standard error:
//   SetDebugLogHook([](const std::string& line) { std::cerr << line << '\n'; });
// DebugLogHook and SetDebugLogHook come from engine/material/debug_log.h.

// ---- Textures, texture filters and brushes -------------------------------

// Textures load through a cache: the same file with the same flags, blend
// and placement gives the same texture. The file is looked for by its name,
// then by its bare name, then by either in another letter case. Null when
// it cannot be found or decoded; a damaged JPEG decodes as far as its data
// goes. Flags (TextureFlag, OR-ed): 1 TEX_COLOR, 2 TEX_ALPHA, 4
// TEX_MASKED, 8 TEX_MIPMAPPED, 16/32 TEX_CLAMP_U/V, 64 TEX_SPHERE_MAP, 128
// TEX_CUBE_MAP, 256 TEX_NEAREST.
std::shared_ptr<TTexture> LoadTexture(const std::string& file, int flags = 1);
std::shared_ptr<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                          int first_frame, int frame_count);
std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags = 1, int frame_count = 1);
// Always the null texture.
std::shared_ptr<TTexture> FreeTexture(const std::shared_ptr<TTexture>& texture);
int TextureBlend(const std::shared_ptr<TTexture>& texture, int blend);
int TextureCoords(const std::shared_ptr<TTexture>& texture, int coords);
int ScaleTexture(const std::shared_ptr<TTexture>& texture, float u_scale, float v_scale);
int PositionTexture(const std::shared_ptr<TTexture>& texture, float u_pos, float v_pos);
int RotateTexture(const std::shared_ptr<TTexture>& texture, float angle);
int TextureWidth(const std::shared_ptr<TTexture>& texture);
int TextureHeight(const std::shared_ptr<TTexture>& texture);
// Absolute path with "/"; "" for no texture.
std::string TextureName(const std::shared_ptr<TTexture>& texture);
int SetCubeFace(const std::shared_ptr<TTexture>& texture, int face);
int SetCubeMode(const std::shared_ptr<TTexture>& texture, int mode);
int BackBufferToTex(const std::shared_ptr<TTexture>& texture, int mipmap_level = 0, int frame = 0);
std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush, int slot = 0);
// Every later load whose file name contains text gets these flags too.
int TextureFilter(const std::string& text, int flags);
int ClearTextureFilters();

// Brush colours are 0-255; alpha and shininess 0-1.
//
// Blend modes (BrushBlend, EntityBlend): 0 BLEND_DEFAULT (not set: an entity
// leaves it to the surface; drawn as alpha), 1 BLEND_ALPHA, 2 BLEND_MULTIPLY,
// 3 BLEND_ADD; any other number keeps the blend function set last.
// Effect bits (BrushFX, EntityFX), OR-ed: 1 FX_FULLBRIGHT, 2 FX_VERTEX_COLORS,
// 4 FX_FLAT_SHADED, 8 FX_NO_FOG, 16 FX_NO_CULLING, 32 FX_FORCE_ALPHA
// (transparent: sorted and blended). An entity's bits add to its surfaces'.
std::shared_ptr<TBrush> CreateBrush(float red = 255.0f, float green = 255.0f, float blue = 255.0f);
std::shared_ptr<TBrush> LoadBrush(const std::string& file, int flags = 1, float u_scale = 1.0f,
                                  float v_scale = 1.0f);
int FreeBrush(const std::shared_ptr<TBrush>& brush);
int BrushColor(const std::shared_ptr<TBrush>& brush, float red, float green, float blue);
int BrushAlpha(const std::shared_ptr<TBrush>& brush, float alpha);
int BrushShininess(const std::shared_ptr<TBrush>& brush, float shine);
int BrushTexture(const std::shared_ptr<TBrush>& brush, const std::shared_ptr<TTexture>& texture, int frame = 0,
                 int slot = 0);
// A BLEND_ mode.
int BrushBlend(const std::shared_ptr<TBrush>& brush, int blend);
// FX_ bits, OR-ed.
int BrushFX(const std::shared_ptr<TBrush>& brush, int fx);
// Copies: later changes to them do not reach the entity or surface.
std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& entity);
std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surface);

// ---- Entities: hierarchy, transforms, appearance -------------------------

using EntityPtr = std::shared_ptr<TEntity>;

// Hierarchy. A null parent means the world.
std::shared_ptr<TPivot> CreatePivot(const EntityPtr& parent = nullptr);
// A copy of the entity and its children under parent, of the entity's own
// kind (a mesh's copy shares the mesh's surfaces).
EntityPtr CopyEntity(const EntityPtr& entity, const EntityPtr& parent = nullptr);
// The same, typed: a copy of a mesh is a MeshPtr, of a sprite a SpritePtr,
// of a camera, light or pivot the same, so it goes straight where that kind
// is taken: CountSurfaces(CopyEntity(mesh)).
template <class Kind>
    requires std::derived_from<Kind, TEntity>
std::shared_ptr<Kind> CopyEntity(const std::shared_ptr<Kind>& entity, const EntityPtr& parent = nullptr) {
    return std::dynamic_pointer_cast<Kind>(CopyEntity(EntityPtr(entity), parent));
}
// Removes the entity and its children from the engine; safe twice.
int FreeEntity(const EntityPtr& entity);
// Positive orders draw first, negative last, 0 as the render pass arranges.
int EntityOrder(const EntityPtr& entity, int order);
int ShowEntity(const EntityPtr& entity);
int HideEntity(const EntityPtr& entity);
int NameEntity(const EntityPtr& entity, const std::string& name);
std::string EntityName(const EntityPtr& entity);
// "Pivot", "Camera", "Light", "Mesh", "Sprite" or "Bone".
std::string EntityClass(const EntityPtr& entity);
EntityPtr GetParent(const EntityPtr& entity);
// global 1 keeps the world transform; any other value keeps the local one.
int EntityParent(const EntityPtr& entity, const EntityPtr& parent, int global = 1);
int CountChildren(const EntityPtr& entity);
// 1-based; null out of range.
EntityPtr GetChild(const EntityPtr& entity, int index);
// First descendant with exactly this name, depth first.
EntityPtr FindChild(const EntityPtr& entity, const std::string& name);

// Transforms. Setters take global 1 as world space; position and angle
// queries take any non-zero value.
int PositionEntity(const EntityPtr& entity, float x, float y, float z, int global = 0);
int MoveEntity(const EntityPtr& entity, float x, float y, float z);
int TranslateEntity(const EntityPtr& entity, float x, float y, float z, int global = 0);
int ScaleEntity(const EntityPtr& entity, float x, float y, float z, int global = 0);
int RotateEntity(const EntityPtr& entity, float pitch, float yaw, float roll, int global = 0);
int TurnEntity(const EntityPtr& entity, float pitch, float yaw, float roll, int global = 0);
int PointEntity(const EntityPtr& entity, const EntityPtr& target, float roll = 0.0f);
float EntityX(const EntityPtr& entity, int global = 0);
float EntityY(const EntityPtr& entity, int global = 0);
float EntityZ(const EntityPtr& entity, int global = 0);
float EntityPitch(const EntityPtr& entity, int global = 0);
float EntityYaw(const EntityPtr& entity, int global = 0);
float EntityRoll(const EntityPtr& entity, int global = 0);
float EntityScaleX(const EntityPtr& entity, int global = 0);
float EntityScaleY(const EntityPtr& entity, int global = 0);
float EntityScaleZ(const EntityPtr& entity, int global = 0);
// The global matrix element as stored (z held negated); 0 outside 0..3.
float GetMatElement(const EntityPtr& entity, int row, int column);
float EntityDistance(const EntityPtr& entity, const EntityPtr& other);
// The world yaw / pitch at which entity would face other.
float DeltaYaw(const EntityPtr& entity, const EntityPtr& other);
float DeltaPitch(const EntityPtr& entity, const EntityPtr& other);
// Fixes the culling radius instead of taking it from the bounds.
int MeshCullRadius(const EntityPtr& entity, float radius);
// From source space to destination space (null: the world); read the result
// with TFormedX/Y/Z.
int TFormPoint(float x, float y, float z, const EntityPtr& source, const EntityPtr& destination);
int TFormVector(float x, float y, float z, const EntityPtr& source, const EntityPtr& destination);
// As TFormVector, made unit length; a zero vector gives (0, 0, 0).
int TFormNormal(float x, float y, float z, const EntityPtr& source, const EntityPtr& destination);
float TFormedX();
float TFormedY();
float TFormedZ();
// Turns the entity's forward axis along the vector (parent space).
int OrientAlongVector(const EntityPtr& entity, float vx, float vy, float vz);
// One step towards the point (parent space): 1 when within a step (not moved).
int MoveToPoint(const EntityPtr& entity, float x, float y, float z, float speed);
// One step towards the angles: 1 when within a step (not turned).
int TurnToAngles(const EntityPtr& entity, float pitch, float yaw, float roll, float speed);

// Appearance: the entity's own brush.
int EntityColor(const EntityPtr& entity, float red, float green, float blue);
int EntityAlpha(const EntityPtr& entity, float alpha);
int EntityShininess(const EntityPtr& entity, float shininess);
// Slot 0-7; a null texture empties the slot.
int EntityTexture(const EntityPtr& entity, const std::shared_ptr<TTexture>& texture, int frame = 0, int index = 0);
// A BLEND_ mode; on a mesh every surface brush takes it too.
int EntityBlend(const EntityPtr& entity, int blend);
// FX_ bits, OR-ed.
int EntityFX(const EntityPtr& entity, int fx);
int EntityAutoFade(const EntityPtr& entity, float near_distance, float far_distance);
// Copies the brush's fields into the entity's brush (its frame number stays).
int PaintEntity(const EntityPtr& entity, const std::shared_ptr<TBrush>& brush);

// ---- Surfaces, meshes and primitives -------------------------------------

using MeshPtr = std::shared_ptr<TMesh>;
using SurfacePtr = std::shared_ptr<TSurface>;

// Meshes. A null parent means the world.
MeshPtr CreateMesh(const EntityPtr& parent = nullptr);
// A new mesh under parent holding copies of the mesh's surfaces.
MeshPtr CopyMesh(const MeshPtr& mesh, const EntityPtr& parent = nullptr);
// Appends source's geometry to target, merging surfaces with equal brushes.
// The mesh edits below return the null mesh.
MeshPtr AddMesh(const MeshPtr& source, const MeshPtr& target);
MeshPtr FlipMesh(const MeshPtr& mesh);
MeshPtr PaintMesh(const MeshPtr& mesh, const std::shared_ptr<TBrush>& brush);
// Into the box with corner (x, y, z) and size (width, height, depth);
// uniform 1 keeps the proportions.
MeshPtr FitMesh(const MeshPtr& mesh, float x, float y, float z, float width, float height, float depth,
                int uniform = 0);
MeshPtr ScaleMesh(const MeshPtr& mesh, float sx, float sy, float sz);
MeshPtr RotateMesh(const MeshPtr& mesh, float pitch, float yaw, float roll);
MeshPtr PositionMesh(const MeshPtr& mesh, float px, float py, float pz);
// Welded smooth normals (positions within 1e-6 share), surface by surface.
int UpdateNormals(const MeshPtr& mesh);
float MeshWidth(const MeshPtr& mesh);
float MeshHeight(const MeshPtr& mesh);
float MeshDepth(const MeshPtr& mesh);

// The mesh behind an entity pointer: for what GetChild, FindChild,
// GetParent, PickedEntity, CameraPick, CollisionEntity and the like hand
// back. Null for other kinds (a sprite is a mesh) and for null:
//   if (auto mesh = AsMesh(FindChild(model, "body"))) CountSurfaces(mesh);
MeshPtr AsMesh(const EntityPtr& entity);

// Surfaces of a mesh: 1-based; null out of range or without a match.
SurfacePtr CreateSurface(const MeshPtr& mesh, const std::shared_ptr<TBrush>& brush = nullptr);
int CountSurfaces(const MeshPtr& mesh);
SurfacePtr GetSurface(const MeshPtr& mesh, int index);
SurfacePtr FindSurface(const MeshPtr& mesh, const std::shared_ptr<TBrush>& brush);

// Primitives spanning -1..1; null for a segment count out of range (sphere
// 2-100, cylinder and cone 3-100). solid 1 adds caps.
MeshPtr CreateCube(const EntityPtr& parent = nullptr);
MeshPtr CreateSphere(int segments = 8, const EntityPtr& parent = nullptr);
MeshPtr CreateCylinder(int segments = 8, int solid = 1, const EntityPtr& parent = nullptr);
MeshPtr CreateCone(int segments = 8, int solid = 1, const EntityPtr& parent = nullptr);

// Surface building. Vertex and triangle numbers are 0-based; AddVertex
// returns the vertex's number, AddTriangle the new triangle count. A
// triangle's front is the side from which its corners run clockwise.
// Surface edits (AddTriangle, VertexCoords, ...) leave the triangles that picking and collisions
// last saw in place: after editing, call PositionMesh(mesh, 0, 0, 0) before picking.
int AddVertex(const SurfacePtr& surface, float x, float y, float z, float u = 0.0f, float v = 0.0f,
              float w = 0.0f);
int AddTriangle(const SurfacePtr& surface, int v0, int v1, int v2);
int ClearSurface(const SurfacePtr& surface, int clear_verts = 1, int clear_tris = 1);
int PaintSurface(const SurfacePtr& surface, const std::shared_ptr<TBrush>& brush);
int CountVertices(const SurfacePtr& surface);
int CountTriangles(const SurfacePtr& surface);
// Corner 0-2 of triangle t, in the order it was added.
int TriangleVertex(const SurfacePtr& surface, int t, int corner);

// Vertex attributes; numbers out of range read 0 and are not written.
int VertexCoords(const SurfacePtr& surface, int v, float x, float y, float z);
int VertexNormal(const SurfacePtr& surface, int v, float nx, float ny, float nz);
int VertexColor(const SurfacePtr& surface, int v, float red, float green, float blue, float alpha = 1.0f);
// Texture-coordinate set 0 or 1.
int VertexTexCoords(const SurfacePtr& surface, int v, float u, float tv, float w = 0.0f, int set = 0);
float VertexX(const SurfacePtr& surface, int v);
float VertexY(const SurfacePtr& surface, int v);
float VertexZ(const SurfacePtr& surface, int v);
float VertexNX(const SurfacePtr& surface, int v);
float VertexNY(const SurfacePtr& surface, int v);
float VertexNZ(const SurfacePtr& surface, int v);
float VertexRed(const SurfacePtr& surface, int v);
float VertexGreen(const SurfacePtr& surface, int v);
float VertexBlue(const SurfacePtr& surface, int v);
float VertexAlpha(const SurfacePtr& surface, int v);
float VertexU(const SurfacePtr& surface, int v, int set = 0);
float VertexV(const SurfacePtr& surface, int v, int set = 0);
float VertexW(const SurfacePtr& surface, int v, int set = 0);

// ---- World, cameras, lights, capability report ---------------------------

using CameraPtr = std::shared_ptr<TCamera>;
using LightPtr = std::shared_ptr<TLight>;

// The engine's start-up: runs once, before any other function is used.
int InitEngineModule();

// Opens the engine's own window (mode 0 or 1 full screen, others windowed;
// flags 2 back buffer + 8 depth + 32 accumulation buffer, -1 all three) and
// sets the engine up on it; from then on the keys come from that window.
// Without a display, or without a GL context of the asked kind, a
// RuntimeError that names the reason.
int Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60, int flags = -1);
// Colours are 0-255.
int AmbientLight(float red, float green, float blue);
// 0 off; 1-6, 8, 9, 12 or 16 passes through the accumulation buffer (1 gives 2).
int AntiAlias(int samples);
// Front faces as lines (non-zero) or filled (0).
int Wireframe(int on);
// Frees every entity and/or every texture; the brushes flag does nothing.
int ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
// Advances the world by one step; call it once per frame before RenderWorld.
// Runs the collision pass: every entity with a collision type is swept from
// where the previous update left it to where it is now, against the types
// its rules name, and stopped or slid (see Collisions); then every playing
// animation advances by step times its speed (see Animate).
int UpdateWorld(float step = 1.0f);

// Cameras. The viewport is given from the top-left of the screen.
CameraPtr CreateCamera(const EntityPtr& parent = nullptr);
int CameraViewport(const CameraPtr& camera, int x, int y, int width, int height);
int CameraClsColor(const CameraPtr& camera, float red, float green, float blue);
// Only 1 clears: colour buffer, depth buffer.
int CameraClsMode(const CameraPtr& camera, int color, int zbuffer);
int CameraRange(const CameraPtr& camera, float near_range, float far_range);
// Horizontal field of view 2 atan(1 / zoom).
int CameraZoom(const CameraPtr& camera, float zoom);
// 1 perspective, 2 orthographic, other: no projection.
int CameraProjMode(const CameraPtr& camera, int mode);
// Mode > 0: linear fog from near to far in the fog colour.
int CameraFogMode(const CameraPtr& camera, int mode);
int CameraFogColor(const CameraPtr& camera, float red, float green, float blue);
int CameraFogRange(const CameraPtr& camera, float near_range, float far_range);
// Projects a world point through the camera's last render; read the result
// with ProjectedX/Y (pixels from the viewport's top-left) and ProjectedZ.
int CameraProject(const CameraPtr& camera, float x, float y, float z);
float ProjectedX();
float ProjectedY();
float ProjectedZ();
// Note the order: entity first. 0 when outside the camera's last frustum.
int EntityInView(const EntityPtr& entity, const CameraPtr& camera);

// Lights: type 1 directional, 2 point, 3 spot. Null once eight are made.
LightPtr CreateLight(int type = 1, const EntityPtr& parent = nullptr);
int LightRange(const LightPtr& light, float range);
int LightColor(const LightPtr& light, float red, float green, float blue);
// Full cone angles in degrees; the outer one is the spot's cut-off.
int LightConeAngles(const LightPtr& light, float inner, float outer);

// ---- Sprites, 2D bridge and rendering -------------------------------------

using SpritePtr = std::shared_ptr<TSprite>;

// Sprites: quads spanning -1..1 that face the camera, full-bright.
SpritePtr CreateSprite(const EntityPtr& parent = nullptr);
// With the texture in slot 0; drawn additively unless flags hold 2 (alpha)
// or 4 (masked). A file that cannot be found gives an untextured sprite.
SpritePtr LoadSprite(const std::string& file, int flags = 1, const EntityPtr& parent = nullptr);
// Roll about the view axis, degrees.
int RotateSprite(const SpritePtr& sprite, float angle);
int ScaleSprite(const SpritePtr& sprite, float x_scale, float y_scale);
// The point of the quad (-1..1 on each axis) that sits on the position.
int HandleSprite(const SpritePtr& sprite, float x_handle, float y_handle);
// 2 keeps the sprite's own orientation; any other value faces the camera.
int SpriteViewMode(const SpritePtr& sprite, int mode);

// Renders every visible camera into the current GL context; Flip shows the
// frame in the engine's window (a program with its own canvas swaps its own).
int RenderWorld();

// 2D drawing over the rendered view: BeginQuarn2D brings back the 2D layer's
// GL state, EndQuarn2D returns to the engine's; they alternate after the GL
// set-up. Text draws white text at (x, y), top-left, in the 2D layer's pixels.
int BeginQuarn2D();
int EndQuarn2D();
int Text(int x, int y, const std::string& text);

// ---- Debug overlay ------------------------------------------------------------

// Inspection text over the rendered view: call after RenderWorld, between
// BeginQuarn2D and EndQuarn2D, once per frame.
//
// DebugWorld writes how many entities of each kind the world holds.
// DebugEntity writes pages about entity or one of its descendants and
// returns the one selected (null for a null entity). From the next render a
// red translucent sphere shows the selected mesh's culling sphere and a red
// copy of its selected surface draws over everything; with a camera, "X"
// marks the culling sphere's centre and "O" the entity's position. Keypad
// keys, hit since the previous call: + / - next / previous descendant,
// * / / next / previous surface, 0 shows or hides sphere and copy, 1 to 5
// the page (1 positions and matrix, 2 surface counts, 3 brushes, 4 and 5
// the camera's view test). The two write down the same left edge of the
// view: call one of them per frame (README.md shows a loop that switches).
// The sphere and the copy stay in the scene from the first DebugEntity on;
// for an animated mesh the sphere holds the pose drawn, the copy the bind pose.
int DebugWorld();
EntityPtr DebugEntity(const EntityPtr& entity, const CameraPtr& camera = nullptr);

// ---- The engine's window: frames, events, polled input --------------------

// For the window that Graphics3D opened. Without it (a program drawing on
// its own canvas) Flip does nothing and the window and mouse queries read 0.

// Shows the rendered frame: swaps the buffers, then processes the window's
// pending events (input, a close request, moving and resizing by the
// desktop), so call it once per frame. sync 0 shows at once; any other value
// (-1, 1) waits for the display's vertical blank.
int Flip(int sync = -1);
// 1 once the user or the window manager asked to close the window (its
// close button, for one); the window stays open until the program ends or
// calls Graphics3D again. Read as of the last Flip.
int WindowClosed();

// Keys by virtual-key code (KEY_ constants). Letters are their upper-case
// codes, KEY_A..KEY_Z = 'A'..'Z', the main keyboard's digits KEY_0..KEY_9 =
// '0'..'9'; a lower-case character names another key ('c' = 99 is the
// keypad's 3). Keypad digits are KEY_NUM0 + 0..9 = 96..105. Input arrives
// with Flip. They read the
// installed key source: the engine's window, or what a program drawing on
// its own canvas installs (SetKeySource, platform/key_source.h).
// How often the key went down since the previous KeyHit of that key.
int KeyHit(int key);
// 1 while the key is held.
int KeyDown(int key);
// The pointer's position in window pixels from the window's top-left.
int MouseX();
int MouseY();

// ---- Box helpers ----------------------------------------------------------

// Per axis, the smaller of the two corners' values to the minimum outputs and
// the larger to the maximum outputs.
int SortBoxCorners(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x, float& min_y,
                   float& min_z, float& max_x, float& max_y, float& max_z);
// The bounding box of a triangle's three corners.
int TriangleBox(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                float& min_x, float& min_y, float& min_z, float& max_x, float& max_y, float& max_z);
// 1 when the boxes overlap; touching boxes overlap.
int BoxesOverlap(float a_min_x, float a_min_y, float a_min_z, float a_max_x, float a_max_y, float a_max_z,
                 float b_min_x, float b_min_y, float b_min_z, float b_max_x, float b_max_y, float b_max_z);
// 1 when the sphere reaches the box (squared distance to the box at most the squared radius).
int SphereBoxOverlap(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z, float x,
                     float y, float z, float radius);

// ---- Collision and picking -----------------------------------------------

// Collision types are 0..99 (0 takes no part; other values are ignored).
// Impact indices are 1-based; out of range they give 0 or null. Everything is
// in the interface frame. UpdateWorld runs the collision pass.

// Defines or updates the rule for entities of type source moving against
// entities of type destination. Methods (CollisionMethod): 1 COLLIDE_SPHERE,
// 2 COLLIDE_POLYGON (target meshes' triangles), 3 COLLIDE_BOX. Responses
// (CollisionResponse): 1 RESPONSE_STOP, 2 RESPONSE_SLIDE, 3
// RESPONSE_SLIDE_CAPPED (each slide no longer horizontally than the
// horizontal motion left).
int Collisions(int source, int destination, int method, int response);
// Forgets every rule.
int ClearCollisions();
// recursive 1 also sets every descendant's type.
int EntityType(const EntityPtr& entity, int type, int recursive = 0);
// y radius 0 makes a sphere.
int EntityRadius(const EntityPtr& entity, float radius_x, float radius_y = 0.0f);
// Corner and size in the entity's own axes.
int EntityBox(const EntityPtr& entity, float x, float y, float z, float width, float height, float depth);
// Forgets the impacts; the next sweep starts from the current position.
int ResetEntity(const EntityPtr& entity);
int GetEntityType(const EntityPtr& entity);
int CountCollisions(const EntityPtr& entity);
float CollisionX(const EntityPtr& entity, int index);
float CollisionY(const EntityPtr& entity, int index);
float CollisionZ(const EntityPtr& entity, int index);
float CollisionNX(const EntityPtr& entity, int index);
float CollisionNY(const EntityPtr& entity, int index);
float CollisionNZ(const EntityPtr& entity, int index);
// Along the sweep segment of the impact's iteration, 0 at its start, 1 at its end.
float CollisionTime(const EntityPtr& entity, int index);
EntityPtr CollisionEntity(const EntityPtr& entity, int index);
// The hit triangle's surface (polygon hits only).
SurfacePtr CollisionSurface(const EntityPtr& entity, int index);
// 0-based within CollisionSurface.
int CollisionTriangle(const EntityPtr& entity, int index);
// An entity of that type that ran into this one or was run into by it in the
// last collision pass.
EntityPtr EntityCollided(const EntityPtr& entity, int type);

// Pick modes (PickMode): 0 PICK_NONE, 1 PICK_SPHERE (the x radius), 2
// PICK_POLYGON (a mesh's triangles), 3 PICK_BOX (the collision box).
int EntityPickMode(const EntityPtr& entity, int mode, int obscurer = 0);
// The nearest pickable entity under the viewport point (x, y from the top
// left), between the camera's near and far planes at its last render.
EntityPtr CameraPick(const CameraPtr& camera, float x, float y);
// Along the entity's forward axis for range units; from the origin for null.
EntityPtr EntityPick(const EntityPtr& entity, float range);
// From (x, y, z) to (x + dx, y + dy, z + dz), sweeping a sphere of radius.
EntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0.0f);
// 1 when nothing pickable but destination lies between the two; the last
// pick's results stay as they were.
int EntityVisible(const EntityPtr& source, const EntityPtr& destination);
// The last successful pick; PickedEntity is null and PickedTime 1 after a miss.
float PickedX();
float PickedY();
float PickedZ();
float PickedNX();
float PickedNY();
float PickedNZ();
float PickedTime();
EntityPtr PickedEntity();
SurfacePtr PickedSurface();
int PickedTriangle();

// ---- Animation and model import --------------------------------------------

// Models: a name ending in ".3ds" (in any case) is read as a 3DS file, any
// other name as a B3D file.
// - B3D: a name that names nothing gives a unit cube. A file that cannot be
//   read ends the load with a RuntimeError: "Invalid b3d file" (a file of
//   another kind), "Invalid b3d file version", "File not found" (a folder,
//   or a file it may not read) or "Error reading from stream" (a file that
//   ends in the middle of a value, such as a truncated copy). The load
//   leaves no entity behind, so a program that wants to go on catches the
//   error around the call.
// - 3DS: never an error. A name that names nothing gives null; a file of
//   another kind, or one cut short, prints "No 3DS File" and gives null;
//   other damage gives what could be read.
// The model's hierarchy as loaded (bones and animation included); only a
// B3D model is attached to parent.
MeshPtr LoadAnimMesh(const std::string& file, const EntityPtr& parent = nullptr);
// The model flattened into one static mesh under parent; null when the
// loader gives nothing.
MeshPtr LoadMesh(const std::string& file, const EntityPtr& parent = nullptr);

// Sequence 0 is the whole animation of a loaded model; sequence numbers
// outside the entity's sequences are ignored (queries give 0). Only meshes
// loaded with animation are posed; other entities just store the values.

// Starts playback: mode 0 stop, 1 loop, 2 ping-pong, 3 once; speed in frames
// per unit of UpdateWorld's step; a transition of n updates blends from the
// current pose into the sequence.
int Animate(const EntityPtr& entity, int mode = 1, float speed = 1.0f, int sequence = 0, int transition = 0);
// 1 while a transition runs or the mode is above 0.
int Animating(const EntityPtr& entity);
// Last minus first frame of the current sequence.
int AnimLength(const EntityPtr& entity);
int AnimSeq(const EntityPtr& entity);
// Frames since the start of the current sequence; 0 while stopped or blending.
float AnimTime(const EntityPtr& entity);
// Adds frames first..last as a new sequence (counted from the base
// sequence's start unless it is 0) and returns its number; 0 for a bad base.
int ExtractAnimSeq(const EntityPtr& entity, int first_frame, int last_frame, int base_sequence = 0);
// Stops playback and poses the entity at time frames into the sequence,
// wrapped into its range.
int SetAnimTime(const EntityPtr& entity, float time, int sequence = 0);
// UpdateWorld (above, with the world) advances every playing animation.
// Rebuilds an animated mesh's bones from their own position, rotation and
// scale (a pose set by the program) and deforms the mesh.
int UpdateBones(const EntityPtr& entity);

}  // namespace voxtrel
