"""TriangleMesh: from arrays, from a Mesh (turned Y up) and from a file;
pickling gives back the same mesh and the same pixels."""
import pickle

import numpy as np
import pytest

import world3d
import world3d.demo
from mesh_scenes import circle_poses
from conftest import cube_arrays


class Trimeshlike:
    def __init__(self, vertices, faces):
        self.vertices, self.faces = vertices, faces


def test_arrays_of_any_real_dtype_and_objects_with_vertices_and_faces():
    vertices = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]])
    faces = np.array([[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3]], dtype=np.uint16)
    meshes = [world3d.TriangleMesh(vertices.astype(dtype), faces)
              for dtype in (np.float64, np.float32, np.int32, np.uint8)]
    meshes.append(world3d.TriangleMesh(Trimeshlike(vertices, faces)))
    for mesh in meshes:
        assert (mesh.vertex_count, mesh.triangle_count) == (4, 4)
        assert np.array_equal(mesh.vertices, vertices) and np.array_equal(mesh.faces, faces)
    assert meshes[0].bounds == ((0, 0, 0), (1, 1, 1))


def test_from_mesh_turns_the_demo_frame_upright_and_keeps_face_ids():
    vertices, quads, colors = cube_arrays()
    mesh = world3d.demo.Mesh(vertices, quads, face_colors=colors)
    triangles = world3d.TriangleMesh.from_mesh(mesh)
    assert triangles.triangle_count == 12
    turned = mesh.vertices * (1, -1, -1)
    assert np.allclose(np.sort(triangles.vertices, axis=0), np.sort(turned, axis=0))
    r = world3d.MeshRenderer(40, 40)
    r.add(triangles)
    out = r.render(circle_poses(1)[0], outputs=("face_id",))
    assert set(np.unique(out["face_id"])) - {-1} <= set(range(6))


def test_pickling_round_trip():
    vertices, quads, colors = cube_arrays()
    meshes = [world3d.TriangleMesh.from_mesh(world3d.demo.Mesh(vertices, quads, face_colors=colors)),
              world3d.TriangleMesh(np.random.default_rng(1).random((5, 3)) * 1e-3,
                                   [[0, 1, 2], [2, 3, 4]],
                                   vertex_colors=np.arange(15).reshape(5, 3)),
              world3d.TriangleMesh([[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]],
                                   color=(1, 2, 3))]
    poses = circle_poses(3)
    for mesh in meshes:
        copy = pickle.loads(pickle.dumps(mesh))
        assert np.array_equal(copy.vertices, mesh.vertices)
        assert np.array_equal(copy.faces, mesh.faces)
        assert copy.__getstate__()[2:4] is not None
        for a, b in zip(copy.__getstate__(), mesh.__getstate__()):
            assert (a is None and b is None) or np.array_equal(a, b)
        frames = []
        for m in (mesh, copy):
            r = world3d.MeshRenderer(32, 32)
            r.add(m)
            frames.append(r.render(poses, outputs=("color", "face_id")))
        assert np.array_equal(frames[0]["color"], frames[1]["color"])
        assert np.array_equal(frames[0]["face_id"], frames[1]["face_id"])


def test_load_mesh_reads_a_file_upright(tmp_path):
    path = tmp_path / "tetra.obj"
    path.write_text("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                    "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n")
    mesh = world3d.load_mesh(str(path), radius=2.0)
    assert mesh.triangle_count == 4
    assert np.max(np.linalg.norm(mesh.vertices, axis=1)) == pytest.approx(2.0, rel=1e-5)
    with pytest.raises(world3d.LoadError):
        world3d.load_mesh(str(tmp_path / "missing.obj"))
