#pragma once
// TAnimation: posing the bones of an animated mesh and deforming its
// vertices. Every operation here leaves an entity alone unless it is a mesh
// whose `anim` is set; each marks the mesh posed (anim_render = 1), after
// which the drawing takes positions from the deformed surfaces.
//
// Bones are posed in the order of TMesh::bones (parents before children, as
// the loader lists them); null and freed entries are skipped. A pose sets the
// bone's local fields (px..pz, rx..rz, sx..sz), its global mat, its
// mesh-space mat2 (through every entity between the mesh and the bone, so
// the skin follows the bones wherever the scene puts them) and its skinning
// matrix tform_mat, and rebuilds the matrices of whatever hangs below it.
// A bone's local matrix is translation x rotation x scale; position and
// scale keys are interpolated linearly, rotation keys by slerp.
//
// Frame times are floats on the frame scale (frame n is time n). Frames that
// the key arrays do not hold count as keyless, so a range past the end of
// the tracks is safe; a time that is not a number poses the range's first
// frame.

namespace voxtrel {

class TBone;
class TEntity;
class TMesh;

class TAnimation {
public:
    // Poses every bone at `time`, clamped to first..last, from its position,
    // rotation and scale keys (the nearest key at or before the time and the
    // next one after it, searching round the range when one side has none),
    // or its bind pose where the range holds no key of a kind. Remembers the
    // pose (kx..ksz) for transitions, then deforms the vertices.
    static int AnimateMesh(TEntity& entity, float time, int first, int last);
    // One step of a transition: every bone from the pose of the last
    // AnimateMesh towards the first keys of first..last (its bind pose where
    // the range has none), by `blend` 0..1. The remembered pose stays.
    static int AnimateMesh2(TEntity& entity, float blend, int first, int last);
    // Moves each deformed vertex to the weighted sum of its bind position
    // carried by up to four bones' skinning matrices (the first bone number
    // 0 ends the list). A weight whose bone number names no live bone is
    // skipped; a vertex left with no usable weight keeps its position.
    static int VertexDeform(TMesh& mesh);
    // Rescales the four weights of every deformed vertex whose sum lies
    // outside 0.99..1.01 (and is not 0) to sum to 1.
    static int NormaliseWeights(TMesh& mesh);
    // The model loader's rule: the weights of every deformed vertex whose sum
    // is not 0 and differs from 1 by more than kWeightSumTolerance are
    // rescaled to sum to 1; sums closer to 1 stay exactly as they are.
    static void WeightsToOne(TMesh& mesh);
    static constexpr float kWeightSumTolerance = 1e-5f;
    // Rebuilds every bone's matrices from its own local fields (a program's
    // hand-made pose), then deforms the vertices. The local fields stay.
    static int UpdateBones(TEntity& entity);

    // Stands a loaded bone in its bind pose (n_px..n_qz, its parent's mat):
    // sets mat, mat2 (in the space of `mesh`, the mesh whose bones array
    // lists it, or null) and inv_mat, mat2's inverse, and makes tform_mat
    // the identity.
    static void SetBindPose(TBone& bone, const TMesh* mesh);

    // Gives the mesh one deformed surface per surface, as an animated model
    // needs before it can be posed: the same vertex count, a copy of the bind
    // positions, zeroed bone numbers and weights (vertex count + 1 entries)
    // and the surface's vmin and vmax. Appends to anim_surf_list.
    static void AddDeformedSurfaces(TMesh& mesh);

    // Asks the processor to start loading the parts of the entity's bones
    // that posing reads and writes, when it is an animated mesh: the world
    // update asks it for the next mesh while it poses one.
    static void Prefetch(TEntity& entity);
};

}  // namespace voxtrel
