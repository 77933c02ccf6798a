/*
 * Makes pivots, registered entities of class "Pivot" with nothing beyond the entity base, which is
 * all CopyEntity copies.
 */
#include "engine/scene/pivot.h"

namespace voxtrel {

std::shared_ptr<TPivot> TPivot::CreatePivot(const Ptr& parent) {
    auto pivot = std::make_shared<TPivot>();
    pivot->class_name = "Pivot";
    pivot->Register(parent);
    return pivot;
}

TEntity::Ptr TPivot::CopyEntity(const Ptr& parent) {
    auto copy = std::make_shared<TPivot>();
    CopyEntityBase(copy, parent);
    return copy;
}

}  // namespace voxtrel
