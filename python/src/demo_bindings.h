// The Python names of the demo's path (world3d.demo): its Mesh, Renderer,
// load and the builders, added to the submodule by module.cpp.
#pragma once

#include <pybind11/pybind11.h>

namespace world3d::python {

void AddDemo(pybind11::module_& ADemo);

}  // namespace world3d::python
