/*
 * Keeps one result record for the whole program: Current hands out a reference to it for writers,
 * ResetState replaces it with a default record, and each getter reads one field of it directly.
 */
#include "engine/collision/sweep_result.h"

namespace voxtrel {
namespace {

// Lives for the whole program, so results stay readable after the sweep that wrote them ends.
SweepResult g_result;

}  // namespace

SweepResult& SweepResult::Current() { return g_result; }

// After a reset, and before any write, every getter returns zero.
void SweepResult::ResetState() { g_result = SweepResult{}; }

float SweepFinalX() { return g_result.final_pos.x; }
float SweepFinalY() { return g_result.final_pos.y; }
float SweepFinalZ() { return g_result.final_pos.z; }
float SweepContactX() { return g_result.contact.x; }
float SweepContactY() { return g_result.contact.y; }
float SweepContactZ() { return g_result.contact.z; }
float SweepNormalX() { return g_result.normal.x; }
float SweepNormalY() { return g_result.normal.y; }
float SweepNormalZ() { return g_result.normal.z; }
float SweepHitTime() { return g_result.time; }
int SweepHitSurface() { return g_result.surface; }
int SweepHitTriangle() { return g_result.triangle; }

}  // namespace voxtrel
