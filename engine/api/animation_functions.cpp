// Plain functions of animation: each forwards to the operation of the same
// name. A null entity gives 0 and changes nothing.
#include "engine/api/voxtrel.h"

#include "engine/animation/animation.h"
#include "engine/render/global.h"
#include "engine/scene/entity.h"

namespace voxtrel {

// mode, speed, sequence and transition go to the entity unchecked. The wrapper returns 0 in every
// case, so its result carries no success flag.
int Animate(const EntityPtr& entity, int mode, float speed, int sequence, int transition) {
    if (entity) entity->Animate(mode, speed, sequence, transition);
    return 0;
}

int Animating(const EntityPtr& entity) { return entity ? entity->Animating() : 0; }

int AnimLength(const EntityPtr& entity) { return entity ? entity->AnimLength() : 0; }

int AnimSeq(const EntityPtr& entity) { return entity ? entity->AnimSeq() : 0; }

float AnimTime(const EntityPtr& entity) { return entity ? entity->AnimTime() : 0.0f; }

// first_frame, last_frame and base_sequence are passed through unchecked.
int ExtractAnimSeq(const EntityPtr& entity, int first_frame, int last_frame, int base_sequence) {
    return entity ? entity->ExtractAnimSeq(first_frame, last_frame, base_sequence) : 0;
}

int SetAnimTime(const EntityPtr& entity, float time, int sequence) {
    if (entity) entity->SetAnimTime(time, sequence);
    return 0;
}

// The only wrapper here that goes through TAnimation rather than a method of the entity; it hands
// the entity over by reference.
int UpdateBones(const EntityPtr& entity) {
    if (entity) TAnimation::UpdateBones(*entity);
    return 0;
}

}  // namespace voxtrel
