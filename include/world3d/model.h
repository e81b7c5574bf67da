// T3DModel: one polygon mesh of the scene, stored in world coordinates.
//
// A model has no transform of its own: Translate and Rotate change the stored
// positions, centres, normals, pivot and sphere in place, so the derived data
// stays consistent without being derived again. Every operation except the
// constructor runs under a guard and reports a failure through ShowMessage
// with its own text; what it had done before the failure stays.
#pragma once

#include <cstdint>

#include "world3d/mesh.h"

namespace world3d {

class T3DModel {
 public:
  TVertexArray Vertices;
  TEdgeArray Edges;
  TFaceArray Faces;
  TSphere BoundingSphere;
  TVector Pivot = ZeroVector;
  TRGBColor Color = 0;  // wireframe colour, RGB order (color.h)

  // Every field becomes an independent copy of the source's.
  void Assign(const T3DModel& source);
  // Positions, face centres, pivot and sphere centre move by v.
  void Translate(const TVector& v);
  // Positions, normals, face centres and sphere centre turn about the line
  // through Pivot parallel to world axis 0 (X), 1 (Y) or other (Z).
  void Rotate(uint8_t axis, double angle);
  // Derivations, in the order the builders call them.
  void FaceNormal();
  void ComputeVertexNormals();
  void AssignEdges();
  void ComputeFaceCenters();
  void ComputeBoundingSphere();
};

}  // namespace world3d
