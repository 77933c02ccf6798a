#include "engine/import/bone_weights.h"

#include <algorithm>
#include <cstdint>

#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"

namespace voxtrel {

BoneWeights::Slots::Slots(TSurface& d) : vmin(d.vmin), vmax(d.vmax) {
    std::vector<int>* b[4] = {d.vert_bone1_no.get(), d.vert_bone2_no.get(), d.vert_bone3_no.get(),
                              d.vert_bone4_no.get()};
    std::vector<float>* w[4] = {d.vert_weight1.get(), d.vert_weight2.get(), d.vert_weight3.get(),
                                d.vert_weight4.get()};
    count = SIZE_MAX;
    for (int k = 0; k < 4; ++k) {
        if (!b[k] || !w[k]) {
            count = 0;
            return;
        }
        count = std::min({count, b[k]->size(), w[k]->size()});
        bone[k] = b[k]->data(), weight[k] = w[k]->data();
    }
}

void BoneWeights::Slots::Insert(int id, int bone_number, float w) {
    if (id < vmin || id > vmax) return;
    const auto v = static_cast<size_t>(id - vmin);
    if (v >= count) return;
    int k = 0;
    while (k < 4 && !(weight[k][v] < w)) ++k;
    if (k == 4) return;
    for (int j = 3; j > k; --j) bone[j][v] = bone[j - 1][v], weight[j][v] = weight[j - 1][v];
    bone[k][v] = bone_number;
    weight[k][v] = w;
}

BoneWeights::BoneWeights(const std::shared_ptr<TMesh>& mesh) : mesh_(mesh) {
    if (!mesh_) return;
    surfaces_ = static_cast<size_t>(mesh_->anim_surf_list.Count());
    for (const auto& d : mesh_->anim_surf_list) {
        Slots slots(*d);
        // A surface without slots or with an empty range takes no weight.
        if (slots.count > 0 && slots.vmin <= slots.vmax) slots_.push_back(slots);
    }
    // Each surface has arrays of its own, so the order they take weights in
    // does not matter; only each one's order of weights does.
    std::stable_sort(slots_.begin(), slots_.end(), [](const Slots& a, const Slots& b) { return a.vmin < b.vmin; });
    furthest_.resize(4 * std::max<size_t>(slots_.size(), 1));
    if (!slots_.empty()) BuildFurthest(1, 0, slots_.size());
}

bool BoneWeights::IsFor(const TMesh* mesh) const {
    return mesh && mesh == mesh_.get() && static_cast<size_t>(mesh->anim_surf_list.Count()) == surfaces_;
}

void BoneWeights::Insert(int id, int bone_number, float weight) {
    // Surfaces that start at or before id: a prefix of the order.
    const auto starts_in = static_cast<size_t>(
        std::upper_bound(slots_.begin(), slots_.end(), id, [](int v, const Slots& s) { return v < s.vmin; }) -
        slots_.begin());
    if (starts_in == 0) return;
    ForEachHolding(1, 0, slots_.size(), starts_in, id, [&](Slots& s) { s.Insert(id, bone_number, weight); });
}

void BoneWeights::BuildFurthest(size_t node, size_t lo, size_t hi) {
    if (hi - lo == 1) {
        furthest_[node] = slots_[lo].vmax;
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    BuildFurthest(2 * node, lo, mid);
    BuildFurthest(2 * node + 1, mid, hi);
    furthest_[node] = std::max(furthest_[2 * node], furthest_[2 * node + 1]);
}

// Visits the surfaces among slots_[lo, hi) that start before slots_[starts_in]
// and end at or after id: a part wholly past starts_in, or whose furthest
// end falls short of id, is left at once.
template <class Visit>
void BoneWeights::ForEachHolding(size_t node, size_t lo, size_t hi, size_t starts_in, int id, Visit&& visit) {
    if (lo >= starts_in || furthest_[node] < id) return;
    if (hi - lo == 1) {
        visit(slots_[lo]);
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    ForEachHolding(2 * node, lo, mid, starts_in, id, visit);
    ForEachHolding(2 * node + 1, mid, hi, starts_in, id, visit);
}

}  // namespace voxtrel
