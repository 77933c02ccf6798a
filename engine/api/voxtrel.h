#pragma once
// The engine's plain-function layer: one function per engine operation,
// named after it, taking the receiver first. Queries and constructors return
// what the operation returns; setters and actions return 0.
//
// Conventions: the interface frame is left-handed (x right, y up, z forward),
// angles are in degrees, colours are 0-255 and alphas 0-1.

#include <memory>
#include <string>

namespace voxtrel {

// ---- Math ---------------------------------------------------------------

// ---- Textures, texture filters and brushes -------------------------------

// ---- Entities: hierarchy, transforms, appearance -------------------------

// ---- Surfaces, meshes and primitives -------------------------------------

// ---- World, cameras, lights, capability report ---------------------------

// ---- Sprites, 2D bridge and rendering -------------------------------------

// ---- Collision and picking -----------------------------------------------

}  // namespace voxtrel
