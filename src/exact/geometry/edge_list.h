// The edge list of a model derived from its faces, in two forms with the
// same result: AppendFaceEdgesPlain scans the whole list for every corner,
// as the derivation is defined, and is kept as the reference;
// AppendFaceEdges looks each edge up in a hash set, so a model of a million
// faces takes a fraction of a second instead of minutes. Internal to the
// geometry core.
//
// For each face and each corner a, with b the next corner (the first after
// the last), the edge (a, b) is appended unless (b, a) is already listed:
// only the reversed pair is the same edge, so a second (a, b) is appended
// again. The list keeps the order in which edges were first met.
//
// FaceEdgesOnPool forms the same list from an empty one on all threads of a
// pool. It rests on what the rule above implies: the first corner pair of
// each unordered pair {a, b} is appended, and so is every later pair in the
// same direction; the reversed direction never is (its reverse is listed by
// then), and (a, a) only the first time. Each corner is filed under the
// smaller index of its pair, each index's few corners sorted by (larger
// index, corner), and the decisions read off in corner order.
#pragma once

#include "world3d/mesh.h"

namespace world3d {
class WorkerPool;
}

namespace world3d::edge_list {

void AppendFaceEdgesPlain(const TFaceArray& faces, TEdgeArray& edges);
void AppendFaceEdges(const TFaceArray& faces, TEdgeArray& edges);
// The list AppendFaceEdges(faces, edges) gives for an empty `edges`.
TEdgeArray FaceEdgesOnPool(const TFaceArray& faces, WorkerPool& pool);

}  // namespace world3d::edge_list
