// TMesh::LoadAnimMesh and TMesh::LoadMesh: the loader is chosen by the name.
#include "engine/import/b3d_loader.h"
#include "engine/import/three_ds_loader.h"
#include "engine/mesh/mesh.h"
#include "platform/filesystem.h"

namespace voxtrel {

namespace {

// The B3D loader gets `parent`; the 3DS loader and the cube take none. The
// extension is read in any case: ".3DS" is as common as ".3ds".
TMesh::MeshPtr LoadByName(const std::string& file, const TEntity::Ptr& parent) {
    if (HasExtension(file, ".3ds")) return T3DSLoader::Load(file);
    if (FileType(file) != FILETYPE_NONE) return TModel::LoadAnimB3D(file, parent);
    return TMesh::CreateCube();
}

}  // namespace

TMesh::MeshPtr TMesh::LoadAnimMesh(const std::string& file, const Ptr& parent) { return LoadByName(file, parent); }

TMesh::MeshPtr TMesh::LoadMesh(const std::string& file, const Ptr& parent) {
    MeshPtr model = LoadByName(file, nullptr);
    if (!model) return nullptr;
    model->HideEntity();
    MeshPtr flat = model->CollapseAnimMesh();
    model->FreeEntity();
    flat->class_name = "Mesh";
    flat->AddParent(parent);
    flat->EntityListAdd(entity_list);
    flat->UpdateMat(!parent);  // AddParent copied the parent's matrix in
    return flat;
}

}  // namespace voxtrel
