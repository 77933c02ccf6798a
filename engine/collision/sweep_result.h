#pragma once
// The one result record of the swept-sphere geometry: written by the target
// tests, the response and FinishSweep, read back through the getters below.
// Shared by the collision pass and picking, so no two sweeps may overlap.

#include "engine/collision/sweep_records.h"

namespace voxtrel {

struct SweepResult {
    Vector3 final_pos;
    int triangle = 0;
    int surface = 0;
    float time = 0.0f;
    Vector3 normal;
    Vector3 contact;

    static SweepResult& Current();
    static void ResetState();
};

float SweepFinalX();
float SweepFinalY();
float SweepFinalZ();
float SweepContactX();
float SweepContactY();
float SweepContactZ();
float SweepNormalX();
float SweepNormalY();
float SweepNormalZ();
float SweepHitTime();
int SweepHitSurface();
int SweepHitTriangle();

}  // namespace voxtrel
