#pragma once
// The 3DS exporter: one material and one object per engine surface, for a
// mesh and the meshes after it in the entity hierarchy, with y and z
// exchanged into the 3DS axis order.

#include <memory>
#include <string>

namespace voxtrel {
class Stream;
class TMesh;
}  // namespace voxtrel

namespace voxtrel::editor {

// 1 after the file was written whole. 0, with no message, when it cannot be
// written, or when an object would need more than 65,535 vertices or
// triangles (3DS counts are 16-bit). The file is written beside the old one
// and renamed into place, so whatever fails leaves an existing file alone. Only whether colour is 0
// matters (the diffuse colour's last byte); an empty texture name writes no
// texture map.
int export3ds(const std::shared_ptr<TMesh>& mesh, const std::string& path, const std::string& texture, int colour);

// The mesh after mesh in a pre-order walk of the hierarchy that stops at the
// first entity that is no mesh; null at the end.
std::shared_ptr<TMesh> nextmesh(const std::shared_ptr<TMesh>& mesh);

// Each character as one byte (its low 8 bits), no terminator.
void writestringbytes(Stream& out, const std::string& text);
// The bytes 0, 0 and then 1 when value is non-zero, 0 when it is 0.
void writergb(Stream& out, int value);

}  // namespace voxtrel::editor
