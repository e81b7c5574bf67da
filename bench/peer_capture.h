// What the llvmpipe peer is asked to draw for one of our frames, taken from
// the world right after its Render: the faces (or edges) our visibility pass
// kept, far to near, with this frame's projected positions and lighting.
//
// The visible list is derived again here from the world's public data with
// the same culling, depth and sort as Render (SphereVisibility, InsidePlane,
// SortVisible), so the renderer needs no hook for the benchmark. Colours are
// the ones our face routines use: the lit level each flat face was given,
// each vertex's Intensity for Gouraud corners, and for Phong corners the
// vertex normal and vertex-to-light vector the per-pixel shader starts from.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "demo/demo.h"
#include "osmesa_peer.h"
#include "world3d/world.h"

namespace world3d::bench {

// `world` must have rendered this frame: its vertices, faces and camera hold
// the values Render used.
PeerFrame CapturePeerFrame(const T3DWorld& world);

// Runs `ticks` ticks of a started demo and captures each frame, releases the
// demo (our frames go before llvmpipe allocates its own), then has llvmpipe
// draw the captured frames once and times it drawing them in turn, one frame
// per iteration of `state`.
void TimePeerOnFlight(benchmark::State& state, std::unique_ptr<Demo> demo, int32_t ticks);

}  // namespace world3d::bench
