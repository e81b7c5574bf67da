// The viewer's event loop on SDL2: waits for input, hands drags, the wheel
// and keys to the camera and the look, draws a frame only when something
// changed (or while Space keeps the model turning), opens dropped files on a
// worker thread, writes screenshots, and shows short notices and the help
// over the frame.
//
// Not here: the command line and the start-up load (main_window.cpp), the
// camera's arithmetic (orbit_camera.h), the frame (viewer_frame.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/mesh/orbit_view.h"
#include "viewer/viewer_model.h"

namespace world3d {

struct ViewerSettings {
  int32_t Width = 800;  // the window's first client size
  int32_t Height = 600;
  OrbitView View;       // the first view, as --view and --distance give it
  int32_t Threads = 0;  // drawing and loading threads; 0: all
  // For the window tests only: a file whose lines each hold one drop (paths
  // separated by tabs), delivered through SDL's event queue, one line per
  // press of F12.
  std::string TestDropsFile;
  // For the start-up measurement only: end once the first frame is shown,
  // printing "first frame: MS ms" (since AStarted) on standard output.
  bool ExitAfterFirstFrame = false;
  std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
};

// Opens the window on AModel and runs until Esc, Q or the close button.
// Returns the exit status: 0 closed, 1 no display or no window.
int RunViewer(const ViewerModel& AModel, const ViewerSettings& ASettings);

}  // namespace world3d
