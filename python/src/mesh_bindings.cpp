// The binding of the engine's path, the module's top level: Mesh (numpy
// arrays to TTriangleMeshData and back, pickling included), load and
// load_mesh, and Renderer: the checks of shapes and types, cameras from
// poses or K, R, t (camera_pose.h) and the views drawn by MeshViews with the
// GIL released. MeshRenderer and TriangleMesh are the same classes under
// their first names. Nothing is drawn or converted here beyond the arrays:
// the plain C++ is in camera_pose.*, mesh_views.* and output_buffers.*; the
// errors for calls of the demo's API are in old_calls.*.
#include "mesh_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "camera_pose.h"
#include "mesh.h"
#include "bridge/model_to_mesh.h"
#include "engine/import/mesh_file_reading.h"
#include "engine/mesh/mesh_normalize.h"
#include "mesh_views.h"
#include "old_calls.h"
#include "output_buffers.h"
#include "parallel/thread_count.h"
#include "world3d/triangle_mesh.h"

namespace py = pybind11;

namespace world3d::python {

namespace {

// A TriangleMesh: read-only, shared by every renderer it is added to.
struct SharedMesh {
  // Points to a const mesh, so renderers can share it across threads without a lock and it lives
  // until its last holder lets go.
  std::shared_ptr<const TTriangleMesh> Mesh;
};

// c_style makes the elements contiguous and row-major, which the loops over data() below count on.
// forcecast also accepts lossy conversions, so Numbers looks at the original dtype before it
// converts.
template <class T>
using Dense = py::array_t<T, py::array::c_style | py::array::forcecast>;

// Writes a shape as Python does: (5, 3) for two axes, and (5,) with the trailing comma for one.
std::string ShapeText(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t d = 0; d < a.ndim(); ++d) {
    text += (d ? ", " : "") + std::to_string(a.shape(d));
  }
  return text + (a.ndim() == 1 ? ",)" : ")");
}

// An array of numbers (AReal: integers or floats; else integers only),
// converted to T without a check of its shape.
template <class T>
Dense<T> Numbers(const py::handle& value, const std::string& name, bool AReal) {
  // ensure gives an empty handle instead of throwing when the value cannot become an array, so the
  // error can name the argument.
  const py::array array = py::array::ensure(value);
  if (!array) throw py::type_error(name + " must be an array of numbers");
  const char kind = array.dtype().kind();
  // Tested on the array as given, because the cast to T would quietly cut 1.7 down to 1. Booleans,
  // complex numbers and objects are refused too. An empty Python list becomes float64 in numpy, so
  // it is refused where integers are asked for.
  if (!(kind == 'i' || kind == 'u' || (AReal && kind == 'f'))) {
    throw py::type_error(name + " must hold " + (AReal ? "real numbers" : "integers") +
                         ", not " + std::string(py::str(array.dtype())));
  }
  return Dense<T>::ensure(array);
}

// A (K, columns) table of numbers.
template <class T>
Dense<T> Table(const py::handle& value, const std::string& name, py::ssize_t columns,
               bool AReal, py::ssize_t altColumns = -1) {
  Dense<T> array = Numbers<T>(value, name, AReal);
  // The number of axes is tested first, since shape(1) throws on a one-dimensional array. The
  // default altColumns of -1 matches no real shape, so a second width is accepted just where the
  // caller names one.
  if (array.ndim() != 2 || (array.shape(1) != columns && array.shape(1) != altColumns)) {
    throw py::value_error(name + " must have the shape (K, " + std::to_string(columns) +
                          "), not " + ShapeText(array));
  }
  return array;
}

// Turns rows of red, green, blue into one 0xRRGGBB number each, the form TTriangleMeshData takes.
// rows is the count of faces or vertices the colours belong to, and a different count is an error
// rather than a partial colouring.
std::vector<uint32_t> ColorColumn(const py::handle& value, const std::string& name,
                                  std::size_t rows) {
  // Read as int64 and not as bytes, so that 256 or -1 is still visible to the range check instead
  // of wrapping into a valid colour. A fourth column is let through and not read.
  const auto table = Table<int64_t>(value, name, 3, false, 4);
  if (std::size_t(table.shape(0)) != rows) {
    throw py::value_error(name + " must have " + std::to_string(rows) + " rows, not " +
                          std::to_string(table.shape(0)));
  }
  const auto view = table.unchecked<2>();
  std::vector<uint32_t> colors(rows);
  for (py::ssize_t r = 0; r < view.shape(0); ++r) {
    uint32_t rgb = 0;
    for (py::ssize_t c = 0; c < 3; ++c) {
      if (view(r, c) < 0 || view(r, c) > 255) throw py::value_error(name + " must be 0 to 255");
      // Each channel pushes the earlier ones up by eight bits: (1, 2, 3) goes 0x01, 0x0102,
      // 0x010203.
      rgb = rgb << 8 | uint32_t(view(r, c));
    }
    colors[std::size_t(r)] = rgb;
  }
  return colors;
}

// The single-colour form of ColorColumn's packing: (221, 221, 252) gives 0xDDDDFC. Channels are
// checked before the cast, so a negative one cannot spill into the others.
uint32_t ColorValue(const std::array<int64_t, 3>& c) {
  uint32_t rgb = 0;
  for (int64_t channel : c) {
    if (channel < 0 || channel > 255) throw py::value_error("colour channels must be 0 to 255");
    rgb = rgb << 8 | uint32_t(channel);
  }
  return rgb;
}

// Undoes ColorValue, so 0xDDDDFC comes back as (221, 221, 252); getters and the pickled state use
// it.
std::array<int64_t, 3> ColorTriple(uint32_t rgb) {
  return {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
}

// (N, columns) real numbers, each finite within float's range, as floats.
std::vector<float> FloatRows(const py::handle& value, const std::string& name, py::ssize_t columns,
                             std::size_t rows) {
  // Loads doubles first so the range can be judged before narrowing. Values that began as float32
  // pass through double and back unchanged, which keeps pickled normals exact.
  const auto table = Table<double>(value, name, columns, true);
  if (std::size_t(table.shape(0)) != rows) {
    throw py::value_error(name + " must have " + std::to_string(rows) + " rows (one a vertex), not " +
                          std::to_string(table.shape(0)));
  }
  std::vector<float> out(std::size_t(table.size()));
  const double* v = table.data();
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Written as a negated <= so that NaN is caught too. The limit lies a little under float's
    // largest value, about 3.4e38. In a two-column table, element 5 is reported as row 2.
    if (!(std::fabs(v[i]) <= 3.0e38)) {
      throw py::value_error(name + " row " + std::to_string(i / std::size_t(columns)) +
                            " has a value that is not finite or beyond float's range");
    }
    out[i] = float(v[i]);
  }
  return out;
}

// An image as a texture: (H, W, 3) or (H, W, 4) uint8, row 0 the top.
std::shared_ptr<const TTexture> TextureOf(const py::handle& value) {
  const py::array array = py::array::ensure(value);
  // Kind and item size together admit uint8 alone. Floats from 0 to 1 are therefore refused, not
  // cut down to 0 and 1.
  if (!array || array.dtype().kind() != 'u' || array.itemsize() != 1) {
    throw py::type_error("texture must be a uint8 array of shape (H, W, 3) or (H, W, 4)");
  }
  // Sides are limited here, ahead of the int32 casts and the product w * h below.
  if (array.ndim() != 3 || (array.shape(2) != 3 && array.shape(2) != 4) || array.shape(0) < 1 ||
      array.shape(1) < 1 || array.shape(0) > TTexture::MaxSide ||
      array.shape(1) > TTexture::MaxSide) {
    throw py::value_error("texture must have the shape (H, W, 3) or (H, W, 4), H and W 1 to " +
                          std::to_string(TTexture::MaxSide) + ", not " + ShapeText(array));
  }
  const auto texels = Dense<uint8_t>::ensure(array);
  const py::ssize_t h = texels.shape(0), w = texels.shape(1), c = texels.shape(2);
  TTextureData data{int32_t(w), int32_t(h), std::vector<uint8_t>(std::size_t(w * h) * 4)};
  const uint8_t* in = texels.data();
  // Texels are stored with four channels whatever came in. With three channels, texel 2 reads
  // in[6] to in[8], writes Pixels[8] to [10], and gets 255, fully opaque, in Pixels[11].
  for (py::ssize_t k = 0; k < w * h; ++k) {
    for (py::ssize_t ch = 0; ch < 4; ++ch) {
      data.Pixels[std::size_t(k * 4 + ch)] = ch < c ? in[k * c + ch] : uint8_t(255);
    }
  }
  // From here the work uses data alone, which C++ owns. As the last local declared, release is
  // destroyed first, so the GIL is held again when the numpy handles above drop their references.
  py::gil_scoped_release release;
  return TTexture::Make(std::move(data));
}

// Takes the data by value and touches no Python object, which is what allows the GIL to be let go.
// The callers do their reading of arrays before this step.
SharedMesh Made(TTriangleMeshData data) {
  py::gil_scoped_release release;
  return SharedMesh{TTriangleMesh::Make(std::move(data))};
}

// The constructor behind Mesh(...). It checks and copies the arrays while the GIL is held, fills a
// TTriangleMeshData, and lets Made build the shared mesh. Nothing in the result points into the
// caller's arrays, so they may be changed afterwards.
SharedMesh MeshOfArrays(py::object vertices, py::object faces, const py::object& faceColors,
                        const py::object& vertexColors, const std::array<int64_t, 3>& color,
                        const py::object& normals, const py::object& uv,
                        const py::object& texture) {
  if (faces.is_none()) {
    if (!py::hasattr(vertices, "vertices") || !py::hasattr(vertices, "faces")) {
      throw py::type_error("give vertices and faces, or an object with .vertices and .faces");
    }
    // faces must be fetched first: the next line overwrites vertices, the object that both
    // attributes come from.
    faces = vertices.attr("faces");
    vertices = vertices.attr("vertices");
  }
  if (!faceColors.is_none() && !vertexColors.is_none()) {
    throw py::value_error("give face_colors or vertex_colors, not both");
  }
  const auto points = Table<double>(vertices, "vertices", 3, true);
  const auto corners = Table<int64_t>(faces, "faces", 3, false);
  TTriangleMeshData data;
  data.Color = ColorValue(color);
  const std::size_t vertexCount = std::size_t(points.shape(0));
  data.Positions.resize(vertexCount);
  const double* p = points.data();
  for (std::size_t i = 0; i < vertexCount; ++i) {
    for (int c = 0; c < 3; ++c) {
      const double value = p[3 * i + std::size_t(c)];
      // Beyond float's range a coordinate would become infinite.
      if (!(std::fabs(value) <= 3.0e38)) {
        throw py::value_error("vertex " + std::to_string(i) +
                              " has a coordinate that is not finite or beyond float's range");
      }
    }
    data.Positions[i] = {float(p[3 * i]), float(p[3 * i + 1]), float(p[3 * i + 2])};
  }
  const std::size_t cornerCount = std::size_t(corners.size());
  data.Indices.resize(cornerCount);
  const int64_t* f = corners.data();
  for (std::size_t i = 0; i < cornerCount; ++i) {
    // As int64 a negative number stays visible, and the test for it comes before the unsigned
    // comparison. i / 3 turns a corner's place into its row, so corner 7 belongs to face 2.
    if (f[i] < 0 || uint64_t(f[i]) >= vertexCount) {
      throw py::value_error("face " + std::to_string(i / 3) + " names vertex " +
                            std::to_string(f[i]) + " but there are " +
                            std::to_string(vertexCount) + " vertices");
    }
    data.Indices[i] = uint32_t(f[i]);
  }
  if (!faceColors.is_none()) {
    // cornerCount / 3 is the number of rows in faces, so there must be one colour for each face.
    data.FaceColors = ColorColumn(faceColors, "face_colors", cornerCount / 3);
  }
  if (!vertexColors.is_none()) {
    data.VertexColors = ColorColumn(vertexColors, "vertex_colors", vertexCount);
  }
  if (!normals.is_none()) {
    const std::vector<float> n = FloatRows(normals, "normals", 3, vertexCount);
    data.Normals.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) data.Normals[i] = {n[3 * i], n[3 * i + 1], n[3 * i + 2]};
  }
  // uv without a texture is accepted and kept, but a texture without uv has no way to be laid on
  // the triangles.
  if (!texture.is_none() && uv.is_none()) throw py::value_error("a texture needs uv");
  if (!uv.is_none()) {
    const std::vector<float> t = FloatRows(uv, "uv", 2, vertexCount);
    data.TexCoords.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) data.TexCoords[i] = {t[2 * i], t[2 * i + 1]};
  }
  // One texture gives one material, and no face-material list is filled in, since there is nothing
  // to choose between.
  if (!texture.is_none()) {
    TMeshMaterial material;
    material.BaseColorTexture = TextureOf(texture);
    data.Materials.push_back(std::move(material));
  }
  return Made(std::move(data));
}

// The mesh of a world3d.Mesh, face ids those given to that Mesh.
SharedMesh MeshOfModel(const Mesh& AMesh) {
  // The conversion numbers triangles by the model's faces, and the loop replaces those numbers
  // with the caller's. If face 2 was cut in two, SourceFaces is {0, 1, 2, 2}, and triangles of
  // model face 3 get id 2. at() throws if a number has no entry.
  TTriangleMeshData data = ModelToMeshData(AMesh.Model);
  for (uint32_t& face : data.FaceNumbers) face = AMesh.SourceFaces.at(face);
  return Made(std::move(data));
}

// Fills a new row-major array in the order of values. The product of shape must equal
// values.size(), because the loop writes that many elements without looking at the shape.
template <class T, class Source>
py::array_t<T> Copy(const std::vector<Source>& values, std::vector<py::ssize_t> shape) {
  py::array_t<T> out(shape);
  T* data = out.mutable_data();
  for (std::size_t i = 0; i < values.size(); ++i) data[i] = T(values[i]);
  return out;
}

py::array_t<float> PositionsArray(const TTriangleMesh& m) {
  py::array_t<float> out({py::ssize_t(m.VertexCount()), py::ssize_t(3)});
  float* data = out.mutable_data();
  for (std::size_t i = 0; i < m.VertexCount(); ++i) {
    data[3 * i] = m.Positions()[i].X;
    data[3 * i + 1] = m.Positions()[i].Y;
    data[3 * i + 2] = m.Positions()[i].Z;
  }
  return out;
}

// An empty list means the mesh has no colours of this sort, and Python sees None. Otherwise each
// 0xRRGGBB is split into bytes, and the narrowing cast drops the higher channels: 0x010203 gives
// 1, 2, 3.
py::object ColorsArray(const std::vector<uint32_t>& colors) {
  if (colors.empty()) return py::none();
  py::array_t<uint8_t> out({py::ssize_t(colors.size()), py::ssize_t(3)});
  uint8_t* data = out.mutable_data();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    data[3 * i] = uint8_t(colors[i] >> 16);
    data[3 * i + 1] = uint8_t(colors[i] >> 8);
    data[3 * i + 2] = uint8_t(colors[i]);
  }
  return out;
}

// A texture's image as (H, W, 4) uint8, row 0 the top (a copy).
py::array_t<uint8_t> TexelsArray(const TTexture& t) {
  py::array_t<uint8_t> out({py::ssize_t(t.Height()), py::ssize_t(t.Width()), py::ssize_t(4)});
  // size() counts elements, which for uint8 is also the byte count H * W * 4. Level 0 is the
  // full-size image.
  std::memcpy(out.mutable_data(), t.LevelPixels(0), std::size_t(out.size()));
  return out;
}

// Pickled state: (vertices float32 (N, 3), faces uint32 (M, 3), face
// colours or None, vertex colours or None, face numbers uint32 (M,) or None,
// colour (r, g, b), normals float32 (N, 3), texture coordinates float32
// (N, 2) or None, materials [(name, texels (H, W, 4) or None, wrap s,
// wrap t, colour factor (r, g, b, a), alpha mode (0 opaque, 1 mask,
// 2 blend), alpha cut-off, double-sided, specular (r, g, b), shininess)],
// face materials uint32 (M,) or None). Floats, normals and texels travel
// exactly; a state of the first six (module 2.0) is taken, and materials
// of the first four entries (a surface-less material).
py::tuple StateOf(const SharedMesh& s) {
  // The order of this tuple and of the material tuples is a format shared with MeshOfState, which
  // reads by position. Moving an entry breaks pickles already written; a new one needs its own
  // length check there.
  const TTriangleMesh& m = *s.Mesh;
  py::list materials;
  for (const TMeshMaterial& material : m.Materials()) {
    materials.append(py::make_tuple(
        material.Name,
        material.BaseColorTexture ? py::object(TexelsArray(*material.BaseColorTexture))
                                  : py::object(py::none()),
        int(material.WrapS), int(material.WrapT),
        py::make_tuple(material.BaseColorFactor[0], material.BaseColorFactor[1],
                       material.BaseColorFactor[2], material.BaseColorFactor[3]),
        int(material.AlphaMode), material.AlphaCutoff, material.DoubleSided,
        py::make_tuple(material.SpecularColor[0], material.SpecularColor[1],
                       material.SpecularColor[2]),
        material.Shininess));
  }
  std::vector<float> normals;
  normals.reserve(m.VertexCount() * 3);
  for (const TPoint3f& n : m.VertexNormals()) normals.insert(normals.end(), {n.X, n.Y, n.Z});
  std::vector<float> uv;
  for (const TTexCoord& t : m.TexCoords()) uv.insert(uv.end(), {t.U, t.V});
  // The face-materials list is rebuilt from MaterialOf, as the mesh reads it.
  std::vector<uint32_t> faceMaterials;
  // With one material or none the list would hold nothing but the same choice, so None is stored
  // and MeshOfState leaves FaceMaterials empty.
  if (m.Materials().size() > 1) {
    faceMaterials.resize(m.TriangleCount());
    for (std::size_t t = 0; t < faceMaterials.size(); ++t) {
      // MaterialOf gives a pointer into Materials(), so its distance from the start of that vector
      // is the material's number: the third material gives 2.
      faceMaterials[t] = uint32_t(m.MaterialOf(t) - m.Materials().data());
    }
  }
  return py::make_tuple(
      PositionsArray(m),
      Copy<uint32_t>(m.Indices(), {py::ssize_t(m.TriangleCount()), py::ssize_t(3)}),
      ColorsArray(m.FaceColors()), ColorsArray(m.VertexColors()),
      m.FaceNumbers().empty()
          ? py::object(py::none())
          : py::object(Copy<uint32_t>(m.FaceNumbers(), {py::ssize_t(m.TriangleCount())})),
      ColorTriple(m.Color()), Copy<float>(normals, {py::ssize_t(m.VertexCount()), py::ssize_t(3)}),
      uv.empty() ? py::object(py::none())
                 : py::object(Copy<float>(uv, {py::ssize_t(m.VertexCount()), py::ssize_t(2)})),
      materials,
      faceMaterials.empty()
          ? py::object(py::none())
          : py::object(Copy<uint32_t>(faceMaterials, {py::ssize_t(m.TriangleCount())})));
}

// Reads back what StateOf wrote and builds through Made, as the constructor does. Each optional
// part that is None leaves its vector empty.
SharedMesh MeshOfState(const py::tuple& state) {
  // The length tells the two layouts apart, so later indexing up to state[9] needs the size test
  // further down to have found ten entries.
  if (state.size() != 6 && state.size() != 10) {
    throw py::value_error("a Mesh state is a tuple of 10 (or of 6, as module 2.0 wrote it)");
  }
  TTriangleMeshData data;
  const auto points = Table<float>(state[0], "vertices", 3, true);
  data.Positions.resize(std::size_t(points.shape(0)));
  const float* p = points.data();
  for (std::size_t i = 0; i < data.Positions.size(); ++i) {
    data.Positions[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  }
  const auto corners = Table<uint32_t>(state[1], "faces", 3, false);
  // The (M, 3) table is contiguous and row-major, so its corners can be copied in one run, three
  // for each triangle.
  data.Indices.assign(corners.data(), corners.data() + corners.size());
  if (!state[2].is_none()) {
    data.FaceColors = ColorColumn(state[2], "face_colors", data.Indices.size() / 3);
  }
  if (!state[3].is_none()) {
    data.VertexColors = ColorColumn(state[3], "vertex_colors", data.Positions.size());
  }
  if (!state[4].is_none()) {
    const auto numbers = Numbers<uint32_t>(state[4], "face numbers", false);
    data.FaceNumbers.assign(numbers.data(), numbers.data() + numbers.size());
  }
  data.Color = ColorValue(state[5].cast<std::array<int64_t, 3>>());
  // A state of six ends here and has no normals, texture coordinates or materials; those fields
  // keep their defaults.
  if (state.size() == 10) {
    const std::size_t vertices = data.Positions.size();
    const std::vector<float> n = FloatRows(state[6], "normals", 3, vertices);
    data.Normals.resize(vertices);
    for (std::size_t i = 0; i < vertices; ++i) data.Normals[i] = {n[3 * i], n[3 * i + 1], n[3 * i + 2]};
    if (!state[7].is_none()) {
      const std::vector<float> t = FloatRows(state[7], "uv", 2, vertices);
      data.TexCoords.resize(vertices);
      for (std::size_t i = 0; i < vertices; ++i) data.TexCoords[i] = {t[2 * i], t[2 * i + 1]};
    }
    for (const py::handle item : state[8].cast<py::list>()) {
      const auto entry = item.cast<py::tuple>();
      TMeshMaterial material;
      material.Name = entry[0].cast<std::string>();
      if (!entry[1].is_none()) material.BaseColorTexture = TextureOf(entry[1]);
      // Clamped before the cast so the enum gets a value from 0 to 2 whatever the state holds: 7
      // becomes 2 and -1 becomes 0. AlphaMode is treated the same way below.
      material.WrapS = TTextureWrap(std::clamp(entry[2].cast<int>(), 0, 2));
      material.WrapT = TTextureWrap(std::clamp(entry[3].cast<int>(), 0, 2));
      // Shorter entries carry just the name, texture and wraps. The surface fields then stay as
      // TMeshMaterial sets them by default.
      if (entry.size() >= 10) {
        material.BaseColorFactor = entry[4].cast<std::array<float, 4>>();
        material.AlphaMode = TAlphaMode(std::clamp(entry[5].cast<int>(), 0, 2));
        material.AlphaCutoff = entry[6].cast<float>();
        material.DoubleSided = entry[7].cast<bool>();
        material.SpecularColor = entry[8].cast<std::array<float, 3>>();
        material.Shininess = entry[9].cast<float>();
      }
      data.Materials.push_back(std::move(material));
    }
    if (!state[9].is_none()) {
      const auto numbers = Numbers<uint32_t>(state[9], "face materials", false);
      data.FaceMaterials.assign(numbers.data(), numbers.data() + numbers.size());
    }
  }
  return Made(std::move(data));
}

// A file straight into the engine's mesh by the one loader (the fast readers
// for STL, PLY and OBJ, the importer for the rest), as one mesh; face ids
// count the file's faces across its meshes in order. AUp: the file's up
// axis, turned to +Y (Y: the coordinates as written; empty: the format's
// own, Z for STL, 3MF and AMF). A positive ARadius centres the mesh and
// scales it so its farthest vertex lies that far from the centre.
SharedMesh LoadOneMesh(const std::string& path, std::optional<UpAxis> up, double radius) {
  // The GIL is off for the whole load and is taken back briefly for warnings. A LoadError thrown
  // here unwinds through release, so Python has the GIL again when the error reaches it.
  py::gil_scoped_release release;
  TTriangleMeshData data;
  std::string error;
  MeshReadChoices choices;
  choices.Up = up;
  std::vector<std::string> warnings;
  // up goes to the reader as given, and an empty one leaves the choice to the format. A failed
  // read fills error, while warnings belong to a read that succeeded.
  if (!ReadTriangleMeshFile(path, choices, MachineLoadBudget(), data, error, nullptr, &warnings)) {
    throw LoadError(error);
  }
  if (!warnings.empty()) {
    // A texture that cannot be read: Python's warnings say so, the mesh loads.
    py::gil_scoped_acquire hold;
    for (const std::string& warning : warnings) {
      // A negative result means a Python filter has turned the warning into an error.
      // error_already_set carries that error out and the load is given up, so this must stay
      // within the scope that holds the GIL.
      if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) < 0) throw py::error_already_set();
    }
  }
  // 0 stands for "leave the coordinates alone", which load uses unless it is asked to normalise.
  if (radius > 0.0) {
    TMeshTransform normalizing;
    std::string reason;
    if (!NormalizingTransform(data.Positions, data.Indices, radius, normalizing, reason)) {
      throw LoadError("cannot load '" + path + "': " + reason);
    }
    // Moving the points has to come before Make, since the finished mesh is const. The transform
    // is worked out from the positions together with the indices that use them.
    TransformPositions(data, normalizing);
  }
  return SharedMesh{TTriangleMesh::Make(std::move(data))};
}

// A str or any path-like object (pathlib.Path) as the file's name.
std::string PathOf(const py::object& path) {
  // os.fspath returns a str unchanged and asks a path object for its name, raising TypeError
  // itself for other things. It may also return bytes, which the check below refuses.
  const py::object name = py::module_::import("os").attr("fspath")(path);
  if (!py::isinstance<py::str>(name)) {
    throw py::type_error("path must be a str or a path-like object of str");
  }
  return name.cast<std::string>();
}

// load_mesh: the format's up axis, centred and scaled to ARadius.
SharedMesh LoadMeshScaled(const py::object& file, double radius) {
  // The name is taken out of Python first, because LoadOneMesh runs without the GIL.
  const std::string path = PathOf(file);
  if (!(std::isfinite(radius) && radius > 0.0 && radius <= MaxCoordinate)) {
    throw std::invalid_argument("the radius must be positive and at most 1e150");
  }
  // nullopt lets the format decide the up axis, unlike LoadAsWritten, which passes Y when the
  // caller names none.
  return LoadOneMesh(path, std::nullopt, radius);
}

// load: as written, or turned from the up axis named, and normalised on
// request.
SharedMesh LoadAsWritten(const py::object& file, const std::optional<std::string>& up,
                         bool normalize) {
  const std::string path = PathOf(file);
  // Y means no turn, so leaving up out and giving 'y' come to the same result.
  UpAxis axis = UpAxis::Y;
  if (up) {
    if (*up == "x") {
      axis = UpAxis::X;
    } else if (*up == "z") {
      axis = UpAxis::Z;
    } else if (*up != "y") {
      throw py::value_error("up must be None, 'x', 'y' or 'z', not '" + *up + "'");
    }
  }
  // Normalising is asked for through the radius: 1.0 centres and scales to a farthest vertex at
  // distance 1, and 0.0 skips the step.
  return LoadOneMesh(path, axis, normalize ? 1.0 : 0.0);
}

// ---- the renderer ----

// The most output memory a renderer keeps for its next renders once the
// caller has dropped the arrays: a stack of 64 views at 640 x 480 with
// every output (393 MB) fits. Renderer.release() gives it back at once.
constexpr std::size_t MaxKeptOutputBytes = std::size_t(512) << 20;

struct PyMeshRenderer {
  PyMeshRenderer(int32_t w, int32_t h, int32_t threads) : Views(w, h, threads) {}
  MeshViews Views;
  // Shared rather than owned outright, because arrays handed to Python can outlive the renderer
  // and still have to give their memory back somewhere.
  std::shared_ptr<OutputBuffers> Buffers = std::make_shared<OutputBuffers>(MaxKeptOutputBytes);
};

// A buffer lent to numpy; the capsule's destructor gives it back.
struct LentBuffer {
  // Holding the pool here keeps it alive until the last borrowed array is dropped, even if the
  // renderer went first.
  std::shared_ptr<OutputBuffers> Pool;
  std::unique_ptr<std::byte[]> Memory;
  // The pool needs the size when memory comes back, and a unique_ptr to an array does not know its
  // own length.
  std::size_t Bytes;
};

// Holds the lock until the result is made, and the plain auto return type makes that result a
// copy, not a reference into the settings. The mutex cannot be taken twice by one thread, so call
// must not use Locked again. Getters wait here while holding the GIL, so code that runs under this
// lock with the GIL released must not try to take the GIL back.
template <class Call>
auto Locked(PyMeshRenderer& r, Call&& call) {
  const std::lock_guard<std::mutex> lock(r.Views.Lock());
  return call(r.Views);
}

const char* ShadingName(TMeshShading s) {
  return s == TMeshShading::Flat ? "flat" : s == TMeshShading::Phong ? "phong" : "gouraud";
}

// Names must match exactly, capitals included. ShadingName turns the values back, so a new mode
// needs a line in both.
TMeshShading ShadingOf(const std::string& name) {
  if (name == "flat") return TMeshShading::Flat;
  if (name == "gouraud") return TMeshShading::Gouraud;
  if (name == "phong") return TMeshShading::Phong;
  throw py::value_error("shading must be 'flat', 'gouraud' or 'phong', not '" + name + "'");
}

// Only these five values pass; 3 or 0 raises ValueError. Constructor and setter both come through
// here, so the setting is checked the same way by either route.
int32_t SupersampleOf(int32_t n) {
  if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16) {
    throw py::value_error("supersample must be 1, 2, 4, 8 or 16, not " + std::to_string(n));
  }
  return n;
}

// None and 0 mean all the machine's threads (ResolveThreads(0)).
int32_t ThreadsOf(const std::optional<int32_t>& threads) {
  if (!threads) return 0;
  if (*threads < 0 || *threads > MaxThreads) {
    throw py::value_error("threads must be 0 (all), 1 to " + std::to_string(MaxThreads) +
                          " or None (all)");
  }
  return *threads;
}

// Takes a wide integer so that 300 gets this message; narrowing first would have made it 44.
uint8_t LevelOf(int32_t value, const char* name) {
  if (value < 0 || value > 255) throw py::value_error(std::string(name) + " must be 0 to 255");
  return uint8_t(value);
}

double NearOf(double near) {
  // NaN fails near > 0.0 and is caught by the first half. Infinity passes that half and needs the
  // second.
  if (!(near > 0.0) || !std::isfinite(near)) {
    throw py::value_error("near must be finite and positive");
  }
  return near;
}

TMeshTransform TransformOf(const py::object& value) {
  TMeshTransform transform;
  // None gives the default TMeshTransform, and the shape checks are skipped.
  if (value.is_none()) return transform;
  const auto m = Numbers<double>(value, "transform", true);
  const bool full = m.ndim() == 2 && m.shape(0) == 4 && m.shape(1) == 4;
  if (!(full || (m.ndim() == 2 && m.shape(0) == 3 && m.shape(1) == 4))) {
    throw py::value_error("transform must have the shape (4, 4) or (3, 4), not " + ShapeText(m));
  }
  const double* d = m.data();
  // The transform keeps three rows, so a last row that says anything else would be lost without
  // notice. The test is exact, and full is asked first because a (3, 4) array ends at d[11].
  if (full && (d[12] != 0.0 || d[13] != 0.0 || d[14] != 0.0 || d[15] != 1.0)) {
    throw py::value_error("transform's last row must be [0, 0, 0, 1]");
  }
  // Both shapes have four columns, so the first twelve numbers sit in the same places: row 1,
  // column 3 is d[7] either way.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) transform.M[r][c] = d[r * 4 + c];
  }
  return transform;
}

// A single matrix (rows, cols) or a stack (V, rows, cols): the matrices,
// row-major, and whether it was a stack.
struct Matrices {
  // Owns or references the numbers that Matrix() points into, so a Matrices must live as long as
  // pointers taken from it are used.
  Dense<double> Array;
  std::size_t Count = 0;
  bool Stacked = false;
};

// shape is that of a single item, {3, 3} for K or {3} for t. One extra leading axis makes it a
// stack, so for t a (3,) array is one view and a (5, 3) array is five.
Matrices MatricesOf(const py::object& value, const std::string& name,
                    std::vector<py::ssize_t> shape) {
  Matrices m{Numbers<double>(value, name, true)};
  const py::ssize_t single = py::ssize_t(shape.size());
  bool ok = false;
  if (m.Array.ndim() == single || m.Array.ndim() == single + 1) {
    ok = true;
    // Skips the leading V axis when there is one: for (5, 3, 3) against {3, 3} the offset is 1,
    // and axes 1 and 2 are compared.
    const py::ssize_t offset = m.Array.ndim() - single;
    for (py::ssize_t d = 0; d < single; ++d) {
      ok = ok && m.Array.shape(offset + d) == shape[std::size_t(d)];
    }
  }
  if (!ok) {
    std::string sides;
    for (std::size_t d = 0; d < shape.size(); ++d) {
      sides += (d ? ", " : "") + std::to_string(shape[d]);
    }
    throw py::value_error(name + " must have the shape (" + sides +
                          (shape.size() == 1 ? ",)" : ")") + " or (V, " + sides + "), not " +
                          ShapeText(m.Array));
  }
  // Stacked depends on the number of axes and not on the count, so a stack of one view, (1, 4, 4),
  // still gives outputs with a leading axis of 1.
  m.Stacked = m.Array.ndim() == single + 1;
  m.Count = m.Stacked ? std::size_t(m.Array.shape(0)) : 1;
  // An empty stack has to stop here, because Matrix() divides by Count.
  if (m.Count == 0) throw py::value_error(name + " is a stack of no views");
  return m;
}

// Matrix v of a stack (the one matrix when not stacked).
const double* Matrix(const Matrices& m, std::size_t v) {
  // Elements in one matrix: a (5, 4, 4) stack has 80 / 5 = 16, so view 2 starts at element 32. An
  // unstacked matrix is returned for each v, which is how one K serves a whole stack of poses.
  const std::size_t each = std::size_t(m.Array.size()) / m.Count;
  return m.Array.data() + (m.Stacked ? v * each : 0);
}

// Runs a camera check, naming the view in a stack.
template <class Make>
TMeshCamera Checked(bool stacked, std::size_t v, Make&& make) {
  try {
    return make();
  } catch (const std::invalid_argument& error) {
    // For a single view the error goes on as it is. In a stack the text gains its number, counted
    // from 0, so the caller can find the bad row.
    if (!stacked) throw;
    throw std::invalid_argument("view " + std::to_string(v) + ": " + error.what());
  }
}

struct Cameras {
  std::vector<TMeshCamera> List;
  // Carried along to decide the shape of the outputs, since List.size() cannot tell one view from
  // a stack of one.
  bool Stacked = false;
};

// An orthographic camera's pixel terms from pyrender's xmag, ymag (half the
// view's width and height in world units): the frame's centre on the view
// axis, pixel i covering [i, i + 1).
PixelIntrinsics IntrinsicsFromOrtho(const std::array<double, 2>& mag, int32_t width,
                                    int32_t height) {
  // The negated form refuses NaN along with zero and negative values, which would give an infinite
  // or mirrored scale below.
  for (double m : mag) {
    if (!(std::isfinite(m) && m > 0.0)) {
      throw py::value_error("ortho's xmag and ymag must be finite and positive, not (" +
                            std::to_string(mag[0]) + ", " + std::to_string(mag[1]) + ")");
    }
  }
  // Pixels for each world unit, then the centre. A 640 x 480 frame with (4, 3) gives 320 / 4 = 80
  // and 240 / 3 = 80 with the centre at (320, 240), so a point at x = 4 falls on the frame's edge:
  // 80 * 4 = 320 pixels from the middle.
  return {(width / 2.0) / mag[0], (height / 2.0) / mag[1], width / 2.0, height / 2.0};
}

// The cameras of pose (or R, t) with K, the fov, or `fixed` intrinsics
// (an orthographic view's) for every view.
Cameras CamerasWith(const MeshViews& views, double near, const py::object& pose,
                    const py::object& K, const py::object& R, const py::object& t, double fov,
                    const std::optional<PixelIntrinsics>& fixed) {
  Cameras out;
  std::optional<Matrices> ks;
  if (!K.is_none()) ks = MatricesOf(K, "K", {3, 3});
  // Fixed intrinsics come first, then K, then the field of view. openCv tells IntrinsicsFromK
  // which pixel convention K is in: centres at integers with R and t, pixel i covering [i, i + 1)
  // with a pose.
  auto intrinsics = [&](std::size_t v, bool openCv) {
    if (fixed) return *fixed;
    if (!ks) return IntrinsicsFromFov(fov, views.Width(), views.Height());
    return IntrinsicsFromK(Matrix(*ks, v), openCv);
  };
  auto matchK = [&](std::size_t count, bool stacked) {
    // A stack of K must pair one to one with a stack of views. Even a stack of one is refused
    // beside a single pose, while a single K fits any number of views.
    if (ks && ks->Stacked && (!stacked || ks->Count != count)) {
      throw py::value_error("K is a stack of " + std::to_string(ks->Count) +
                            " but there are " + std::to_string(count) + " views" +
                            (stacked ? "" : " (not a stack)"));
    }
  };
  // One of the two is enough to choose this branch, so that R without t is reported instead of
  // being ignored in favour of the default pose.
  if (!R.is_none() || !t.is_none()) {
    if (!pose.is_none()) throw py::value_error("give pose, or R and t, not both");
    if (R.is_none() || t.is_none()) throw py::value_error("R and t go together");
    if (!ks && !fixed) throw py::value_error("R and t need K (or ortho)");
    const Matrices rs = MatricesOf(R, "R", {3, 3});
    const Matrices ts = MatricesOf(t, "t", {3});
    if (rs.Stacked != ts.Stacked || rs.Count != ts.Count) {
      throw py::value_error("R and t must give the same number of views: R " +
                            ShapeText(rs.Array) + ", t " + ShapeText(ts.Array));
    }
    // Compared before the loop, since the loop reads matrix v of K and would run past the end of a
    // shorter stack.
    matchK(rs.Count, rs.Stacked);
    out.Stacked = rs.Stacked;
    for (std::size_t v = 0; v < rs.Count; ++v) {
      out.List.push_back(Checked(out.Stacked, v, [&] {
        return CameraFromOpenCv(Matrix(rs, v), Matrix(ts, v), intrinsics(v, true), near);
      }));
    }
    return out;
  }
  // The pose used when none is given, row-major: the camera sits at the origin with the world's
  // axes.
  static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::optional<Matrices> poses;
  if (!pose.is_none()) poses = MatricesOf(pose, "pose", {4, 4});
  // No pose counts as one view that is not a stack, so matchK refuses a stacked K given alone.
  const std::size_t count = poses ? poses->Count : 1;
  out.Stacked = poses && poses->Stacked;
  matchK(count, out.Stacked);
  for (std::size_t v = 0; v < count; ++v) {
    out.List.push_back(Checked(out.Stacked, v, [&] {
      return CameraFromGlPose(poses ? Matrix(*poses, v) : identity, intrinsics(v, false), near);
    }));
  }
  return out;
}

// Adds the orthographic case around CamerasWith. The intrinsics worked out from ortho are handed
// over as fixed, so pose and R, t follow the same path for both kinds of camera.
Cameras CamerasOf(const MeshViews& views, double near, const py::object& pose, const py::object& K,
                  const py::object& R, const py::object& t, double fov,
                  const std::optional<std::array<double, 2>>& ortho) {
  if (ortho && !K.is_none()) throw py::value_error("give K or ortho, not both");
  std::optional<PixelIntrinsics> orthographic;
  if (ortho) orthographic = IntrinsicsFromOrtho(*ortho, views.Width(), views.Height());
  Cameras out = CamerasWith(views, near, pose, K, R, t, fov, orthographic);
  // Set on the finished cameras, because the functions that build them are not told which
  // projection is meant.
  for (TMeshCamera& camera : out.List) camera.Orthographic = orthographic.has_value();
  return out;
}

struct Wanted {
  bool Color = false, Depth = false, MeshId = false, FaceId = false, Normal = false;
};

constexpr const char* kOutputNames = "'color', 'depth', 'mesh_id', 'face_id', 'normal'";

Wanted WantedOf(const py::object& outputs) {
  std::vector<std::string> names;
  // A bare 'depth' is taken as one name, so the caller may leave out the comma of a one-element
  // tuple.
  if (py::isinstance<py::str>(outputs)) {
    names.push_back(outputs.cast<std::string>());
  } else {
    try {
      names = outputs.cast<std::vector<std::string>>();
    } catch (const py::cast_error&) {
      throw py::type_error("outputs must be a sequence of names");
    }
  }
  if (names.empty()) throw py::value_error(std::string("outputs names none of ") + kOutputNames);
  Wanted w;
  // Names just set flags, so their order and repeats make no difference; ('color', 'color') gives
  // one colour array.
  for (const std::string& name : names) {
    if (name == "color") {
      w.Color = true;
    } else if (name == "depth") {
      w.Depth = true;
    } else if (name == "mesh_id") {
      w.MeshId = true;
    } else if (name == "face_id") {
      w.FaceId = true;
    } else if (name == "normal") {
      w.Normal = true;
    } else {
      throw py::value_error("outputs: '" + name + "' is not one of " + kOutputNames);
    }
  }
  return w;
}

// An output array in a buffer of the renderer's pool (no fresh memory when
// an earlier result of the same size was dropped).
template <class T>
py::array_t<T> FrameArray(PyMeshRenderer& r, const char* name, bool stacked, std::size_t views,
                          int channels) {
  // Axes are (V,) H, W and then channels. The first is there only for a stack and the last only
  // when there is more than one channel, so one depth view is (H, W).
  std::vector<py::ssize_t> shape;
  if (stacked) shape.push_back(py::ssize_t(views));
  shape.push_back(r.Views.Height());
  shape.push_back(r.Views.Width());
  if (channels > 1) shape.push_back(channels);
  std::size_t bytes = sizeof(T);
  std::string size;
  bool fits = true;
  for (py::ssize_t side : shape) {
    size += (size.empty() ? "" : " x ") + std::to_string(side);
    // Dividing the limit by bytes asks whether the next product would overflow without computing
    // it. For 64 colour views at 640 x 480 the steps end at 64 * 480 * 640 * 4 = 78643200 bytes.
    // Once fits is false it stays false, and bytes is no longer the true size, so the message
    // leaves it out.
    fits = fits && std::size_t(side) <= std::numeric_limits<std::size_t>::max() / bytes;
    if (fits) bytes *= std::size_t(side);
  }
  const auto refuse = [&] {
    // pybind11 turns length_error into ValueError, and the text tells the caller which output was
    // too large and its shape.
    return std::length_error("not enough memory for the '" + std::string(name) + "' output of " +
                             size + " " + py::str(py::dtype::of<T>()).cast<std::string>() +
                             (fits ? " (" + std::to_string(bytes) + " bytes)" : ""));
  };
  if (!fits) throw refuse();
  std::unique_ptr<std::byte[]> memory;
  try {
    memory = r.Buffers->Take(bytes);
  } catch (const std::bad_alloc&) {
    throw refuse();
  }
  // From here the memory and a share of the pool belong to one object, so an exception in the next
  // steps frees the buffer.
  auto lent = std::make_unique<LentBuffer>(LentBuffer{r.Buffers, std::move(memory), bytes});
  T* data = reinterpret_cast<T*>(lent->Memory.get());
  // Runs when the last array using the buffer is gone, and hands the memory back for a later
  // render. The unique_ptr takes the record over, so it is deleted even if Give throws nothing
  // back.
  py::capsule owner(lent.get(), [](void* p) {
    std::unique_ptr<LentBuffer> back(static_cast<LentBuffer*>(p));
    back->Pool->Give(std::move(back->Memory), back->Bytes);
  });
  // Ownership passes on only after the capsule exists. Released earlier, the record would leak if
  // making the capsule failed; kept longer, it would be freed twice.
  lent.release();
  // Naming owner as the base makes numpy use the memory in place instead of copying it, and keeps
  // the capsule alive with the array and its views.
  return py::array_t<T>(shape, data, owner);
}

// pyrender's (xmag, ymag), or None.
std::optional<std::array<double, 2>> OrthoOf(const py::object& value) {
  if (value.is_none()) return std::nullopt;
  // Checks the form alone, two numbers; IntrinsicsFromOrtho tests that they are finite and
  // positive.
  try {
    return value.cast<std::array<double, 2>>();
  } catch (const py::cast_error&) {
    throw py::type_error("ortho must be (xmag, ymag) or None");
  }
}

// Arguments are checked and output arrays made while the GIL is held, then drawing runs without
// it. The order matters: an error in the outputs or cameras is raised before memory is taken or a
// pixel is drawn.
py::object Render(PyMeshRenderer& r, const py::object& pose, const py::object& K,
                  const py::object& R, const py::object& t, double fov,
                  const py::object& outputs, const py::object& ortho) {
  const Wanted wanted = WantedOf(outputs);
  MeshViews& mv = r.Views;
  // Read through the lock, as another Python thread may be using this renderer. The value goes
  // into the cameras built on the next line.
  const double near = Locked(r, [](MeshViews& v) { return v.Settings.Near; });
  const Cameras cameras = CamerasOf(mv, near, pose, K, R, t, fov, OrthoOf(ortho));
  const std::size_t views = cameras.List.size();
  const std::size_t pixels = std::size_t(mv.Width()) * std::size_t(mv.Height());
  py::dict result;
  std::vector<ViewArrays> arrays(views);
  // sample is there for its type only, which becomes the array's element type, and member says
  // which pointer of ViewArrays to fill. Outputs not asked for leave their pointers as ViewArrays
  // made them.
  auto add = [&](bool want, const char* name, auto sample, int channels, auto member) {
    if (!want) return;
    using T = decltype(sample);
    auto array = FrameArray<T>(r, name, cameras.Stacked, views, channels);
    T* data = array.mutable_data();
    // Views lie one after another in a single buffer. At 640 x 480, view 2 of the colour output
    // starts at 2 * 307200 * 4 = 2457600.
    for (std::size_t v = 0; v < views; ++v) arrays[v].*member = data + v * pixels * std::size_t(channels);
    // The dict's reference keeps the array, and so the memory behind the raw pointers, alive while
    // the drawing runs without the GIL.
    result[name] = array;
  };
  add(wanted.Color, "color", uint8_t{}, 4, &ViewArrays::Color);
  add(wanted.Depth, "depth", float{}, 1, &ViewArrays::Depth);
  add(wanted.MeshId, "mesh_id", int32_t{}, 1, &ViewArrays::MeshId);
  add(wanted.FaceId, "face_id", int64_t{}, 1, &ViewArrays::FaceId);
  add(wanted.Normal, "normal", float{}, 3, &ViewArrays::Normal);
  {
    // Let go before the lock is asked for, so that waiting for another render does not hold up the
    // whole interpreter. The block ends before the dict is touched again, when the GIL is back.
    py::gil_scoped_release release;
    try {
      Locked(r, [&](MeshViews& locked) { locked.Render(cameras.List, arrays); });
    } catch (const std::bad_alloc&) {
      // A plain bad_alloc would reach Python as a MemoryError without details; this gives a
      // ValueError naming the frame size and the samples.
      throw std::length_error("not enough memory to draw a frame of " +
                              std::to_string(mv.Width()) + " x " + std::to_string(mv.Height()) +
                              " pixels at " + std::to_string(r.Views.Settings.Supersampling) +
                              " x " + std::to_string(r.Views.Settings.Supersampling) +
                              " samples each");
    }
  }
  // A dict that names world3d.demo when taken for the demo's one array.
  return py::module_::import("world3d").attr("_Outputs")(result);
}

// An empty result means None was given, which the light setters treat as "go back to the default".
// A wrong length or type is a TypeError, and a NaN or infinity a ValueError.
std::optional<std::array<double, 3>> TripleOrNone(const py::object& value, const char* name) {
  if (value.is_none()) return std::nullopt;
  std::array<double, 3> triple;
  try {
    triple = value.cast<std::array<double, 3>>();
  } catch (const py::cast_error&) {
    throw py::type_error(std::string(name) + " must be (x, y, z) or None");
  }
  for (double c : triple) {
    if (!std::isfinite(c)) throw py::value_error(std::string(name) + " must be finite");
  }
  return triple;
}

}  // namespace

// Registers Mesh, the loaders and Renderer. Where a name is defined twice, the working overload
// comes first and the one that explains old calls second, because pybind11 tries overloads in the
// order they were added.
void AddMeshPath(py::module_& module) {
  py::class_<SharedMesh> mesh(
      module, "Mesh",
      "A read-only triangle mesh for Renderer, Y up, fronts counter-clockwise. Adding it "
      "to any number of renderers (on any threads) never copies it; it pickles with its "
      "arrays, so it travels to worker processes. TriangleMesh is the same class.");
  mesh
      .def(py::init(&MeshOfArrays), py::arg("vertices"), py::arg("faces") = py::none(),
           py::kw_only(), py::arg("face_colors") = py::none(),
           py::arg("vertex_colors") = py::none(),
           py::arg("color") = ColorTriple(DefaultTriangleMeshColor),
           py::arg("normals") = py::none(), py::arg("uv") = py::none(),
           py::arg("texture") = py::none(),
           "Mesh(vertices, faces, *, face_colors=None, vertex_colors=None, "
           "color=(221, 221, 252), normals=None, uv=None, texture=None)\n\n"
           "vertices: (N, 3) real numbers (stored as float32); faces: (M, 3) integers, "
           "counter-clockwise seen from the front. Instead of both, any object with "
           ".vertices and .faces (a trimesh.Trimesh, say). face_colors (M, 3) or "
           "vertex_colors (N, 3) bytes (a fourth column is ignored), else one color (default "
           "(221, 221, 252), the programs' one default colour). normals: (N, 3) reals, one "
           "a vertex, used as given (made unit length; default: the area-weighted mean "
           "of the faces' normals at each vertex). uv: (N, 2) texture coordinates, (0, 0) at "
           "the image's bottom-left, v up (as trimesh and pyrender take them); texture: an "
           "(H, W, 3) or (H, W, 4) uint8 image, row 0 its top (as Pillow gives it), which "
           "multiplies the colours, read trilinearly with repeat wrapping. Face ids "
           "are the rows of faces. Raises TypeError or ValueError for bad arrays.")
      .def_static("from_mesh", &MeshOfModel, py::arg("mesh"),
                  "from_mesh(mesh: world3d.demo.Mesh) -> Mesh\n\n"
                  "The triangles of a world3d.demo.Mesh, turned from the demo's frame (+Y "
                  "down, +Z away) to Y up: (x, y, z) becomes (x, -y, -z). Face ids are the "
                  "faces given to that demo Mesh (its source_faces); one colour per face.")
      .def_property_readonly("vertex_count", [](const SharedMesh& s) { return s.Mesh->VertexCount(); },
                             "Vertices of the mesh.")
      .def_property_readonly("triangle_count",
                             [](const SharedMesh& s) { return s.Mesh->TriangleCount(); },
                             "Triangles of the mesh.")
      .def_property_readonly("vertices", [](const SharedMesh& s) { return PositionsArray(*s.Mesh); },
                             "(N, 3) float32 positions (a copy).")
      .def_property_readonly(
          "faces",
          [](const SharedMesh& s) {
            // Widened from the stored uint32 to int64, the integer type numpy code mostly indexes
            // with. The pickled state keeps uint32 instead.
            return Copy<int64_t>(s.Mesh->Indices(),
                                 {py::ssize_t(s.Mesh->TriangleCount()), py::ssize_t(3)});
          },
          "(M, 3) int64 vertex numbers (a copy).")
      .def_property_readonly(
          "bounds",
          [](const SharedMesh& s) {
            const TPoint3f &lo = s.Mesh->BoundsMin(), &hi = s.Mesh->BoundsMax();
            return py::make_tuple(py::make_tuple(lo.X, lo.Y, lo.Z),
                                  py::make_tuple(hi.X, hi.Y, hi.Z));
          },
          "((xmin, ymin, zmin), (xmax, ymax, zmax)) of the vertices.")
      .def(py::pickle(&StateOf, &MeshOfState))
      .def("__repr__", [](const SharedMesh& s) {
        return "<world3d.Mesh " + std::to_string(s.Mesh->VertexCount()) +
               " vertices, " + std::to_string(s.Mesh->TriangleCount()) + " triangles>";
      });

  // Another name for the same class object, so isinstance gives the same answer under both names.
  module.attr("TriangleMesh") = mesh;
  NameMovedAttributes(mesh, "world3d.Mesh", "Mesh",
                      {"face_count", "source_faces", "bounding_sphere", "translate", "rotate",
                       "copy"});

  module.def("load", &LoadAsWritten, py::arg("path"), py::kw_only(), py::arg("up") = py::none(),
             py::arg("normalize") = false,
             "load(path, *, up=None, normalize=False) -> Mesh\n\n"
             "A mesh file (OBJ, STL, PLY, glTF/GLB, OFF, 3MF, Collada, ... through the one "
             "loader) as one Mesh in the file's own coordinates, whatever the format. up='z' "
             "turns a Z-up file to Y up ((x, y, z) becomes (x, z, -y)); up='x' turns an X-up one "
             "((x, y, z) becomes (y, x, -z)); None or 'y' keeps it as written. normalize=True "
             "centres the mesh on the origin and scales it so its farthest vertex lies 1 from "
             "it. Face ids count the file's faces across its meshes. Raises world3d.LoadError "
             "(an OSError) with the loader's one line. The demo's load (a list of +Y-down "
             "meshes of radius 400) is world3d.demo.load.");
  // Tried once the overload above has not taken the call. The lambda has no return statement, so
  // it depends on RefuseCall leaving by an exception.
  module.def("load", [](const py::args& args, const py::kwargs& kwargs) -> SharedMesh {
    RefuseCall("world3d.load()", "load(path, *, up=None, normalize=False)", "load(path, radius)",
               {"radius"}, args, kwargs);
  });
  module.def("load_mesh", &LoadMeshScaled, py::arg("path"), py::arg("radius") = 1.0,
             "load_mesh(path, radius=1.0) -> Mesh\n\n"
             "A mesh file (every format load reads) as one Mesh: centred on the origin, "
             "scaled so its farthest vertex lies `radius` from it, the format's up axis turned "
             "to +Y (Z up for STL, 3MF and AMF). Face ids count the file's faces across its "
             "meshes. Raises world3d.LoadError (an OSError).");
  NameMovedFunctions(module, {"lathe", "grid", "polyhedron", "geosphere"});

  py::class_<PyMeshRenderer> renderer(
      module, "Renderer",
      "Draws Meshes with a depth test, GL's conventions, from camera poses (OpenGL "
      "camera-to-world 4x4, or OpenCV K, R, t), one view or a stack of views on all cores "
      "with the GIL released. The same bits for any thread count. MeshRenderer is the same "
      "class; the demo's renderer is world3d.demo.Renderer.");
  renderer.def(
      py::init([](int32_t width, int32_t height, int32_t supersample,
                  std::optional<int32_t> threads, const std::string& shading,
                  const std::array<int64_t, 3>& background, double near, bool cullBackFaces) {
        // Owned by a unique_ptr while the settings are checked, so a refused value destroys the
        // half-set renderer. No lock is needed yet, since no other thread can know of it.
        auto r = std::make_unique<PyMeshRenderer>(width, height, ThreadsOf(threads));
        r->Views.Settings.Supersampling = SupersampleOf(supersample);
        r->Views.Settings.Shading = ShadingOf(shading);
        r->Views.Settings.Background = ColorValue(background);
        r->Views.Settings.Near = NearOf(near);
        r->Views.Settings.CullBackFaces = cullBackFaces;
        return r;
      }),
      py::arg("width"), py::arg("height"), py::kw_only(), py::arg("supersample") = 1,
      py::arg("threads") = py::none(), py::arg("shading") = "gouraud",
      py::arg("background") = std::array<int64_t, 3>{0, 0, 0}, py::arg("near") = 0.01,
      py::arg("cull_back_faces") = true,
      "Renderer(width, height, *, supersample=1, threads=None, shading='gouraud', "
      "background=(0, 0, 0), near=0.01, cull_back_faces=True)\n\n"
      "width, height: 1 to 65536; supersample: 1, 2, 4, 8 or 16 samples a side; threads: "
      "None or 0 for all the machine's; shading 'flat', 'gouraud' or 'phong'; near: the near "
      "plane's distance; cull_back_faces: leave out triangles seen from behind (else draw "
      "them, lit by their own normal).");
  // The same arrangement as for load: a second constructor that takes any arguments and reports
  // calls written for the demo's renderer. It too returns nothing and must end in a throw.
  renderer.def(py::init([](const py::args& args, const py::kwargs& kwargs)
                            -> std::unique_ptr<PyMeshRenderer> {
    RefuseCall("world3d.Renderer()",
               "Renderer(width, height, *, supersample=1, threads=None, shading='gouraud', "
               "background=(0, 0, 0), near=0.01, cull_back_faces=True)",
               "Renderer(width, height, mode=..., fov=..., order=...)", {"mode", "fov", "order"},
               args, kwargs);
  }));
  module.attr("MeshRenderer") = renderer;
  MakeOutputsClass(module);
  NameMovedAttributes(renderer, "world3d.Renderer", "Renderer",
                      {"mode", "order", "backface_culling", "camera_position", "camera_axes",
                       "focal_length", "fov", "far", "look_at", "turn", "move", "model_view",
                       "face_count", "depth", "mesh_id", "face_id", "messages"});
  renderer.def(
      "add",
      [](PyMeshRenderer& r, const py::object& mesh, const py::object& transform,
         std::optional<int32_t> meshId) {
        // mesh is accepted as a plain object so that a wrong type, above all the demo's own Mesh,
        // gets this advice instead of pybind11's list of signatures.
        if (!py::isinstance<SharedMesh>(mesh)) {
          throw py::type_error(
              "add takes a world3d.Mesh (a world3d.demo.Mesh is drawn by "
              "world3d.demo.Renderer, or turned into a world3d.Mesh by world3d.Mesh.from_mesh)");
        }
        // -1 is what empty pixels hold in mesh_id, so a negative id could not be told from
        // background.
        if (meshId && *meshId < 0) {
          throw py::value_error("mesh_id must be 0 or more (-1 marks empty pixels)");
        }
        const TMeshTransform m = TransformOf(transform);
        // Counting and adding happen under one lock. Otherwise two threads adding at once could
        // both read the same count and give two meshes the same default id.
        return Locked(r, [&](MeshViews& v) {
          // The third mesh added after a start or a clear gets id 2. An id given by the caller is
          // used as it is, and this code does not look for repeats.
          const int32_t id = meshId ? *meshId : int32_t(v.MeshCount());
          return v.Add(mesh.cast<const SharedMesh&>().Mesh, m, id);
        });
      },
      py::arg("mesh"), py::arg("transform") = py::none(), py::arg("mesh_id") = py::none(),
      "add(mesh, transform=None, mesh_id=None) -> int\n\n"
      "Adds a Mesh (shared, not copied) with its model-to-world transform, (4, 4) or "
      "(3, 4), and the id its pixels get in mesh_id (default: its slot). Returns its slot.");
  renderer.def(
      "clear", [](PyMeshRenderer& r) { Locked(r, [](MeshViews& v) { v.Clear(); }); },
      "Removes every mesh.");
  renderer.def_property_readonly(
      "mesh_count", [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return v.MeshCount(); }); },
      "Meshes added.");
  renderer.def_property_readonly("width", [](PyMeshRenderer& r) { return r.Views.Width(); });
  renderer.def_property_readonly("height", [](PyMeshRenderer& r) { return r.Views.Height(); });
  renderer.def_property_readonly("threads", [](PyMeshRenderer& r) { return r.Views.Threads(); },
                                 "Threads drawing (all of them unless given).");
  renderer.def_property(
      "cull_back_faces",
      [](PyMeshRenderer& r) {
        return Locked(r, [](MeshViews& v) { return v.Settings.CullBackFaces; });
      },
      [](PyMeshRenderer& r, bool cull) {
        Locked(r, [&](MeshViews& v) { v.Settings.CullBackFaces = cull; });
      },
      "Whether triangles seen from behind (clockwise on the frame) are left out (default "
      "True); when False they are drawn, lit by their own normal.");
  renderer.def_property_readonly(
      "kept_bytes",
      [](PyMeshRenderer& r) {
        // The pool is asked outside the views' lock, so the sum is not one snapshot if another
        // thread is rendering.
        return r.Buffers->KeptBytes() + Locked(r, [](MeshViews& v) { return v.ScratchBytes(); });
      },
      "Bytes the renderer keeps between renders: the output arrays the caller has dropped "
      "(reused by the next render of the same size, at most 512 MiB) and the drawing's "
      "per-frame scratch. release() gives them back.");
  renderer.def(
      "release",
      [](PyMeshRenderer& r) {
        // Gives up the idle output memory first, then waits for the lock to drop the drawing's
        // scratch, so a render under way is finished before its scratch goes.
        r.Buffers->Release();
        Locked(r, [](MeshViews& v) { v.Release(); });
      },
      "Frees what the renderer keeps between renders (kept_bytes becomes 0); the next render "
      "allocates afresh. Arrays still held by the caller are theirs and stay.");
  renderer.def_property(
      "light",
      [](PyMeshRenderer& r) -> py::object {
        return Locked(r, [](MeshViews& v) -> py::object {
          // Two flags and one vector hold the light. Both flags true is the default, both false is
          // a point light, and AtInfinity alone is a direction. This getter answers None unless it
          // is a point.
          if (v.Settings.LightFollowsCamera || v.Settings.LightAtInfinity) return py::none();
          return py::cast(v.Settings.Light);
        });
      },
      [](PyMeshRenderer& r, const py::object& value) {
        const auto point = TripleOrNone(value, "light");
        Locked(r, [&](MeshViews& v) {
          // None sets both flags, so light = None also drops a direction set earlier. A point
          // clears both, and the vector is written only when there is one.
          v.Settings.LightFollowsCamera = !point;
          v.Settings.LightAtInfinity = !point;
          if (point) v.Settings.Light = *point;
        });
      },
      "A point light at (x, y, z) in world coordinates, or None. Setting it replaces "
      "light_direction. With neither, the light is at infinity behind the viewer.");
  renderer.def_property(
      "light_direction",
      [](PyMeshRenderer& r) -> py::object {
        return Locked(r, [](MeshViews& v) -> py::object {
          // The mirror of light's getter: it answers None for the default and for a point light,
          // so at most one of the two properties is not None.
          if (v.Settings.LightFollowsCamera || !v.Settings.LightAtInfinity) return py::none();
          return py::cast(v.Settings.Light);
        });
      },
      [](PyMeshRenderer& r, const py::object& value) {
        const auto direction = TripleOrNone(value, "light_direction");
        // A zero vector points nowhere and cannot be made unit length. Comparing with 0 also
        // catches -0.0.
        if (direction && (*direction)[0] == 0 && (*direction)[1] == 0 && (*direction)[2] == 0) {
          throw py::value_error("light_direction must not be zero");
        }
        Locked(r, [&](MeshViews& v) {
          v.Settings.LightFollowsCamera = !direction;
          // Stays true in both cases, for the default light is at infinity as well; FollowsCamera
          // alone tells the two apart. Setting None here also removes a point light.
          v.Settings.LightAtInfinity = true;
          if (direction) v.Settings.Light = *direction;
        });
      },
      "A light at infinity: the direction (x, y, z) toward it, the same at every point; or "
      "None. Setting it replaces light. With neither (the default), the direction is the "
      "camera's backward axis: lit from behind the viewer in every view.");
  renderer.def_property(
      "ambient", [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return int32_t(v.Settings.Ambient); }); },
      [](PyMeshRenderer& r, int32_t value) {
        // Checked before the lock is taken, so a bad value raises with the old level still in
        // place. The setters below follow the same order.
        const uint8_t level = LevelOf(value, "ambient");
        Locked(r, [&](MeshViews& v) { v.Settings.Ambient = level; });
      },
      "Light level everywhere, 0 to 255 (40).");
  renderer.def_property(
      "diffuse", [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return int32_t(v.Settings.Diffuse); }); },
      [](PyMeshRenderer& r, int32_t value) {
        // Judged on its own, without regard to ambient. The defaults, 40 and 215, add up to 255,
        // full level for a surface facing the light.
        const uint8_t level = LevelOf(value, "diffuse");
        Locked(r, [&](MeshViews& v) { v.Settings.Diffuse = level; });
      },
      "Light level facing the light, added to ambient, 0 to 255 (215).");
  renderer.def_property(
      "shading",
      [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return std::string(ShadingName(v.Settings.Shading)); }); },
      [](PyMeshRenderer& r, const std::string& name) {
        const TMeshShading s = ShadingOf(name);
        Locked(r, [&](MeshViews& v) { v.Settings.Shading = s; });
      },
      "'flat', 'gouraud' or 'phong'.");
  renderer.def_property(
      "supersample",
      [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return v.Settings.Supersampling; }); },
      [](PyMeshRenderer& r, int32_t n) {
        const int32_t s = SupersampleOf(n);
        Locked(r, [&](MeshViews& v) { v.Settings.Supersampling = s; });
      },
      "Samples a pixel side: 1, 2, 4, 8 or 16.");
  renderer.def_property(
      "background",
      [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return ColorTriple(v.Settings.Background); }); },
      [](PyMeshRenderer& r, const std::array<int64_t, 3>& c) {
        // Packed outside the lock into the same 0xRRGGBB form the constructor stores, so the
        // getter can unpack either with ColorTriple.
        const uint32_t rgb = ColorValue(c);
        Locked(r, [&](MeshViews& v) { v.Settings.Background = rgb; });
      },
      "(r, g, b) behind the meshes (alpha stays the coverage).");
  renderer.def_property(
      "near", [](PyMeshRenderer& r) { return Locked(r, [](MeshViews& v) { return v.Settings.Near; }); },
      [](PyMeshRenderer& r, double value) {
        // The same check as in the constructor. Render copies this value into its cameras when it
        // starts, so a change counts for renders begun afterwards.
        const double n = NearOf(value);
        Locked(r, [&](MeshViews& v) { v.Settings.Near = n; });
      },
      "The near plane's distance along the view axis; nearer parts are not drawn.");
  // Only pose may be given by position; the rest are keywords, so R and t cannot be swapped by
  // accident. The defaults draw one colour view from the origin.
  renderer.def("render", &Render, py::arg("pose") = py::none(), py::kw_only(),
               py::arg("K") = py::none(), py::arg("R") = py::none(), py::arg("t") = py::none(),
               py::arg("fov") = 60.0, py::arg("outputs") = py::make_tuple("color"),
               py::arg("ortho") = py::none(),
               "render(pose=None, *, K=None, R=None, t=None, fov=60.0, outputs=('color',), "
               "ortho=None) -> dict\n\n"
               "pose: a (4, 4) camera-to-world matrix in OpenGL's convention (looks down -Z, "
               "+Y up, +X right), or a stack (V, 4, 4); None: at the origin looking down -Z. "
               "Intrinsics from fov (vertical degrees; fx = fy = (H/2)/tan(fov/2), principal "
               "point at the frame's centre) or from K (3, 3) or (V, 3, 3) (fov is then not used), its principal "
               "point in pixel coordinates where pixel i covers [i, i+1). Or OpenCV's "
               "world-to-camera R (3, 3)/(V, 3, 3) and t (3,)/(V, 3) with K required, x_cam = "
               "R X + t, looking down +Z, Y down, pixel centres at integers.\n"
               "ortho=(xmag, ymag): an orthographic camera instead (pyrender's convention): "
               "xmag and ymag the half width and half height of the view in world units, the "
               "view axis through the frame's centre, pixel i covering [i, i + 1), depth the "
               "distance along the view axis; not with K (fov is not used).\n"
               "Returns a dict of the outputs asked for: 'color' (H, W, 4) uint8 RGBA with "
               "alpha the coverage, 'depth' (H, W) float32 the distance along the view axis "
               "(inf where empty), 'mesh_id' (H, W) int32 and 'face_id' (H, W) int64 (-1 where "
               "empty), 'normal' (H, W, 3) float32 the unit normal the pixel's nearest sample "
               "was lit with (the face's in flat shading; interpolated vertex normals in "
               "gouraud and phong) in the camera's axes (x right, y up, z toward the viewer), "
               "zeros where empty; a stack adds a leading V axis. A stack is drawn one view per "
               "thread. A rotation within 1e-4 of orthonormal is taken and made the nearest "
               "rotation. Raises ValueError or TypeError (nothing drawn) for a pose that is not "
               "rigid (with its deviation), a bad K, wrong shapes or counts.");
  // Takes what the real render has not accepted, such as background=..., and raises through
  // RefuseCall. The dict return type is never used, as no value is returned.
  renderer.def("render", [](PyMeshRenderer&, const py::args& args,
                            const py::kwargs& kwargs) -> py::dict {
    RefuseCall("world3d.Renderer.render()",
               "render(pose=None, *, K=None, R=None, t=None, fov=60.0, outputs=('color',), "
               "ortho=None)",
               "Renderer.render(background=...), returning one array,", {"background"}, args,
               kwargs);
  });
}

}  // namespace world3d::python
