// The operations on a model: copy, move, turn, and the derivations the
// builders run once a mesh is filled (face normals, vertex normals, edges,
// face centres, bounding sphere).
//
// Each operation runs under its own guard. A fault stops the operation where
// it happens; what was written before stays and the rest keeps its old value.
// Faults C++ would not notice (an index outside Vertices, a face with fewer
// corners than are read, a reciprocal of zero) are detected here and thrown.
// This unit does not draw or allocate per frame: Translate and Rotate only
// rewrite values in place.
#include "world3d/model.h"

#include <cmath>
#include <string>
#include <utility>

#include "exact/geometry/edge_list.h"
#include "world3d/message.h"

namespace world3d {

namespace {

size_t CheckedIndex(const TVertexArray& vertices, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
    throw GuardFault("vertex index " + std::to_string(index) + " outside the model's " +
                     std::to_string(vertices.size()) + " vertices");
  }
  return static_cast<size_t>(index);
}

const TVector& PositionOf(const TVertexArray& vertices, int32_t index) {
  return vertices[CheckedIndex(vertices, index)].Position;
}

// 1/count rounded to double: the factor that turns a sum into a mean.
double ReciprocalOfCount(size_t count) {
  if (count == 0) throw GuardFault("mean of nothing: reciprocal of zero");
  return static_cast<double>(1.0L / static_cast<long double>(count));
}

}  // namespace

void T3DModel::Assign(const T3DModel& source) {
  Guarded("Exception in Model Assign Method", [&] {
    Vertices = source.Vertices;
    Edges = source.Edges;
    TFaceArray faces(source.Faces.size());
    for (size_t i = 0; i < faces.size(); ++i) CopyFace(source.Faces[i], faces[i]);
    Faces = std::move(faces);
    BoundingSphere = source.BoundingSphere;
    Pivot = source.Pivot;
    Color = source.Color;
  });
}

void T3DModel::Translate(const TVector& v) {
  Guarded("Exception in Model Translate Method", [&] {
    const TVector offset = v;  // v may be a field of this model, e.g. Pivot
    for (TVertex& vertex : Vertices) AddVectorP(vertex.Position, offset);
    for (TFace& face : Faces) AddVectorP(face.Center, offset);
    AddVectorP(Pivot, offset);
    AddVectorP(BoundingSphere.Center, offset);
  });
}

void T3DModel::Rotate(uint8_t axis, double angle) {
  Guarded("Exception in Model Rotate Method", [&] {
    const SinCos turn = SinCosOf(angle);
    for (TVertex& vertex : Vertices) {
      RotateAbout(vertex.Position, Pivot, axis, turn.Sin, turn.Cos);
      RotateVectorP(vertex.Normal, axis, turn.Sin, turn.Cos);
    }
    for (TFace& face : Faces) {
      RotateVectorP(face.Normal, axis, turn.Sin, turn.Cos);
      RotateAbout(face.Center, Pivot, axis, turn.Sin, turn.Cos);
    }
    RotateAbout(BoundingSphere.Center, Pivot, axis, turn.Sin, turn.Cos);
  });
}

void T3DModel::FaceNormal() {
  Guarded("Exception in Model FaceNormal Method", [&] {
    // One working vector for the whole loop: a degenerate face (UnitVector
    // fails and leaves it alone) receives the last normal computed before it,
    // or zero when there was none yet.
    TVector normal = ZeroVector;
    for (TFace& face : Faces) {
      if (face.Vertices.size() < 3) {
        throw GuardFault("face with " + std::to_string(face.Vertices.size()) + " corners");
      }
      const TVector& p0 = PositionOf(Vertices, face.Vertices[0]);
      const TVector& p1 = PositionOf(Vertices, face.Vertices[1]);
      const TVector& p2 = PositionOf(Vertices, face.Vertices[2]);
      // (P1 - P2) x (P1 - P0) equals (P1 - P0) x (P2 - P0).
      UnitVector(CrossProduct(SubVectors(p1, p2), SubVectors(p1, p0)), normal);
      face.Normal = normal;
    }
  });
}

void T3DModel::ComputeVertexNormals() {
  Guarded("Exception in Model ComputeVertexNormals Method", [&] {
    for (TVertex& vertex : Vertices) vertex.Normal = ZeroVector;
    for (const TFace& face : Faces) {
      if (!face.Smooth) continue;
      for (int32_t index : face.Vertices) {
        AddVectorP(Vertices[CheckedIndex(Vertices, index)].Normal, face.Normal);
      }
    }
    // A vertex touched by no smooth face keeps exactly zero and no message.
    for (TVertex& vertex : Vertices) {
      const TVector& n = vertex.Normal;
      if (n.X != 0.0 || n.Y != 0.0 || n.Z != 0.0) UnitVectorP(vertex.Normal);
    }
  });
}

void T3DModel::AssignEdges() {
  Guarded("Exception in Model AssignEdges Method", [&] {
    Edges.clear();
    edge_list::AppendFaceEdges(Faces, Edges);
  });
}

void T3DModel::ComputeFaceCenters() {
  Guarded("Exception in Model ComputeFaceCenters Method", [&] {
    for (TFace& face : Faces) {
      TVector sum = ZeroVector;
      for (int32_t index : face.Vertices) AddVectorP(sum, PositionOf(Vertices, index));
      face.Center = ScaleVector(sum, ReciprocalOfCount(face.Vertices.size()));
    }
  });
}

void T3DModel::ComputeBoundingSphere() {
  Guarded("Exception in Model ComputeBoundingSphere Method", [&] {
    const double k = ReciprocalOfCount(Vertices.size());
    TVector sum = ZeroVector;
    for (const TVertex& vertex : Vertices) AddVectorP(sum, vertex.Position);
    BoundingSphere.Center = ScaleVector(sum, k);
    double largest = 0.0;  // largest squared distance, each rounded to double
    for (const TVertex& vertex : Vertices) {
      const TVector d = SubVectors(vertex.Position, BoundingSphere.Center);
      const double q = DotProduct(d, d);
      if (q > largest) largest = q;
    }
    BoundingSphere.Radius = static_cast<double>(std::sqrt(static_cast<long double>(largest)));
  });
}

}  // namespace world3d
