// The thumbnail's world: the model scene's camera and light, tight framing,
// flat shading, then one frame over black and one over white.
#include "thumbnail/thumbnail_picture.h"

#include <cstring>
#include <utility>
#include <vector>

#include "thumbnail/coverage_alpha.h"
#include "thumbnail/tight_framing.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {

namespace {

// The light gives each face's lightness from Ambient to Ambient + Diffuse
// (of 255): the darkest faces stay clear of a black background and the
// brightest of a white one.
constexpr uint8_t ThumbnailAmbient = 70;
constexpr uint8_t ThumbnailDiffuse = 140;
// The focal length the view is first placed with, per pixel of the side: a
// field of view of about 28 degrees, a mild perspective for parts. The
// tight framing then sets the focal length; the distance stays.
constexpr int32_t FocalPerSide = 2;

// The renderer's messages for the time of a drawing, kept rather than shown.
class MessagesKept {
 public:
  MessagesKept()
      : previous_(SetMessageHandler([this](const std::string& text) { texts_.push_back(text); })) {}
  ~MessagesKept() { SetMessageHandler(std::move(previous_)); }
  MessagesKept(const MessagesKept&) = delete;
  MessagesKept& operator=(const MessagesKept&) = delete;
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  MessageHandler previous_;
  std::vector<std::string> texts_;
};

// The world with its frame, light and camera, before the models come.
void SetUpWorld(T3DWorld& world, const TThumbnailLook& look) {
  world.Threads = look.Threads;
  world.SetSuperBitmapKept(false);  // the enlarged frame only band by band
  world.SetViewport(TRect{0, 0, look.Side, look.Side});
  world.SetSuperSample(uint8_t(look.SuperSampleKey * 2));
  world.Ambient = ThumbnailAmbient;
  world.Diffuse = ThumbnailDiffuse;
  world.Camera.FocalLength = FocalPerSide * look.Side;
}

void FillBackground(TBitmap& frame, uint8_t level) {
  for (int32_t y = 0; y < frame.Height(); ++y) std::memset(frame.ScanLine(y), level, frame.Stride());
}

void CopyFrame(const TBitmap& from, TBitmap& to) {
  to.SetSize(from.Width(), from.Height());
  for (int32_t y = 0; y < from.Height(); ++y) {
    std::memcpy(to.ScanLine(y), from.ScanLine(y), from.Stride());
  }
}

}  // namespace

bool DrawThumbnail(TModelList AModels, const TThumbnailLook& ALook, TBitmap& APicture,
                   std::string& AError) {
  const MessagesKept messages;
  T3DWorld world;
  SetUpWorld(world, ALook);
  BuildModelScene(world, std::move(AModels), ALook.View);
  // Flat faces: parts for 3D printing and CAD exports are flat faces meeting
  // at sharp edges, which shading smooth across the shared corners would
  // blur into one surface; a curved surface has faces small enough not to
  // show at a thumbnail's size.
  for (const auto& model : world.Models) {
    for (TFace& face : model->Faces) face.Smooth = false;
  }
  FrameTightly(world);

  world.Render();  // over the black of the new frame
  CopyFrame(world.Bitmap, APicture);
  FillBackground(world.Bitmap, 0xFF);
  world.Render();
  if (!messages.Texts().empty()) {
    AError = messages.Texts().front();
    return false;
  }
  MergeCoverageIntoAlpha(APicture, world.Bitmap);
  return true;
}

}  // namespace world3d
