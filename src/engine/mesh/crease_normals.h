// Vertex normals smoothed only across gentle edges: where the triangles at
// a vertex meet at a sharper angle than the crease angle, the vertex is
// split, so a box keeps its faces flat in Gouraud and Phong shading while a
// finely cut curved surface stays smooth. Internal to TTriangleMesh::Make.
//
// The rule, per vertex: its triangles, in ascending order, are sorted into
// groups; a triangle joins the first group whose seed (the unit normal of
// the group's first triangle) lies within the crease angle of its own
// normal, else it seeds a new group (past 64 groups it joins the one whose
// seed is nearest, which bounds the work at a vertex shared by very many
// triangles); a triangle without area joins the first group. Each group's
// corners take the normalised area-weighted sum of the group's normals.
// The first group keeps the vertex; each further one gets a new vertex, a
// copy of it (position, vertex colour and texture coordinate), appended after the mesh's
// vertices in ascending order of the vertex it copies. A vertex whose
// triangles all lie within the angle of the first gets the same normal as
// without the rule, to the bit. The result does not depend on the thread
// count.
#pragma once

#include <vector>

#include "engine/mesh/vertex_triangles.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

class WorkerPool;

// Fills ANormals (one per vertex, after any split) and splits AData's
// vertices where the rule asks; AData must be checked, ACreaseDegrees in
// [0, 180). ATable is AData's table before the split. APool may be null.
void SmoothWithinCrease(TTriangleMeshData& AData, const VertexTriangles& ATable,
                        double ACreaseDegrees, WorkerPool* APool,
                        std::vector<TPoint3f>& ANormals);

}  // namespace world3d
