#pragma once
// The debug overlay's texts (engine/render/debug_overlay.h), built apart
// from the key handling and the overlay entities so that each page is a
// plain function of the scene.

#include <memory>
#include <string>

#include "engine/render/debug_overlay.h"

namespace voxtrel {

class TBrush;

namespace debug_pages {

// printf's "%#.9g".
std::string Number(float value);
// Number, with values strictly between -0.0001 and 0.0001 shown as 0.
std::string Rounded(float value);

void WorldCounts(DebugTexts& texts);
// "Entity: cno/n. Name: ... Class: ..."
void Header(DebugTexts& texts, int cno, int descendants, const TEntity& selected);
// Page 1: global and local position and angles, the global matrix.
void EntityPositions(DebugTexts& texts, const TEntity& entity);
// Page 2; copy_cut adds a note that the surface copy shows only the first
// TDebug::kMaxCopiedTris triangles.
void SurfaceCounts(DebugTexts& texts, const TEntity& entity, const TSurface* surface, int surf_no, bool copy_cut);
// Page 3: the surface's brush on the left, the entity's on the right.
void Brushes(DebugTexts& texts, const TEntity& entity, const TSurface* surface, int surf_no);
// Pages 4 and 5.
void CameraView(DebugTexts& texts, const std::shared_ptr<TEntity>& entity, const TCamera* camera);
// "X" and "O"; a label whose point projects far outside any screen is left out.
void MarkerLabels(DebugTexts& texts, TEntity& entity, const TCamera& camera);

}  // namespace debug_pages
}  // namespace voxtrel
