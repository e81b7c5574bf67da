// The renderer: settings checked as they are made, the scene drawn once or
// twice per Render, faces seen mapped back to the faces given.
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "coverage_alpha.h"
#include "engine/load_checks/load_budget.h"
#include "bridge/model_to_mesh.h"
#include "bridge/world_meshes.h"
#include "message_capture.h"
#include "program_common/frame_size.h"
#include "program_common/model_scene.h"

namespace world3d::python {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr int32_t MaxFocalLength = 1 << 30;
constexpr double DefaultFieldOfView = 60.0;
// Automatic clipping: the far plane this share beyond the farthest sphere
// point, the near plane at most this share of the far distance from the eye
// (drawing depth is kept relative to it).
constexpr long double FarMargin = 1.01L;
constexpr long double NearShareOfFar = 1e-4L;

// The frames one Render holds: the output frame, the frame drawn over
// black and the RGBA array handed out; and per pixel what it shows: the
// mesh renderer's depth, mesh, face and coverage (17 bytes) and the source
// faces.
constexpr uint64_t FramesHeld = 3;
constexpr uint64_t SurfaceBytesPerPixel = 17 + 4;

bool Finite(const TVector& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

void RequireFinite(const TVector& v, const char* what) {
  if (!Finite(v)) throw std::invalid_argument(std::string(what) + " is not finite");
}

// "a 640 x 480 frame needs 3.7 MB, more than this machine's 2.0 GB".
std::string FrameMemoryText(int32_t width, int32_t height, uint64_t bytes, uint64_t memory) {
  return "a " + std::to_string(width) + " x " + std::to_string(height) + " frame needs " +
         FormatBytes(bytes) + ", more than this machine's " + FormatBytes(memory);
}

}  // namespace

Renderer::Renderer(int32_t AWidth, int32_t AHeight) {
  if (AWidth < MinSide || AWidth > MaxSide || AHeight < MinSide || AHeight > MaxSide) {
    throw std::invalid_argument("width and height must be " + std::to_string(MinSide) + " to " +
                                std::to_string(MaxSide) + ", not " + std::to_string(AWidth) +
                                " x " + std::to_string(AHeight));
  }
  const uint64_t bytes =
      (FramesHeld * 4 + SurfaceBytesPerPixel) * uint64_t(AWidth) * uint64_t(AHeight);
  const uint64_t memory = PhysicalMemoryBytes();
  if (memory > 0 && bytes > memory) {
    throw std::length_error(FrameMemoryText(AWidth, AHeight, bytes, memory));
  }
  // Supersampled frames exist only band by band: a few hundred kilobytes
  // per thread at any level.
  world_.SetSuperBitmapKept(false);
  world_.SetViewport(TRect{0, 0, AWidth, AHeight});
  world_.Order = DepthOrder;
  world_.Diffuse = 140;  // the programs' light
  world_.Ambient = 75;
  SetFieldOfView(DefaultFieldOfView);
}

void Renderer::SetSupersample(int32_t AFactor) {
  int32_t shift = 0;
  while (shift < 8 && (int32_t(1) << shift) != AFactor) ++shift;
  if (shift == 8) {
    throw std::invalid_argument("supersample must be 1, 2, 4, 8, 16, 32, 64 or 128, not " +
                                std::to_string(AFactor));
  }
  MessageCapture capture;
  world_.SetSuperSample(uint8_t(2 * shift));
  if (!capture.Messages().empty()) throw std::length_error(capture.Messages().front());
}

void Renderer::SetThreads(int32_t AThreads) {
  if (AThreads < 1 || AThreads > MaxThreads) {
    throw std::invalid_argument("threads must be 1 to " + std::to_string(MaxThreads) + ", not " +
                                std::to_string(AThreads));
  }
  world_.Threads = AThreads;
}

void Renderer::SetPosition(const TVector& APosition) {
  RequireFinite(APosition, "the camera position");
  world_.Camera.Position = APosition;
}

void Renderer::SetAxes(const CameraAxes& AAxes) {
  RequireFinite(AAxes.X, "the camera's x axis");
  RequireFinite(AAxes.Y, "the camera's y axis");
  RequireFinite(AAxes.Z, "the camera's z axis");
  world_.Camera.XAxis = AAxes.X;
  world_.Camera.YAxis = AAxes.Y;
  world_.Camera.ZAxis = AAxes.Z;
}

CameraAxes Renderer::Axes() const {
  return {world_.Camera.XAxis, world_.Camera.YAxis, world_.Camera.ZAxis};
}

void Renderer::SetFocalLength(int32_t AFocal) {
  if (AFocal < 1 || AFocal > MaxFocalLength) {
    throw std::invalid_argument("the focal length must be 1 to 2^30 pixels");
  }
  world_.Camera.FocalLength = AFocal;
}

double Renderer::FieldOfView() const {
  return double(2.0L * std::atan(Height() / 2.0L / world_.Camera.FocalLength) * 180.0L / Pi);
}

void Renderer::SetFieldOfView(double ADegrees) {
  if (!(ADegrees > 0.0 && ADegrees < 180.0)) {
    throw std::invalid_argument("the field of view must be above 0 and below 180 degrees");
  }
  const long double focal = Height() / 2.0L / std::tan(ADegrees * Pi / 360.0L);
  SetFocalLength(int32_t(std::clamp(std::nearbyint(focal), 1.0L, (long double)MaxFocalLength)));
}

void Renderer::SetClipping(std::optional<double> ANear, std::optional<double> AFar) {
  const double nearValue = ANear.value_or(0.0);
  const double farValue = AFar.value_or(std::numeric_limits<double>::max());
  if ((ANear && !(std::isfinite(nearValue) && nearValue > 0.0)) ||
      (AFar && !std::isfinite(farValue)) || nearValue >= farValue) {
    throw std::invalid_argument("near and far must be finite with 0 < near < far");
  }
  near_ = ANear;
  far_ = AFar;
}

void Renderer::LookAt(const TVector& AEye, const TVector& ATarget, const TVector& AUp) {
  RequireFinite(AEye, "the eye");
  RequireFinite(ATarget, "the target");
  RequireFinite(AUp, "up");
  const TVector forward = SubVectors(ATarget, AEye);
  const double length = VectorLength(forward);
  const double upLength = VectorLength(AUp);
  if (!(length > 0.0 && std::isfinite(length))) {
    throw std::invalid_argument("the eye and the target must be apart (and not too far)");
  }
  if (!(upLength > 0.0 && std::isfinite(upLength))) {
    throw std::invalid_argument("up must not be zero");
  }
  const TVector z = ScaleVector(forward, double(1.0L / length));
  const TVector side = CrossProduct(z, ScaleVector(AUp, double(1.0L / upLength)));
  // Below a millionth of a radian between them, the view is taken as along up.
  const double sideLength = VectorLength(side);
  if (!(sideLength > 1e-6)) {
    throw std::invalid_argument("the camera looks along its up vector: give another up");
  }
  const TVector x = ScaleVector(side, double(1.0L / sideLength));
  world_.Camera.Position = AEye;
  world_.Camera.ZAxis = z;
  world_.Camera.XAxis = x;
  world_.Camera.YAxis = CrossProduct(z, x);
}

void Renderer::ModelView(double AYawDegrees, double APitchDegrees, double ADistance) {
  if (!(std::isfinite(AYawDegrees) && std::isfinite(APitchDegrees) && std::isfinite(ADistance) &&
        ADistance > 0.0)) {
    throw std::invalid_argument("yaw and pitch must be finite and the distance above 0");
  }
  BuildModelScene(world_, std::move(world_.Models),
                  OrbitView{AYawDegrees, APitchDegrees, ADistance});
  near_ = world_.Camera.Near;
  far_ = world_.Camera.Far;
  light_ = world_.LightPos;
}

void Renderer::Add(const Mesh& AMesh) {
  auto model = std::make_unique<T3DModel>();
  model->Assign(AMesh.Model);
  smooth_.reserve(smooth_.size() + model->Faces.size());
  world_.Models.reserve(world_.Models.size() + 1);
  sourceFaces_.reserve(sourceFaces_.size() + 1);
  for (const TFace& face : model->Faces) smooth_.push_back(face.Smooth);
  world_.Models.push_back(std::move(model));
  sourceFaces_.push_back(AMesh.SourceFaces);
  sources_.emplace_back(AMesh.Source, AMesh.SourcePlacing);
  meshesMade_ = false;
}

void Renderer::Clear() {
  world_.Models.clear();
  smooth_.clear();
  sourceFaces_.clear();
  sources_.clear();
  meshes_.ClearMeshes();
  meshesMade_ = false;
}

std::size_t Renderer::FaceCount() const {
  std::size_t faces = 0;
  for (const auto& model : world_.Models) faces += model->Faces.size();
  return faces;
}

// Mode, frustum, clipping and light, as Render is about to use them.
void Renderer::PrepareFrame() {
  world_.Wireframe = mode_ == DrawingMode::Wireframe;
  world_.Phong = mode_ == DrawingMode::Phong;
  std::size_t index = 0;
  for (const auto& model : world_.Models) {
    for (TFace& face : model->Faces) {
      face.Smooth = mode_ != DrawingMode::Flat && smooth_[index] != 0;
      ++index;
    }
  }

  TCamera& camera = world_.Camera;
  if (!near_ || !far_) {
    // The spheres' extent along the view, from the eye.
    long double nearest = std::numeric_limits<long double>::infinity();
    long double farthest = 0.0L;
    for (const auto& model : world_.Models) {
      const TSphere& sphere = model->BoundingSphere;
      const long double along =
          DotProduct(SubVectors(sphere.Center, camera.Position), camera.ZAxis);
      nearest = std::min(nearest, along - sphere.Radius);
      farthest = std::max(farthest, along + sphere.Radius);
    }
    const long double farPlane = farthest > 0.0L ? farthest * FarMargin : 1.0L;
    camera.Far = far_ ? *far_ : double(farPlane);
    camera.Near =
        near_ ? *near_
              : double(std::max(std::min(nearest, farPlane / 2), farPlane * NearShareOfFar));
    // One plane given, the other chosen on the wrong side of it: the
    // chosen one gives way.
    if (camera.Near >= camera.Far) {
      if (near_) {
        camera.Far = camera.Near * 2;
      } else {
        camera.Near = double(camera.Far * NearShareOfFar);
      }
    }
  } else {
    camera.Near = *near_;
    camera.Far = *far_;
  }
  camera.SetupFrustum();
  world_.LightPos = light_ ? *light_ : camera.Position;
}

// One draw of the scene over a frame filled with APixel (RGB order).
void Renderer::DrawOver(int32_t APixel, std::vector<std::string>* AMessages) {
  TBitmap& frame = world_.Bitmap;
  for (int32_t x = 0; x < Width(); ++x) frame.SetPixelValue(x, 0, uint32_t(APixel));
  for (int32_t y = 1; y < Height(); ++y) {
    std::memcpy(frame.ScanLine(y), frame.ScanLine(0), frame.Stride());
  }
  MessageCapture capture;
  world_.Render();
  if (AMessages != nullptr) *AMessages = capture.TakeMessages();
}

std::unique_ptr<uint8_t[]> Renderer::Render(std::optional<Rgb> ABackground) {
  if (world_.Order == DepthOrder && mode_ != DrawingMode::Wireframe) {
    if (world_.SuperFactor() > MaxMeshSupersampling) {
      throw std::invalid_argument("supersample above 16 draws in painter's order or wireframe, "
                                  "not in depth order");
    }
    if (!meshesMade_) MakeMeshes();
    PrepareFrame();
    return DrawMeshes(ABackground);
  }
  PrepareFrame();
  const std::size_t pixels = std::size_t(Width()) * std::size_t(Height());
  auto rgba = std::make_unique<uint8_t[]>(4 * pixels);
  std::vector<std::string> messages;
  if (ABackground) {
    DrawOver(ABackground->RgbOrder(), &messages);
    RgbaOpaque(world_.Bitmap.ScanLine(0), pixels, rgba.get());
  } else {
    DrawOver(Rgb{0, 0, 0}.RgbOrder(), &messages);
    black_.resize(4 * pixels);
    std::memcpy(black_.data(), world_.Bitmap.ScanLine(0), black_.size());
    DrawOver(Rgb{255, 255, 255}.RgbOrder(), nullptr);
    RgbaFromBlackAndWhite(black_.data(), world_.Bitmap.ScanLine(0), pixels, rgba.get());
  }
  messages_ = std::move(messages);
  hasSurface_ = false;
  depth_.clear();
  meshIds_.clear();
  faceIds_.clear();
  return rgba;
}

// Each model as a mesh, its faces numbered as given to its Mesh; a face
// given flat keeps corners of its own, so it shows flat in a smooth mode.
void Renderer::MakeMeshes() {
  meshes_.ClearMeshes();
  std::size_t index = 0;
  for (std::size_t m = 0; m < world_.Models.size(); ++m) {
    T3DModel& model = *world_.Models[m];
    bool allSmooth = true;
    for (TFace& face : model.Faces) {
      face.Smooth = smooth_[index++] != 0;
      allSmooth = allSmooth && face.Smooth;
    }
    // A loaded file's mesh, all smooth as loaded: drawn itself, as the
    // programs draw it.
    if (sources_[m].first && allSmooth) {
      meshes_.AddMesh(sources_[m].first, sources_[m].second, int32_t(m));
      continue;
    }
    TTriangleMeshData data =
        ModelToMeshData(model, {.FlatFacesApart = true, .ForLightness = true});
    for (uint32_t& face : data.FaceNumbers) face = sourceFaces_[m].at(face);
    meshes_.AddMesh(TTriangleMesh::Make(std::move(data), world_.Threads), {}, int32_t(m));
  }
  meshesMade_ = true;
}

std::unique_ptr<uint8_t[]> Renderer::DrawMeshes(std::optional<Rgb> ABackground) {
  TakeWorldSettings(meshes_, world_,
                    mode_ == DrawingMode::Flat    ? TMeshShading::Flat
                    : mode_ == DrawingMode::Phong ? TMeshShading::Phong
                                                  : TMeshShading::Gouraud);
  meshes_.Background = ABackground ? uint32_t(ABackground->RgbOrder()) : 0u;
  hasSurface_ = false;
  meshes_.Render(Width(), Height(),
                 TMeshFrameOutputs{&world_.Bitmap, &depth_, &meshIds_, &faceNumbers_, &coverage_});
  const std::size_t pixels = std::size_t(Width()) * std::size_t(Height());
  auto rgba = std::make_unique<uint8_t[]>(4 * pixels);
  if (ABackground) {
    RgbaOpaque(world_.Bitmap.ScanLine(0), pixels, rgba.get());
  } else {
    RgbaFromCoverage(world_.Bitmap.ScanLine(0), coverage_.data(), pixels, rgba.get());
  }
  // Source face numbers are a Mesh's face indices: below 2^31.
  faceIds_.assign(faceNumbers_.begin(), faceNumbers_.end());
  messages_.clear();
  hasSurface_ = true;
  return rgba;
}

}  // namespace world3d::python
