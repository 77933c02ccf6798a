#pragma once
// Between the tile document and tile files: taking the document apart into
// the file's records, putting a read file in place of the document, and the
// Open and Save commands' file steps.

#include <memory>
#include <string>

#include "editor/files/tile_format.h"

namespace voxtrel {
class TBrush;
}

namespace voxtrel::editor {

// The message for a damaged tile file.
inline constexpr const char* kTileProblem = "problem in infile";

// The texture of slot 0 as a tile file stores it: relative when it lies below
// the working directory, else absolute; "" for none.
std::string StoredTexturePath(const std::shared_ptr<TBrush>& brush);

// The document as a tile file holds it.
TileDocument SnapshotDocument();

// Replaces the document: one surface per record, textures loaded with the
// stored placement, the stored texture coordinates kept (no texture mode),
// then smooth normals and polygon picking so the tile can be picked at once.
void ApplyTileDocument(const TileDocument& doc);

// Open: reads the file into the document when its first line is "MESH". A
// file that is no tile, or that cannot be opened, changes nothing and is told
// to the user. True when the file was a tile (read, or refused as damaged).
bool OpenTileFile(const std::string& path);

// Save as: writes the whole file beside the old one and renames it into
// place, so a failed save (told to the user) leaves the old file untouched.
// A replaced file keeps its permissions. True when the file was saved.
bool SaveTileFile(const std::string& path);

}  // namespace voxtrel::editor
