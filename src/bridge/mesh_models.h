// From imported meshes to the renderer's models: checked, centred on the
// origin, scaled to a given size, each face coloured, and every derived
// record (face normals, vertex normals, edges, centres, bounding sphere)
// computed by the model's own operations.
//
// Faces: a triangle stays a triangle; a convex polygon stays whole, which
// the renderer draws as one polygon when flat and as the fan (0, 1, 2),
// (0, 2, 3), ... when smooth; a concave quad is cut along the diagonal from
// its reflex corner and a concave polygon of five or more corners into
// triangles (polygon_split.h). Points and lines (under three corners) are
// left out, and so is any face (or piece) whose normal cannot be formed, so
// that no derivation meets a zero-area face. Vertices no face uses are left out, and
// vertices at the same place with the same colour become one, so faces
// meeting there are shaded smooth across it.
//
// Not here: files (model_file.h) or placing the models in a scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/import/imported_mesh.h"
#include "world3d/model.h"
#include "world3d/world.h"

namespace world3d {

class WorkerPool;

using ModelList = std::vector<std::unique_ptr<T3DModel>>;

// Builds one model per mesh that keeps at least one face, all together
// centred on the origin (the middle of their bounding box) and scaled so
// that the farthest vertex lies ARadius from it. Returns false, with one
// line saying why in AError and AModels empty, when a face names a vertex
// outside its mesh, a coordinate is not finite, the lists disagree, or no
// face with an area is left.
//
// AThreads threads build (the calling one among them); 1 builds on the
// calling thread alone, the reference. Models, messages and errors are the
// same bit for bit whatever the count. Without AEdges the models' edge
// lists stay empty.
bool BuildModels(const ImportedMeshes& AMeshes, double ARadius, ModelList& AModels,
                 std::string& AError, int32_t AThreads = T3DWorld::HardwareThreads(),
                 bool AEdges = true);

// The same on a caller's pool (a loader's or a scene's, kept from build to
// build): its threads build, none are started here; null builds on the
// calling thread alone.
bool BuildModels(const ImportedMeshes& AMeshes, double ARadius, ModelList& AModels,
                 std::string& AError, WorkerPool* APool, bool AEdges = true);

// One mesh turned into one model where it stands (no centring or scaling),
// faces and vertices as above. ASourceFaces gets, for each model face, the
// number of the mesh face it comes from (a quad cut in two or a concave
// polygon cut into triangles gives several; a face without area none).
// Returns false with the reason in AError, and AModel untouched, when the
// mesh fails the checks above or keeps no face.
bool BuildModelInPlace(const ImportedMesh& AMesh, T3DModel& AModel,
                       std::vector<uint32_t>& ASourceFaces, std::string& AError);

}  // namespace world3d
