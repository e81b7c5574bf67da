// A tile's pixels from its samples, after the shading pass: the box
// filter of each pixel's N x N sample colours, the coverage, and the
// nearest sample's depth, ids and normal (ResolveSamples, the general form
// and the reference), with two fast forms of the colour alone (one sample
// a pixel; pixels shaded once each), and an empty tile's pixels. Internal
// to the renderer.
//
// Not here: the shading of the samples (tile_shade.cpp).
#pragma once

#include <cstdint>

#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

// scratch.pixelColor's marks: a pixel of several triangles or partly
// empty (its samples' colours hold), and one with no sample covered.
constexpr uint32_t kMixedPixel = 0xFFFFFFFFu;
constexpr uint32_t kEmptyPixel = 0xFFFFFFFEu;

// A tile whose bin is empty: every pixel of [px0, px1) x [py0, py1) is the
// background (or stays, drawn over), uncovered.
void FillEmptyTile(const FrameSetup& s, int32_t px0, int32_t px1, int32_t py0, int32_t py1,
                   const TMeshFrameOutputs& out);

// Every output of the pixels [px0, px1) x [py0, py1) from their samples
// (the tile's sample (0, 0) at (ox, oy)): each pixel's colour the box filter
// of its samples' colours (empty samples count as the background, or as
// the pixel's own colour when drawing over it; a pixel with none covered
// then stays), its coverage, and its nearest sample's depth and ids (the
// first of equal ones, row by row) and normal. knownFactor: the factor
// where the caller lets it be compiled in (1, 2 or 4; its loops then
// unrolled), else 0 (read from the frame: the plain form).
void ResolveSamples(const FrameContext& frame, const TileScratch& scratch, uint32_t binBegin,
                    int32_t px0, int32_t px1, int32_t py0, int32_t py1, int32_t ox, int32_t oy,
                    const TMeshFrameOutputs& out, int32_t knownFactor);

// The fast form of ResolveSamples for one sample a pixel and the colour
// alone: each pixel its sample's colour, or the background where empty
// (drawn over: the pixel's own colour stays).
void CopySampleColors(const FrameSetup& s, const TileScratch& scratch, int32_t px0, int32_t px1,
                      int32_t py0, int32_t py1, int32_t ox, int32_t oy, TBitmap& color);

// The fast form of ResolveSamples for pixels shaded once each (the
// shading pass's pixelColor: a colour or one of the marks) and the colour
// alone: a pixel of one triangle takes its colour, an empty one the
// background (drawn over: it stays), and the others the box filter of
// their samples.
void ResolveShadedPixels(const FrameSetup& s, const TileScratch& scratch, int32_t px0, int32_t px1,
                         int32_t py0, int32_t py1, int32_t ox, int32_t oy, TBitmap& color);

}  // namespace world3d::mesh
