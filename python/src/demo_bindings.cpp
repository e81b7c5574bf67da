// The submodule `world3d.demo`: the demo's path (its +Y-down meshes, the
// builders, painter's order and wireframe, the camera kept on the renderer,
// render() returning one array). This file only converts between Python and
// the plain C++ of mesh.h and renderer.h, checks shapes and types and
// releases the GIL while a frame is drawn; the module itself, its errors and
// the engine's names are module.cpp's and mesh_bindings.cpp's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "demo_bindings.h"
#include "engine/import/scene_meshes.h"
#include "mesh.h"
#include "mesh_bindings.h"
#include "renderer.h"

namespace py = pybind11;
using namespace world3d;
using namespace world3d::python;

namespace {

using Triple = std::array<double, 3>;

// Triple is a fixed array of three, so pybind11 refuses a sequence of another length with a
// TypeError before any binding body runs, and the indices here need no check.
TVector VectorOf(const Triple& t) { return MakeVector(t[0], t[1], t[2]); }
Triple TripleOf(const TVector& v) { return {v.X, v.Y, v.Z}; }

// The channels arrive as int64_t so that a value such as 256 or -1 reaches this check and gives a
// ValueError. Cast straight to a byte, 256 would wrap to 0 and -1 to 255. The bindings that take a
// colour pass it through here, apart from the per-face and per-vertex tables, which ColorTable
// checks itself.
Rgb RgbOf(const std::array<int64_t, 3>& c) {
  for (int64_t channel : c) {
    if (channel < 0 || channel > 255) throw py::value_error("colour channels must be 0 to 255");
  }
  return Rgb{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
}

// Unpacks a packed 24-bit colour, red in the highest of the three bytes, into the triple Python
// callers see as the default argument. The documented (221, 221, 252) corresponds to 0xDDDDFC:
// shifted by 16 and masked it gives 0xDD = 221, by 8 again 221, and the low byte 0xFC = 252.
constexpr std::array<int64_t, 3> DefaultColor = {
    (DefaultMeshColor >> 16) & 0xFF, (DefaultMeshColor >> 8) & 0xFF, DefaultMeshColor & 0xFF};

// Accepts a lower-case letter or a Python int. A bool is an int in Python, so True means axis 1,
// while a float such as 1.0 falls through to the ValueError at the end, as does a string other
// than the three names.
uint8_t AxisOf(const py::object& axis) {
  if (py::isinstance<py::str>(axis)) {
    const std::string name = axis.cast<std::string>();
    if (name == "x") return AxisX;
    if (name == "y") return AxisY;
    if (name == "z") return AxisZ;
  } else if (py::isinstance<py::int_>(axis)) {
    const int64_t number = axis.cast<int64_t>();
    if (number >= 0 && number <= 2) return uint8_t(number);
  }
  throw py::value_error("axis must be 0, 1, 2 or 'x', 'y', 'z'");
}

const char* ModeName(DrawingMode mode) {
  switch (mode) {
    case DrawingMode::Flat:
      return "flat";
    case DrawingMode::Gouraud:
      return "gouraud";
    case DrawingMode::Phong:
      return "phong";
    case DrawingMode::Wireframe:
      return "wireframe";
  }
  // Reached only for a value outside the enumerators, since the switch returns for each one it
  // lists. A new mode needs its own case above, or it would be reported as gouraud.
  return "gouraud";
}

// The inverse of ModeName, found by comparing the text with the name of each mode, so the
// spellings live in one place. For 'phong' the first two comparisons fail and the third returns.
// Matching is exact and case-sensitive; a mode absent from the list cannot be chosen from Python,
// even if ModeName knows it.
DrawingMode ModeOf(const std::string& name) {
  for (DrawingMode mode :
       {DrawingMode::Flat, DrawingMode::Gouraud, DrawingMode::Phong, DrawingMode::Wireframe}) {
    if (name == ModeName(mode)) return mode;
  }
  throw py::value_error("mode must be 'flat', 'gouraud', 'phong' or 'wireframe', not '" + name +
                        "'");
}

// Exact, case-sensitive names; OrderName turns the result back into the same strings, so reading
// the property gives a value that can be assigned again.
TDrawingOrder OrderOf(const std::string& name) {
  if (name == "depth") return DepthOrder;
  if (name == "painter") return PainterOrder;
  throw py::value_error("order must be 'depth' or 'painter', not '" + name + "'");
}

const char* OrderName(TDrawingOrder order) { return order == DepthOrder ? "depth" : "painter"; }

// A two-dimensional array of `columns` columns (one of them), checked for
// its type kind ("f" accepts integers too), then converted to T.
template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> Table(
    const py::handle& value, const char* name, std::initializer_list<py::ssize_t> columns,
    bool real) {
  // ensure returns an empty array and clears Python's error when the value cannot be converted,
  // which leaves this function free to raise a TypeError that names the argument.
  const py::array array = py::array::ensure(value);
  if (!array) throw py::type_error(std::string(name) + " must be an array");
  // The kind is tested before the conversion at the end because forcecast would accept nearly
  // anything: a face index of 1.7 would silently become 1. Booleans and object arrays are refused
  // for both settings of `real`. An empty list becomes a float64 array in numpy, so as an integer
  // table it fails here on its type rather than on its shape.
  const char kind = array.dtype().kind();
  const bool integer = kind == 'i' || kind == 'u';
  if (!(integer || (real && kind == 'f'))) {
    throw py::type_error(std::string(name) + " must hold " + (real ? "numbers" : "integers") +
                         ", not " + std::string(py::str(array.dtype())));
  }
  bool columnsMatch = false;
  std::string expected;
  for (py::ssize_t c : columns) {
    // The dimension count is tested first, because asking a one-dimensional array for shape(1)
    // raises pybind11's own IndexError. The same loop builds the text for the message: columns 3
    // and 4 give "(K, 3) or (K, 4)".
    columnsMatch = columnsMatch || (array.ndim() == 2 && array.shape(1) == c);
    expected += (expected.empty() ? "" : " or ") + std::string("(K, ") + std::to_string(c) + ")";
  }
  if (!columnsMatch) {
    std::string shape;
    for (py::ssize_t d = 0; d < array.ndim(); ++d) {
      shape += (d ? ", " : "") + std::to_string(array.shape(d));
    }
    throw py::value_error(std::string(name) + " must have the shape " + expected + ", not (" +
                          shape + ")");
  }
  // Yields contiguous row-major T, so a caller may read data() as K rows one after another with no
  // strides. An array that already has that type and layout is passed on without a copy, so the
  // result can share memory with the caller's array and must be treated as read-only.
  return py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(array);
}

// Colours as K x 3 bytes (a fourth column, alpha, is left out).
std::vector<uint8_t> ColorTable(const py::handle& value, const char* name, std::size_t rows) {
  // Read as int64_t rather than bytes so that 300 is caught by the range check below; a conversion
  // to uint8_t would have turned it into 44 unnoticed.
  const auto table = Table<int64_t>(value, name, {3, 4}, false);
  // The row count must match before the bytes are handed on, because they travel as a bare pointer
  // without a length of their own; the consumer can rely only on the face or vertex count.
  if (std::size_t(table.shape(0)) != rows) {
    throw py::value_error(std::string(name) + " must have one row per " +
                          (std::string(name) == "face_colors" ? "face" : "vertex") + " (" +
                          std::to_string(rows) + "), not " + std::to_string(table.shape(0)));
  }
  const auto view = table.unchecked<2>();
  std::vector<uint8_t> bytes(3 * rows);
  for (py::ssize_t r = 0; r < view.shape(0); ++r) {
    // Stops at three columns even when the table has four, so an alpha value is neither stored nor
    // range-checked. The output is packed by threes: row 2, green, lands at 3 * 2 + 1 = 7.
    for (py::ssize_t c = 0; c < 3; ++c) {
      const int64_t channel = view(r, c);
      if (channel < 0 || channel > 255) {
        throw py::value_error(std::string(name) + " must be 0 to 255");
      }
      bytes[std::size_t(3 * r + c)] = uint8_t(channel);
    }
  }
  return bytes;
}

// Serves both the Python constructor and Renderer.add. It gathers the checked tables into a
// MeshArrays of raw pointers and leaves the building to MeshFromArrays. The Python objects are
// taken by value because the object form replaces both handles with the attributes it reads.
Mesh MeshOf(py::object vertices, py::object faces, const std::array<int64_t, 3>& color,
            const py::object& faceColors, const py::object& vertexColors, bool smooth) {
  if (faces.is_none()) {
    // Any object with .vertices and .faces (a trimesh.Trimesh, say).
    if (!py::hasattr(vertices, "vertices") || !py::hasattr(vertices, "faces")) {
      throw py::type_error("give vertices and faces, or an object with .vertices and .faces");
    }
    // The faces have to be fetched first: the next line overwrites `vertices`, the very object
    // that both attributes are read from.
    faces = vertices.attr("faces");
    vertices = vertices.attr("vertices");
  }
  // The two tables must stay alive until MeshFromArrays returns, since `arrays` holds only
  // pointers into them. A temporary here would leave those pointers dangling.
  const auto vertexTable = Table<double>(vertices, "vertices", {3}, true);
  const auto faceTable = Table<int64_t>(faces, "faces", {3, 4}, false);
  MeshArrays arrays;
  arrays.Vertices = vertexTable.data();
  arrays.VertexCount = std::size_t(vertexTable.shape(0));
  arrays.Faces = faceTable.data();
  arrays.FaceCount = std::size_t(faceTable.shape(0));
  arrays.CornersPerFace = std::size_t(faceTable.shape(1));
  arrays.Color = RgbOf(color);
  arrays.Smooth = smooth;
  // Declared outside the branches for the same reason: the colour pointers set below refer to
  // these buffers, which must outlive the blocks that fill them. When a colour argument is None
  // its pointer is left as MeshArrays initialises it.
  std::vector<uint8_t> faceBytes, vertexBytes;
  if (!faceColors.is_none()) {
    faceBytes = ColorTable(faceColors, "face_colors", arrays.FaceCount);
    arrays.FaceColors = faceBytes.data();
  }
  if (!vertexColors.is_none()) {
    vertexBytes = ColorTable(vertexColors, "vertex_colors", arrays.VertexCount);
    arrays.VertexColors = vertexBytes.data();
  }
  return MeshFromArrays(arrays);
}

// Runs `call` on the renderer with its lock held (another thread may be
// drawing with it, without the GIL).
template <class Call>
auto Locked(Renderer& renderer, Call&& call) {
  // The mutex is not recursive, so `call` must use the renderer it is given and must not come back
  // through Locked for the same one. The plain `auto` return type drops references: what a getter
  // returns is copied out before the lock is released, and an exception releases it too.
  const std::lock_guard<std::mutex> lock(renderer.Lock());
  return call(renderer);
}

// A read-write property of type Value whose getter and setter run under
// the lock.
template <class Value, class Get, class Set>
void Property(py::class_<Renderer>& cls, const char* name, Get get, Set set, const char* doc) {
  // pybind11 converts the Python value to Value before the setter's lambda runs, so a wrong type
  // raises without the lock being taken. Value cannot be deduced from the two callables and has to
  // be named at each use. `get` and `set` are captured by copy because the property outlives this
  // call.
  cls.def_property(
      name, [get](Renderer& r) { return Locked(r, get); },
      [set](Renderer& r, Value value) {
        Locked(r, [&](Renderer& locked) { set(locked, std::move(value)); });
      },
      doc);
}

// One of the last render's per-pixel arrays as a (height, width) array of
// Out (a copy: the renderer keeps its own for the next render), or None
// when that render kept none.
template <class Out, class T>
py::object SurfaceArray(Renderer& renderer, const std::vector<T>& (Renderer::*values)() const) {
  // The test for a surface, the allocation and the copy share one lock, so a render on another
  // thread cannot replace the values between them. The GIL must be held here, as a numpy array is
  // created. The return type is spelled out because the two returns, None and an array, have
  // different types.
  return Locked(renderer, [&](Renderer& r) -> py::object {
    if (!r.HasSurface()) return py::none();
    py::array_t<Out> out({py::ssize_t(r.Height()), py::ssize_t(r.Width())});
    // Copies element by element from T to Out, so the renderer's storage type may differ from the
    // type Python sees. The array has Height * Width elements, and the vector must not hold more
    // than that.
    std::copy((r.*values)().begin(), (r.*values)().end(), out.mutable_data());
    return out;
  });
}

}  // namespace

// Must run with the GIL held, as during module import: pybind11 converts default arguments such as
// DefaultColor to Python objects at each def, not at the call. Mesh is registered before the
// functions that return it, so that their generated signatures can show its Python name.
void world3d::python::AddDemo(py::module_& module) {
  py::class_<Mesh>(module, "Mesh",
                   "A polygon mesh the renderer can draw: from arrays, a file (load) or a "
                   "builder (lathe, grid, polyhedron, geosphere). A renderer draws its own copy.")
      .def(py::init(&MeshOf), py::arg("vertices"), py::arg("faces") = py::none(), py::kw_only(),
           py::arg("color") = DefaultColor, py::arg("face_colors") = py::none(),
           py::arg("vertex_colors") = py::none(), py::arg("smooth") = true,
           "Mesh(vertices, faces, *, color=(221, 221, 252), face_colors=None, "
           "vertex_colors=None, smooth=True)\n\n"
           "vertices: (N, 3) numbers; faces: (M, 3) or (M, 4) integers, each a vertex number. "
           "Instead of both, any object with .vertices and .faces (a trimesh.Trimesh, say). "
           "face_colors (M, 3) or vertex_colors (N, 3) bytes (a fourth column is ignored) or "
           "one color (r, g, b); a face takes the mean of its corners' vertex colours. "
           "smooth: Gouraud and Phong shade across shared vertices (else every face flat). "
           "Triangles and convex quads are kept, a concave quad is cut in two, faces without "
           "area are left out (source_faces tells which face each drawn face comes from), "
           "and vertices at the same place and colour are joined. Raises TypeError or "
           "ValueError for bad arrays: wrong shape or type, a face naming a missing vertex, "
           "coordinates that are not finite or beyond 1e150.")
      .def_property_readonly(
          "vertex_count", [](const Mesh& m) { return m.Model.Vertices.size(); },
          "Vertices of the mesh (after joining those at the same place).")
      .def_property_readonly(
          "face_count", [](const Mesh& m) { return m.Model.Faces.size(); },
          "Faces the renderer draws (triangles and quads).")
      .def_property_readonly(
          "source_faces",
          [](const Mesh& m) {
            // A fresh copy, so the array stays valid after the mesh is changed or destroyed.
            py::array_t<int64_t> out(py::ssize_t(m.SourceFaces.size()));
            std::copy(m.SourceFaces.begin(), m.SourceFaces.end(), out.mutable_data());
            return out;
          },
          "For each drawn face, the number of the face given to Mesh it comes from (int64, as "
          "face_id).")
      .def_property_readonly(
          "vertices",
          [](const Mesh& m) {
            py::array_t<double> out({py::ssize_t(m.Model.Vertices.size()), py::ssize_t(3)});
            auto view = out.mutable_unchecked<2>();
            // Positions are one member of each vertex record, so they are picked out one by one
            // instead of copied as a block. The unchecked view skips bounds tests; the loop takes
            // its limit from the view's own shape, which was made from the vertex count.
            for (py::ssize_t i = 0; i < view.shape(0); ++i) {
              const TVector& p = m.Model.Vertices[std::size_t(i)].Position;
              view(i, 0) = p.X;
              view(i, 1) = p.Y;
              view(i, 2) = p.Z;
            }
            return out;
          },
          "The vertex positions, (N, 3) float64 (a copy).")
      .def_property_readonly(
          "bounding_sphere",
          [](const Mesh& m) {
            return py::make_tuple(TripleOf(m.Model.BoundingSphere.Center),
                                  m.Model.BoundingSphere.Radius);
          },
          "(centre, radius) of a sphere holding every vertex.")
      .def(
          "translate",
          [](Mesh& m, const Triple& offset) -> Mesh& {
            Translate(m, VectorOf(offset));
            // Returns the reference it was given. pybind11 looks the address up among its live
            // instances and hands back the existing Python object rather than a copy, so
            // mesh.translate(...).rotate(...) works on one mesh throughout.
            return m;
          },
          py::arg("offset"), "Moves the mesh by offset (x, y, z); returns the mesh.")
      .def(
          "rotate",
          [](Mesh& m, const py::object& axis, double radians) -> Mesh& {
            Rotate(m, AxisOf(axis), radians);
            return m;
          },
          py::arg("axis"), py::arg("radians"),
          "Turns the mesh about the line through its pivot (the origin it was built about, "
          "moved by translate) parallel to axis 'x', 'y' or 'z' (0, 1, 2); a positive angle "
          "turns +Y toward +Z, +Z toward +X and +X toward +Y. Returns the mesh.")
      .def(
          "copy", [](const Mesh& m) { return Mesh(m); }, "An independent copy of the mesh.")
      .def("__repr__", [](const Mesh& m) {
        return "<world3d.demo.Mesh " + std::to_string(m.Model.Vertices.size()) + " vertices, " +
               std::to_string(m.Model.Faces.size()) + " faces>";
      });

  module.def(
      "load",
      [](const std::string& path, double radius) {
        // Reading a file touches no Python object, since path and radius are already C++ values,
        // so other Python threads may run meanwhile. The guard ends with the lambda, also when an
        // exception leaves it, so the GIL is held again before pybind11 builds the list or
        // translates the error.
        py::gil_scoped_release release;
        return LoadMeshes(path, radius);
      },
      py::arg("path"), py::arg("radius") = 400.0,
      "load(path, radius=400.0) -> list[Mesh]\n\n"
      "The meshes of a file (OBJ, STL, PLY, glTF/GLB, OFF, 3MF, Collada, ... through Assimp), "
      "as world3d-render loads them: all together centred on the origin and scaled so the "
      "farthest vertex lies `radius` from it, the file's up axis turned to the renderer's -Y. "
      "Raises world3d.LoadError (an OSError) with the loader's one line.");
  module.def(
      "lathe",
      [](const std::vector<double>& heights, const std::vector<double>& radii,
         const std::vector<std::array<int64_t, 3>>& colors, int32_t segments) {
        std::vector<Rgb> bands;
        // Each colour is range-checked before the builder starts, so a bad channel is reported
        // ahead of any complaint about heights or radii.
        for (const auto& color : colors) bands.push_back(RgbOf(color));
        return Lathe(heights, radii, bands, segments);
      },
      py::arg("heights"), py::arg("radii"), py::arg("colors"), py::arg("segments") = 24,
      "lathe(heights, radii, colors, segments=24) -> Mesh\n\n"
      "A solid of revolution: the profile of (height, radius) points turned about the Y "
      "axis in `segments` steps, with flat caps. colors: one (r, g, b) per band "
      "(len(heights) - 1, at least 2). Raises ValueError with the builder's message.");
  module.def(
      "grid",
      [](const std::vector<std::vector<double>>& heights, const std::array<int64_t, 3>& color,
         double rowSpacing, double columnSpacing, double heightScale) {
        // Each row arrives as its own vector, so the conversion from Python accepts rows of
        // unequal length; a 2-D shape is not guaranteed at this point.
        return Grid(heights, RgbOf(color), rowSpacing, columnSpacing, heightScale);
      },
      py::arg("heights"), py::kw_only(), py::arg("color") = DefaultColor,
      py::arg("row_spacing") = 1.0, py::arg("column_spacing") = 1.0, py::arg("height_scale") = 1.0,
      "grid(heights, *, color, row_spacing=1.0, column_spacing=1.0, height_scale=1.0) -> Mesh\n\n"
      "A height grid: one vertex per entry of the 2-D `heights` (rows of equal length), one "
      "smooth quad per cell. Raises ValueError with the builder's message.");
  module.def(
      "polyhedron",
      [](const std::string& kind, double size, const std::array<int64_t, 3>& color) {
        return Polyhedron(kind, size, RgbOf(color));
      },
      py::arg("kind") = "cube", py::arg("size") = 1.0, py::kw_only(),
      py::arg("color") = DefaultColor,
      "polyhedron(kind='cube', size=1.0, *, color) -> Mesh\n\n"
      "A regular solid centred on the origin with flat faces: 'tetrahedron', 'octahedron', "
      "'cube', 'icosahedron' or 'dodecahedron'. Raises ValueError for another kind or with "
      "the builder's message.");
  // The face count grows fourfold per level: the defaults start from the icosahedron's 20
  // triangles and two levels give 20 * 4 * 4 = 320, while six would give 81,920.
  module.def(
      "geosphere",
      [](double radius, int32_t levels, const std::array<int64_t, 3>& color,
         const std::string& base,
         bool smooth) { return GeoSphere(radius, levels, RgbOf(color), base, smooth); },
      py::arg("radius") = 1.0, py::arg("levels") = 2, py::kw_only(),
      py::arg("color") = DefaultColor, py::arg("base") = "icosahedron", py::arg("smooth") = true,
      "geosphere(radius=1.0, levels=2, *, color, base='icosahedron', smooth=True) -> Mesh\n\n"
      "A geodesic sphere: `base` (tetrahedron, octahedron or icosahedron) pushed onto the "
      "sphere and each face split into four `levels` times. Raises ValueError with the "
      "builder's message.");

  py::class_<Renderer> renderer(
      module, "Renderer",
      "Renderer(width, height, *, supersample=1, threads=None, mode='gouraud', fov=60.0, "
      "order='depth')\n\n"
      "Draws meshes into (height, width, 4) uint8 RGBA arrays and, in depth order, per-pixel "
      "depth, mesh_id and face_id arrays. Renderers share nothing: "
      "several may draw at once on several Python threads (the GIL is released while "
      "drawing). Calls on one renderer from several threads wait for each other.");
  renderer.def(py::init([](int32_t width, int32_t height, int32_t supersample,
                           std::optional<int32_t> threads, const std::string& mode, double fov,
                           const std::string& order) {
                 // Held by a unique_ptr while it is configured, so a setter or name conversion
                 // that throws frees it and Python never receives a half-configured renderer. No
                 // lock is needed yet, as no other thread can know the object. With threads=None
                 // the count the Renderer constructor chose is kept.
                 auto r = std::make_unique<Renderer>(width, height);
                 r->SetSupersample(supersample);
                 if (threads) r->SetThreads(*threads);
                 r->SetMode(ModeOf(mode));
                 r->SetFieldOfView(fov);
                 r->SetOrder(OrderOf(order));
                 return r;
               }),
               py::arg("width"), py::arg("height"), py::kw_only(), py::arg("supersample") = 1,
               py::arg("threads") = py::none(), py::arg("mode") = "gouraud", py::arg("fov") = 60.0,
               py::arg("order") = "depth",
               "width, height: 2 to 1000000 pixels (MemoryError when the frames do not fit "
               "the machine's memory). supersample: samples per pixel along each axis (1, 2, "
               "4, ... 128; in depth order up to 16), reduced by a box filter. threads: threads drawing each frame "
               "(default: the machine's); the pixels are the same for any count. mode: "
               "'flat', 'gouraud', 'phong' or 'wireframe'. fov: vertical field of view in "
               "degrees. order: 'depth' (each sample shows the nearest face) or 'painter' "
               "(faces drawn far to near by their centres, as world3d-render by default).");
  // Width and height are bound directly, without Locked, and have no setter in this module.
  renderer.def_property_readonly("width", &Renderer::Width, "Frame width in pixels.");
  renderer.def_property_readonly("height", &Renderer::Height, "Frame height in pixels.");
  Property<int32_t>(
      renderer, "supersample", [](Renderer& r) { return r.Supersample(); },
      [](Renderer& r, int32_t f) { r.SetSupersample(f); },
      "Samples per pixel along each axis: 1, 2, 4, ... 128 (a depth-order render takes up "
      "to 16 and raises ValueError above).");
  Property<int32_t>(
      renderer, "threads", [](Renderer& r) { return r.Threads(); },
      [](Renderer& r, int32_t t) { r.SetThreads(t); },
      "Threads drawing each frame, 1 to 256; the pixels do not depend on it.");
  Property<std::string>(
      renderer, "mode", [](Renderer& r) { return std::string(ModeName(r.Mode())); },
      [](Renderer& r, const std::string& m) { r.SetMode(ModeOf(m)); },
      "'flat', 'gouraud' (smooth faces lit per vertex), 'phong' (lit per pixel) or "
      "'wireframe' (anti-aliased edges in each mesh's colour).");
  Property<std::string>(
      renderer, "order", [](Renderer& r) { return std::string(OrderName(r.Order())); },
      [](Renderer& r, const std::string& o) { r.SetOrder(OrderOf(o)); },
      "'depth' (the per-sample depth test; render() also fills depth, mesh_id and face_id) "
      "or 'painter' (faces drawn far to near by their centres; those arrays are None).");
  Property<bool>(
      renderer, "backface_culling", [](Renderer& r) { return r.BackfaceCulling(); },
      [](Renderer& r, bool c) { r.SetBackfaceCulling(c); },
      "Whether faces turned away from the camera are left out (default True).");
  Property<Triple>(
      renderer, "camera_position", [](Renderer& r) { return TripleOf(r.Position()); },
      [](Renderer& r, const Triple& p) { r.SetPosition(VectorOf(p)); },
      "The camera's eye point (x, y, z).");
  Property<std::array<Triple, 3>>(
      renderer, "camera_axes",
      [](Renderer& r) {
        // The rows are, in order, the frame's right, its down and the viewing direction, and the
        // setter reads them in the same order. The identity matrix thus means +X to the right, +Y
        // down the frame and a view along +Z.
        const CameraAxes a = r.Axes();
        return std::array<Triple, 3>{TripleOf(a.X), TripleOf(a.Y), TripleOf(a.Z)};
      },
      [](Renderer& r, const std::array<Triple, 3>& a) {
        r.SetAxes({VectorOf(a[0]), VectorOf(a[1]), VectorOf(a[2])});
      },
      "The camera's axes as rows: the frame's right, the frame's down and the viewing "
      "direction, in world coordinates (used as given: keep them unit and orthogonal).");
  Property<int32_t>(
      renderer, "focal_length", [](Renderer& r) { return r.FocalLength(); },
      [](Renderer& r, int32_t f) { r.SetFocalLength(f); },
      "The focal length in output pixels, 1 to 2^30 (the programs use 600).");
  Property<double>(
      renderer, "fov", [](Renderer& r) { return r.FieldOfView(); },
      [](Renderer& r, double f) { r.SetFieldOfView(f); },
      "The vertical field of view in degrees (sets the focal length, rounded to a "
      "whole pixel).");
  // SetClipping takes both planes at once, so this setter passes the current far plane back
  // unchanged, and `far` does the same with near. Setting near to 0.5 while far is None calls
  // SetClipping(0.5, None), and far stays automatic. Reading the one and writing both happens
  // under a single lock, so two threads setting near and far cannot undo each other.
  Property<std::optional<double>>(
      renderer, "near", [](Renderer& r) { return r.Near(); },
      [](Renderer& r, std::optional<double> n) { r.SetClipping(n, r.Far()); },
      "Distance of the near clipping plane, or None (default): chosen at each render from "
      "the meshes' bounding spheres (their nearest point, at least far / 10000).");
  Property<std::optional<double>>(
      renderer, "far", [](Renderer& r) { return r.Far(); },
      [](Renderer& r, std::optional<double> f) { r.SetClipping(r.Near(), f); },
      "Distance of the far clipping plane, or None (default): 1.01 times the farthest point "
      "of the meshes' bounding spheres. It clips in painter's order and wireframe; in depth "
      "order everything beyond the near plane is drawn.");
  Property<std::optional<Triple>>(
      renderer, "light",
      [](Renderer& r) {
        const auto light = r.Light();
        return light ? std::optional<Triple>(TripleOf(*light)) : std::nullopt;
      },
      [](Renderer& r, const std::optional<Triple>& l) {
        // The test for None comes first, because the coordinates may be read only when a value is
        // present. An infinity or NaN is refused before the renderer's light is touched.
        if (l && !(std::isfinite((*l)[0]) && std::isfinite((*l)[1]) && std::isfinite((*l)[2]))) {
          throw py::value_error("the light is not finite");
        }
        r.SetLight(l ? std::optional<TVector>(VectorOf(*l)) : std::nullopt);
      },
      "The point light's position, or None (default): at the camera.");
  Property<int32_t>(
      renderer, "diffuse", [](Renderer& r) { return int32_t(r.Diffuse()); },
      [](Renderer& r, int32_t d) {
        // The property's type is int32_t, not uint8_t, so that 256 arrives here and gives this
        // ValueError; with a byte type pybind11 would reject it as a TypeError. The check also has
        // to precede the cast, which would wrap 256 to 0.
        if (d < 0 || d > 255) throw py::value_error("diffuse must be 0 to 255");
        r.SetDiffuse(uint8_t(d));
      },
      "The light's diffuse level, 0 to 255 (default 140, as the programs).");
  Property<int32_t>(
      renderer, "ambient", [](Renderer& r) { return int32_t(r.Ambient()); },
      [](Renderer& r, int32_t a) {
        if (a < 0 || a > 255) throw py::value_error("ambient must be 0 to 255");
        r.SetAmbient(uint8_t(a));
      },
      "The ambient level, 0 to 255 (default 75, as the programs).");

  renderer.def(
      "look_at",
      [](Renderer& r, const Triple& eye, const Triple& target, const Triple& up,
         std::optional<double> fov) {
        // Field of view and pose change under one lock, so a render on another thread cannot draw
        // with the new angle and the old position. With fov=None the focal length is not touched
        // here.
        Locked(r, [&](Renderer& locked) {
          if (fov) locked.SetFieldOfView(*fov);
          locked.LookAt(VectorOf(eye), VectorOf(target), VectorOf(up));
        });
      },
      py::arg("eye"), py::arg("target"), py::arg("up") = Triple{0.0, -1.0, 0.0},
      py::arg("fov") = py::none(),
      "look_at(eye, target, up=(0, -1, 0), fov=None)\n\n"
      "Places the camera at eye looking at target, with up pointing up on the frame (the "
      "renderer's up is -Y; give (0, 1, 0) for Y-up data) and, if given, the vertical field "
      "of view in degrees. Raises ValueError when eye and target coincide, up is zero or the "
      "view is along up.");
  renderer.def(
      "turn",
      [](Renderer& r, const py::object& axis, double radians) {
        // The axis is decoded before the lock is taken: a bad name then raises without waiting for
        // a frame that another thread may be drawing.
        const uint8_t a = AxisOf(axis);
        Locked(r, [&](Renderer& locked) { locked.Turn(a, radians); });
      },
      py::arg("axis"), py::arg("radians"),
      "Turns the camera about its own axis 'x', 'y' or 'z' (0, 1, 2), as the library's "
      "TCamera.Turn: about 'x' a positive angle looks up.");
  renderer.def(
      "move",
      [](Renderer& r, const py::object& axis, double distance) {
        const uint8_t a = AxisOf(axis);
        Locked(r, [&](Renderer& locked) { locked.Move(a, distance); });
      },
      py::arg("axis"), py::arg("distance"),
      "Moves the camera along its own axis 'x' (right), 'y' (down) or 'z' (forward).");
  renderer.def(
      "model_view",
      [](Renderer& r, double yaw, double pitch, double distance) {
        Locked(r, [&](Renderer& locked) { locked.ModelView(yaw, pitch, distance); });
      },
      py::arg("yaw") = 0.0, py::arg("pitch") = 0.0, py::arg("distance") = 1.0,
      "model_view(yaw=0.0, pitch=0.0, distance=1.0)\n\n"
      "Camera, clipping planes and light as `world3d-render --view YAW:PITCH --distance D` "
      "places them for meshes from load() at its default radius: yaw degrees round the "
      "model, pitch degrees above it, distance a factor on the distance that frames it. With "
      "focal_length = 600 the frame is that program's.");
  renderer.def(
      "add",
      [](Renderer& r, const py::object& item) {
        // The meshes are gathered into a local list before the renderer is locked. An element of
        // the wrong type therefore raises with nothing added. Walking an iterable can also run
        // Python code, such as a generator that uses this same renderer, and under the
        // non-recursive lock that would hang.
        std::vector<Mesh> meshes;
        if (py::isinstance<Mesh>(item)) {
          meshes.push_back(item.cast<const Mesh&>());
        } else if (py::hasattr(item, "vertices") && py::hasattr(item, "faces")) {
          // Passing None as the faces sends MeshOf into its branch for objects with .vertices and
          // .faces; the mesh gets the default colour and smooth shading. Inside a list such an
          // object is not accepted, since the branch below requires Mesh elements.
          meshes.push_back(MeshOf(item, py::none(), DefaultColor, py::none(), py::none(), true));
        } else if (py::isinstance<py::iterable>(item)) {
          for (const py::handle& element : item) {
            if (!py::isinstance<Mesh>(element)) {
              throw py::type_error(
                  "add takes a Mesh, a list of them, or an object with "
                  ".vertices and .faces");
            }
            meshes.push_back(element.cast<const Mesh&>());
          }
        } else {
          throw py::type_error(
              "add takes a Mesh, a list of them, or an object with .vertices "
              "and .faces");
        }
        Locked(r, [&](Renderer& locked) {
          // The whole list goes in under one lock, so its meshes get consecutive numbers in
          // mesh_id even when another thread is adding too. A Mesh listed twice is added twice,
          // and an empty list adds nothing.
          for (const Mesh& mesh : meshes) locked.Add(mesh);
        });
      },
      py::arg("mesh"),
      "Adds a copy of a Mesh, of each Mesh of a list (as load returns), or of any object "
      "with .vertices and .faces, to the scene.");
  renderer.def(
      "clear", [](Renderer& r) { Locked(r, [](Renderer& locked) { locked.Clear(); }); },
      "Removes every mesh from the scene.");
  renderer.def_property_readonly(
      "mesh_count",
      [](Renderer& r) { return Locked(r, [](Renderer& l) { return l.MeshCount(); }); },
      "Meshes in the scene.");
  renderer.def_property_readonly(
      "face_count",
      [](Renderer& r) { return Locked(r, [](Renderer& l) { return l.FaceCount(); }); },
      "Faces in the scene.");
  renderer.def(
      "render",
      [](Renderer& r, const std::optional<std::array<int64_t, 3>>& background) {
        // The colour is checked before drawing begins. An absent background stays nullopt, which
        // is how Render is asked for a coverage alpha instead of a filled frame.
        const std::optional<Rgb> fill =
            background ? std::optional<Rgb>(RgbOf(*background)) : std::nullopt;
        std::unique_ptr<uint8_t[]> pixels;
        {
          // The GIL is released before the renderer's lock is requested, and Locked gives the lock
          // up before this block takes the GIL back. The order matters: other calls wait for the
          // lock while holding the GIL, so a thread that kept the lock while asking for the GIL
          // would deadlock with them.
          py::gil_scoped_release release;
          pixels = Locked(r, [&](Renderer& locked) { return locked.Render(fill); });
        }
        // The array owns the pixels: no copy.
        py::capsule owner(pixels.get(), [](void* p) { delete[] static_cast<uint8_t*>(p); });
        uint8_t* data = pixels.release();
        // No strides are given, so numpy assumes tightly packed rows: for a 640 x 480 renderer the
        // shape is (480, 640, 4) and the buffer must hold 1,228,800 bytes. Naming `owner` as the
        // base is what makes pybind11 wrap the memory instead of copying it.
        return py::array_t<uint8_t>(
            {py::ssize_t(r.Height()), py::ssize_t(r.Width()), py::ssize_t(4)}, data, owner);
      },
      py::arg("background") = py::none(),
      "render(background=None) -> numpy.ndarray\n\n"
      "Draws the scene and returns its colour, (height, width, 4) uint8: red, green, blue, "
      "alpha, row 0 at the top. Without a background the alpha is the coverage (0 where no "
      "face is, 255 where faces cover the whole pixel; in depth order the renderer's own, "
      "from one draw; in painter's order or wireframe the scene is drawn twice, over black "
      "and over white); with background=(r, g, b) the frame is drawn once over that colour "
      "and alpha is 255. In depth order (not wireframe) the depth, mesh_id and face_id "
      "properties then tell what each pixel shows. Guard messages of the drawing are in "
      "`messages` afterwards.");
  // The three surface properties share SurfaceArray: the template argument fixes the numpy type
  // and the member pointer selects the values. Each access makes a new copy, so code that reads
  // many pixels should keep the array instead of asking for the property again.
  renderer.def_property_readonly(
      "depth", [](Renderer& r) { return SurfaceArray<float>(r, &Renderer::Depth); },
      "After a depth-order render: (height, width) float32, the camera-space Z (distance "
      "along the viewing direction, not to the eye) of the nearest surface in each pixel, "
      "inf where empty. None after a painter's order or wireframe render.");
  renderer.def_property_readonly(
      "mesh_id", [](Renderer& r) { return SurfaceArray<int32_t>(r, &Renderer::MeshIds); },
      "After a depth-order render: (height, width) int32, the number of the mesh seen in "
      "each pixel, counted from 0 in the order added (each Mesh of a list counts), -1 "
      "where empty. None after a painter's order or wireframe render.");
  renderer.def_property_readonly(
      "face_id", [](Renderer& r) { return SurfaceArray<int64_t>(r, &Renderer::FaceIds); },
      "After a depth-order render: (height, width) int64 (as world3d.Renderer's), the face "
      "seen in each pixel, "
      "numbered as in the faces given to its Mesh (mesh_id tells which mesh; see "
      "Mesh.source_faces), -1 where empty; never a blend of two faces. None after a "
      "painter's order or wireframe render.");
  renderer.def_property_readonly(
      "messages", [](Renderer& r) { return Locked(r, [](Renderer& l) { return l.Messages(); }); },
      "The library's guard messages from the last render (for example \"Exception in World "
      "Render Method\"), in the order shown; empty when all went well.");
}
