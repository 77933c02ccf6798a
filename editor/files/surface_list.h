#pragma once
// The surface-name list file: one surface name per 8-bit text line, read as
// the stream layer reads lines (LF, NUL or the end close a line; CR is
// dropped). Names are kept exactly, empty ones included.
//
// The surface combo box and the document both read this file, and their
// items must correspond one to one. Both therefore take the names from
// ReadSurfaceNames, which answers an unreadable file as it answers an empty
// one; only the document's reading (T3dmesh::loadsurfacefile) tells the user.

#include <string>
#include <vector>

namespace voxtrel::editor {

// Where the editor finds the list, relative to its working directory.
inline constexpr const char* kSurfaceNamesPath = "config\\surfacenames.txt";
// The texture every listed surface starts with.
inline constexpr const char* kDefaultSurfaceTexture = "gfx/testtexture.bmp";

// The names of the surface-name list, in file order.
struct SurfaceNames {
    std::vector<std::string> names;   // at least one, possibly empty, name
    bool readable = true;             // false: the file could not be opened
};

SurfaceNames ReadSurfaceNames(const std::string& path);

}  // namespace voxtrel::editor
