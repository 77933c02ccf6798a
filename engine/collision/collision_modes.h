#pragma once
// The numbers that choose how an entity is picked and how entities collide.
// The numbers are the interface (programs store and pass plain ints); these
// names only spell them out.

namespace voxtrel {

// Pick modes (EntityPickMode).
enum PickMode : int {
    PICK_NONE = 0,     // not pickable
    PICK_SPHERE = 1,   // a sphere of the entity's x radius, scale ignored
    PICK_POLYGON = 2,  // the triangles of a mesh, scale included; other entities never
    PICK_BOX = 3,      // the entity's collision box in its own axes, scale ignored
};

// Collision methods (Collisions): what a mover's ellipsoid is swept against.
// Any other number never hits.
enum CollisionMethod : int {
    COLLIDE_SPHERE = 1,   // a sphere of the target's x radius
    COLLIDE_POLYGON = 2,  // the triangles of a target mesh; other targets never
    COLLIDE_BOX = 3,      // the target's collision box
};

// Collision responses (Collisions). Any other number slides without a cap.
enum CollisionResponse : int {
    RESPONSE_STOP = 1,         // stops at the first hit
    RESPONSE_SLIDE = 2,        // slides along what it hit, each slide no longer than the motion left
    RESPONSE_SLIDE_CAPPED = 3, // slides, each slide no longer horizontally than the x/z motion left
};

}  // namespace voxtrel
