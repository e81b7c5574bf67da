// The Python module's renderer: one T3DWorld with its frame size,
// supersampling, threads, drawing mode, camera and light, the meshes added
// to it, and a Render that returns RGBA pixels with alpha from coverage and,
// in depth order, what each pixel shows (depth, mesh and face). Painter's
// order and wireframe draw the world; depth order draws meshes made from
// its models (once, at the first such Render after the scene changed)
// with the mesh renderer, lit as the world lights its faces.
//
// Plain C++: the binding holds the GIL outside and releases it around
// Render. Calls on one renderer from several threads wait for each other
// (Lock()); separate renderers share nothing and draw at the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mesh.h"
#include "parallel/thread_count.h"
#include "world3d/mesh_renderer.h"
#include "world3d/world.h"

namespace world3d::python {

enum class DrawingMode { Flat, Gouraud, Phong, Wireframe };

struct CameraAxes {
  TVector X, Y, Z;  // the frame's right, its down, the viewing direction
};

// The smallest and largest frame side: a frame of 1 has its centre on its
// edge, and a million is far beyond any machine's memory, so a side in
// range is refused for its memory and not for its digits.
inline constexpr int32_t MinSide = 2;
inline constexpr int32_t MaxSide = 1000000;

class Renderer {
 public:
  // Throws std::invalid_argument for a side out of range and
  // std::length_error (MemoryError in Python) when the frames need more
  // than the machine's physical memory.
  Renderer(int32_t AWidth, int32_t AHeight);

  std::mutex& Lock() { return lock_; }

  int32_t Width() const { return world_.Viewport.Right; }
  int32_t Height() const { return world_.Viewport.Bottom; }

  // Samples per pixel along each axis: 1, 2, 4, ... 128 (in depth order at
  // most 16: Render throws std::invalid_argument above). Throws
  // std::invalid_argument for another value and std::length_error with the
  // library's message when the enlarged bands cannot be had.
  void SetSupersample(int32_t AFactor);
  int32_t Supersample() const { return world_.SuperFactor(); }
  void SetThreads(int32_t AThreads);  // 1 .. MaxThreads
  int32_t Threads() const { return world_.Threads; }
  void SetMode(DrawingMode AMode) { mode_ = AMode; }
  DrawingMode Mode() const { return mode_; }
  // Painter's order or the per-sample depth test (the default here).
  void SetOrder(TDrawingOrder AOrder) { world_.Order = AOrder; }
  TDrawingOrder Order() const { return world_.Order; }
  void SetBackfaceCulling(bool ACull) { world_.BackfaceCulling = ACull; }
  bool BackfaceCulling() const { return world_.BackfaceCulling; }

  // The camera: position, axes (kept as given: not re-normalised), focal
  // length in output pixels, and the near and far planes (unset: chosen at
  // each Render to hold every mesh's bounding sphere; in depth order only
  // the near plane clips).
  void SetPosition(const TVector& APosition);
  TVector Position() const { return world_.Camera.Position; }
  void SetAxes(const CameraAxes& AAxes);
  CameraAxes Axes() const;
  void SetFocalLength(int32_t AFocal);  // 1 .. 2^30
  int32_t FocalLength() const { return world_.Camera.FocalLength; }
  // The vertical field of view in degrees, from the focal length.
  double FieldOfView() const;
  void SetFieldOfView(double ADegrees);  // 0 < fov < 180, focal length rounded
  void SetClipping(std::optional<double> ANear, std::optional<double> AFar);
  std::optional<double> Near() const { return near_; }
  std::optional<double> Far() const { return far_; }
  // The camera at AEye looking at ATarget with AUp up on the frame.
  // Throws std::invalid_argument when the eye is the target, up is zero or
  // the view is along up.
  void LookAt(const TVector& AEye, const TVector& ATarget, const TVector& AUp);
  // The library's own turns and moves along the camera's axes.
  void Turn(uint8_t AAxis, double ARadians) { world_.Camera.Turn(AAxis, ARadians); }
  void Move(uint8_t AAxis, double ADistance) { world_.Camera.MoveAlong(AAxis, ADistance); }
  // Camera, clipping and light as `world3d-render --view YAW:PITCH
  // --distance D` places them for a model loaded at radius 400.
  void ModelView(double AYawDegrees, double APitchDegrees, double ADistance);

  // The light: unset, it stands at the camera.
  void SetLight(std::optional<TVector> APosition) { light_ = APosition; }
  std::optional<TVector> Light() const { return light_; }
  void SetDiffuse(uint8_t ADiffuse) { world_.Diffuse = ADiffuse; }
  uint8_t Diffuse() const { return world_.Diffuse; }
  void SetAmbient(uint8_t AAmbient) { world_.Ambient = AAmbient; }
  uint8_t Ambient() const { return world_.Ambient; }

  // The renderer draws its own copy of the mesh.
  void Add(const Mesh& AMesh);
  void Clear();
  std::size_t MeshCount() const { return world_.Models.size(); }
  std::size_t FaceCount() const;

  // Draws the scene. With a background colour the frame is drawn once over
  // it and every alpha is 255; without, alpha is the coverage
  // (coverage_alpha.h): in depth order the library's, from one draw over
  // black; in painter's order or wireframe, from a draw over black and one
  // over white. Returns Width x Height x 4 bytes, red, green, blue, alpha,
  // row 0 at the top. The guard messages of the drawing (of one of the two
  // draws: they are the same) are kept in Messages().
  std::unique_ptr<uint8_t[]> Render(std::optional<Rgb> ABackground);
  const std::vector<std::string>& Messages() const { return messages_; }

  // What each pixel showed in the last Render, Width x Height row-major,
  // when it ran in depth order and not in wireframe (else HasSurface() is
  // false and the arrays are empty). Depth: camera-space Z of the nearest
  // sample, +infinity where empty; MeshIds: the mesh's number in the order
  // added; FaceIds: the face's number among the faces given to that Mesh
  // (its source face); both -1 where empty.
  bool HasSurface() const { return hasSurface_; }
  const std::vector<float>& Depth() const { return depth_; }
  const std::vector<int32_t>& MeshIds() const { return meshIds_; }
  const std::vector<int32_t>& FaceIds() const { return faceIds_; }

 private:
  void PrepareFrame();
  void DrawOver(int32_t APixel, std::vector<std::string>* AMessages);
  // The depth order's drawing; RGBA as Render returns it.
  std::unique_ptr<uint8_t[]> DrawMeshes(std::optional<Rgb> ABackground);
  void MakeMeshes();

  std::mutex lock_;
  T3DWorld world_;
  DrawingMode mode_ = DrawingMode::Gouraud;
  std::optional<TVector> light_;
  std::optional<double> near_;
  std::optional<double> far_;
  std::vector<uint8_t> smooth_;  // each face's own Smooth, model after model
  // Per model, each drawn face's face as given to its Mesh.
  std::vector<std::vector<uint32_t>> sourceFaces_;
  // Each model's file mesh and its placing, where it has one (Mesh::Source).
  std::vector<std::pair<std::shared_ptr<const TTriangleMesh>, TMeshTransform>> sources_;
  bool hasSurface_ = false;
  // The depth order's: the meshes of the models (made again after a
  // change of the scene) and the last Render's outputs.
  TMeshRenderer meshes_;
  bool meshesMade_ = false;
  std::vector<float> depth_;
  std::vector<int32_t> meshIds_;
  std::vector<int64_t> faceNumbers_;
  std::vector<uint8_t> coverage_;
  std::vector<int32_t> faceIds_;  // the last Render's source faces per pixel
  std::vector<uint8_t> black_;   // the frame drawn over black, while rendering
  std::vector<std::string> messages_;
};

}  // namespace world3d::python
