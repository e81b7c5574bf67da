// The Python module `world3d`: its version, its errors and its two parts.
// The top level is the engine's, in GL's conventions (Renderer, Mesh, load,
// with MeshRenderer, TriangleMesh and load_mesh the same objects under their
// first names: mesh_bindings.cpp); the demo's path is the submodule
// `world3d.demo` (demo_bindings.cpp). Nothing is drawn or converted here.
#include <pybind11/pybind11.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "demo_bindings.h"
#include "mesh.h"
#include "mesh_bindings.h"
#include "message_capture.h"

namespace py = pybind11;
using namespace world3d::python;

// The module's own version: its Python interface, which moves apart from the
// C++ library's (2.0: one Renderer in GL's conventions, the demo in
// world3d.demo). The build passes it (python/CMakeLists.txt), as pip's
// metadata does (pyproject.toml).
#ifndef WORLD3D_PYTHON_VERSION
#error "the build defines WORLD3D_PYTHON_VERSION"
#endif

PYBIND11_MODULE(world3d, module) {
  module.doc() =
      "world3d: a software 3D renderer. Meshes from numpy arrays or files are drawn into numpy "
      "arrays with no GL, the same bits on every machine and thread count.\n\n"
      "world3d.Renderer and world3d.Mesh follow GL's conventions: Y up, the camera looking "
      "down -Z, a pose (or OpenCV's K, R, t) given to each render. world3d.load reads a file as "
      "written. The demo's renderer (+Y down, painter's order, wireframe, the builders, the "
      "camera kept on the renderer) is world3d.demo.";
  module.attr("__version__") = WORLD3D_PYTHON_VERSION;
  RouteMessagesToCaptures();

  static py::exception<LoadError> loadError(module, "LoadError", PyExc_OSError);
  loadError.attr("__doc__") = "A mesh file that cannot be loaded (an OSError); the text says why.";
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const LoadError& error) {
      loadError(error.what());
    } catch (const std::length_error& error) {
      // Frames and meshes too large for the machine.
      PyErr_SetString(PyExc_MemoryError, error.what());
    }
  });

  py::module_ demo = module.def_submodule(
      "demo",
      "world3d.demo: the demo's path. Meshes in the demo's coordinates (+X right, +Y down, +Z "
      "away from the viewer of the default camera), the builders (lathe, grid, polyhedron, "
      "geosphere), painter's order, wireframe, a camera kept on the renderer (look_at, "
      "model_view) and render() returning one RGBA array. Until world3d 2.0 these were "
      "world3d.Renderer, world3d.Mesh and world3d.load.");
  AddDemo(demo);
  // `import world3d.demo` finds the submodule of a compiled module only in
  // sys.modules.
  py::module_::import("sys").attr("modules")["world3d.demo"] = demo;

  AddMeshPath(module);
}
