#pragma once
// The animation half of the world update (TvoxtrelGlobal::UpdateWorld runs
// the collision pass first, then this).

namespace voxtrel {

class TEntity;

// Advances one entity's playback by one update of `step` and poses it:
// during a transition one blend step; otherwise the pose at the current time,
// then the time moved on by step x anim_speed as the mode says (loop wraps
// once per update, ping-pong turns at either end, once stops at the last
// frame). A step or speed that is not a finite number moves the time by
// nothing. Entities whose anim or anim_update is 0 are left alone.
void AdvanceAnimation(TEntity& entity, float step);

// Every entity of the entity list, in list order.
void AdvanceAnimations(float step);

}  // namespace voxtrel
