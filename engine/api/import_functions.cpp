// Plain functions of model import: each forwards to TMesh's loader entry.
#include "engine/api/voxtrel.h"

#include "engine/mesh/mesh.h"

namespace voxtrel {

MeshPtr LoadAnimMesh(const std::string& file, const EntityPtr& parent) { return TMesh::LoadAnimMesh(file, parent); }

MeshPtr LoadMesh(const std::string& file, const EntityPtr& parent) { return TMesh::LoadMesh(file, parent); }

}  // namespace voxtrel
