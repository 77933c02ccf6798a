// A program that uses the engine as a game would: through the engine's one
// header and nothing else. Without arguments it builds a small world, moves,
// picks and runs a collision step in it and checks each result; no window is
// needed. With --window it then runs the frame loop that README.md shows (the
// same lines) until the window is closed or Esc is pressed; with --overlay
// README's frame loop with the debug overlay switched by F1.
// It also writes a small animated model file, loads it and plays it, and
// sees a missing texture in the debug log and a truncated model's error.
#include "engine/api/voxtrel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "consumer: %s\n", what);
    ++failures;
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Every kind of entity goes where an entity is taken, a sprite where a mesh is.
void BuildAndMove() {
    auto world = voxtrel::CreatePivot();
    auto cube = voxtrel::CreateCube(world);
    auto camera = voxtrel::CreateCamera(world);
    auto sprite = voxtrel::CreateSprite(cube);
    voxtrel::PositionEntity(world, 0, 1, 0);
    voxtrel::PositionEntity(cube, 0, 0, 5);
    voxtrel::PositionEntity(camera, 0, 0, -5);
    voxtrel::PointEntity(camera, cube);
    voxtrel::EntityBlend(cube, voxtrel::BLEND_ALPHA);
    voxtrel::EntityFX(sprite, voxtrel::FX_FULLBRIGHT | voxtrel::FX_NO_FOG);

    Check(voxtrel::GetParent(cube) == world, "a cube's parent is the pivot it was made under");
    Check(Near(voxtrel::EntityY(cube, 1), 1) && Near(voxtrel::EntityZ(cube, 1), 5), "a child moves with its parent");
    Check(Near(voxtrel::EntityPitch(camera, 1), 0) && Near(voxtrel::EntityYaw(camera, 1), 0),
          "a camera pointed at a cube straight ahead keeps its angles");
    Check(voxtrel::EntityClass(sprite) == "Sprite" && voxtrel::CountSurfaces(sprite) == 1, "a sprite is a mesh");
    Check(voxtrel::CountSurfaces(voxtrel::CopyEntity(cube, world)) == 1, "a copy of a mesh is a mesh");
    Check(voxtrel::AsMesh(voxtrel::GetChild(world, 3)) != nullptr && voxtrel::AsMesh(camera) == nullptr,
          "the mesh behind a found entity, and none behind a camera");
    voxtrel::EntityParent(sprite, camera);
    Check(voxtrel::GetParent(sprite) == camera && voxtrel::CountChildren(cube) == 0, "re-parenting moves a child");
    voxtrel::FreeEntity(world);
    Check(voxtrel::CountChildren(world) == 0, "freeing a pivot frees its children");
}

// A line down onto a polygon-pickable cube hits its top face.
void Pick() {
    auto cube = voxtrel::CreateCube();
    voxtrel::EntityPickMode(cube, voxtrel::PICK_POLYGON);
    Check(voxtrel::LinePick(0.5f, 10, 0.5f, 0, -20, 0) == cube, "a line pick finds the cube");
    Check(Near(voxtrel::PickedY(), 1) && Near(voxtrel::PickedNY(), 1), "the pick hit the top face");
    voxtrel::FreeEntity(cube);
}

// A ball dropped onto a floor comes to rest on it.
void CollisionStep() {
    voxtrel::Collisions(1, 2, voxtrel::COLLIDE_POLYGON, voxtrel::RESPONSE_SLIDE);
    auto floor = voxtrel::CreateCube();
    voxtrel::ScaleEntity(floor, 10, 1, 10);
    voxtrel::EntityType(floor, 2);
    auto ball = voxtrel::CreateSphere();
    voxtrel::PositionEntity(ball, 0, 5, 0);
    voxtrel::EntityType(ball, 1);
    voxtrel::EntityRadius(ball, 0.5f);
    voxtrel::TranslateEntity(ball, 0, -10, 0);
    voxtrel::UpdateWorld();
    Check(Near(voxtrel::EntityY(ball, 1), 1.501f), "the ball rests on the floor");
    Check(voxtrel::CountCollisions(ball) >= 1 && voxtrel::CollisionEntity(ball, 1) == floor,
          "the ball's impact names the floor");
    voxtrel::ClearCollisions();
    voxtrel::ClearWorld();
}

// A B3D file of one triangle and one bone, "arm", that moves vertex 0 from
// x = 0 to x = 4 over 10 frames.
std::vector<uint8_t> ArmModel() {
    std::vector<uint8_t> b;
    std::vector<size_t> open;
    auto i32 = [&](int32_t v) { for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k))); };
    auto f32 = [&](float f) { int32_t v; std::memcpy(&v, &f, 4); i32(v); };
    auto text = [&](const char* s, bool zero) { b.insert(b.end(), s, s + std::strlen(s)); if (zero) b.push_back(0); };
    auto chunk = [&](const char* tag) { text(tag, false); open.push_back(b.size()); i32(0); };
    auto end = [&] {
        const size_t at = open.back();
        open.pop_back();
        const auto n = uint32_t(b.size() - at - 4);
        for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(n >> (8 * k));
    };
    auto node = [&](const char* name) {
        chunk("NODE");
        text(name, true);
        for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f}) f32(v);  // position, scale, rotation
    };
    chunk("BB3D");
    i32(1);  // version
    node("body");
    chunk("MESH"), i32(-1);
    chunk("VRTS"), i32(0), i32(0), i32(0);
    for (float v : {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f}) f32(v);
    end();
    chunk("TRIS"), i32(-1), i32(0), i32(1), i32(2), end();
    end();                                                   // MESH
    chunk("ANIM"), i32(0), i32(10), f32(30), end();
    node("arm");
    chunk("BONE"), i32(0), f32(1), end();                    // vertex 0, weight 1
    chunk("KEYS"), i32(1);                                   // position keys: frame, x, y, z
    i32(0), f32(0), f32(0), f32(0);
    i32(10), f32(4), f32(0), f32(0);
    end();                                                   // KEYS
    end();                                                   // arm
    end();                                                   // body
    end();                                                   // BB3D
    return b;
}

// The model is loaded and played once through, and its bone stops at the
// last key; a
// model that is not there loads as a unit cube.
void AnimateModel() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "voxtrel_consumer_arm.b3d";
    const std::vector<uint8_t> bytes = ArmModel();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto model = voxtrel::LoadAnimMesh(file.string());
    std::filesystem::remove(file);
    Check(model != nullptr, "the animated model loads");
    if (!model) return;
    auto arm = voxtrel::FindChild(model, "arm");
    Check(arm != nullptr && voxtrel::AnimLength(model) == 10, "the model has its bone and its 10 frames");
    voxtrel::Animate(model, 3);  // once
    for (int step = 0; step < 20; ++step) voxtrel::UpdateWorld();
    Check(!voxtrel::Animating(model), "played once, it stops");
    Check(arm != nullptr && Near(voxtrel::EntityX(arm), 4), "the bone is at its last key");
    voxtrel::FreeEntity(model);

    auto cube = voxtrel::LoadMesh("no such model.b3d");
    Check(cube != nullptr && voxtrel::CountSurfaces(cube) == 1, "a missing model loads as a cube");
    voxtrel::FreeEntity(cube);
}

// What goes wrong in a load reaches the program: a missing texture as a line
// of the debug log, a truncated model as an error it can catch and go on from.
void SeeWhatGoesWrong() {
    std::vector<std::string> lines;
    voxtrel::SetDebugLogHook([&](const std::string& line) { lines.push_back(line); });
    Check(voxtrel::LoadTexture("no such texture.png") == nullptr, "a missing texture loads as none");
    Check(lines.size() == 1 && lines[0] == "ERROR: Cannot find texture: no such texture.png",
          "a missing texture is named in the debug log");
    voxtrel::SetDebugLogHook(nullptr);

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "voxtrel_consumer_cut.b3d";
    const std::vector<uint8_t> bytes = ArmModel();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() - 3));
    std::string error;
    try {
        voxtrel::LoadAnimMesh(file.string());
    } catch (const voxtrel::RuntimeError& e) {
        error = e.what();
    }
    std::filesystem::remove(file);
    Check(error == "Error reading from stream", "a truncated model ends its load with an error the program can catch");
}

int RunFrameLoop() {
    voxtrel::InitEngineModule();
    voxtrel::Graphics3D(640, 480, 0, 2);  // mode 2: windowed

    auto camera = voxtrel::CreateCamera();
    voxtrel::CameraClsColor(camera, 40, 60, 90);
    voxtrel::PositionEntity(camera, 0, 0, -4);
    auto light = voxtrel::CreateLight();
    voxtrel::RotateEntity(light, 45, 30, 0);
    auto cube = voxtrel::CreateCube();
    voxtrel::EntityColor(cube, 255, 160, 0);

    while (!voxtrel::WindowClosed() && !voxtrel::KeyHit(voxtrel::KEY_ESCAPE)) {
        voxtrel::TurnEntity(cube, 0.5f, 1.0f, 0.0f);
        voxtrel::UpdateWorld();
        voxtrel::RenderWorld();
        voxtrel::Flip();
    }
    return 0;
}

int RunOverlayLoop() {
    voxtrel::InitEngineModule();
    voxtrel::Graphics3D(640, 480, 0, 2);

    auto camera = voxtrel::CreateCamera();
    voxtrel::PositionEntity(camera, 0, 0, -4);
    auto light = voxtrel::CreateLight();
    voxtrel::RotateEntity(light, 45, 30, 0);
    auto cube = voxtrel::CreateCube();

    int overlay = 0;  // F1 switches: 0 none, 1 the entity counts, 2 the cube's pages
    while (!voxtrel::WindowClosed() && !voxtrel::KeyHit(voxtrel::KEY_ESCAPE)) {
        if (voxtrel::KeyHit(voxtrel::KEY_F1)) overlay = (overlay + 1) % 3;
        voxtrel::TurnEntity(cube, 0.5f, 1.0f, 0.0f);
        voxtrel::UpdateWorld();
        voxtrel::RenderWorld();
        voxtrel::BeginQuarn2D();
        if (overlay == 1) voxtrel::DebugWorld();
        if (overlay == 2) voxtrel::DebugEntity(cube, camera);
        voxtrel::EndQuarn2D();
        voxtrel::Flip();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return voxtrel::RunMain([&] {
        voxtrel::InitEngineModule();
        BuildAndMove();
        Pick();
        CollisionStep();
        AnimateModel();
        SeeWhatGoesWrong();
        if (failures > 0) return 1;
        std::puts("consumer: scene, transforms, a pick, a collision step, an animated model and a load's troubles as expected");
        if (argc > 1 && std::string_view(argv[1]) == "--window") return RunFrameLoop();
        if (argc > 1 && std::string_view(argv[1]) == "--overlay") return RunOverlayLoop();
        return 0;
    });
}
