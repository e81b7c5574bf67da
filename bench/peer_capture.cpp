// The visible list of a rendered frame, rebuilt from public data, and its
// conversion into the peer's vertex lists.
#include "peer_capture.h"

#include <array>
#include <cmath>
#include <vector>

#include "world3d/color.h"

namespace world3d::bench {

namespace {

// At least one of `positions` inside each frustum plane, as Render and
// RenderWireframe test the faces and edges of a model that crosses it.
template <class Positions>
bool InsideEveryPlane(const TCamera& camera, const Positions& positions) {
  for (uint8_t plane = 0; plane < 6; ++plane) {
    bool inside = false;
    for (const TVector& p : positions) {
      if (camera.InsidePlane(plane, p)) {
        inside = true;
        break;
      }
    }
    if (!inside) return false;
  }
  return true;
}

TVisibleIndexArray VisibleFaces(const T3DWorld& world) {
  const TCamera& camera = world.Camera;
  TVisibleIndexArray list;
  std::vector<TVector> corners;
  for (int32_t j = 0; j < int32_t(world.Models.size()); ++j) {
    const T3DModel& model = *world.Models[j];
    const uint8_t v = camera.SphereVisibility(model.BoundingSphere);
    if (v == 1) continue;
    for (int32_t k = 0; k < int32_t(model.Faces.size()); ++k) {
      const TFace& face = model.Faces[k];
      const TVector d = SubVectors(face.Center, camera.Position);
      if (world.BackfaceCulling && DotProduct(face.Normal, UnitVector(d)) > 0.0) continue;
      if (v == 2) {
        corners.clear();
        for (int32_t index : face.Vertices) corners.push_back(model.Vertices[index].Position);
        if (!InsideEveryPlane(camera, corners)) continue;
      }
      list.push_back(TVisibleIndex{j, k, DotProduct(d, d)});
    }
  }
  if (!list.empty()) T3DWorld::SortVisible(list, 0, int32_t(list.size()) - 1);
  return list;
}

TVisibleIndexArray VisibleEdges(const T3DWorld& world) {
  const TCamera& camera = world.Camera;
  TVisibleIndexArray list;
  for (int32_t j = 0; j < int32_t(world.Models.size()); ++j) {
    const T3DModel& model = *world.Models[j];
    const uint8_t v = camera.SphereVisibility(model.BoundingSphere);
    if (v == 1) continue;
    for (int32_t e = 0; e < int32_t(model.Edges.size()); ++e) {
      const TVertex& a = model.Vertices[model.Edges[e].V1];
      const TVertex& b = model.Vertices[model.Edges[e].V2];
      if (v == 2 && !InsideEveryPlane(camera, std::array{a.Position, b.Position})) continue;
      const TVector m = MidPoint(a.ViewPos, b.ViewPos);
      list.push_back(TVisibleIndex{j, e, DotProduct(m, m)});
    }
  }
  if (!list.empty()) T3DWorld::SortVisible(list, 0, int32_t(list.size()) - 1);
  return list;
}

void SetColor(PeerVertex& corner, int32_t rgb) {
  corner.Color[0] = uint8_t(rgb >> 16);
  corner.Color[1] = uint8_t(rgb >> 8);
  corner.Color[2] = uint8_t(rgb);
}

// OpenGL's depth of a camera-space Z: -1 at Near, 1 at Far, 1/Z linear
// between them, as a perspective projection gives it.
float DepthOf(const TCamera& camera, double z) {
  const double near = camera.Near, far = camera.Far;
  return float((far + near) / (far - near) - 2 * far * near / ((far - near) * z));
}

// One corner of a face as our face routines see it: position on the drawing
// target (and its depth, for frames with the depth test), and colour (flat,
// Gouraud) or light vectors (Phong).
PeerVertex FaceCorner(const T3DWorld& world, const TFace& face, const TVertex& vertex) {
  PeerVertex corner;
  corner.X = float(world.SuperFactor()) * vertex.ScreenX;
  corner.Y = float(world.SuperFactor()) * vertex.ScreenY;
  if (world.Order == DepthOrder) corner.Z = DepthOf(world.Camera, vertex.ViewPos.Z);
  if (!face.Smooth) {
    SetColor(corner, HSLToRGB(THSL{face.Hue, face.Lightness, face.Saturation}));
  } else if (!world.Phong) {
    SetColor(corner, HSLToRGB(THSL{face.Hue, vertex.Intensity, face.Saturation}));
  } else {
    const TVectorS normal = VectorToSingle(vertex.Normal);
    const TVectorS light = VectorToSingle(SubVectors(world.LightPos, vertex.Position));
    corner.Normal[0] = normal.X;
    corner.Normal[1] = normal.Y;
    corner.Normal[2] = normal.Z;
    corner.Light[0] = light.X;
    corner.Light[1] = light.Y;
    corner.Light[2] = light.Z;
    corner.Face[0] = face.Hue;
    corner.Face[1] = face.Saturation;
    corner.Face[2] = 1.0f;
  }
  return corner;
}

// Edge ends at the rounded, enlarged positions DrawEdge receives, moved to
// pixel centres (our line through integer positions covers those pixels).
PeerVertex EdgeEnd(const T3DWorld& world, const T3DModel& model, const TVertex& vertex) {
  PeerVertex end;
  end.X = float(std::nearbyint(vertex.ScreenX)) * float(world.SuperFactor()) + 0.5f;
  end.Y = float(std::nearbyint(vertex.ScreenY)) * float(world.SuperFactor()) + 0.5f;
  SetColor(end, model.Color);
  return end;
}

}  // namespace

PeerFrame CapturePeerFrame(const T3DWorld& world) {
  PeerFrame frame;
  if (world.Wireframe) {
    const TVisibleIndexArray list = VisibleEdges(world);
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
      const T3DModel& model = *world.Models[entry->ModelIndex];
      const TEdge& edge = model.Edges[entry->ItemIndex];
      frame.Lines.push_back(EdgeEnd(world, model, model.Vertices[edge.V1]));
      frame.Lines.push_back(EdgeEnd(world, model, model.Vertices[edge.V2]));
    }
    return frame;
  }
  frame.PerPixelLight = world.Phong;
  frame.DepthTest = world.Order == DepthOrder;
  const TVisibleIndexArray list = VisibleFaces(world);
  auto addFace = [&](const TVisibleIndex& entry) {
    const T3DModel& model = *world.Models[entry.ModelIndex];
    const TFace& face = model.Faces[entry.ItemIndex];
    // The fan (0, 1, 2), (0, 2, 3), ... of our face routines.
    for (std::size_t i = 2; i < face.Vertices.size(); ++i) {
      for (std::size_t corner : {std::size_t(0), i - 1, i}) {
        const TVertex& vertex = model.Vertices[face.Vertices[corner]];
        frame.Triangles.push_back(FaceCorner(world, face, vertex));
      }
    }
  };
  // In the order we draw them: far to near, or near to far with the depth
  // test (which lets llvmpipe reject hidden fragments early too).
  if (frame.DepthTest) {
    for (const TVisibleIndex& entry : list) addFace(entry);
  } else {
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) addFace(*entry);
  }
  return frame;
}

void TimePeerOnFlight(benchmark::State& state, std::unique_ptr<Demo> demo, int32_t ticks) {
  std::vector<PeerFrame> frames;
  for (int32_t tick = 0; tick < ticks; ++tick) {
    demo->Tick();
    T3DWorld& world = *demo->World;
    if (world.Order == DepthOrder && !world.Wireframe) {
      // The depth order draws through the mesh renderer, which leaves the
      // models' per-vertex results (screen and camera-space positions,
      // light levels) as they were: a painter's-order render of the same
      // tick makes them for the peer's copy of the frame.
      world.Order = PainterOrder;
      world.Render();
      world.Order = DepthOrder;
    }
    frames.push_back(CapturePeerFrame(world));
  }
  const T3DWorld& world = *demo->World;
  const int32_t factor = world.SuperLevel() > 0 ? world.SuperFactor() : 1;
  const int32_t width = world.Bitmap.Width() * factor;
  const int32_t height = world.Bitmap.Height() * factor;
  const uint8_t diffuse = world.Diffuse;
  const uint8_t ambient = world.Ambient;
  const bool depthTest = !frames.empty() && frames[0].DepthTest;
  demo.reset();
  OSMesaPeer peer(width, height, diffuse, ambient, depthTest);
  for (const PeerFrame& frame : frames) peer.Draw(frame);
  std::size_t next = 0;
  for (auto _ : state) {
    peer.Draw(frames[next]);
    next = (next + 1) % frames.size();
  }
}

}  // namespace world3d::bench
