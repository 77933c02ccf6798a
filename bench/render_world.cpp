// RenderWorld against a floor: each scene is drawn once by the engine and
// once by a minimal hand-written GL loop over the same geometry, in the same
// context at 640 x 480, and the ratio of the two frame times is printed at
// the end. Frames end with glFinish so that the software renderer's
// rasterising threads are inside the measurement.
//
// Scenes: 1,000 lit cubes; one 100,000-triangle textured mesh through
// vertex buffers and through client arrays; 500 textured, blended sprites.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "engine/render/global.h"
#include "engine/render/render_pass.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/sprite.h"

namespace {

using namespace voxtrel;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kNear = 1.0f;
constexpr float kFar = 1000.0f;

// ---- Scenes (engine objects; the floors draw the same data) -------------------

struct Scene {
    std::shared_ptr<TCamera> camera;
    std::vector<std::shared_ptr<TMesh>> meshes;
    std::shared_ptr<TTexture> texture;
};

std::shared_ptr<TTexture> Checker() {
    auto texture = TTexture::CreateTexture(256, 256, TEX_COLOR | TEX_MIPMAPPED);
    std::vector<unsigned char> texels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            unsigned char* t = &texels[(y * 256 + x) * 4];
            const bool on = ((x / 32) + (y / 32)) % 2;
            t[0] = on ? 230 : 40, t[1] = static_cast<unsigned char>(x), t[2] = static_cast<unsigned char>(y);
            t[3] = 160;
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture->gltex[0]);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

Scene BuildCubes() {
    Scene scene;
    scene.camera = TCamera::CreateCamera();
    auto light = TLight::CreateLight(1);
    light->TurnEntity(35, -30, 0);
    for (int i = 0; i < 1000; ++i) {
        auto cube = TMesh::CreateCube();
        const int x = i % 20, y = (i / 20) % 10, z = i / 200;
        cube->PositionEntity(-19.0f + 2.0f * x, -9.5f + 2.0f * y, 30.0f + 3.0f * z);
        cube->TurnEntity(10.0f * x, 7.0f * y, 0);
        cube->ScaleEntity(0.6f, 0.6f, 0.6f);
        cube->EntityColor(200, 180, 120);
        scene.meshes.push_back(cube);
    }
    return scene;
}

Scene BuildLargeMesh() {
    Scene scene;
    scene.camera = TCamera::CreateCamera();
    scene.texture = Checker();
    auto mesh = TMesh::CreateMesh();
    auto s = mesh->CreateSurface();
    const int n = 224;  // 224 x 224 cells: 100,352 triangles, 50,625 vertices
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            const float fx = -1.0f + 2.0f * x / n, fy = -1.0f + 2.0f * y / n;
            const int v = s->AddVertex(fx, fy, 0.1f * std::sin(fx * 9.0f) * std::cos(fy * 7.0f), 4.0f * x / n,
                                       4.0f * y / n);
            s->VertexNormal(v, 0, 0, -1);
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + n + 1;
            s->AddTriangle(a, b, b + 1);
            s->AddTriangle(a, b + 1, a + 1);
        }
    }
    mesh->EntityTexture(scene.texture);
    mesh->PositionEntity(0, 0, 1.6f);
    mesh->ScaleEntity(1.4f, 1.05f, 1.0f);
    mesh->EntityFX(FX_FULLBRIGHT);
    scene.meshes.push_back(mesh);
    return scene;
}

Scene BuildSprites() {
    Scene scene;
    scene.camera = TCamera::CreateCamera();
    scene.camera->TurnEntity(5, 10, 0);
    scene.texture = Checker();
    for (int i = 0; i < 500; ++i) {
        auto sprite = TSprite::CreateSprite();
        const int x = i % 25, y = (i / 25) % 20;
        sprite->PositionEntity(-9.0f + 0.75f * x + 0.1f * (i % 3), -7.0f + 0.75f * y, 14.0f + 0.37f * (i % 7));
        sprite->EntityTexture(scene.texture);
        sprite->EntityBlend(3);
        sprite->ScaleSprite(0.6f, 0.6f);
        scene.meshes.push_back(sprite);
    }
    return scene;
}

void Finish(benchmark::State& state) {
    TvoxtrelGlobal::ClearWorld(1, 0, 1);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- The engine ---------------------------------------------------------------------

void EngineFrames(benchmark::State& state, Scene (*build)(), int vbo) {
    Scene scene = build();
    TvoxtrelGlobal::vbo_enabled = vbo;
    TRenderPass::RenderWorld();  // buffers made, shaders compiled
    glFinish();
    for (auto _ : state) {
        TRenderPass::RenderWorld();
        glFinish();
    }
    Finish(state);
}

void BM_Engine_Cubes(benchmark::State& state) { EngineFrames(state, BuildCubes, 1); }
void BM_Engine_MeshBuffers(benchmark::State& state) { EngineFrames(state, BuildLargeMesh, 1); }
void BM_Engine_MeshArrays(benchmark::State& state) { EngineFrames(state, BuildLargeMesh, 0); }
void BM_Engine_Sprites(benchmark::State& state) { EngineFrames(state, BuildSprites, 1); }

// ---- The floor: the least GL that draws the same picture ------------------------------

void BeginFrame(const TCamera& camera) {
    glViewport(0, 0, kWidth, kHeight);
    glScissor(0, 0, kWidth, kHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = float(kWidth) / kHeight;
    glFrustum(-kNear, kNear, -kNear / aspect, kNear / aspect, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.mat.Inverse().Data());
}

// The same standing state the engine starts from, with nothing per mesh.
void FloorState(bool lit, bool textured, bool blended) {
    glDisable(GL_FOG);
    glDisable(GL_COLOR_MATERIAL);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    lit ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    const float white[4] = {1, 1, 1, 1};
    glColor4fv(white);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
    }
}

void EndFloorState() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

// The filters and wraps the engine gives a mip-mapped texture.
void BindLikeTheEngine(const TTexture& texture) {
    glBindTexture(GL_TEXTURE_2D, texture.gltex[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void DrawSurfaceFromMemory(const TSurface& s, bool textured) {
    glVertexPointer(3, GL_FLOAT, 0, s.vert_coords.data());
    glNormalPointer(GL_FLOAT, 0, s.vert_norm.data());
    if (textured) glTexCoordPointer(2, GL_FLOAT, 0, s.vert_tex_coords0.data());
    glDrawElements(GL_TRIANGLES, s.no_tris * 3, GL_UNSIGNED_SHORT, s.tris.data());
}

void BM_Floor_Cubes(benchmark::State& state) {
    Scene scene = BuildCubes();
    const TSurface& cube = *scene.meshes.front()->GetSurface(1);
    for (auto _ : state) {
        BeginFrame(*scene.camera);
        const float direction[4] = {0.4f, 0.6f, 0.7f, 0.0f};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        FloorState(true, false, false);
        const float colour[4] = {200 / 255.0f, 180 / 255.0f, 120 / 255.0f, 1};
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colour);
        glVertexPointer(3, GL_FLOAT, 0, cube.vert_coords.data());
        glNormalPointer(GL_FLOAT, 0, cube.vert_norm.data());
        for (const auto& mesh : scene.meshes) {
            glPushMatrix();
            glMultMatrixf(mesh->mat.Data());
            glDrawElements(GL_TRIANGLES, cube.no_tris * 3, GL_UNSIGNED_SHORT, cube.tris.data());
            glPopMatrix();
        }
        EndFloorState();
        glFinish();
    }
    Finish(state);
}

void LargeMeshFloor(benchmark::State& state, bool buffers) {
    Scene scene = BuildLargeMesh();
    const TMesh& mesh = *scene.meshes.front();
    const TSurface& s = *mesh.GetSurface(1);
    GLuint ids[4] = {};
    if (buffers) {
        glGenBuffersARB(4, ids);
        const auto upload = [](GLenum target, GLuint id, const void* data, size_t bytes) {
            glBindBufferARB(target, id);
            glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
        };
        const auto n = static_cast<size_t>(s.no_verts);
        upload(GL_ARRAY_BUFFER_ARB, ids[0], s.vert_coords.data(), n * 12);
        upload(GL_ARRAY_BUFFER_ARB, ids[1], s.vert_norm.data(), n * 12);
        upload(GL_ARRAY_BUFFER_ARB, ids[2], s.vert_tex_coords0.data(), n * 8);
        upload(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[3], s.tris.data(), static_cast<size_t>(s.no_tris) * 6);
    }
    for (auto _ : state) {
        BeginFrame(*scene.camera);
        FloorState(false, true, false);
        BindLikeTheEngine(*scene.texture);
        glPushMatrix();
        glMultMatrixf(mesh.mat.Data());
        if (buffers) {
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[1]);
            glNormalPointer(GL_FLOAT, 0, nullptr);
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[2]);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
            glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[3]);
            glDrawElements(GL_TRIANGLES, s.no_tris * 3, GL_UNSIGNED_SHORT, nullptr);
        } else {
            DrawSurfaceFromMemory(s, true);
        }
        glPopMatrix();
        EndFloorState();
        glFinish();
    }
    if (buffers) glDeleteBuffersARB(4, ids);
    Finish(state);
}

void BM_Floor_MeshBuffers(benchmark::State& state) { LargeMeshFloor(state, true); }
void BM_Floor_MeshArrays(benchmark::State& state) { LargeMeshFloor(state, false); }

void BM_Floor_Sprites(benchmark::State& state) {
    Scene scene = BuildSprites();
    const TSurface& quad = *scene.meshes.front()->GetSurface(1);
    for (auto _ : state) {
        BeginFrame(*scene.camera);
        FloorState(false, true, true);
        BindLikeTheEngine(*scene.texture);
        glVertexPointer(3, GL_FLOAT, 0, quad.vert_coords.data());
        glNormalPointer(GL_FLOAT, 0, quad.vert_norm.data());
        glTexCoordPointer(2, GL_FLOAT, 0, quad.vert_tex_coords0.data());
        for (const auto& sprite : scene.meshes) {
            // The camera's rotation at the sprite's position, scaled.
            TMatrix m = scene.camera->mat;
            for (int j = 0; j < 3; ++j) m.grid[3][j] = sprite->mat.grid[3][j];
            m.Scale(0.6f, 0.6f, 1.0f);
            glPushMatrix();
            glMultMatrixf(m.Data());
            glDrawElements(GL_TRIANGLES, quad.no_tris * 3, GL_UNSIGNED_SHORT, quad.tris.data());
            glPopMatrix();
        }
        EndFloorState();
        glFinish();
    }
    Finish(state);
}

// ---- Running and reporting -------------------------------------------------------------

// Keeps every run's time per frame for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                ms_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
                ms_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        struct Pair {
            const char* scene;
            const char* engine;
            const char* floor;
            double aim;
        };
        const Pair pairs[] = {
            {"1,000 lit cubes", "BM_Engine_Cubes", "BM_Floor_Cubes", 1.3},
            {"100,000 triangles, vertex buffers", "BM_Engine_MeshBuffers", "BM_Floor_MeshBuffers", 1.1},
            {"100,000 triangles, client arrays", "BM_Engine_MeshArrays", "BM_Floor_MeshArrays", 1.1},
            {"500 blended sprites", "BM_Engine_Sprites", "BM_Floor_Sprites", 1.5},
        };
        std::printf("\n%-36s %12s %12s %8s %8s\n", "scene (640 x 480)", "engine ms", "floor ms", "ratio", "aim");
        for (const Pair& p : pairs) {
            const auto e = Find(p.engine), f = Find(p.floor);
            if (e < 0 || f <= 0) continue;
            std::printf("%-36s %12.3f %12.3f %8.3f %8.2f\n", p.scene, e, f, e / f, p.aim);
        }
    }

private:
    double Find(const std::string& name) const {
        const auto it = ms_.find(name);
        return it == ms_.end() ? -1 : it->second;
    }
    std::map<std::string, double> ms_;
    std::set<std::string> medians_;
};

GLFWwindow* OpenWindow() {
    if (!glfwInit()) return nullptr;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "render_world", nullptr, nullptr);
    if (!window) return nullptr;
    glfwMakeContextCurrent(window);
    TvoxtrelGlobal::width = kWidth;
    TvoxtrelGlobal::height = kHeight;
    TvoxtrelGlobal::GraphicsInit();
    return window;
}

void PrintAllocatorNote() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf(
        "Note: Mesa's frame times swing with glibc's allocator thresholds; for stable figures run with\n"
        "  GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864\n"
        "  (this run: GLIBC_TUNABLES=%s)\n\n",
        tunables ? tunables : "<not set>");
}

}  // namespace

int main(int argc, char** argv) {
    PrintAllocatorNote();
    InitEngineModule();
    GLFWwindow* window = OpenWindow();
    if (!window) {
        std::fprintf(stderr, "render_world: no GL window (run under xvfb-run)\n");
        return 1;
    }
    std::printf("GL renderer: %s\n\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("BM_Floor_Cubes", BM_Floor_Cubes)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Engine_Cubes", BM_Engine_Cubes)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Floor_MeshBuffers", BM_Floor_MeshBuffers)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Engine_MeshBuffers", BM_Engine_MeshBuffers)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Floor_MeshArrays", BM_Floor_MeshArrays)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Engine_MeshArrays", BM_Engine_MeshArrays)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Floor_Sprites", BM_Floor_Sprites)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Engine_Sprites", BM_Engine_Sprites)->Unit(ms)->UseRealTime();
    // The software renderer shares the machine with everything else: by
    // default engine and floor runs alternate in random order and the
    // medians of several runs are compared.
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=7", mix = "--benchmark_enable_random_interleaving=true",
                only = "--benchmark_report_aggregates_only=true";
    bool repeated = false;
    for (int i = 1; i < argc; ++i) repeated |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!repeated) args.insert(args.end(), {reps.data(), mix.data(), only.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    ResetEngineState();
    glfwDestroyWindow(window);
    glfwTerminate();
    PrintAllocatorNote();
    return 0;
}
