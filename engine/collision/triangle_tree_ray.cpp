// The walk of a TriangleTree for a ray (radius 0): through the RayTree in
// mesh space, deciding each triangle it offers as the walk of the binary
// tree would have.
//
// The binary walk offers triangles left to right and accepts each contact
// not later than the best so far, so the last accepted is the earliest
// contact, and of equal ones the one latest in walk order. The ray walk
// meets triangles nearest first instead; ranking a contact by its time and
// then by its walk rank gives the same winner. Contacts are accepted as
// SweepHit::Accept accepts them, with the normal of the triangle as placed
// in world space, so that time, normal and contact point are what a test
// of the placed triangle would report, up to rounding.

#include <algorithm>
#include <cmath>

#include "engine/collision/mesh_space.h"
#include "engine/collision/ray_tree.h"
#include "engine/collision/sweep_hit.h"
#include "engine/collision/triangle_tree.h"

namespace voxtrel {

class TriangleTree::RayHits : public RayVisitor {
public:
    // `unplaced`: the transform is the identity, mesh space is world space.
    RayHits(const TriangleTree& tree, const Line3& segment, const Transform3& place, bool unplaced,
            SweepHit& hit, float behind)
        : tree_(tree), segment_(segment), place_(place), unplaced_(unplaced), hit_(hit), behind_(behind) {}

    bool accepted() const { return rank_ >= 0; }

    float Offer(int rank, float t, Vector3 p0, Vector3 p1, Vector3 p2) override {
        if (t > hit_.time || (t == hit_.time && rank < rank_)) return hit_.time;
        if (t < behind_) {
            TreeBox own;
            own.Enclose(p0);
            own.Enclose(p1);
            own.Enclose(p2);
            if (!MayHoldBehind(own)) return hit_.time;
        }
        if (!unplaced_) {
            p0 = place_.Apply(p0);
            p1 = place_.Apply(p1);
            p2 = place_.Apply(p2);
        }
        Vector3 n;
        if (!Normalized(Cross(p1 - p0, p2 - p0), n) || !hit_.Accept(segment_, t, n)) return hit_.time;
        const TreeTriangle& numbers = tree_.triangles_[static_cast<size_t>(tree_.tri_list_[static_cast<size_t>(rank)])];
        hit_.surface = numbers.surface;
        hit_.triangle = numbers.index;
        rank_ = rank;
        return hit_.time;
    }

    // A contact before `behind` lies outside the box around the segment
    // grown by the acceptance margin; the binary walk offered it only from
    // a box that overlaps that box, carried into mesh space.
    bool MayHoldBehind(const TreeBox& box) override {
        if (query_ == kUnknown) {
            query_ = MeshQueryBox(segment_, kBehindMargin, place_, query_box_) ? kKnown : kNone;
        }
        return query_ == kNone || Overlaps(box, query_box_);
    }

private:
    enum QueryState { kUnknown, kKnown, kNone };

    const TriangleTree& tree_;
    const Line3& segment_;
    const Transform3& place_;
    bool unplaced_;
    SweepHit& hit_;
    float behind_;
    int rank_ = -1;  // walk rank of the triangle taken last
    QueryState query_ = kUnknown;
    TreeBox query_box_;
};

bool TriangleTree::SweepRay(const Line3& segment, const Transform3& transform, SweepHit& hit,
                            bool& accepted) const {
    MeshRay ray;
    if (!MeshSpaceRay(segment, transform, ray)) return false;
    const Vector3 d = segment.dir;
    const float longest = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    accepted = false;
    if (!(longest > 0.0f)) return true;  // no motion, no hit
    // Where the line enters the segment's box grown by the margin.
    const float behind = -kBehindMargin / longest;
    RayHits hits(*this, segment, transform, ray.unplaced, hit, behind);
    ray_tree_->Trace(ray.origin, ray.dir, ray.mirrored, behind, hit.time, hits);
    accepted = hits.accepted();
    return true;
}

}  // namespace voxtrel
