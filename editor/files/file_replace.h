#pragma once
// Writing a file the editor makes (a tile, an exported mesh) without ever
// leaving a half-written one in place of the old.

#include <functional>
#include <string>

namespace voxtrel {
class Stream;
}

namespace voxtrel::editor {

// Writes the whole file to a temporary file beside `path`, syncs it and
// renames it over `path`: a failed write leaves the old file untouched and
// no temporary file behind. A replaced file keeps its permissions. A link is
// written through to the path it names, which is created if it does not
// exist, and stays a link; a loop of links cannot be written. `path` is taken
// as the stream layer takes it ("\" separators). True when the file was written.
bool ReplaceFile(const std::string& path, const std::function<void(Stream&)>& write);

}  // namespace voxtrel::editor
