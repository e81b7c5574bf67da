// The viewer's frame: gradient, mesh renderer, optional edges.
#include "viewer/viewer_frame.h"

#include <cmath>
#include <cstring>
#include <string>

#include "viewer/edge_lines.h"

namespace world3d {

namespace {

// Paints a vertical gradient and has a single mesh renderer draw the model over it, with edge
// lines alone or on top when the look asks for them. SetModel hands the renderer its mesh; until
// then Draw stops at the gradient and SurfaceDepthAt finds nothing. Draw and SurfaceDepthAt share
// the renderer and the depth buffer, so each sets the transform, camera and sampling it needs
// before rendering, and calls on one object must not overlap.
uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

}  // namespace

uint32_t GradientRow(int32_t AY, int32_t AHeight) {
  // A single row has no span to blend over, and the division below would be by zero.
  if (AHeight <= 1) return GradientTop;
  const uint32_t below = uint32_t(AY);
  // The two weights add up to AHeight - 1, so a channel stays between its end values and cannot
  // spill into its neighbour. Row 1 of 5 weighs 3 to 1: blue (106 * 3 + 34) / 4 = 88, green 73,
  // red 66.5 cut to 66, giving 0x424958. AY must lie within the rows, as the subtraction is
  // unsigned.
  const uint32_t above = uint32_t(AHeight - 1) - below;
  uint32_t colour = 0;
  for (const int shift : {0, 8, 16}) {
    // At most 255 * 2^20 (the largest frame side): within 32 bits.
    const uint32_t value =
        (Channel(GradientTop, shift) * above + Channel(GradientBottom, shift) * below) /
        uint32_t(AHeight - 1);
    colour |= value << shift;
  }
  return colour;
}

void FillGradient(TBitmap& AFrame, int32_t AWidth, int32_t AHeight) {
  // A picture already of this size keeps its buffer; its old contents do not matter, since each
  // pixel is written below.
  if (AFrame.Width() != AWidth || AFrame.Height() != AHeight) AFrame.SetSize(AWidth, AHeight);
  for (int32_t y = 0; y < AHeight; ++y) {
    // The frame's bytes are blue, green, red, 0: the colour's little-endian
    // word as it stands.
    const uint32_t colour = GradientRow(y, AHeight);
    uint8_t* row = AFrame.ScanLine(y);
    for (int32_t x = 0; x < AWidth; ++x) std::memcpy(row + 4 * std::size_t(x), &colour, 4);
  }
}

ViewerFrame::ViewerFrame(int32_t AThreads) {
  renderer_.Threads = AThreads;
  renderer_.LightAtInfinity = true;
  renderer_.Ambient = ViewerAmbient;
  renderer_.Diffuse = ViewerDiffuse;
  renderer_.DrawOverColor = true;
}

void ViewerFrame::SetModel(const ViewerModel& AModel) {
  model_ = AModel;
  // Cleared first, so the new mesh is the one that index 0 names in the SetTransform calls of Draw
  // and SurfaceDepthAt.
  renderer_.ClearMeshes();
  renderer_.AddMesh(model_.Mesh, model_.Normalizing);
}

std::optional<double> ViewerFrame::SurfaceDepthAt(const OrbitCamera& ACamera,
                                                  const ViewerLook& ALook, const ViewFrame& AFrame,
                                                  int32_t AX, int32_t AY) {
  if (!model_.Mesh || AX < 0 || AY < 0 || AX >= AFrame.Width || AY >= AFrame.Height) {
    return std::nullopt;
  }
  // The frame's own renderer, so its scratch serves both: one sample, no
  // colour; Draw sets everything it changes again.
  renderer_.SetTransform(0, TurnedUp(model_.Normalizing, ALook.Up));
  renderer_.Camera = ACamera.Place(AFrame).Camera;
  // Moving the principal point brings the asked pixel to the origin. With Cx 400 and AX 500, Cx
  // becomes -100, and a point that fell at x 500.5 now falls at 0.5, the middle of the only pixel
  // rendered.
  renderer_.Camera.Cx -= AX;
  renderer_.Camera.Cy -= AY;
  renderer_.Supersampling = 1;
  renderer_.DrawOverColor = false;
  renderer_.Render(1, 1, TMeshFrameOutputs{nullptr, &depth_});
  renderer_.DrawOverColor = true;
  // A depth that is not finite means no triangle covers the pixel.
  if (depth_.empty() || !std::isfinite(depth_[0])) return std::nullopt;
  return double(depth_[0]);
}

void ViewerFrame::Draw(const OrbitCamera& ACamera, const ViewerLook& ALook,
                       const ViewFrame& AFrame, TBitmap& APicture) {
  FillGradient(APicture, AFrame.Width, AFrame.Height);
  if (!model_.Mesh) return;
  const TMeshTransform placing = TurnedUp(model_.Normalizing, ALook.Up);
  renderer_.SetTransform(0, placing);
  const OrbitPlacing view = ACamera.Place(AFrame);
  // Wireframe returns before any surface is rendered, so there are no depths to test the edges
  // against, and the Edges, Shading and sampling choices have no effect.
  if (ALook.Wireframe) {
    DrawEdgeLines(*model_.Mesh, placing, view.Camera, nullptr, APicture);
    return;
  }
  renderer_.Camera = view.Camera;
  // A light at infinity: the direction from the pivot to the orbit view's
  // light over the viewer's shoulder.
  for (int axis = 0; axis < 3; ++axis) {
    renderer_.LightPosition[axis] = view.LightPosition[axis] - ACamera.Pivot()[axis];
  }
  renderer_.Shading = ALook.Shading;
  renderer_.Textures = ALook.Textures;
  renderer_.DrawOverColor = true;
  // Samples per side: key 2 gives 4, so 16 samples per pixel.
  renderer_.Supersampling = 1 << ALook.SuperSampleKey;
  renderer_.Render(AFrame.Width, AFrame.Height,
                   TMeshFrameOutputs{&APicture, ALook.Edges ? &depth_ : nullptr});
  // The same placing and camera as the render, so the edges can be compared with the depths it has
  // just written.
  if (ALook.Edges) DrawEdgeLines(*model_.Mesh, placing, view.Camera, &depth_, APicture);
}

std::string ViewerTitle(const ViewerModel& AModel) {
  const std::size_t count = AModel.Mesh ? AModel.Mesh->TriangleCount() : 0;
  return "world3d - " + AModel.Name + " - " + std::to_string(count) +
         (count == 1 ? " triangle" : " triangles");
}

}  // namespace world3d
