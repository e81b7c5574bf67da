// The derivations of a model run on all threads of a pool, each with the
// bits, the messages (texts, order, count) and the guard of the model's own
// method, which stays the one-thread reference:
//   FaceNormals     T3DModel::FaceNormal
//   VertexNormals   T3DModel::ComputeVertexNormals
//   Edges           T3DModel::AssignEdges
//   FaceCenters     T3DModel::ComputeFaceCenters
//   BoundingSphere  T3DModel::ComputeBoundingSphere
//   Rotate          T3DModel::Rotate (each vertex and face on its own)
// Work is cut into fixed chunks of faces or vertices; each element's result
// is formed exactly as the reference forms it and kept apart, and whatever
// the reference carries from one element to the next (the last face normal,
// messages) is replayed afterwards in the reference's order. A model the
// reference would stop on (a face with too few corners, an index outside
// the vertices) is handed to the reference, so its partial result and its
// message are the reference's own.
//
// Vertex normals and the sphere's centre are sums in one order, each step
// rounded: those sums stay on the calling thread.
//
// Internal to the library: the model loader runs it, and the demo turns a
// loaded model with Rotate; builders, whose models are small, run the
// model's own methods.
#pragma once

#include <cstdint>

#include "world3d/model.h"

namespace world3d {
class WorkerPool;
}

namespace world3d::pooled {

void FaceNormals(T3DModel& model, WorkerPool& pool);
void VertexNormals(T3DModel& model, WorkerPool& pool);
void Edges(T3DModel& model, WorkerPool& pool);
void FaceCenters(T3DModel& model, WorkerPool& pool);
void BoundingSphere(T3DModel& model, WorkerPool& pool);
void Rotate(T3DModel& model, uint8_t axis, double angle, WorkerPool& pool);

}  // namespace world3d::pooled
