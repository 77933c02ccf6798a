// TEntity::LoadAnimSeq: the frames of a second model file appended to an
// animated mesh as a new sequence.
#include <algorithm>
#include <initializer_list>

#include "engine/animation/bone.h"
#include "engine/import/b3d_loader.h"
#include "engine/mesh/mesh.h"
#include "platform/filesystem.h"

namespace voxtrel {

namespace {

// Frame `at` onwards of `to` becomes `from`'s frames 0 onwards.
template <class T>
void AppendAt(std::vector<T>& to, const std::vector<T>& from, size_t at) {
    to.resize(at);
    to.insert(to.end(), from.begin(), from.end());
}

void AppendKeys(TAnimationKeys& to, const TAnimationKeys& from, int at, int frames) {
    const auto n = static_cast<size_t>(at);
    AppendAt(to.flags, from.flags, n);
    for (auto [a, b] : {std::pair{&to.px, &from.px}, {&to.py, &from.py}, {&to.pz, &from.pz}, {&to.sx, &from.sx},
                        {&to.sy, &from.sy}, {&to.sz, &from.sz}, {&to.qw, &from.qw}, {&to.qx, &from.qx},
                        {&to.qy, &from.qy}, {&to.qz, &from.qz}})
        AppendAt(*a, *b, n);
    to.frames = frames;
}

}  // namespace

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
        if (match && match->keys) AppendKeys(*bone->keys, *match->keys, start, start + length);
    }
    other->FreeEntity();
    return no_seqs;
}

}  // namespace voxtrel
