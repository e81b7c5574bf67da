// Demo: the demonstration's state and its per-tick logic, free of any
// window system. A front-end creates it, hands it keys, mouse buttons and
// relative mouse motion, calls Tick every 50 ms and shows
// World->Bitmap under the window title Caption.
//
// It deliberately does not open windows, read the clock, render text or
// write files: the seed of the starfield and the rendered help overlay come
// from the front-end, and "closing" only raises the Closed flag.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "program_common/input_event.h"
#include "world3d/triangle_mesh.h"
#include "program_common/model_scene.h"
#include "parallel/kept_pool.h"
#include "world3d/bitmap.h"
#include "world3d/world.h"

namespace world3d {

class ModelMeshes;
class WorkerPool;

// The client area the frame, the starfield and the overlay are laid out for
// unless the set-up asks for another size.
inline constexpr int32_t ClientWidth = 400;
inline constexpr int32_t ClientHeight = 400;

// The help line. The front-end renders it once, white on black, into an
// overlay of HelpWidth x HelpHeight pixels; every frame stamps that overlay
// at (HelpLeft, HelpTopOf(frame height)) with black as the transparent
// colour, so it ends on the frame's last row (at row 385 in a 400-row
// frame) and is cut where the frame is narrower.
inline constexpr char HelpText[] =
    "arrows & mouse buttons - move,  p - phong, g - gouraud, f - flat,  w - wireframe, esc - exit";
inline constexpr int32_t HelpWidth = 380;
inline constexpr int32_t HelpHeight = 15;
inline constexpr int32_t HelpLeft = 11;
inline constexpr int32_t HelpTopOf(int32_t AFrameHeight) { return AFrameHeight - HelpHeight; }

struct DemoSetup {
  uint32_t Seed = 0;  // seed of the starfield's generator
  bool Stars = true;  // false: an all-black starfield
  int32_t Width = ClientWidth;  // the frame, from MinFrameSide (frame_size.h) up
  int32_t Height = ClientHeight;
  int32_t Threads = 0;  // the world's drawing threads; 0: the machine's hardware threads
  // Keep the whole enlarged frame while supersampling. The programs do not:
  // nobody reads it, so it exists only band by band (T3DWorld::SetSuperBitmapKept).
  bool KeepSuperBitmap = false;
  // Which face a pixel shows (T3DWorld::Order). None: painter's ordering
  // for the built-in scene, whose frames are the reference, and the depth
  // test for a loaded model, which painter's ordering draws wrong.
  std::optional<TDrawingOrder> Order = std::nullopt;
};

class Demo {
 public:
  Demo();
  ~Demo();
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  std::unique_ptr<T3DWorld> World;
  int32_t BouncePhase = 0;  // 0..23, advanced once per tick
  bool MoveForward = false;
  bool MoveBack = false;
  bool MoveRight = false;
  bool MoveLeft = false;
  bool MoveUp = false;
  bool MoveDown = false;
  TBitmap Background;  // the starfield, client size
  TBitmap HelpBitmap;  // the help overlay; left empty, no overlay is stamped
  float BackgroundX = 0.0f;  // starfield scroll offsets, normally 0..W and 0..H
  float BackgroundY = 0.0f;
  bool FlatFaces = false;
  std::string TitleBase;  // "3D World Test - <faces> faces"
  std::string Caption;    // the window title
  bool Closed = false;    // Esc was pressed: no further tick is to run

  // Builds the starfield, the world with its light and camera, and the scene.
  // Throws std::invalid_argument for a side below MinFrameSide and
  // std::bad_alloc when the frames cannot be had.
  void Start(const DemoSetup& ASetup);
  // The same with AModels (centred on the origin, radius ModelSceneRadius)
  // in place of the built-in scene, seen as AView asks (model_scene.h).
  void Start(const DemoSetup& ASetup, std::vector<std::unique_ptr<T3DModel>> AModels,
             const OrbitView& AView);
  // The same with a loaded mesh (the one loader's, in its own coordinates),
  // placed as its models would stand (src/bridge/mesh_placing.h). In depth
  // order it is drawn as it is; its models are built from it only when
  // something asks for them (EnsureModels). The title counts the mesh's
  // faces with an area (FacesWithArea) until models are built at the
  // start (painter's order), then theirs. Throws std::invalid_argument
  // with PlaceMesh's reason for a mesh without a face to place.
  void Start(const DemoSetup& ASetup, std::shared_ptr<const TTriangleMesh> AMesh,
             const OrbitView& AView);
  // A loaded mesh's models, built once when first asked for (painter's
  // order, wireframe, the export of the scene) and turned as the scene has
  // turned since the start, step by step as the models turn, so they stand
  // as the mesh is drawn at this tick. Nothing to do otherwise. Returns
  // false (no models) with a message shown when they cannot be built.
  bool EnsureModels();
  // The frame, the viewport and the starfield (drawn again from the set-up's
  // seed) take the new size; the scene, the camera and the modes stay. The
  // scroll offsets are brought into the new range. Throws like Start and
  // then leaves the demo exactly as it was.
  void Resize(int32_t AWidth, int32_t AHeight);
  // One frame: animate, turn and move the camera, scroll the starfield into
  // World->Bitmap, render over it and stamp the help overlay. A loaded
  // model in depth order (not wireframe) is drawn by the mesh renderer
  // (model_meshes.h), else the world renders.
  void Tick();
  // A loaded model's frames in depth order (not wireframe): fill
  // ModelSurface() (what each pixel shows: depth, model, face, coverage) at
  // each tick from now on, or stop. The built-in scene keeps none.
  void KeepModelSurface(bool AKeep);
  const TSurface& ModelSurface() const;
  // Key is a virtual-key code (see virtual_keys.h); other codes are ignored.
  void KeyDown(uint16_t Key);
  void KeyUp(uint16_t Key);
  void ButtonDown(MouseButton Button);
  void ButtonUp(MouseButton Button);
  // Relative mouse motion (pixels right, pixels down), summed until the next
  // tick reads it.
  void MouseMoved(int32_t ARight, int32_t ADown);
  // Faces with fewer than five corners (in a loaded model's scene: every
  // face) become flat (true) or smooth (false).
  void SetFlatFaces(bool AFlat);

 private:
  // The starfield and the world with its light and camera, before a scene.
  void StartWorld(const DemoSetup& ASetup);
  // The title and the shading mode once the scene is built.
  void FinishStart();
  // A zero angle means no motion along that axis: a non-zero count of
  // pixels always gives a non-zero angle.
  void TurnCamera(double pitch, double yaw);
  void MoveCamera();
  void FollowView(double pitch, double yaw);
  // The loaded scene's pool, with the world's threads, made once and kept:
  // its models are built and turned on it. None for one thread, or when the
  // threads cannot be had.
  WorkerPool* ScenePool();
  // ScenePool for a large model's turn; none for a small one.
  WorkerPool* TurnPool();

  // Motion since the last tick. Each report fits 32 bits, so the sums of any
  // number of reports one tick can receive stay far inside 64 bits.
  int64_t MouseRight_ = 0;
  int64_t MouseDown_ = 0;
  // The scene is a loaded model's; it first turns on the second tick, so
  // the first frame shows the view as chosen.
  bool ModelScene_ = false;
  bool ModelTurns_ = false;
  // A loaded model's meshes, which draw it in depth order (not wireframe).
  std::unique_ptr<ModelMeshes> modelMeshes_;
  // A loaded mesh whose models are not built yet (see EnsureModels), and
  // the turns the scene has taken since the start.
  std::shared_ptr<const TTriangleMesh> unbuiltMesh_;
  int64_t sceneTurns_ = 0;
  DemoSetup setup_;  // what Resize draws the starfield from
  KeptPool scenePool_;  // made at the first build or turn that needs it
};

}  // namespace world3d
