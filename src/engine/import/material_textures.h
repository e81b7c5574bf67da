// The images a mesh's materials name, read and decoded once each: every
// material whose BaseColorTextureFile is set and whose texture is not yet
// decoded gets it, materials naming one file share one TTexture, and the
// files are decoded side by side on the pool.
//
// Where a file is looked for: the name as the model writes it, with '\'
// read as '/', relative to the model's folder. A name that is absolute
// (a Windows drive's too) or that leads out of the model's folder through
// "..", is not followed: the file's own name is looked for in the model's
// folder instead, so a model never makes the program read outside it.
//
// A file that is missing, unreadable, too large (a file past the budget's
// size cap, an image past its memory) or not a PNG or JPEG leaves its
// materials without a texture (drawn in their base colour) and adds one
// warning line naming it; the load goes on.
//
// Not here: decoding (image_decoding.h) or embedded images (the importer's).
#pragma once

#include <string>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

class WorkerPool;

// The file a model's texture name leads to, by the rule above.
std::string TexturePathOf(const std::string& AModelPath, const std::string& AName);

// Fills AMesh's materials' textures; APool may be null (one thread).
void LoadMaterialTextures(const std::string& AModelPath, const LoadBudget& ABudget,
                          WorkerPool* APool, TTriangleMeshData& AMesh,
                          std::vector<std::string>& AWarnings);

}  // namespace world3d
