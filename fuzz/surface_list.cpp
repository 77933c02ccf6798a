// The surface-name list as the editor reads it at start-up: the names must
// be the file's lines as the stream layer reads them (LF, NUL or the end
// close a line, CR is dropped, a final terminator opens no further name,
// an empty file is one empty name), and the document must get one surface
// per name, in order, without a message.

#include <string>
#include <vector>

#include "editor/files/surface_list.h"
#include "editor/model/document.h"
#include "engine/api/voxtrel.h"
#include "fuzz/support/check.h"
#include "fuzz/support/editor_state.h"
#include "fuzz/support/scratch_file.h"

namespace {

using namespace voxtrel;
using namespace voxtrel::editor;

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "surface-name list", what); }

std::vector<std::string> ExpectedNames(const uint8_t* data, size_t size) {
    std::vector<std::string> names(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n' || c == '\0') {
            if (i + 1 < size) names.emplace_back();
        } else if (c != '\r') {
            names.back().push_back(c);
        }
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::EditorRun run;
    const std::string path = fuzz::WriteScratchFile("surfacenames.txt", data, size);
    const std::vector<std::string> expected = ExpectedNames(data, size);

    const SurfaceNames list = ReadSurfaceNames(path);
    Check(list.readable, "the list is readable");
    Check(list.names == expected, "the names are the file's lines");

    T3dmesh::loadsurfacefile(path);
    Check(fuzz::Notifications().empty(), "a readable list gives no message");
    Check(T3dmesh::surfaces && T3dmesh::surfaces->size() == expected.size(), "one document surface per name");
    for (size_t i = 0; i < expected.size(); ++i)
        Check((*T3dmesh::surfaces)[i]->name == expected[i], "the document surfaces follow the list");
    Check(CountSurfaces(T3dmesh::Mesh) == static_cast<int>(expected.size()), "one engine surface per name");
    return 0;
}
