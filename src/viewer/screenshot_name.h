// The name of the viewer's next screenshot: "<model-stem>-<n>.png" in a
// folder, n the first whole number from 1 whose file does not exist yet,
// so no screenshot is ever written over.
//
// Not here: writing the picture (output/png_writer.h).
#pragma once

#include <string>

namespace world3d {

// AModelName's stem (the name without its folder and last extension; "model"
// when that leaves nothing) with the first free number, in AFolder.
std::string NextScreenshotPath(const std::string& AFolder, const std::string& AModelName);

}  // namespace world3d
