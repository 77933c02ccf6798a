#pragma once
// How the swept-sphere geometry sees an entity that picking or the collision
// pass tests: its global matrix carried into the interface frame, and for a
// mesh its polygon collider.

#include "engine/collision/sweep_records.h"

namespace voxtrel {

class SweepCollider;
class TEntity;
class TMatrix;
class TMesh;

// diag(1, 1, -1) * grid * diag(1, 1, -1): the stored (z-negated) matrix as a
// row-vector transform of the interface frame.
Transform3 InterfaceTransform(const TMatrix& matrix);

// The entity as a mesh, or null for any other kind.
TMesh* AsMesh(TEntity& entity);

// The mesh's collider, rebuilt first when the mesh changed since it was
// built. Null for a mesh without a collider holder.
const SweepCollider* MeshCollider(TMesh& mesh);

}  // namespace voxtrel
