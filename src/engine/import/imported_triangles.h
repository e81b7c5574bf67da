// The importer's meshes (imported_mesh.h) as one read-only mesh's arrays,
// so that every format Assimp reads reaches the same TTriangleMeshData as
// the fast readers give for STL, PLY and OBJ.
//
// - Positions: every mesh's, one after the other, turned back from the
//   screen's frame (Y down) into the mesh's own (Y up): (x, -y, -z), rounded
//   to float. Vertices are not joined: the importer numbered them.
// - Faces: of fewer than three corners left out; a triangle kept; a polygon
//   cut by the polygon rule (readers/polygon_triangles.h), each triangle
//   keeping its face's number (the faces counted over all meshes in order).
// - Colours: when any mesh has vertex colours, every vertex has one (a
//   mesh without takes its mesh colour, or the default where it has none);
//   else when every mesh has the same colour, that is the mesh's Color;
//   else when any mesh has a colour, every triangle takes its mesh's (or
//   the default); else none. ANoColor marks a mesh without a colour of its
//   own: pass it as ImportChoices::DefaultColor when importing.
//
// - Normals: when every mesh has the file's own, they are the mesh's,
//   turned as the positions are (one too large for a float becomes zero);
//   else none, and TTriangleMesh::Make makes them. Texture coordinates the
//   same way (the first set of each mesh).
// - Materials: when the texture coordinates are kept and any mesh has an
//   image, one material a mesh (its image's file name, or its embedded
//   texels; embedded files are decoded by the caller) and each triangle
//   its mesh's; else none.
//
// Not here: reading the file (model_file.h) or checking the mesh beyond
// what the conversion needs (TTriangleMesh::Make checks it).
#pragma once

#include <string>

#include "engine/import/imported_mesh.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// A colour no file gives (colours are 24-bit): "the file gives this mesh none".
inline constexpr int32_t ImportedNoColor = -1;

// Returns false with the reason in AReason, AMesh empty, when a face names a
// vertex outside its mesh, a coordinate is not finite as a float, the
// counts pass 32-bit numbers, or no face of three or more corners is left.
bool ImportedToTriangleMesh(const ImportedMeshes& AMeshes, TTriangleMeshData& AMesh,
                            std::string& AReason);

}  // namespace world3d
