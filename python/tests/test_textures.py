"""Meshes made with their own normals, texture coordinates and an image:
each quadrant of a four-colour image shows in its quarter of a square seen
from the front, (0, 0) at the image's bottom-left and row 0 its top; the
given normals are the ones the 'normal' output reports; a textured mesh
pickles with its image; bad arrays are refused naming what is wrong."""
import pickle

import numpy as np
import pytest

import world3d

SQUARE = np.array([[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]], float)
FACES = np.array([[0, 1, 2], [0, 2, 3]])
UV = np.array([[0, 0], [1, 0], [1, 1], [0, 1]], float)


def quadrants(channels):
    """4 x 4: red top-left, green top-right, blue bottom-left, white bottom-right."""
    image = np.zeros((4, 4, channels), np.uint8)
    image[:2, :2, 0] = 255
    image[:2, 2:, 1] = 255
    image[2:, :2, 2] = 255
    image[2:, 2:, :3] = 255
    if channels == 4:
        image[..., 3] = 255
    return image


def front_view(mesh, outputs=("color",)):
    renderer = world3d.Renderer(16, 16, shading="flat")
    renderer.add(mesh)
    pose = np.eye(4)
    pose[2, 3] = 2.5
    return renderer.render(pose, fov=60.0, outputs=outputs)


@pytest.mark.parametrize("channels", [3, 4])
def test_each_quadrant_in_its_quarter(channels):
    mesh = world3d.Mesh(SQUARE, FACES, color=(255, 255, 255), uv=UV, texture=quadrants(channels))
    color = front_view(mesh)["color"].astype(int)
    top_left, top_right = color[5, 5], color[5, 10]
    bottom_left, bottom_right = color[10, 5], color[10, 10]
    assert top_left[0] > 0 and top_left[1] == 0 and top_left[2] == 0
    assert top_right[1] > 0 and top_right[0] == 0 and top_right[2] == 0
    assert bottom_left[2] > 0 and bottom_left[0] == 0 and bottom_left[1] == 0
    assert bottom_right[0] == bottom_right[1] == bottom_right[2] > 0


def test_given_normals_are_the_ones_lit_with():
    tilted = np.tile([0.0, 0.6, 0.8], (4, 1))
    mesh = world3d.Mesh(SQUARE, FACES, normals=tilted * 5.0)
    renderer = world3d.Renderer(16, 16, shading="phong")
    renderer.add(mesh)
    pose = np.eye(4)
    pose[2, 3] = 2.5
    normal = renderer.render(pose, fov=60.0, outputs=("normal",))["normal"]
    assert np.allclose(normal[8, 8], [0.0, 0.6, 0.8], atol=1e-6)


def test_a_textured_mesh_pickles_with_its_image():
    mesh = world3d.Mesh(SQUARE, FACES, uv=UV, texture=quadrants(3),
                        normals=np.tile([0.0, 0.0, 1.0], (4, 1)))
    copy = pickle.loads(pickle.dumps(mesh))
    assert np.array_equal(front_view(copy)["color"], front_view(mesh)["color"])


# A square of two triangles, each a primitive with its own material; the
# buffer holds 4 float positions and the indices 0 1 2 0 2 3 (uint16).
TWO_MATERIAL_GLTF = """{
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,\
AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAACAPwAAgD8AAAAAAACAvwAAgD8AAAAAAAABAAIAAAACAAMA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [-1, -1, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"},
    {"bufferView": 1, "byteOffset": 6, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "materials": [
    {"name": "leaf", "alphaMode": "MASK", "alphaCutoff": 0.3, "doubleSided": true,
     "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 0.8], "metallicFactor": 0,
                              "roughnessFactor": 0.5}},
    {"name": "plain"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0},
                             {"attributes": {"POSITION": 0}, "indices": 2, "material": 1}]}]
}"""


def test_a_loaded_materials_surface_survives_pickling(tmp_path):
    path = tmp_path / "square.gltf"
    path.write_text(TWO_MATERIAL_GLTF)
    mesh = world3d.load(str(path))
    materials = mesh.__getstate__()[8]
    leaf = next(m for m in materials if m[0] == "leaf")
    # name, texels, wraps, factor, mode (1: mask), cut-off, two sides,
    # specular, shininess
    assert leaf[4][3] == pytest.approx(0.8) and leaf[5] == 1 and leaf[6] == pytest.approx(0.3)
    assert leaf[7] is True and leaf[9] == pytest.approx(30.0)
    copy = pickle.loads(pickle.dumps(mesh))
    assert copy.__getstate__()[8] == materials


@pytest.mark.parametrize("kwargs, error, words", [
    ({"texture": quadrants(3)}, ValueError, "a texture needs uv"),
    ({"uv": UV[:3]}, ValueError, "uv must have 4 rows"),
    ({"uv": UV, "texture": quadrants(3).astype(np.float32)}, TypeError, "uint8"),
    ({"uv": UV, "texture": np.zeros((4, 4, 2), np.uint8)}, ValueError, "(H, W, 3) or (H, W, 4)"),
    ({"normals": np.full((4, 3), np.nan)}, ValueError, "normals row 0"),
])
def test_bad_arrays_are_refused(kwargs, error, words):
    with pytest.raises(error, match=words.replace("(", r"\(").replace(")", r"\)")):
        world3d.Mesh(SQUARE, FACES, **kwargs)
