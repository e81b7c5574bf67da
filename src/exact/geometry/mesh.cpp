// Copying a face record. The face owns its index array, so a copy gets an
// array of its own; nothing else about faces needs code.
#include "world3d/mesh.h"

namespace world3d {

void CopyFace(const TFace& src, TFace& dst) {
  dst.Vertices = src.Vertices;  // a fresh array; safe when src and dst are one face
  dst.Center = src.Center;
  dst.Normal = src.Normal;
  dst.Hue = src.Hue;
  dst.Lightness = src.Lightness;
  dst.Saturation = src.Saturation;
  dst.Smooth = src.Smooth;
}

}  // namespace world3d
