// RenderWorld against a floor: each scene is built through the plain
// functions as a program writes it and drawn by the engine, and the same
// geometry is drawn by the most direct fixed-function GL that gives the same
// picture (the floor), in the same 640 x 480 window. Every frame of both
// ends with a buffer swap, which waits for the software renderer's
// rasterising threads, so the ratio of the two measures the engine's own
// overhead. Before timing, each pair's two pictures are compared pixel by
// pixel.
//
// Scenes:
//   cubes      1,000 lit cubes: one cube and 999 copies of it (client arrays)
//   mesh       one lit, textured (trilinear) mesh of 100,352 triangles, drawn
//              from vertex buffers, and again from client arrays
//   sprites    500 alpha-blended, textured (trilinear) sprites, far to near;
//              the floor sends one draw per quad
//
// Each scene is run in several rounds, engine and floor interleaved in random
// order; the medians are compared. Beside the wall-clock time per frame the
// program reports the rendering thread's own CPU time per frame
// (CLOCK_THREAD_CPUTIME_ID: the engine's work and the driver's front end,
// without the rasteriser's worker threads), which is far steadier on a
// shared machine.
//
// For instruction counts: `--frames=N --only=NAME` draws N frames of one
// variant (NAME as in the table, e.g. engine_cubes) in MeasuredFrames, for
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrames*' ...

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/environment.h"
#include "engine/api/voxtrel.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/render/engine_state.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/sprite.h"

namespace {

using namespace voxtrel;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

GLFWwindow* window = nullptr;

void Present() { glfwSwapBuffers(window); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// ---- Scenes, through the plain functions ----------------------------------------

struct Scene {
    CameraPtr camera;
    LightPtr light;
    std::vector<MeshPtr> meshes;
    std::shared_ptr<TTexture> texture;
};

// A mip-mapped 256 x 256 checker; with alpha, round spots fading out.
std::shared_ptr<TTexture> Checker(bool alpha) {
    const int flags = TEX_COLOR | TEX_MIPMAPPED | (alpha ? TEX_ALPHA : 0);
    auto texture = CreateTexture(256, 256, flags);
    std::vector<unsigned char> texels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            unsigned char* t = &texels[(y * 256 + x) * 4];
            const bool on = ((x / 32) + (y / 32)) % 2;
            t[0] = on ? 230 : 40, t[1] = static_cast<unsigned char>(x), t[2] = static_cast<unsigned char>(y);
            const float r = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
            t[3] = alpha ? static_cast<unsigned char>(255 * std::clamp(1.2f - r, 0.0f, 1.0f)) : 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture->gltex[0]);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

Scene BuildCubes() {
    Scene scene;
    scene.camera = CreateCamera();
    scene.light = CreateLight(1);
    TurnEntity(scene.light, 35, -30, 0);
    MeshPtr cube = CreateCube();
    EntityColor(cube, 200, 180, 120);
    for (int i = 0; i < 1000; ++i) {
        MeshPtr m = i == 0 ? cube : std::static_pointer_cast<TMesh>(CopyEntity(cube));
        const int x = i % 20, y = (i / 20) % 10, z = i / 200;
        PositionEntity(m, -19.0f + 2.0f * x, -9.5f + 2.0f * y, 30.0f + 3.0f * z);
        TurnEntity(m, 10.0f * x, 7.0f * y, 0);
        ScaleEntity(m, 0.6f, 0.6f, 0.6f);
        scene.meshes.push_back(m);
    }
    return scene;
}

Scene BuildLargeMesh() {
    Scene scene;
    scene.camera = CreateCamera();
    scene.light = CreateLight(1);
    TurnEntity(scene.light, 20, -25, 0);
    scene.texture = Checker(false);
    MeshPtr mesh = CreateMesh();
    SurfacePtr s = CreateSurface(mesh);
    const int n = 224;  // 224 x 224 cells: 100,352 triangles, 50,625 vertices
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            const float fx = -1.0f + 2.0f * x / n, fy = -1.0f + 2.0f * y / n;
            const int v = AddVertex(s, fx, fy, 0.1f * std::sin(fx * 9.0f) * std::cos(fy * 7.0f), 4.0f * x / n,
                                    4.0f * y / n);
            // A gently tilted normal, so the light shades the mesh.
            VertexNormal(s, v, 0.3f * std::cos(fx * 9.0f), 0.3f * std::sin(fy * 7.0f), -1);
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + n + 1;
            AddTriangle(s, a, b, b + 1);
            AddTriangle(s, a, b + 1, a + 1);
        }
    }
    EntityTexture(mesh, scene.texture);
    PositionEntity(mesh, 0, 0, 1.6f);
    ScaleEntity(mesh, 1.4f, 1.05f, 1.0f);
    scene.meshes.push_back(mesh);
    return scene;
}

Scene BuildSprites() {
    Scene scene;
    scene.camera = CreateCamera();
    TurnEntity(scene.camera, 5, 10, 0);
    scene.texture = Checker(true);
    for (int i = 0; i < 500; ++i) {
        SpritePtr sprite = CreateSprite();
        const int x = i % 25, y = (i / 25) % 20;
        PositionEntity(sprite, -9.0f + 0.75f * x + 0.1f * (i % 3), -7.0f + 0.75f * y, 14.0f + 0.37f * (i % 7));
        EntityTexture(sprite, scene.texture);
        ScaleSprite(sprite, 0.6f, 0.6f);
        scene.meshes.push_back(sprite);
    }
    return scene;
}

// ---- One variant: a scene and a way to draw a frame of it ---------------------------

class Frames {
public:
    virtual ~Frames() = default;
    // Draws one frame into the back buffer (the caller presents it).
    virtual void Draw() = 0;
};

class EngineFrames : public Frames {
public:
    EngineFrames(Scene (*build)(), int vbo) : scene_(build()) { TvoxtrelGlobal::vbo_enabled = vbo; }
    void Draw() override { RenderWorld(); }

private:
    Scene scene_;
};

// ---- The floors: the least GL that draws the same picture -------------------------------

// The camera's view as the engine's last render left it (a frame of the
// engine is drawn before any floor frame).
void BeginFloorFrame(const TCamera& camera) {
    glViewport(0, 0, kWidth, kHeight);
    glScissor(0, 0, kWidth, kHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(camera.proj_mat);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(camera.mod_mat);
}

// A directional light along the light entity's forward axis, in world space.
void PlaceLight(const TLight& light) {
    const float forward[4] = {0, 0, 1, 0};
    glPushMatrix();
    glMultMatrixf(light.mat.Data());
    glLightfv(GL_LIGHT0, GL_POSITION, forward);
    glPopMatrix();
}

// The lit material the engine gives a surface of this colour.
void LitMaterial(float r, float g, float b) {
    const float colour[4] = {r, g, b, 1};
    const float none[4] = {0, 0, 0, 0};
    const float shininess = 100;
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
}

// The filters and wraps the engine gives a mip-mapped texture, and the
// engine's default texture blend (multiply).
void BindTrilinear(const TTexture& texture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.gltex[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Back to the standing state the engine keeps between frames.
void EndFloorFrame() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

class CubesFloor : public Frames {
public:
    CubesFloor() : scene_(BuildCubes()), cube_(*scene_.meshes.front()->GetSurface(1)) {}

    void Draw() override {
        BeginFloorFrame(*scene_.camera);
        PlaceLight(*scene_.light);
        glDisableClientState(GL_COLOR_ARRAY);
        LitMaterial(200 / 255.0f, 180 / 255.0f, 120 / 255.0f);
        glVertexPointer(3, GL_FLOAT, 0, cube_.vert_coords.data());
        glNormalPointer(GL_FLOAT, 0, cube_.vert_norm.data());
        const auto count = static_cast<GLsizei>(cube_.no_tris * 3);
        const auto last = static_cast<GLuint>(cube_.no_verts - 1);
        for (const auto& mesh : scene_.meshes) {
            glPushMatrix();
            glMultMatrixf(mesh->mat.Data());
            glDrawRangeElements(GL_TRIANGLES, 0, last, count, GL_UNSIGNED_SHORT, cube_.tris.data());
            glPopMatrix();
        }
        EndFloorFrame();
    }

private:
    Scene scene_;
    const TSurface& cube_;
};

// The big mesh, lit and textured: from one interleaved vertex buffer (position,
// normal, texture coordinates) and an index buffer, or from the surface's
// own arrays.
class MeshFloor : public Frames {
public:
    explicit MeshFloor(bool buffers)
        : buffers_(buffers), scene_(BuildLargeMesh()), mesh_(*scene_.meshes.front()), s_(*mesh_.GetSurface(1)) {
        if (!buffers_) return;
        std::vector<float> packed;
        packed.reserve(static_cast<size_t>(s_.no_verts) * 8);
        for (int v = 0; v < s_.no_verts; ++v) {
            packed.insert(packed.end(), &s_.vert_coords[v * 3], &s_.vert_coords[v * 3] + 3);
            packed.insert(packed.end(), &s_.vert_norm[v * 3], &s_.vert_norm[v * 3] + 3);
            packed.insert(packed.end(), &s_.vert_tex_coords0[v * 2], &s_.vert_tex_coords0[v * 2] + 2);
        }
        glGenBuffersARB(2, ids_);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids_[0]);
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(packed.size() * 4), packed.data(),
                        GL_STATIC_DRAW_ARB);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, ids_[1]);
        glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(s_.no_tris) * 6, s_.tris.data(),
                        GL_STATIC_DRAW_ARB);
        EndFloorFrame();
    }
    ~MeshFloor() override {
        if (buffers_) glDeleteBuffersARB(2, ids_);
    }

    void Draw() override {
        BeginFloorFrame(*scene_.camera);
        PlaceLight(*scene_.light);
        glDisableClientState(GL_COLOR_ARRAY);
        LitMaterial(1, 1, 1);
        BindTrilinear(*scene_.texture);
        glPushMatrix();
        glMultMatrixf(mesh_.mat.Data());
        const auto count = static_cast<GLsizei>(s_.no_tris * 3);
        if (buffers_) {
            constexpr GLsizei kStride = 32;
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids_[0]);
            glVertexPointer(3, GL_FLOAT, kStride, nullptr);
            glNormalPointer(GL_FLOAT, kStride, reinterpret_cast<const void*>(12));
            glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const void*>(24));
            glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, ids_[1]);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        } else {
            glVertexPointer(3, GL_FLOAT, 0, s_.vert_coords.data());
            glNormalPointer(GL_FLOAT, 0, s_.vert_norm.data());
            glTexCoordPointer(2, GL_FLOAT, 0, s_.vert_tex_coords0.data());
            glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(s_.no_verts - 1), count, GL_UNSIGNED_SHORT,
                                s_.tris.data());
        }
        glPopMatrix();
        EndFloorFrame();
    }

private:
    bool buffers_;
    Scene scene_;
    const TMesh& mesh_;
    const TSurface& s_;
    GLuint ids_[2] = {};
};

// Every sprite faces the camera, and they are drawn from the farthest to the
// nearest, one draw per quad.
class SpritesFloor : public Frames {
public:
    SpritesFloor() : scene_(BuildSprites()), quad_(*scene_.meshes.front()->GetSurface(1)) {}

    void Draw() override {
        const TCamera& camera = *scene_.camera;
        far_to_near_.clear();
        for (const auto& sprite : scene_.meshes) {
            const float* at = sprite->mat.grid[3];
            const double dx = double(at[0]) - camera.mat.grid[3][0], dy = double(at[1]) - camera.mat.grid[3][1],
                         dz = double(camera.mat.grid[3][2]) - at[2];
            far_to_near_.push_back({static_cast<float>(dx * dx + dy * dy + dz * dz), sprite.get()});
        }
        std::stable_sort(far_to_near_.begin(), far_to_near_.end(),
                         [](const Entry& a, const Entry& b) { return a.distance > b.distance; });

        BeginFloorFrame(camera);
        glDisable(GL_LIGHTING);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        BindTrilinear(*scene_.texture);
        glVertexPointer(3, GL_FLOAT, 0, quad_.vert_coords.data());
        glNormalPointer(GL_FLOAT, 0, quad_.vert_norm.data());
        glTexCoordPointer(2, GL_FLOAT, 0, quad_.vert_tex_coords0.data());
        for (const Entry& e : far_to_near_) {
            // The camera's rotation at the sprite's position, scaled.
            TMatrix m = camera.mat;
            for (int j = 0; j < 3; ++j) m.grid[3][j] = e.sprite->mat.grid[3][j];
            m.Scale(0.6f, 0.6f, 1.0f);
            glPushMatrix();
            glMultMatrixf(m.Data());
            glDrawRangeElements(GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_SHORT, quad_.tris.data());
            glPopMatrix();
        }
        EndFloorFrame();
    }

private:
    struct Entry {
        float distance;
        const TMesh* sprite;
    };
    Scene scene_;
    const TSurface& quad_;
    std::vector<Entry> far_to_near_;
};

// ---- The variants and the pairs -----------------------------------------------------------

struct Variant {
    std::string name;
    std::function<std::unique_ptr<Frames>()> make;
};

struct Pair {
    const char* scene;
    Variant engine, floor;
    double aim;
};

std::vector<Pair> Pairs() {
    return {
        {"1,000 lit cubes (1 + 999 copies)",
         {"engine_cubes", [] { return std::make_unique<EngineFrames>(BuildCubes, 1); }},
         {"floor_cubes", [] { return std::make_unique<CubesFloor>(); }},
         1.15},
        {"100,352 lit textured tris, buffers",
         {"engine_mesh_buffers", [] { return std::make_unique<EngineFrames>(BuildLargeMesh, 1); }},
         {"floor_mesh_buffers", [] { return std::make_unique<MeshFloor>(true); }},
         1.05},
        {"100,352 lit textured tris, arrays",
         {"engine_mesh_arrays", [] { return std::make_unique<EngineFrames>(BuildLargeMesh, 0); }},
         {"floor_mesh_arrays", [] { return std::make_unique<MeshFloor>(false); }},
         1.05},
        {"500 alpha-blended sprites",
         {"engine_sprites", [] { return std::make_unique<EngineFrames>(BuildSprites, 1); }},
         {"floor_sprites", [] { return std::make_unique<SpritesFloor>(); }},
         1.15},
    };
}

// Builds, draws and drops one variant. A floor reads the view from the
// engine's last render, so an engine frame of the scene comes first.
class VariantRun {
public:
    explicit VariantRun(const Variant& variant) {
        TvoxtrelGlobal::vbo_enabled = 1;
        frames_ = variant.make();
        RenderWorld();  // the view stored, buffers made, shaders compiled
        Frame();
        Frame();
        glFinish();
    }
    ~VariantRun() {
        frames_.reset();
        ClearWorld(1, 1, 1);
        TvoxtrelGlobal::vbo_enabled = 1;
    }
    void Frame() {
        frames_->Draw();
        Present();
    }
    std::vector<unsigned char> Pixels() {
        frames_->Draw();
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Present();
        return pixels;
    }

private:
    std::unique_ptr<Frames> frames_;
};

void TimeFrames(benchmark::State& state, const Variant& variant) {
    VariantRun run(variant);
    const double cpu_start = ThreadCpuMs();
    for (auto _ : state) run.Frame();
    const double cpu_ms = ThreadCpuMs() - cpu_start;
    state.counters["thread_cpu_ms"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Both pictures of every pair, pixel by pixel.
bool ComparePictures() {
    bool all_same = true;
    std::printf("Pictures, engine against floor:\n");
    for (const Pair& p : Pairs()) {
        std::vector<unsigned char> engine, floor;
        {
            VariantRun run(p.engine);
            engine = run.Pixels();
        }
        {
            VariantRun run(p.floor);
            floor = run.Pixels();
        }
        int differ = 0, worst = 0, lit = 0;
        for (size_t i = 0; i < engine.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(engine[i + c]) - int(floor[i + c])));
            differ += d > 0;
            worst = std::max(worst, d);
            lit += engine[i] + engine[i + 1] + engine[i + 2] > 0;
        }
        std::printf("  %-36s %s (%d of %d pixels differ, by at most %d; %d pixels drawn)\n", p.scene,
                    differ == 0 ? "identical" : "DIFFERENT", differ, kWidth * kHeight, worst, lit);
        all_same &= differ == 0;
    }
    std::printf("\n");
    return all_same;
}

// ---- Reporting ---------------------------------------------------------------------------

// Keeps each variant's median wall-clock and thread CPU time per frame.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && !(run.run_type == Run::RT_Iteration && !medians_.count(name))) continue;
            if (median) medians_[name] = true;
            wall_[name] = run.GetAdjustedRealTime();
            const auto cpu = run.counters.find("thread_cpu_ms");
            if (cpu != run.counters.end()) cpu_[name] = cpu->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nMedians per frame (ms), engine against floor; both end frames with a swap\n");
        std::printf("%-36s %9s %9s %7s | %9s %9s %7s | %5s\n", "scene (640 x 480)", "engine", "floor", "ratio",
                    "eng cpu", "flr cpu", "ratio", "aim");
        for (const Pair& p : Pairs()) {
            const double ew = Find(wall_, p.engine.name), fw = Find(wall_, p.floor.name);
            const double ec = Find(cpu_, p.engine.name), fc = Find(cpu_, p.floor.name);
            if (ew < 0 || fw <= 0) continue;
            std::printf("%-36s %9.3f %9.3f %7.3f | %9.3f %9.3f %7.3f | %5.2f\n", p.scene, ew, fw, ew / fw, ec, fc,
                        fc > 0 ? ec / fc : 0.0, p.aim);
        }
        std::printf("(wall: wall-clock; cpu: the rendering thread's CLOCK_THREAD_CPUTIME_ID)\n");
    }

private:
    static double Find(const std::map<std::string, double>& m, const std::string& name) {
        const auto it = m.find(name);
        return it == m.end() ? -1 : it->second;
    }
    std::map<std::string, double> wall_, cpu_;
    std::map<std::string, bool> medians_;
};

bool OpenWindow() {
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(kWidth, kHeight, "render_world", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    TvoxtrelGlobal::width = kWidth;
    TvoxtrelGlobal::height = kHeight;
    TvoxtrelGlobal::GraphicsInit();
    return true;
}

// Kept out of line so that an instruction counter can collect inside it alone.
__attribute__((noinline)) void MeasuredFrames(VariantRun& run, int frames) {
    for (int i = 0; i < frames; ++i) run.Frame();
    glFinish();
}

int CountFrames(const std::string& only, int frames) {
    for (const Pair& p : Pairs()) {
        for (const Variant* v : {&p.engine, &p.floor}) {
            if (v->name != only) continue;
            VariantRun run(*v);
            MeasuredFrames(run, frames);
            std::printf("%s: %d frames drawn\n", only.c_str(), frames);
            return 0;
        }
    }
    std::fprintf(stderr, "render_world: no variant named %s\n", only.c_str());
    return 1;
}

std::string Option(int argc, char** argv, const std::string& prefix) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return argv[i] + prefix.size();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    InitEngineModule();
    if (!OpenWindow()) {
        std::fprintf(stderr, "render_world: no GL window (run under xvfb-run)\n");
        return 1;
    }
    const std::string frames = Option(argc, argv, "--frames="), only = Option(argc, argv, "--only=");
    if (!frames.empty()) return CountFrames(only, std::atoi(frames.c_str()));

    std::printf("GL renderer %s, version %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    bench::PrintEnvironment(true);
    const bool same = ComparePictures();
    const auto ms = benchmark::kMillisecond;
    for (const Pair& p : Pairs()) {
        for (const Variant* v : {&p.floor, &p.engine}) {
            const Variant variant = *v;
            benchmark::RegisterBenchmark(variant.name.c_str(),
                                         [variant](benchmark::State& s) { TimeFrames(s, variant); })
                ->Unit(ms)
                ->UseRealTime();
        }
    }
    // The software renderer shares the machine with everything else: by
    // default engine and floor rounds alternate in random order and the
    // medians of the rounds are compared.
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=6", mix = "--benchmark_enable_random_interleaving=true",
                only_aggregates = "--benchmark_report_aggregates_only=true";
    bool repeated = false;
    for (int i = 1; i < argc; ++i) repeated |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!repeated) args.insert(args.end(), {reps.data(), mix.data(), only_aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    if (!same) std::printf("WARNING: some engine and floor pictures differ (see above)\n");
    benchmark::Shutdown();
    bench::PrintEnvironment(false);
    ResetEngineState();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
