"""Meshes from arrays, trimesh-like objects, files and builders."""
import pathlib

import numpy as np

import world3d
import world3d.demo
from conftest import cube_arrays

MODEL = pathlib.Path(__file__).resolve().parents[2] / "docs" / "models" / "torus_knot.ply"


class TrimeshLike:
    """What the module reads of a trimesh.Trimesh: .vertices and .faces."""

    def __init__(self, vertices, faces):
        self.vertices = vertices
        self.faces = faces


def test_arrays_are_taken_where_they_stand():
    vertices, faces, colors = cube_arrays(half=2.5)
    mesh = world3d.demo.Mesh(vertices.astype(np.float32) + 10, faces.astype(np.uint16),
                        face_colors=colors)
    assert (mesh.vertex_count, mesh.face_count) == (8, 6)
    assert np.array_equal(np.sort(mesh.vertices, axis=0), np.sort(vertices + 10, axis=0))
    assert np.array_equal(mesh.source_faces, np.arange(6))
    centre, radius = mesh.bounding_sphere
    assert np.allclose(centre, (10, 10, 10)) and radius >= 2.5 * 3 ** 0.5 - 1e-9


def test_source_faces_follow_cut_and_dropped_faces():
    vertices = np.array([[0, 0, 0], [4, 0, 0], [1, 1, 0], [0, 4, 0], [9, 9, 0]], float)
    # A concave quad (cut in two) and a face without area (left out).
    mesh = world3d.demo.Mesh(vertices, [[0, 1, 2, 3], [0, 0, 1, 1]])
    assert list(mesh.source_faces) == [0, 0]
    triangles = world3d.demo.Mesh(vertices, [[0, 1, 2], [0, 0, 1], [1, 4, 3]])
    assert list(triangles.source_faces) == [0, 2]


def test_trimesh_like_objects_are_accepted_without_trimesh():
    vertices, faces, _ = cube_arrays()
    like = TrimeshLike(vertices, faces)
    from_object = world3d.demo.Mesh(like)
    r = world3d.demo.Renderer(40, 40)
    r.add(like)
    assert (from_object.face_count, r.face_count) == (6, 6)


def test_vertex_colours_give_the_mean_of_each_face():
    vertices, faces, _ = cube_arrays()
    red = np.tile((255, 0, 0), (8, 1))
    r = world3d.demo.Renderer(41, 41, mode="flat")
    r.add(world3d.demo.Mesh(vertices, faces, vertex_colors=red))
    r.look_at((0, 0, -5), (0, 0, 0))
    pixel = r.render()[20, 20]
    assert pixel[0] > 200 and pixel[1] == pixel[2] and pixel[1] < pixel[0]


def test_builders_make_the_library_solids():
    counts = {
        "tetrahedron": 4, "octahedron": 8, "cube": 6, "icosahedron": 20, "dodecahedron": 12,
    }
    for kind, faces in counts.items():
        assert world3d.demo.polyhedron(kind, 2.0).face_count == faces
    assert world3d.demo.geosphere(1.0, 2).face_count == 20 * 16
    lathe = world3d.demo.lathe([0, 1, 2], [1, 2, 1], [(255, 0, 0), (0, 0, 255)], 12)
    assert lathe.face_count == 12 * 2 + 2
    grid = world3d.demo.grid(np.zeros((3, 4)).tolist(), row_spacing=2.0)
    assert grid.face_count == 2 * 3


def test_a_file_loads_as_the_programs_load_it():
    meshes = world3d.demo.load(str(MODEL))
    assert sum(mesh.face_count for mesh in meshes) == 3840
    farthest = max(np.linalg.norm(mesh.vertices, axis=1).max() for mesh in meshes)
    assert abs(farthest - 400.0) < 1e-6
    half = world3d.demo.load(str(MODEL), radius=200.0)
    assert abs(max(np.linalg.norm(m.vertices, axis=1).max() for m in half) - 200.0) < 1e-6


def test_translate_and_rotate_move_a_copy_independently():
    cube = world3d.demo.polyhedron("cube", 2.0)
    moved = cube.copy().translate((5, 0, 0)).rotate("y", 0.5)
    assert np.allclose(cube.bounding_sphere[0], (0, 0, 0))
    assert np.allclose(moved.bounding_sphere[0], (5, 0, 0))
    assert not np.allclose(np.sort(moved.vertices - (5, 0, 0), axis=0),
                           np.sort(cube.vertices, axis=0))
