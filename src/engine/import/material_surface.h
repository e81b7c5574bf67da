// What an importer's material says of a surface beyond its colour and
// image: its alpha mode and cut-off, whether it has two sides, and its
// highlight, into TMeshMaterial.
//
// The rules:
//   - glTF (the material has the glTF alpha mode key): alphaMode OPAQUE,
//     MASK or BLEND and alphaCutoff as written; the alpha is the base
//     colour factor's. Every other format: the opacity key, TAlphaMode::Blend
//     where it is below 1.
//   - Two sides: the importer's two-sided key (glTF's doubleSided).
//   - The highlight: where the material has a roughness factor r (glTF's
//     metal-roughness), the Blinn-Phong exponent 2 / r^4 - 2 (the exponent
//     whose lobe matches a microfacet lobe of width r^2), at most 1000 and
//     none at r = 1, and the colour of the reflection at normal incidence,
//     0.04 grey for a dielectric blended towards the base colour factor by
//     the metallic factor; elsewhere the specular colour and shininess keys.
// Values that are not finite are passed over; colours are clamped to 0..1.
//
// Not here: the colour (the mesh's) or the image (scene_meshes.cpp).
#pragma once

#include "world3d/triangle_mesh.h"

struct aiMaterial;

namespace world3d {

// The shininess a roughness r (0..1, clamped) maps to, by the rule above.
float ShininessOfRoughness(float ARoughness);

void CopyMaterialSurface(const aiMaterial& AMaterial, TMeshMaterial& AOut);

// Whether AMaterial asks for more than its colour and image: a cut-out,
// two sides or a highlight.
bool HasSurface(const TMeshMaterial& AMaterial);

}  // namespace world3d
