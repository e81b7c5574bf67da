// Demo: set-up, the frame tick and the input handlers of the demonstration.
#include "demo/demo.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "demo/demo_scene.h"
#include "demo/model_meshes.h"
#include "bridge/mesh_as_models.h"
#include "bridge/mesh_placing.h"
#include "world3d/message.h"
#include "program_common/frame_size.h"
#include "demo/starfield.h"
#include "program_common/virtual_keys.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "world3d/canvas.h"

namespace world3d {

namespace {

// Taken in long double, so the angle is formed there and rounded once.
constexpr long double RadiansPerPixel = 0.003L;
constexpr double StepPerFrame = 60.0;  // world units the camera moves per tick
constexpr uint32_t TransparentBlack = 0;

// The single correction of a scroll offset after a change: one period back
// into range at most, so a very fast move can leave it outside for a while.
float CorrectOnce(float offset, int32_t size) {
  if (offset > size) return float((long double)offset - size);
  if (offset < 0) return float((long double)offset + size);
  return offset;
}

// The starfield of a set-up at the given size: its stars, or all black.
TBitmap StarfieldOf(const DemoSetup& setup, int32_t width, int32_t height) {
  if (width < MinFrameSide || height < MinFrameSide) {
    throw std::invalid_argument("a frame of " + std::to_string(width) + " x " +
                                std::to_string(height) + " is smaller than " +
                                std::to_string(MinFrameSide) + " pixels a side");
  }
  TBitmap background;
  background.SetSize(width, height);  // all black
  if (setup.Stars) {
    DemoRandom random(setup.Seed);
    DrawStarfield(background, random);
  }
  return background;
}

// An offset of the old size brought into 0..size: fmod is exact.
float IntoNewRange(float offset, int32_t size) {
  if (offset >= 0 && offset <= size) return offset;
  const float remainder = float(std::fmod(double(offset), double(size)));
  return remainder < 0 ? float((long double)remainder + size) : remainder;
}

// Below this many vertices in all, a model turns on the calling thread: the
// pool's hand-over would cost more than the turn.
constexpr std::size_t PooledTurnVertices = 16384;

}  // namespace

Demo::Demo() = default;
Demo::~Demo() = default;

void Demo::Start(const DemoSetup& ASetup) {
  StartWorld(ASetup);
  World->Order = ASetup.Order.value_or(PainterOrder);
  BuildDemoScene(*World);
  ModelScene_ = false;
  modelMeshes_.reset();
  unbuiltMesh_.reset();
  FinishStart();
}

void Demo::Start(const DemoSetup& ASetup, std::vector<std::unique_ptr<T3DModel>> AModels,
                 const OrbitView& AView) {
  StartWorld(ASetup);
  World->Order = ASetup.Order.value_or(DepthOrder);
  BuildModelScene(*World, std::move(AModels), AView);
  modelMeshes_ = std::make_unique<ModelMeshes>();
  unbuiltMesh_.reset();
  ModelScene_ = true;
  ModelTurns_ = false;
  sceneTurns_ = 0;
  FinishStart();
}

void Demo::Start(const DemoSetup& ASetup, std::shared_ptr<const TTriangleMesh> AMesh,
                 const OrbitView& AView) {
  if (!AMesh) throw std::invalid_argument("the demo is started without a mesh");
  TMeshTransform placing;
  std::string reason;
  if (!PlaceMesh(*AMesh, ModelSceneRadius, placing, reason)) throw std::invalid_argument(reason);
  StartWorld(ASetup);
  World->Order = ASetup.Order.value_or(DepthOrder);
  BuildModelScene(*World, {}, AView);
  modelMeshes_ = std::make_unique<ModelMeshes>();
  modelMeshes_->UseMesh(AMesh, placing);
  unbuiltMesh_ = std::move(AMesh);
  ModelScene_ = true;
  ModelTurns_ = false;
  sceneTurns_ = 0;
  if (World->Order != DepthOrder) EnsureModels();
  const std::size_t meshFaces = unbuiltMesh_ ? FacesWithArea(*unbuiltMesh_) : 0;
  FinishStart();
  if (unbuiltMesh_) {
    TitleBase = "3D World Test - " + std::to_string(meshFaces) + " faces";
    Caption = TitleBase + " - Gouraud";
  }
}

bool Demo::EnsureModels() {
  if (!unbuiltMesh_) return !World || !World->Models.empty() || !ModelScene_;
  const std::shared_ptr<const TTriangleMesh> mesh = std::move(unbuiltMesh_);
  unbuiltMesh_.reset();
  ModelList models;
  std::string error;
  try {
    if (!BuildModelsOfMesh(*mesh, ModelSceneRadius, models, error, ScenePool())) {
      ShowMessage("cannot build the model's faces: " + error);
      return false;
    }
  } catch (const std::bad_alloc&) {
    ShowMessage("cannot build the model's faces: not enough memory");
    return false;
  }
  World->Models = std::move(models);
  // The models turn step by step, as they would have from the start.
  WorkerPool* pool = TurnPool();
  for (int64_t turn = 0; turn < sceneTurns_; ++turn) AnimateModelScene(*World, pool);
  if (FlatFaces) {
    for (const auto& model : World->Models) {
      for (TFace& face : model->Faces) face.Smooth = false;
    }
  }
  return true;
}

void Demo::StartWorld(const DemoSetup& ASetup) {
  Background = StarfieldOf(ASetup, ASetup.Width, ASetup.Height);
  setup_ = ASetup;
  BackgroundX = 0.0f;
  BackgroundY = 0.0f;

  World = std::make_unique<T3DWorld>();
  World->Threads = ResolveThreads(ASetup.Threads);
  World->SetSuperBitmapKept(ASetup.KeepSuperBitmap);
  World->SetViewport(TRect{0, 0, ASetup.Width, ASetup.Height});
  // World and camera Y point down: the light stands above and to the right.
  World->LightPos = MakeVector(400, -800, 0);
  World->Diffuse = 140;
  World->Ambient = 75;
  TCamera& camera = World->Camera;
  camera.Position = MakeVector(0, -60, -400);
  camera.Near = 100.0;
  camera.Far = 10000.0;
  camera.FocalLength = 600;
  camera.SetupFrustum();  // after SetViewport, which set the frame centre
}

void Demo::FinishStart() {
  BouncePhase = 0;

  std::size_t faces = 0;
  for (const auto& model : World->Models) faces += model->Faces.size();
  TitleBase = "3D World Test - " + std::to_string(faces) + " faces";
  Caption = TitleBase + " - Gouraud";
  FlatFaces = false;
}

void Demo::KeepModelSurface(bool AKeep) {
  if (modelMeshes_) modelMeshes_->KeepSurface = AKeep;
}

const TSurface& Demo::ModelSurface() const {
  static const TSurface none;
  return modelMeshes_ ? modelMeshes_->Surface() : none;
}

void Demo::Resize(int32_t AWidth, int32_t AHeight) {
  if (!World) throw std::logic_error("the demo is resized before it has started");
  // Everything that can fail comes first; SetViewport leaves the world as it
  // was when it throws.
  TBitmap background = StarfieldOf(setup_, AWidth, AHeight);
  World->SetViewport(TRect{0, 0, AWidth, AHeight});
  World->Camera.SetupFrustum();  // the frame centre has moved
  Background = std::move(background);
  setup_.Width = AWidth;
  setup_.Height = AHeight;
  BackgroundX = IntoNewRange(BackgroundX, AWidth);
  BackgroundY = IntoNewRange(BackgroundY, AHeight);
}

void Demo::Tick() {
  const SphereHeights heights = BounceHeights(BouncePhase);
  BouncePhase = NextTick(BouncePhase);

  // Right and up are positive, as the view turns.
  const int64_t dx = MouseRight_;
  const int64_t dy = -MouseDown_;
  MouseRight_ = 0;
  MouseDown_ = 0;
  // The pixel count is exact in long double; the angle is rounded once.
  const double pitch = dy != 0 ? double(dy * RadiansPerPixel) : 0.0;
  const double yaw = dx != 0 ? double(dx * RadiansPerPixel) : 0.0;

  TurnCamera(pitch, yaw);
  MoveCamera();
  if (!ModelScene_) {
    AnimateDemoScene(*World, heights);
  } else if (ModelTurns_) {
    AnimateModelScene(*World, TurnPool());
    modelMeshes_->Turn();
    ++sceneTurns_;
  } else {
    ModelTurns_ = true;
  }
  FollowView(pitch, yaw);

  const int32_t w = World->Viewport.Right;
  const int32_t h = World->Viewport.Bottom;
  ScrollBackground(Background, World->Bitmap, w, h, RoundOffset(BackgroundX, w),
                   RoundOffset(BackgroundY, h));
  if (World->Order != DepthOrder || World->Wireframe) EnsureModels();
  if (modelMeshes_ && World->Order == DepthOrder && !World->Wireframe) {
    modelMeshes_->DrawOver(*World, FlatFaces);
  } else {
    World->Render();
  }
  // Stamped after any supersample reduction, at output resolution.
  if (HelpBitmap.Width() > 0) {
    DrawTransparent(World->Bitmap, HelpLeft, HelpTopOf(World->Bitmap.Height()), HelpBitmap,
                    TransparentBlack);
  }
}

void Demo::TurnCamera(double pitch, double yaw) {
  TCamera& camera = World->Camera;
  // Pitch about the camera's own X axis, yaw about the world's vertical, so
  // the horizon never rolls.
  if (pitch != 0.0) camera.Turn(AxisX, pitch);
  if (yaw != 0.0) {
    const SinCos turn = SinCosOf(yaw);
    RotateVectorP(camera.ZAxis, AxisY, turn.Sin, turn.Cos);
    RotateVectorP(camera.XAxis, AxisY, turn.Sin, turn.Cos);
    RotateVectorP(camera.YAxis, AxisY, turn.Sin, turn.Cos);
  }
}

void Demo::MoveCamera() {
  TCamera& camera = World->Camera;
  // Of two opposite flags, the one tested first wins.
  if (MoveForward) {
    camera.MoveAlong(AxisZ, StepPerFrame);
  } else if (MoveBack) {
    camera.MoveAlong(AxisZ, -StepPerFrame);
  }
  if (MoveRight) {
    camera.MoveAlong(AxisX, StepPerFrame);
  } else if (MoveLeft) {
    camera.MoveAlong(AxisX, -StepPerFrame);
  }
  if (MoveDown) {
    camera.MoveAlong(AxisY, StepPerFrame);
  } else if (MoveUp) {
    camera.MoveAlong(AxisY, -StepPerFrame);
  }
}

void Demo::FollowView(double pitch, double yaw) {
  // The starfield moves as if infinitely far away: by the focal length times
  // the angle, formed in long double and stored as a float.
  const long double focal = World->Camera.FocalLength;
  if (yaw != 0.0) {
    BackgroundX = float((long double)BackgroundX - focal * yaw);
    BackgroundX = CorrectOnce(BackgroundX, World->Viewport.Right);
  }
  if (pitch != 0.0) {
    BackgroundY = float(focal * pitch + (long double)BackgroundY);
    BackgroundY = CorrectOnce(BackgroundY, World->Viewport.Bottom);
  }
}

void Demo::KeyDown(uint16_t Key) {
  switch (Key) {
    case VkEscape:
      Closed = true;
      break;
    case VkLeft:
      MoveLeft = true;
      break;
    case VkUp:
      MoveUp = true;
      break;
    case VkRight:
      MoveRight = true;
      break;
    case VkDown:
      MoveDown = true;
      break;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
      // Keys 0..4 choose levels 0, 2, 4, 6, 8: 1, 2, 4, 8, 16 samples per axis.
      World->SetSuperSample(uint8_t((Key - '0') * 2));
      break;
    case 'F':
      SetFlatFaces(true);
      World->Wireframe = false;
      Caption = TitleBase + " - Flat";
      break;
    case 'G':
      World->Phong = false;
      World->Wireframe = false;
      SetFlatFaces(false);
      Caption = TitleBase + " - Gouraud";
      break;
    case 'P':
      World->Phong = true;
      World->Wireframe = false;
      SetFlatFaces(false);
      Caption = TitleBase + " - Phong";
      break;
    case 'W':
      World->Wireframe = true;
      Caption = TitleBase + " - Wireframe";
      break;
    default:
      break;
  }
}

void Demo::KeyUp(uint16_t Key) {
  switch (Key) {
    case VkLeft:
      MoveLeft = false;
      break;
    case VkUp:
      MoveUp = false;
      break;
    case VkRight:
      MoveRight = false;
      break;
    case VkDown:
      MoveDown = false;
      break;
    default:
      break;
  }
}

void Demo::ButtonDown(MouseButton Button) {
  if (Button == MouseButton::Left) {
    MoveForward = true;
  } else {
    MoveBack = true;
  }
}

void Demo::ButtonUp(MouseButton) {
  // Releasing any button stops both directions.
  MoveForward = false;
  MoveBack = false;
}

void Demo::MouseMoved(int32_t ARight, int32_t ADown) {
  MouseRight_ += ARight;
  MouseDown_ += ADown;
}

void Demo::SetFlatFaces(bool AFlat) {
  if (AFlat == FlatFaces) return;
  // In the built-in scene, faces of five or more corners (the lathe's caps)
  // keep their own setting; a loaded model's polygons of any size follow
  // the key, as the file's faces are all smooth.
  for (const auto& model : World->Models) {
    for (TFace& face : model->Faces) {
      if (ModelScene_ || face.Vertices.size() < 5) face.Smooth = !AFlat;
    }
  }
  FlatFaces = AFlat;
}

WorkerPool* Demo::ScenePool() { return scenePool_.For(World->Threads); }

WorkerPool* Demo::TurnPool() {
  std::size_t vertices = 0;
  for (const auto& model : World->Models) vertices += model->Vertices.size();
  return vertices < PooledTurnVertices ? nullptr : ScenePool();
}

}  // namespace world3d
