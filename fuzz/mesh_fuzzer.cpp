// Fuzz target: a mesh no builder would make, handed to the model operations
// and drawn. Faces of any length (none, one, two corners or many), corner
// indices outside the vertex list or negative, edges likewise, positions and
// normals finite, huge, infinite or NaN, any bounding sphere; then the
// derivations, moves and copies in any order, and frames in every mode.
// The operations report what they cannot do through their guards; nothing
// may read or write outside an array, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_input.h"
#include "small_world.h"

using namespace world3d;
using namespace world3d::fuzz;

namespace {

TVector AnyPoint(FuzzInput& in, double span) {
  const double x = in.Real(span);
  const double y = in.Real(span);
  const double z = in.Real(span);
  return TVector{x, y, z};
}

// A corner index: mostly one of the vertices, sometimes just outside the
// list, sometimes anything.
int32_t AnyIndex(FuzzInput& in, int32_t vertices) {
  if (in.IntInRange(0, 7) == 0) return in.AnyInt(vertices);
  return in.IntInRange(-1, vertices);
}

std::unique_ptr<T3DModel> HostileMesh(FuzzInput& in) {
  auto model = std::make_unique<T3DModel>();
  const int32_t vertices = in.IntInRange(0, 12);
  for (int32_t i = 0; i < vertices; ++i) {
    TVertex vertex;
    vertex.Position = AnyPoint(in, 100.0);
    vertex.Position.Z += 400.0;
    vertex.Normal = AnyPoint(in, 0.25);
    model->Vertices.push_back(vertex);
  }
  for (int32_t faces = in.IntInRange(0, 6); faces > 0; --faces) {
    TFace face;
    for (int32_t corners = in.IntInRange(0, 7); corners > 0; --corners) {
      face.Vertices.push_back(AnyIndex(in, vertices));
    }
    face.Hue = in.Byte();
    face.Saturation = in.Byte();
    face.Smooth = in.Bool();
    face.Normal = AnyPoint(in, 0.25);
    face.Center = AnyPoint(in, 100.0);
    model->Faces.push_back(face);
  }
  for (int32_t edges = in.IntInRange(0, 6); edges > 0; --edges) {
    const int32_t from = AnyIndex(in, vertices);
    model->Edges.push_back(TEdge{from, AnyIndex(in, vertices)});
  }
  model->BoundingSphere = TSphere{AnyPoint(in, 100.0), in.Real(100.0)};
  model->Pivot = AnyPoint(in, 100.0);
  model->Color = in.Color();
  return model;
}

void Operate(FuzzInput& in, T3DModel& model) {
  for (int32_t steps = in.IntInRange(0, 8); steps > 0; --steps) {
    switch (in.IntInRange(0, 7)) {
      case 0: model.FaceNormal(); break;
      case 1: model.ComputeVertexNormals(); break;
      case 2: model.AssignEdges(); break;
      case 3: model.ComputeFaceCenters(); break;
      case 4: model.ComputeBoundingSphere(); break;
      case 5: model.Translate(AnyPoint(in, 50.0)); break;
      case 6: {
        const uint8_t axis = in.Byte();
        model.Rotate(axis, in.Real(1.0));
        break;
      }
      default: {
        T3DModel copy;
        copy.Assign(model);
        model.Assign(copy);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SilenceMessages();
  FuzzInput in(data, size);
  std::unique_ptr<T3DModel> model = HostileMesh(in);
  Operate(in, *model);

  T3DWorld world;
  SetupSmallFrame(world, in, 48, 128 * 128);
  world.Camera.FocalLength = in.Bool() ? 60 : in.AnyInt(60);
  world.Camera.SetupFrustum();
  world.LightPos = AnyPoint(in, 500.0);
  world.Diffuse = in.Byte();
  world.Ambient = in.Byte();
  world.BackfaceCulling = in.Bool();
  world.Models.push_back(std::move(model));
  for (int32_t frames = in.IntInRange(1, 3); frames > 0; --frames) {
    world.Wireframe = in.Bool();
    world.Phong = in.Bool();
    world.Render();
  }
  return 0;
}
