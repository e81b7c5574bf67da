// The Python names of the mesh path: TriangleMesh, load_mesh and
// MeshRenderer, added to the module by module.cpp.
#pragma once

#include <pybind11/pybind11.h>

namespace world3d::python {

void AddMeshPath(pybind11::module_& AModule);

}  // namespace world3d::python
