#pragma once
// TPivot: the plain scene-graph node, an entity with nothing of its own.
// Used as a parent that groups and moves other entities.

#include <memory>

#include "engine/scene/entity.h"

namespace voxtrel {

class TPivot : public TEntity {
public:
    // A pivot under `parent` (null: a root), class "Pivot", listed and with
    // its matrix built.
    static std::shared_ptr<TPivot> CreatePivot(const Ptr& parent = nullptr);

    Ptr CopyEntity(const Ptr& parent) override;
    void Update() override {}
};

}  // namespace voxtrel
