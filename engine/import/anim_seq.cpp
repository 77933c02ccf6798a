// TEntity::LoadAnimSeq: the frames of a second model file appended to an
// animated mesh as a new sequence.
#include "engine/animation/bone.h"
#include "engine/import/b3d_loader.h"
#include "engine/mesh/mesh.h"
#include "platform/filesystem.h"

namespace voxtrel {

int TEntity::LoadAnimSeq(const std::string& file) {
    if (FileType(file) == FILETYPE_NONE) return 0;
    const std::shared_ptr<TMesh> other = TModel::LoadAnimB3D(file, nullptr);
    auto* self = dynamic_cast<TMesh*>(this);
    if (anim == 0 || !other || other->anim == 0 || !self) {
        if (other) other->FreeEntity();
        return 0;
    }
    const int start = anim_seqs_last[0];
    const int length = other->anim_seqs_last[0];
    ++no_seqs;
    anim_seqs_first.resize(static_cast<size_t>(no_seqs) + 1, 0);
    anim_seqs_last.resize(static_cast<size_t>(no_seqs) + 1, 0);
    anim_seqs_first.back() = start;
    anim_seqs_last.back() = start + length;
    anim_seqs_last[0] = start + length;
    for (const auto& bone : self->bones) {
        if (!bone || bone->IsFreed() || !bone->keys) continue;
        const auto match = std::dynamic_pointer_cast<TBone>(other->FindChild(bone->name));
        // The new frames start at the old last frame, whatever length this
        // bone's own tracks had come to.
        if (match && match->keys) bone->keys->AppendFrames(*match->keys, start, start + length);
    }
    other->FreeEntity();
    return no_seqs;
}

}  // namespace voxtrel
