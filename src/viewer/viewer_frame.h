// The viewer's frame: a quiet vertical gradient, then the model drawn over
// it by the engine's mesh renderer on all cores, with the depth test and a
// light at infinity over the viewer's shoulder; W draws the triangles'
// edges alone, E draws them over the shading (edge_lines.h). The same
// object draws the window's frames, world3d-render's --viewer picture and
// the benchmark's, so all three agree to the bit.
//
// Not here: the camera's moves (orbit_camera.h), showing the frame or any
// text over it (the window does that, the picture stays clean).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/orbit_camera.h"
#include "viewer/viewer_model.h"
#include "world3d/bitmap.h"
#include "world3d/mesh_renderer.h"

namespace world3d {

// The gradient's top and bottom rows, RGB: a dark blue-grey that keeps the
// default lavender and most colours clear of it.
inline constexpr uint32_t GradientTop = 0x50586A;
inline constexpr uint32_t GradientBottom = 0x1A1C22;
// The light: a face turned away keeps a third of its colour.
inline constexpr uint8_t ViewerAmbient = 80;
inline constexpr uint8_t ViewerDiffuse = 175;

// What the keys choose, as the demo's keys do.
struct ViewerLook {
  TMeshShading Shading = TMeshShading::Gouraud;
  bool Wireframe = false;       // W: the edges alone, no surfaces
  bool Edges = false;           // E: the edges over the shading
  bool Textures = true;         // T: the materials' images
  uint8_t SuperSampleKey = 0;   // 0-4: (2^key)^2 samples per pixel
  UpAxis Up = UpAxis::Y;
  bool operator==(const ViewerLook&) const = default;
};

// Row y of a frame of AHeight rows (0 at the top): each channel from the top
// colour to the bottom one, in whole steps, (top * (H-1-y) + bottom * y) /
// (H-1) rounded down.
uint32_t GradientRow(int32_t AY, int32_t AHeight);
void FillGradient(TBitmap& AFrame, int32_t AWidth, int32_t AHeight);

class ViewerFrame {
 public:
  explicit ViewerFrame(int32_t AThreads);

  // The model drawn from now on (its mesh shared, not copied).
  void SetModel(const ViewerModel& AModel);
  const ViewerModel& Model() const { return model_; }

  // Draws AFrame's size into APicture (resized to it). Throws
  // std::bad_alloc when the frame cannot be had.
  void Draw(const OrbitCamera& ACamera, const ViewerLook& ALook, const ViewFrame& AFrame,
            TBitmap& APicture);

  // The depth (-Z in camera space) of the model's surface at the centre of
  // pixel (AX, AY) of the frame Draw would draw; none where the gradient
  // shows. The engine draws a 1 x 1 frame of that pixel alone (its principal
  // point moved), so the answer is the depth test's own.
  std::optional<double> SurfaceDepthAt(const OrbitCamera& ACamera, const ViewerLook& ALook,
                                       const ViewFrame& AFrame, int32_t AX, int32_t AY);

 private:
  ViewerModel model_;
  TMeshRenderer renderer_;
  std::vector<float> depth_;  // for the edges over the shading, and SurfaceDepthAt's pixel
};

// The title: "world3d - NAME - N triangles" (1 triangle).
std::string ViewerTitle(const ViewerModel& AModel);

}  // namespace world3d
