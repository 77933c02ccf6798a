// 3DS files as a program loads them: LoadMesh on a ".3ds" file. Whatever
// the bytes, the load gives null or a mesh that passes the model checks; the
// working directory is back as it was, and once the mesh is freed nothing
// of the load is left in the world.

#include <string>

#include "engine/api/voxtrel.h"
#include "fuzz/support/check.h"
#include "fuzz/support/engine_run.h"
#include "fuzz/support/model_checks.h"
#include "fuzz/support/scratch_file.h"
#include "platform/filesystem.h"

namespace {

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "3DS loader", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace voxtrel;
    const fuzz::EngineRun run;
    fuzz::WriteScratchFile("model.3ds", data, size);
    const int before = fuzz::CountEntities();
    const std::string dir = CurrentDir();

    const MeshPtr mesh = LoadMesh("model.3ds");
    Check(CurrentDir() == dir, "the working directory is restored");
    if (mesh) {
        fuzz::CheckModel(mesh);
        FreeEntity(mesh);
    }
    Check(fuzz::CountEntities() == before, "nothing is left behind");
    return 0;
}
