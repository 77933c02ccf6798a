// 3DS files as a program loads them: LoadMesh on a ".3ds" file. Whatever
// the bytes, the load gives null or a mesh that passes the model checks; the
// working directory is back as it was, and once the mesh is freed nothing
// of the load is left in the world.
//
// The loader refuses a file whose main chunk does not span it exactly, so
// the input's size is written into that chunk's length first: otherwise
// every mutation that inserts or erases bytes dies at that one check.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/voxtrel.h"
#include "fuzz/support/check.h"
#include "fuzz/support/engine_run.h"
#include "fuzz/support/model_checks.h"
#include "fuzz/support/scratch_file.h"
#include "platform/filesystem.h"

namespace {

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "3DS loader", what); }

// The main chunk's length field: the four bytes after its two-byte id,
// little-endian.
constexpr size_t kLengthAt = 2;
constexpr size_t kLengthBytes = 4;

std::vector<uint8_t> WithMainChunkSpanningIt(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    if (size < kLengthAt + kLengthBytes) return file;
    const auto length = static_cast<uint32_t>(size);
    for (size_t i = 0; i < kLengthBytes; ++i) file[kLengthAt + i] = static_cast<uint8_t>(length >> (8 * i));
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace voxtrel;
    const fuzz::EngineRun run;
    const std::vector<uint8_t> file = WithMainChunkSpanningIt(data, size);
    fuzz::WriteScratchFile("model.3ds", file.data(), file.size());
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
