#pragma once
// The render pass: once per visible camera (in camera-list order) it sets
// up the view, updates the lights, selects the meshes that can be seen,
// orders them, turns sprites toward the camera and draws every selected
// mesh. With anti-aliasing on, the whole frame is drawn once per jitter pass
// and the passes are averaged in the accumulation buffer.
//
// Drawing order (RenderList): meshes of positive render order first
// (highest first), then opaque meshes of order 0 (the reverse of the order
// in which they were added), then transparent meshes of order 0 from far to
// near, then meshes of negative order (highest first). Each mesh finds its
// place by a walk over the entries already listed (RenderList::Add), and
// that walk, not this summary, decides: a transparent mesh walks back past
// every nearer transparent entry, one of positive order included, so it can
// land in front of it.
//
// Presenting the frame (swapping buffers) is the caller's business. Every
// operation here sends GL commands except RenderList, CollectMesh and
// MeshAlpha, which need no context.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace voxtrel {

class TCamera;
class TMesh;

// The meshes of one camera pass in drawing order. It only refers to them:
// the entity list keeps them alive for the pass.
class RenderList {
public:
    // Inserts the mesh at its place by its `order` and `alpha_order`:
    // - order > 0: walking from the front, before the first entry of the
    //   same or a lower order;
    // - order < 0: walking from the back, after the first entry of the same
    //   or a higher order (at the front when there is none);
    // - order 0, opaque (alpha_order not above 0): walking from the front,
    //   before the first entry of order 0 or lower;
    // - order 0, transparent: walking from the back past entries of negative
    //   order and past nearer transparent entries (alpha_order not 0 and
    //   smaller) of any other order, then after the entry that stopped the
    //   walk (at the front when none did).
    // A walk that finds no place appends, unless said otherwise. Both fields
    // are read when the mesh is added; a pass lists each mesh once.
    void Add(TMesh& mesh);
    void Clear();
    int Count() const;
    // Every entry in drawing order.
    std::span<TMesh* const> Ordered();

private:
    // While every mesh added has order 0 (the usual scene) the walks give a
    // simple arrangement: opaque meshes in the reverse of their adding, then
    // transparent ones from far to near, equals in their adding order. So
    // the meshes are only gathered, and Ordered() sorts them once. The first
    // mesh of another order lays the gathered ones out as the walks would
    // have (Spread) and walks from then on.
    struct Gathered {
        uint32_t key;  // alpha_order's bits, inverted: nearer sorts later
        TMesh* mesh;
    };
    void Spread();
    // transparent_ from far to near, equals kept in order (a stable radix sort).
    void SortFarToNear();
    bool gathering_ = true;
    std::vector<TMesh*> opaque_;
    std::vector<Gathered> transparent_;
    std::vector<Gathered> sort_scratch_;

    // A doubly linked list kept in one vector, reused from pass to pass:
    // inserting in the middle moves nothing, and a pass allocates nothing
    // once the vector has grown to the scene.
    struct Node {
        TMesh* mesh = nullptr;
        int order = 0;
        int prev = -1;
        int next = -1;
        bool stop = false;  // listed in stops_
    };
    // An entry that can stop a transparent walk, with its Depth().
    struct Stop {
        float depth;
        int node;
    };
    // A transparent walk from the back stops at the last entry whose depth
    // is at least the newcomer's alpha_order: entries of negative order are
    // lowest (always passed), opaque ones highest (never passed).
    static float Depth(int order, float alpha_order);
    int NewNode(TMesh& mesh, int order);
    void InsertBefore(int at, int n);  // at -1: at the end
    void InsertAfter(int at, int n);   // at -1: at the front
    // The first entry, from the front, whose order is `order` or lower (-1
    // when there is none); `stops_before` counts the stops passed on the way.
    int FromFrontPast(int order, int& stops_before) const;
    // How many of the first `count` stops are at least `depth` deep (or,
    // with `strictly`, deeper): a branch-free binary search, as the
    // comparisons of depths in no particular order defeat prediction.
    template <bool kStrictly>
    int StopsDeeper(int count, float depth) const;
    // Node n, of this depth, was inserted after the first `stops_before`
    // stops: those it now hides leave the stops, and n joins them unless a
    // later entry hides it.
    void Restack(int n, float depth, int stops_before);

    std::vector<Node> nodes_;
    int first_ = -1;
    int last_ = -1;
    // The entries deeper than every entry after them, front to back (their
    // depths fall strictly). A transparent walk would stop at one of them,
    // so it is found by a binary search instead of a walk over every
    // nearer entry (sprites far to near made the walk quadratic).
    std::vector<Stop> stops_;
    std::vector<TMesh*> ordered_;
};

// The world operations of the pass (type-level, no instances).
class TRenderPass {
public:
    // Renders every visible camera (through RenderWorldAA when anti-aliasing
    // is on). Returns 0.
    static int RenderWorld();
    // The accumulation-buffer render: ACSIZE jittered passes of every visible
    // camera, averaged. Without an accumulation buffer it renders once.
    // Returns 0.
    static int RenderWorldAA();
    // Renders the scene once through one camera. Returns 0.
    static int RenderCamera(TCamera& camera);
    // Inserts a mesh into a render list at its place. Returns 0.
    static int RenderListAdd(TMesh& mesh, RenderList& list);
    // The mesh's fade for this camera: 0 up to fade_near, 1 from fade_far,
    // in between the fraction of the way. Returns 0.
    static int AutoFade(const TCamera& camera, TMesh& mesh);
    // Steps 3-4 of a camera pass for one mesh: the visibility tests, the
    // fade and the transparency order, then insertion into the list.
    // Returns whether the mesh was listed. Needs the camera's frustum (its
    // last Update).
    static bool CollectMesh(const TCamera& camera, TMesh& mesh, RenderList& list);
};

// The transparency test of a mesh: 1 when it is drawn as transparent.
// Marks every surface's alpha_enable; once the entity brush or one surface
// counts as transparent, every later surface in the list is marked too.
int MeshAlpha(TMesh& mesh);

}  // namespace voxtrel
