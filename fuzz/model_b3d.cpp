// B3D files as a program loads and plays them: LoadAnimMesh on a file, then
// the animation run for a few world updates. Whatever the bytes, the load
// gives a mesh that passes the model checks, null, or one of the loader's
// runtime errors; the working directory is back as it was, and nothing of a
// failed load, or of a freed model, is left in the world.

#include <string>

#include "engine/api/voxtrel.h"
#include "fuzz/support/check.h"
#include "fuzz/support/engine_run.h"
#include "fuzz/support/model_checks.h"
#include "fuzz/support/scratch_file.h"
#include "platform/filesystem.h"
#include "platform/runtime_error.h"

namespace {

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "B3D loader", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace voxtrel;
    const fuzz::EngineRun run;
    fuzz::WriteScratchFile("model.b3d", data, size);
    const int before = fuzz::CountEntities();
    const std::string dir = CurrentDir();

    MeshPtr mesh;
    try {
        mesh = LoadAnimMesh("model.b3d");
    } catch (const RuntimeError&) {
        // The loader's documented errors: a bad header or a number cut off.
    }
    Check(CurrentDir() == dir, "the working directory is restored");
    if (mesh) {
        fuzz::CheckModel(mesh);
        Animate(mesh, 2, 1.5f);
        for (int i = 0; i < 3; ++i) UpdateWorld(1.0f);
        fuzz::CheckModel(mesh);
        FreeEntity(mesh);
    }
    Check(fuzz::CountEntities() == before, "nothing is left behind");
    return 0;
}
