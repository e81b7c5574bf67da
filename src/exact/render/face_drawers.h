// The face drawers of Render's per-face work: one face of the world's models
// lit and cut into the items it submits to the frame pipeline, with the
// frame's settings handed down (frame_settings.h). T3DWorld's FlatFace,
// GouraudFace and PhongFace are the same drawers with the settings read at
// the call. They draw no pixel themselves: the band drawer does.
// Internal to the renderer.
#pragma once

#include <cstdint>

namespace world3d {

class FramePipeline;
class T3DWorld;
struct FrameSettings;

// Face `faceIndex` of model `modelIndex`, lit once and drawn as one polygon
// (flat_face.cpp).
void DrawFlatFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
                  int32_t modelIndex, int32_t faceIndex);
// The same face as a fan of Gouraud triangles (gouraud.cpp) or of Phong
// triangles (phong.cpp), drawn by fan_face.h.
void DrawGouraudFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
                     int32_t modelIndex, int32_t faceIndex);
void DrawPhongFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
                   int32_t modelIndex, int32_t faceIndex);

}  // namespace world3d
